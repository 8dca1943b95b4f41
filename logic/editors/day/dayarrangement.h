#pragma once

#include "logic/editors/closequestion.h"

#include "logic/editing/editorparams.h"
#include "logic/editors/day/dayedit.h"
#include "runtime/table.h"

#include <QString>

namespace orv {

// One arrangement of an item kind on one day: the logic of the dialog w_orv_rcjd_edit, without a
// widget. The working copy holds every item row of the document (other kinds stay in it, unshown); the
// form is a copy of the day. Ticks, unticks, deletions and the item editor's edits change the working
// copy only; OK puts the day back in place and swaps the working copy in for the document's items.
class DayArrangement
{
public:
    using CloseAnswer = editors::CloseAnswer;

    // Sets the arrangement up: 1 when open; -1 after its error message. A failed set-up leaves nothing
    // to save, so the dialog closes with 0 and never asks.
    [[nodiscard]] int open(const st_editrcjd &parameter, const DocumentBundle &tables);

    const st_editrcjd &parameter() const { return m_param; }
    // "安排" + the kind.
    QString title() const;
    // The day's token, "<id>".
    QString dayToken() const;
    const SharedTable &form() const { return m_form; }
    const SharedTable &workingCopy() const { return m_items; }
    // The tables the item editor works on from here: the working copy in place of the document's items.
    DocumentBundle itemEditorTables() const;

    // The day columns of the kind (flag and text); empty for a kind without them.
    QString flagColumn() const;
    QString textColumn() const;
    bool flagSet() const;
    void setFlag(bool set);
    void setText(const QString &text);

    // Rows of the working copy that the list shows: items of the arranged kind.
    bool isShown(int row) const;
    QList<int> shownRows() const;
    // The row's own day list: jsff of a main item; jsffz of a sub-item, or its jsff while that is blank.
    QString effectiveDays(int row) const;
    // The row runs on the arranged day (its list holds the day's token or is the whole trip).
    bool isMarked(int row) const;
    // The range texts of `rows` as their day lists read now, ticks and unticks included: a main item's
    // from its jsff, a sub-item's from its own days (jsffz); a sub-item without days of its own, or
    // unticked from every day, shows its stored text.
    QStringList rangeTexts(const QList<int> &rows) const;
    // The row's item also runs on a day other than the arranged one.
    bool runsOnOtherDays(int row) const;

    // Sets choose of every row from jsff: 1 where it holds the day or the whole trip.
    void uf_flashxz();
    // Adds the day to the row's list; -1 for a row below 1.
    int uf_setzxfw(int row);
    // Takes the day out of the row's list; -1 for a row below 1.
    int uf_cancelzxfw(int row);
    // The mark's click: untick a marked row, tick any other.
    void toggleMark(int row);
    // Deletes the row's item after its question, a main item with its sub-items. True when deleted.
    bool deleteItem(int row);
    // The item editor's parameter for a new item of the kind, and for the item of a row (a sub-item's
    // main item); nothing after its message.
    std::optional<st_editxm> newItemParameter() const;
    std::optional<st_editxm> openItemParameter(int row) const;

    bool hasChanges() const;
    // Applies the arrangement to every day: shown rows run on every day when marked and on none when
    // not; the kind's flag and text go into every day. 0, or -1 without a form row.
    int uf_setallrc();
    // Writes back: asks first when `applyToAll`; returns the day id, or -1 when nothing was saved.
    int uf_save(bool applyToAll);
    CloseAnswer closeQuery(bool pendingAccepted);

private:
    void writeDays(int row, const QString &list);

    st_editrcjd m_param;
    DocumentBundle m_tables;
    SharedTable m_form;
    SharedTable m_items;
};

namespace dayarrangement::msg {
inline const QString kKindMissing = QStringLiteral("获取接待类别出错！");
inline const QString kItemsCopy = QStringLiteral("创建项目数据出错！");
inline const QString kApplyQuestion = QStringLiteral("您确定要把当前设置应用于其它行程吗？");
inline const QString kDeleteShared = QStringLiteral("有其它行程应用该项目，您确定要删除吗？");
inline const QString kDelete = QStringLiteral("您确定要删除该项数据吗？");
inline const QString kItemIdMissing = QStringLiteral("获取项目ID出错！");
inline const QString kUnsetRange = QStringLiteral("未定义");
} // namespace dayarrangement::msg

} // namespace orv
