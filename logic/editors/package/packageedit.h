#pragma once

#include "logic/editors/closequestion.h"

#include "logic/editors/item/itemedit.h"
#include "logic/editors/regionlists.h"
#include "runtime/table.h"

#include <QString>

namespace orv {

// One edit of one package: the logic of the package dialog w_orv_tc_edit, without a widget. The form
// is a one-row table holding the package row (the columns of the items table); the working copy holds
// every item row of the document. Ticks, price changes and the item editor's edits change the form and
// the working copy only; OK swaps the built rows in for the document's items at once.
class PackageEdit
{
public:
    using CloseAnswer = editors::CloseAnswer;

    // Sets the edit up: `id` below 1, or a document without items, creates a new package. 1 when
    // open; -1 after its error message (the dialog then closes with 0 and the document is unchanged).
    [[nodiscard]] int open(qint64 id, const DocumentBundle &tables);

    // The package's number: the new one for a new package.
    qint64 packageId() const { return m_id; }
    bool isNew() const { return m_new; }
    // "新建套餐" or "编辑套餐".
    QString title() const;
    int headCount() const { return m_headCount; }
    const SharedTable &form() const { return m_form; }
    const SharedTable &workingCopy() const { return m_items; }
    Value formValue(const QString &column) const;
    // Stores a value the user gave a form column; false when the column refuses it.
    bool setFormValue(const QString &column, const Value &value);
    // What a value typed into a form column brings: the column that takes the cursor and the row of
    // its region list to show (see RegionLists).
    struct FieldEffect
    {
        QString nextColumn;
        int listRow = 0;
    };
    // Stores the text the user typed into a form column (a number column reads it as a number; blank
    // is no value), applies the region cascade and regenerates the description. Nothing, after
    // "您输入的数值无效！", for a number column given text that is no number.
    std::optional<FieldEffect> setFormText(const QString &column, const QString &text);
    const RegionLists &regions() const { return m_regions; }

    // The package's description as OK will save it: the document's package text (display form) of the
    // form row among the rows OK writes, with the automatic package text `autoTemplate`; the members are
    // those the document takes (selected ones), with their texts regenerated. "" for a blank template.
    // Held to the document's bound of all texts as its refresh is: where the texts would pass it, their
    // making stops and the preview holds nothing of them.
    QString previewText(const QString &autoTemplate) const;
    // Writes the description into xmsm (a blank template empties xmsm and xmsmflag).
    void uf_getxmsm();
    // Puts `inserted` into the template at `caret` (counted from 1 in the template as stored) and
    // regenerates the description. Returns the caret just behind the inserted text.
    int insertTag(int caret, const QString &inserted);
    // Empties the template; the description keeps its text until the next regeneration.
    void clearTemplate();
    // The template takes the description as fixed text.
    void convertToText();
    // Item numbers of the ticked members, in the working copy's order.
    QList<qint64> memberIds() const;
    // The tables the item editor works on from here: the working copy in place of the items.
    DocumentBundle itemEditorTables() const;

    // A package row would end as a package and a sub-item would be a member the costing never counts,
    // so neither offers the member tick.
    bool offersTick(int row) const;
    bool isMember(int row) const;
    // Ticks (member) or unticks the row; its sub-items follow. False, with nothing changed, for a row
    // that offers no tick.
    bool setMember(int row, bool member);
    // Writes the members' total, count and list into the package row.
    void recount();

    // The package price from the members' total.
    void priceFromMembers();
    // A price the user typed; a text that is no number is refused with its message.
    bool setPriceText(const QString &text);
    // Clears the members' prices (and the package's own with `withPackage`) after its question.
    // True when cleared.
    bool clearPrices(bool withPackage);
    // Deletes the row and its sub-items from the working copy after its question. True when deleted.
    bool deleteItem(int row);

    bool hasChanges() const;
    // 0 when the package row can be saved, -1 after its message.
    int checkInput() const;
    // 1 when written into the document, 0 when nothing had changed, -1 when refused.
    int save();
    CloseAnswer closeQuery();

private:
    // The rows OK writes into the document, and the row of the package among them.
    struct Written
    {
        Table rows;
        int packageRow = 0;
    };
    Written rowsToWrite() const;

    DocumentBundle m_tables;
    SharedTable m_form;
    SharedTable m_items;
    qint64 m_id = 0;
    bool m_new = true;
    int m_headCount = 1;
    RegionLists m_regions;
};

namespace packageedit::msg {
inline const QString kHeaderShare = QStringLiteral("设置数据缓存出错！");
inline const QString kDaysShare = QStringLiteral("设置行程数据缓存出错！");
inline const QString kItemsShare = QStringLiteral("设置项目数据缓存出错！");
inline const QString kNewFailed = QStringLiteral("新建套餐出错！");
inline const QString kPackageMissing = QStringLiteral("获取套餐数据出错！");
inline const QString kPackageCopy = QStringLiteral("打开套餐数据出错！");
inline const QString kNoCurrentRow = QStringLiteral("获取当前套餐数据出错！");
inline const QString kNameEmpty = QStringLiteral("套餐名称不能为空！");
inline const QString kNoMembers = QStringLiteral("套餐中没有项目，请至少选择一个项目！");
inline const QString kInvalidValue = QStringLiteral("您输入的数值无效！");
inline const QString kClearPackagePrice = QStringLiteral("您确定要清除套餐的价格吗？");
inline const QString kClearMemberPrices = QStringLiteral("您确定要清除套餐所有项目的价格吗？");
inline const QString &kSaveChanges = editors::kSaveChanges;
QString duplicateName(const QString &name);
QString deleteQuestion(const QString &name);
} // namespace packageedit::msg

} // namespace orv
