/*
 * Builds the item dialog's tag palette in fixed dialog units and turns clicks on it into changes
 * of the template. The constructor lays down the unchanging buttons once, reloadRows rebuilds one
 * strip per sub-item, and uf_listxmbq brings the whole palette up. Clicks arrive in clicked as a
 * row number and an object name. The overrides at the end read and change the template through
 * ItemEdit, so the palette holds no copy of the text that could go stale.
 */
#include "dw_bq_fjxm.h"

#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"
#include "logic/editors/item/itemedit.h"
#include "logic/editors/item/itempreview.h"
#include "logic/settings/refdata.h"
#include "logic/text/paletteplace.h"
#include "logic/text/tagtext.h"
#include "runtime/messageservice.h"

#include "common/windowunits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

namespace orv {

namespace {

const QString kClearQuestion = QStringLiteral("您确定要清除项目详情的内容吗？");

struct TagButton
{
    const char *name;
    QString tagName;
    QString caption = {}; // the tag's name when empty
};

// The item's own tags in the palette's order; the automatic tag stands in the action bar. Two buttons
// insert the sub-items' cost: one beside the sub-item tags, one (as the total the form shows) beside the
// item's figures; their captions tell them apart.
const QList<TagButton> &tagButtons()
{
    using namespace text::tagname;
    static const QList<TagButton> buttons {
        {"b_sstc", kPackageName},
        {"b_lx", kKind},
        {"b_jdmc", kItemName},
        {"b_sscs", kCity},
        {"b_ifzf", kSelfPaid},
        {"b_jdjb", kGrade},
        {"b_xh1", kModel1},
        {"b_xh2", kModel2},
        {"b_xh3", kModel3},
        {"b_ylsj", kVisitTime},
        {"b_mpjg", kTicketPrice},
        {"b_fjxm", kSubItemList},
        {"b_fjxmsm", kSubItemDetails},
        {"b_xmje", kSubItemCost, QStringLiteral("子项目合计")},
        {"b_zxmfy", kSubItemCost},
        {"b_jsfs", kRunWay},
        {"b_ssts", kRunRange},
        {"b_hscs", kRunCount},
        {"b_fjsf", kExtraRule},
        {"b_xmfy", kItemCost},
        {"b_hsje", kItemCostTotal},
        {"b_bz", kRemark},
    };
    return buttons;
}

// The tag buttons' first line and the distance between two lines, in the dialog's units.
constexpr int kTagTop = 204;
constexpr int kTagPitch = 84;

// reloadRows names the buttons from this list and clicked looks the names up in it again, so a
// button and the tag it inserts are paired in one place.
const QList<std::pair<QString, calc::PaletteCell>> &rowCells()
{
    static const QList<std::pair<QString, calc::PaletteCell>> cells {
        {QStringLiteral("compute_xmmc"), calc::PaletteCell::Name},
        {QStringLiteral("compute_xmmcsm"), calc::PaletteCell::Detail},
        {QStringLiteral("compute_xmmcje"), calc::PaletteCell::Cost},
    };
    return cells;
}

} // namespace

dw_bq_fjxm::dw_bq_fjxm(ItemEdit &edit, QPlainTextEdit *templ, QWidget *dialog)
    : DialogTagPalette(templ, dialog), m_edit(edit), m_template(templ)
{
    setObjectName(QStringLiteral("dw_bq_fjxm"));
    using namespace text::paletteunits;
    addCaption(QStringLiteral("t_mb"), QStringLiteral("项目标签（点击插入到光标处）"),
               QRect(0, 0, kItemWidth - 140, 80));
    addButton(QStringLiteral("t_mbclose"), QStringLiteral("×"), QRect(kItemWidth - 130, 4, 120, 72), this);
    // Four buttons of 290 units start 316 apart, at 20, 336, 652 and 968, which leaves 26 units
    // between neighbours.
    int x = 20;
    for (const auto &[name, text] :
         {std::pair {"b_auto", "自动"}, {"b_clear", "清除"}, {"b_convert", "转文本"}, {"b_config", "设置"}}) {
        QAbstractButton *button
            = addButton(QString::fromLatin1(name), QString::fromUtf8(text), QRect(x, 100, 290, 88), this);
        if (QLatin1String(name) == QLatin1String("b_auto"))
            button->setToolTip(text::tags::kAuto);
        x += 316;
    }
    // Three columns of tag buttons, the heading of the sub-item rows below their last line.
    const QList<TagButton> &buttons = tagButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        const TagButton &b = buttons[i];
        const QRect units(20 + (i % 3) * 420, kTagTop + (i / 3) * kTagPitch, 400, kTagPitch - 6);
        addTagButton(QString::fromLatin1(b.name), b.tagName, b.caption.isEmpty() ? b.tagName : b.caption,
                     units);
    }
    // Adding 2 before the division rounds up to whole lines: 22 buttons take 8 lines, so the
    // heading starts at 204 + 8 * 84 + 10 = 886. A button that opens a new line pushes the heading
    // down and shortens it, since its lower edge hangs on kItemBaseHeight.
    const int headingTop = kTagTop + int((buttons.size() + 2) / 3) * kTagPitch + 10;
    auto *label = new QLabel(QStringLiteral("子项目（点击插入子项目标签）"), this);
    label->setObjectName(QStringLiteral("jdsm"));
    label->setGeometry(unitsRect(20, headingTop, kItemWidth - 40, kItemBaseHeight - headingTop - 8));
}

void dw_bq_fjxm::reloadRows()
{
    const Table &subs = *m_edit.subItems();
    using namespace text::paletteunits;
    // The callback uses this function's locals by reference, so it is valid only during this call.
    // Its row counts from 1, like the table's records.
    setRows(subs.rowCount(), kItemBaseHeight, kItemWidth, kRowHeight, [&](QWidget *strip, int row) {
        const QString name = calc::name(subs.record(row));
        int x = 20;
        for (const auto &[cell, kind] : rowCells()) {
            // The name cell shows the sub-item's own name, the other two a caption fixed by their
            // kind; the tooltip shows the very tag a click inserts.
            const QString shown = kind == calc::PaletteCell::Name ? name : calc::paletteCaption(kind);
            const int width = kind == calc::PaletteCell::Name ? 640 : 280;
            addButton(cell, shown, QRect(x, 2, width, kRowHeight - 4), strip)
                ->setToolTip(calc::paletteTag(subs.record(row), kind));
            // The three buttons of a strip start at 20, 680 and 980.
            x += width + 20;
        }
    });
}

void dw_bq_fjxm::uf_listxmbq()
{
    // The rows come first because the palette's rectangle is computed from the row count.
    reloadRows();
    placeAt(text::itemPaletteRect(rowCount()));
    raise();
    show();
    setCodeViewOn(true);
    m_template->setFocus();
}

void dw_bq_fjxm::clicked(int row, const QString &object)
{
    if (object == QLatin1String("t_mbclose")) {
        hide();
        setCodeViewOn(false);
    } else if (object == QLatin1String("t_mb") || object == QLatin1String("jdsm")) {
        // The caption and the sub-item heading only show.
    } else if (commonClick(row, object, kClearQuestion, configid::kAXMBQ)) {
        // Answered alike by every palette.
    } else if (row >= 1) {
        const Table &subs = *m_edit.subItems();
        for (const auto &[cell, kind] : rowCells()) {
            if (object == cell && row <= subs.rowCount()) {
                // The tag is built now and copied into the posted call, so the later insertion
                // does not depend on the sub-item still standing in that row.
                const QString inserted = calc::paletteTag(subs.record(row), kind);
                post([this, inserted] { uf_addbq(inserted); });
                return;
            }
        }
    } else {
        focusTemplate();
    }
}

QString dw_bq_fjxm::storedTemplate() const
{
    return m_edit.formValue(col::jdsm).toString();
}

bool dw_bq_fjxm::storeTemplate(const QString &typed)
{
    // An empty result means that the editor refused the text; an effect counts as stored even when
    // it names no next field.
    return bool(m_edit.setFormValue(col::jdsm, typed));
}

int dw_bq_fjxm::insertIntoTemplate(int caret, const QString &inserted)
{
    return itempreview::insertTag(m_edit, caret, inserted);
}

void dw_bq_fjxm::convertTemplate()
{
    itempreview::convertToText(m_edit);
}

void dw_bq_fjxm::clearTemplate()
{
    itempreview::clearTemplate(m_edit);
}

} // namespace orv
