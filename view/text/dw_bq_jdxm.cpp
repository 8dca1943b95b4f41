/*
 * Sets the palette up for one reception standard and turns clicks on it into document changes.
 * uf_listjdbq() chooses the standard, publishes its number in SheetState, then lists, places and
 * shows the palette; refill() depends on the standard chosen there. clicked() posts tag insertions
 * and conversion to the document, but deletes items and opens editors directly. Closing the
 * palette, or leaving it for the item editor, resets the shared number to 0.
 */
#include "dw_bq_jdxm.h"

#include "logic/text/paletteplace.h"
#include "logic/text/standardtags.h"
#include "logic/text/tagtext.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetlayout.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QAbstractButton>

namespace orv {

using namespace text;

namespace {

const QString kClearQuestion = QStringLiteral("您确定要清除内容吗？");
const QString kConvertQuestion = QStringLiteral("代码转换为文本后将无法自动更新，您确定要转制吗？");

} // namespace

dw_bq_jdxm::dw_bq_jdxm(QuotationSheet &sheet)
    : TagPalette(sheet, SheetPopup::dw_bq_jdxm, paletteunits::kStandardWidth,
                 paletteunits::kStandardBaseHeight)
{
    setObjectName(QStringLiteral("dw_bq_jdxm"));
    addActionBar(12, 190, 92, 196);
    // The label stands beside both tag lines, so that the longest (transport's) has two lines to wrap into.
    addLabel(QStringLiteral("t_allxm"), QString(), QRect(20, 116, 440, 184));
    addButton(QStringLiteral("b_xmlist"), QStringLiteral("列表"), QRect(466, 116, 150, 88));
    // Starts empty and is more than a caption: uf_listjdbq() writes the standard's list tag here,
    // and a click on b_xmlist inserts the label's text.
    addLabel(QStringLiteral("b_xmlistcode"), QString(), QRect(626, 116, 576, 88));
    addButton(QStringLiteral("b_xmall"), QStringLiteral("详情"), QRect(466, 212, 150, 88));
    addLabel(QStringLiteral("b_xmallcode"), QString(), QRect(626, 212, 576, 88));
    addLabel(QStringLiteral("t_xm"), QStringLiteral("项目（点击“名称”“详情”插入项目标签）"),
             QRect(20, 312, 1180, 92));
}

QList<TagPalette::Cell> dw_bq_jdxm::rowCells(int row, const calc::DocCtx &ctx) const
{
    // The names in these cells are the strings clicked() compares. A name changed only here would
    // fall through to its last branch, which just moves the focus.
    return {
        {QStringLiteral("compute_jdmc"), calc::itemLabel(ctx, itemsRow(row)), 20, 560},
        {QStringLiteral("compute_xmmc"), calc::paletteCaption(calc::PaletteCell::Name), 600, 160},
        {QStringLiteral("compute_xmmcsm"), calc::paletteCaption(calc::PaletteCell::Detail), 780, 160},
        {QStringLiteral("b_del"), QStringLiteral("×"), 960, 120},
    };
}

void dw_bq_jdxm::refill()
{
    // Before any standard has been set up this stays empty, and the palette gets an empty list.
    QList<qint64> listed;
    if (m_standard) {
        const Table &items = *document().dw_orv_bjd_rc_jindian_data();
        const calc::DocCtx ctx = document().context();
        for (const int row : standardPaletteRows(ctx, *m_standard))
            listed.append(items.integer(row, col::jdid));
    }
    setItems(listed);
}

void dw_bq_jdxm::uf_listjdbq(const QString &lx)
{
    const StandardTags *standard = isBlank(lx) ? nullptr : standardTagsByWord(lx.trimmed());
    // This return comes before any assignment, so the previous standard and its shared number
    // survive a bad word.
    if (!standard || document().titleRow() < 1) {
        setShown(false);
        return;
    }
    m_standard = standard;
    sheetState().setStandardCode(standard->standard->number);
    setLabelText(QStringLiteral("t_allxm"), standard->paletteLabel);
    setLabelText(QStringLiteral("b_xmlistcode"), standard->listTag);
    setLabelText(QStringLiteral("b_xmallcode"), standard->detailTag);
    listAfresh();
    const SheetLayout &layout = sheet().sheetLayout();
    // Comes after the listing, since the rectangle depends on the number of listed items as well
    // as on the day list's top and row count.
    placeAt(standardPaletteRect(layout.rect(SheetLayout::dw_rc).y(), document().dw_rc()->rowCount(),
                                layout.rect(SheetLayout::dw_orv_bjd_jdbzsm).x(), standard->paletteOffset,
                                int(listedItems().size())));
    showInView();
    if (SheetView *panel = standardsPanel()) {
        panel->setFocus(Qt::OtherFocusReason);
        panel->setCurrentColumn(standard->standard->codeColumn);
    }
}

void dw_bq_jdxm::focusPanel()
{
    // The template view takes precedence, so that typing can go on there; the standards panel gets
    // the focus only when there is no such view.
    if (TemplateView *view = templateView())
        view->setFocus();
    else if (SheetView *panel = standardsPanel())
        panel->setFocus(Qt::OtherFocusReason);
}

void dw_bq_jdxm::clicked(int row, const QString &object)
{
    uo_bjd *doc = &document();
    const int code = sheetState().standardCode();
    // The tag is captured by value because the posted call runs after this function and its local
    // strings are gone.
    const auto addTag = [doc](const QString &inserted) {
        PostQueue::post(doc, [doc, inserted] { doc->uf_addjdbq(inserted); });
    };

    if (object == QLatin1String("b_close")) {
        setShown(false);
        sheetState().setStandardCode(0);
        focusPanel();
    } else if (object == QLatin1String("b_auto")) {
        addTag(tag(tagname::kAuto));
    } else if (object == QLatin1String("b_config")) {
        if (const StandardTags *standard = standardTagsByNumber(code))
            openConfig(standard->settingId);
    } else if (object == QLatin1String("b_clear")) {
        if (MessageService::question(kClearQuestion) == MessageAnswer::Yes)
            addTag(QStringLiteral(""));
    } else if (object == QLatin1String("b_convert")) {
        if (MessageService::question(kConvertQuestion) == MessageAnswer::Yes)
            PostQueue::post(doc, [doc] { doc->uf_convertjdtxt(); });
    } else if (object == QLatin1String("b_help")) {
        // No help of its own.
    } else if (object == QLatin1String("b_xmall")) {
        addTag(labelText(QStringLiteral("b_xmallcode")));
    } else if (object == QLatin1String("b_xmlist")) {
        addTag(labelText(QStringLiteral("b_xmlistcode")));
    } else if (object == QLatin1String("compute_xmmc") || object == QLatin1String("compute_xmmcsm")) {
        const QString inserted = itemTag(row, object);
        // An item without a tag posts nothing; an empty string passed on would act as the clear
        // command does.
        if (!inserted.isEmpty())
            addTag(inserted);
    } else if (object == QLatin1String("compute_jdmc")) {
        editItem(row);
    } else if (object == QLatin1String("b_del")) {
        const int itemRow = itemsRow(row);
        if (itemRow < 1)
            return;
        const Record item = doc->dw_orv_bjd_rc_jindian_data()->record(itemRow);
        // The command receives only the id, so the item's name and kind are put into the
        // document's shared record before it is called.
        st_rcxm &xm = doc->rcxm();
        xm.jdmc = item.text(col::jdmc);
        xm.lx = item.text(col::lx);
        xm.id = item.integer(col::jdid);
        if (m_delXm)
            (void)m_delXm(xm.id);
        // The command's result is not looked at: the list is read again from the item table, so it
        // is right whether or not the item was deleted.
        refill();
    } else {
        focusPanel();
    }
}

void dw_bq_jdxm::editItem(int row)
{
    uo_bjd &doc = document();
    // The order of the two tests matters: the id is read from the shared record only after
    // aimItemEditor() has accepted the row.
    if (!aimItemEditor(row) || doc.rcxm().id < 1)
        return;
    // The palette is put away as by b_close, and the focus moved, before the editor opens.
    setShown(false);
    sheetState().setStandardCode(0);
    focusPanel();
    openItemEditor();
}

} // namespace orv
