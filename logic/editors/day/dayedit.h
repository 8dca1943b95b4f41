#pragma once

#include "logic/document/documentbundle.h"
#include "logic/editors/closequestion.h"
#include "logic/editors/regionlists.h"

#include "runtime/table.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

// One edit of one day: the logic of the day dialog w_orv_rc_edit, without a widget. The form is a
// one-row copy of the day (the columns of the days table, in their order); OK puts it back in place of
// the day, so every column the user changed goes with it. Messages go through MessageService.
class DayEdit
{
public:
    using CloseAnswer = editors::CloseAnswer;

    // What a stored region value brings: the column that takes the cursor and the row of its list to
    // show (1-based; 0: none).
    struct FieldEffect
    {
        QString nextColumn;
        int listRow = 0;
    };

    // Sets the edit up for the day `rcid`: 1 when open; -1 after its error message (the dialog then
    // closes with 0 and the document is unchanged). The edit reads and writes the days of `tables` in
    // place (OK puts the day back there) and reads its items for the flag locks.
    [[nodiscard]] int open(qint64 rcid, const DocumentBundle &tables);

    qint64 rcid() const { return m_rcid; }
    const SharedTable &form() const { return m_form; }
    Value formValue(const QString &column) const;

    // The region lists: one country per run of a country, one province per run of a country and
    // province, every city, in the region store's order.
    const RegionLists &regions() const { return m_regions; }
    const QList<RegionChoice> &countries() const { return m_regions.countries; }
    const QList<RegionChoice> &provinces() const { return m_regions.provinces; }
    const QList<RegionChoice> &cities() const { return m_regions.cities; }

    // Stores the text the user gave a form column and applies the region cascade. Nothing for an
    // unknown column or a number column given text that is no number (the column keeps its value).
    std::optional<FieldEffect> setFormValue(const QString &column, const QString &text);

    // The six flags (ifzs, ifjt, dy, zc, wc, yc).
    static const QStringList &flagColumns();
    bool flagSet(const QString &flagColumn) const;
    // How many selected items of the flag's kind run on the day: while above 0 a click leaves the flag.
    int flagLock(const QString &flagColumn) const;
    // A click on the flag's mark: toggles it unless it is locked. True when the flag changed.
    bool toggleFlag(const QString &flagColumn);

    bool hasChanges() const;
    // 0 when the form can be saved; -1 after the message of the first refusal.
    int uf_checkinput();
    // Puts the form back in place of the day and returns the day id; -1 when the check refuses.
    int uf_save();
    // The close request: `pendingAccepted` false when the form did not take its pending edit, which
    // closes without asking.
    CloseAnswer closeQuery(bool pendingAccepted);

private:
    DocumentBundle m_tables;
    qint64 m_rcid = 0;
    SharedTable m_form;
    RegionLists m_regions;
};

namespace dayedit {
// A lodging text stands in one line of the day's texts and lists: tabs and line breaks are refused.
bool isOneLineText(const QString &text);
// Puts an edited copy of a day (row 1 of `form`, a table of the days' columns) back in place of the day
// with its id, writing only the values that differ, so that the day counts as changed exactly when it
// is, as a day typed into on the sheet does (a dropped reference day then asks before it replaces it).
// A day that is no longer there comes after the last one, as a changed row. Returns the day's row, 0
// for a form without a row.
int putDayBack(Table &days, const Table &form);
} // namespace dayedit

namespace dayedit::msg {
inline const QString kHeaderShare = QStringLiteral("设置文件数据缓存出错！");
inline const QString kDaysShare = QStringLiteral("设置行程数据缓存出错！");
inline const QString kItemsShare = QStringLiteral("设置行程项目数据缓存出错！");
inline const QString kDayMissing = QStringLiteral("获取行程数据出错！");
inline const QString kDayCopy = QStringLiteral("创建行程数据出错！");
inline const QString &kSaveChanges = editors::kSaveChanges;
inline const QString kBlankName = QStringLiteral("行程名称不能只由空格组成！");
inline const QString kLodgingLayout = QStringLiteral("住宿说明不能包含制表符或换行！");
} // namespace dayedit::msg

} // namespace orv
