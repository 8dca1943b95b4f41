#pragma once

#include "logic/editors/closequestion.h"
#include "logic/editors/regionlists.h"

#include "logic/document/documentbundle.h"
#include "logic/editing/editorparams.h"
#include "runtime/table.h"
#include "runtime/writeerror.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orv {

// A package the item can belong to (the drop-down of tcid).
struct PackageChoice
{
    qint64 jdid = 0;
    QString name;
};

// One edit of one item with its sub-items: the logic of the item dialog w_orv_jd_edit, without a
// widget. The dialog shows form(), subItems() and picker() and hands every change the user makes to
// one of the calls below; each call leaves the three tables as the dialog must show them.
//
// The form holds one row, the item (columns of the items table). The sub-item list is a working copy
// of the item's sub-items, which OK writes back in place of the stored ones. The day picker holds one
// row per day of the trip (the day columns and the tick `choose`); the main item's picker and a
// sub-item's picker share these rows, and each fill replaces them.
//
// Ranges, counts and sub-item lists are worked out by the same functions as the document's refresh,
// so what the dialog shows is what the document shows after OK. Messages go through MessageService.
class ItemEdit
{
public:
    enum class Opener { Document, Package, DayArrangement };
    // What a close request comes to.
    using CloseAnswer = editors::CloseAnswer;

    ItemEdit();
    ~ItemEdit();
    ItemEdit(const ItemEdit &) = delete;
    ItemEdit &operator=(const ItemEdit &) = delete;

    // --- opening
    // Sets the edit up for the parameter: a new item when `id` is below 1 or the items table is empty,
    // else a copy of the item `id`. 1 when open; -1 after its message (the dialog then closes).
    // The edit reads the header and the days of `tables` and writes its item back into `tables.items`
    // itself, not into a copy: the document's items for the document window, the working copy of the
    // package or day-arrangement editor otherwise. The reference caches offer the items of referenced
    // documents for a take-over; empty caches: none.
    [[nodiscard]] int open(const st_editxm &parameter, const DocumentBundle &tables);

    const st_editxm &parameter() const { return m_param; }
    Opener opener() const { return m_opener; }
    // jdid of the item: the parameter's id, or the number a new item got.
    qint64 id() const { return m_id; }
    bool isNew() const { return m_param.id == 0; }
    // "新建项目" or "编辑项目".
    QString title() const;
    bool kindLocked() const { return m_param.lxlock == 1; }
    int headCount() const { return m_headCount; }

    const SharedTable &form() const { return m_form; }
    const SharedTable &subItems() const { return m_subItems; }
    const SharedTable &picker() const { return m_picker; }
    const DocumentBundle &tables() const { return m_tables; }
    Value formValue(const QString &column) const;

    // --- choice lists
    QStringList kinds() const;
    // The reference values offered for a column ("jdjb", "sjdw", "dw"): those of the column for the
    // kind it last followed (the grade follows the item's kind from the start, the units from the
    // first change of the kind), and those marked for every kind; blank values left out.
    QStringList referenceChoices(const QString &cktype) const;
    const QList<RegionChoice> &countries() const { return m_regions.countries; }
    const QList<RegionChoice> &provinces() const { return m_regions.provinces; }
    const QList<RegionChoice> &cities() const { return m_regions.cities; }
    QList<PackageChoice> packages() const;
    // Rows of the reference cache the item-name list offers: main items that are no package rows,
    // of the item's kind once it has one. Empty except for the document window.
    QList<int> nameChoices() const;
    // The automatic entry of the quantity: the execution count it stands for, shown "N(自动)".
    QString quantityAutoText() const;

    // --- the form
    // What a stored form value brings beside itself: the column that takes the cursor and the row of
    // that column's list to show (0: leave it), as the region columns ask for.
    struct FieldEffect
    {
        QString nextColumn;
        int listRow = 0;
    };
    // Stores a value the user gave a form column (text as the widget has it; a line break "\r\n") and
    // applies what follows from it. A number column refuses text that is no number, a negative price,
    // count or time and a count with a fraction: "您输入的数值无效！", the column keeps its value and the
    // result is nothing.
    std::optional<FieldEffect> setFormValue(const QString &column, const QString &text);
    // The row of a region list that holds the remembered region of the column (guo, sheng or sscs);
    // 0 when it is blank or no row holds it.
    int rememberedRegionRow(const QString &column) const;
    const RegionChoice &rememberedRegion() const { return m_remembered; }

    // --- the days the item runs on (the day pickers share picker())
    // Fills the picker for the main item from its day list.
    void ue_flashzxfw();
    // Fills the picker for sub-item `jdid`: its own days, else the main item's. -1 for no sub-item.
    int flashSubItemPicker(qint64 jdid);
    // The sub-item the picker was last filled for; 0 for the main item.
    qint64 pickerSubItem() const { return m_pickerSubItem; }
    // A tick the user set or cleared: written into the item (or sub-item) at once.
    void setPickerTick(int row, bool ticked);
    // The whole-trip tick: clears every tick when every day is ticked, else ticks every day; saved.
    void pickerChooseAll();
    // Writes the picker's ticks into the main item: day list, range text, count, single day and the
    // days after; then the sub-items follow.
    void ue_savezxfw();
    // Writes the picker's ticks into the sub-item it serves: own day list ("<0>" for none), range
    // text, count and single day.
    void saveSubItemPicker();
    // The item's range cleared ("您确定要清除项目的执行范围吗？" answered Yes): no days, "未指定".
    bool clearRange();

    // --- sub-items
    // Adds a sub-item that runs as the main item and returns its row in subItems(); 0 when it could
    // not be added (after "增加数据出错！").
    int addSubItem();
    // Deletes the sub-item at `row` after "您确定要删除该项数据吗？" answered Yes.
    bool deleteSubItem(int row);
    // Switches the sub-item between self-paid and standard; nothing while the main item is self-paid.
    bool toggleSubItemSelfPaid(int row);
    // Stores a value typed into a sub-item cell (the list or the cost grid), with the rules of the
    // column, then recomputes. False after "您输入的数值无效！" (the cell keeps its value).
    bool setSubItemValue(int row, const QString &column, const QString &text);
    // The cost of the sub-item at `row` as its list and the main item's list text count it.
    Decimal subItemCost(int row) const;
    // True while the main item is self-paid: its sub-items cannot be switched.
    bool mainSelfPaid() const;
    // Clears the price of the item and its sub-items (`withItem`), or of its sub-items only, after the
    // question; then recomputes.
    bool clearPrices(bool withItem);

    // Brings every sub-item and the main item's sub-item list text and cost total up to date, then the
    // description preview.
    void ue_savefjxm();
    // Regenerates the description preview xmsm from the item's template.
    void uf_getxmsm();

    // --- figures of the costing page
    Decimal itemCost() const; // the item's own price × count
    Decimal costTotal() const; // with its sub-items

    // --- the picture
    // Asks for a picture file ("选择项目图片", opening in the folder last chosen in, else the working
    // folder) and takes it as with takePicture(). False when the dialog was cancelled.
    bool choosePicture();
    // Takes the file at `path` as the item's picture: copied into the document's working folder under
    // a name of its own there, then named in jdtp. False (jdtp unchanged) after a message when the
    // file is no readable picture or the copy fails; false without a message when no file is there.
    bool takePicture(const QString &path);
    // Empties jdtp after "您确定要删除项目图片吗？"; the file stays. False when there was none.
    bool removePicture();

    // --- the take-over of an item of a referenced document
    // Runs the installed take-over for a row of the reference cache; without one nothing happens.
    using TakeOver = std::function<int(ItemEdit &edit, int referenceRow)>;
    void setTakeOver(TakeOver takeOver) { m_takeOver = std::move(takeOver); }
    int ue_drxm(int referenceRow);

    // --- closing
    // 0 when the form passes every check, -1 after the first failing check's message; focus() then
    // names the column or sub-item row to show.
    int uf_checkinput();
    // OK: -1 nothing written (a check failed or the duplicate question was answered No); 0 nothing to
    // save; otherwise the item and its named sub-items are written into the shared items and the
    // result is the form's rcid, 100 when that is empty or below 1.
    int uf_save();
    // True while the form or the sub-item list holds a change OK would write.
    bool hasChanges() const;
    // A close request. `pendingAccepted` is false when the form refused the value being typed: the
    // dialog stays open. With changes, "您对数据已作了修改，是否保存？": Yes saves first, No closes,
    // Cancel stays.
    CloseAnswer closeQuery(bool pendingAccepted);

    struct Focus
    {
        QString column; // form column, or "" for none
        int subItemRow = 0; // row of the sub-item list, or 0
    };
    const Focus &focus() const { return m_focus; }

private:
    int openNew();
    int openExisting();
    void setRememberedRegion();
    void fillRegionLists();
    void afterFormChange(const QString &column, FieldEffect &effect);
    void writeMainRange(const QString &list, qint64 lastTicked);
    QString pickerList(qint64 *lastTicked) const;
    void tickDays(const QString &list);
    qint64 newSubItemNumber() const;
    int subItemRow(qint64 jdid) const;
    bool copyPicture(const QString &path, QString *name, WriteError *error);

    st_editxm m_param;
    Opener m_opener = Opener::Document;
    DocumentBundle m_tables;
    qint64 m_id = 0;
    int m_headCount = 1;
    SharedTable m_form;
    SharedTable m_subItems;
    SharedTable m_picker;
    qint64 m_pickerSubItem = 0;
    std::optional<qint64> m_quantityAuto; // none: the form's own list
    RegionChoice m_remembered;
    RegionLists m_regions;
    Table m_referenceValues;
    QString m_gradeKind; // the kind the grades follow
    QString m_unitKind; // the kind the time and price units follow
    Focus m_focus;
    TakeOver m_takeOver;
};

namespace itemedit {
// The value a column of an item row takes from typed text: null for blank text; nothing for text that
// is no number, a negative price, count or time, a count with a fraction, or an execution way or flag
// out of its codes. Text columns take the text as it is.
std::optional<Value> itemColumnValue(const Table &items, const QString &column, const QString &text);
} // namespace itemedit

} // namespace orv
