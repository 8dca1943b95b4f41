/*
 * Sets the tag palette up for the current day of the day list and turns clicks on it into changes
 * of that day's template, item order or items. uf_listxmbq() is the entry point: it stores the
 * day's id, which refill() and deletion use, then lists, places and shows the palette. Tag
 * insertions and conversion are posted to the document, while clearing and reordering change it
 * within the click. One table of button names and tags serves both the construction of the buttons
 * and the handling of their clicks.
 */
#include "dw_bq_rcxm.h"

#include "logic/text/paletteplace.h"
#include "logic/text/tagtext.h"

#include "common/windowunits.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetlayout.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMoveEvent>

namespace orv {

using namespace text;

namespace {

const QString kClearQuestion = QStringLiteral("您确定要清除行程安排的内容吗？");
const QString kConvertQuestion
    = QStringLiteral("代码转换为文本后将无法自动更新及设置输出格式，您确定要转制吗？");

} // namespace

const QList<QPair<QString, QString>> &dw_bq_rcxm::tagButtons()
{
    // The order matters: the constructor lays the buttons out in this sequence and treats the last
    // two entries as the wide ones. A new ordinary tag belongs before them.
    static const QList<QPair<QString, QString>> buttons {
        {QStringLiteral("b_ssts"), tag(tagname::kDayNumber)},
        {QStringLiteral("b_date"), tag(tagname::kDate)},
        {QStringLiteral("b_sscs"), tag(tagname::kCity)},
        {QStringLiteral("b_rcmc"), tag(tagname::kDayName)},
        {QStringLiteral("b_ccjl"), tag(tagname::kDistance)},
        {QStringLiteral("b_jdxm"), tag(tagname::kReception)},
        {QStringLiteral("b_zy"), tag(tagname::kMeals)},
        {QStringLiteral("b_zs"), tag(tagname::kLodging)},
        {QStringLiteral("b_zc"), tag(tagname::kBreakfast)},
        {QStringLiteral("b_wc"), tag(tagname::kLunch)},
        {QStringLiteral("b_yc"), tag(tagname::kDinner)},
        {QStringLiteral("b_wxts"), tag(tagname::kTips)},
        {QStringLiteral("b_tbts"), tag(tagname::kNotes)},
        {QStringLiteral("b_bz"), tag(tagname::kRemark)},
        {QStringLiteral("b_xmall"), tag(tagname::kDayItemList)},
        {QStringLiteral("b_xmallsm"), tag(tagname::kDayItemDetails)},
    };
    return buttons;
}

dw_bq_rcxm::dw_bq_rcxm(QuotationSheet &sheet)
    : TagPalette(sheet, SheetPopup::dw_bq_rcxm, paletteunits::kDayWidth, paletteunits::kDayBaseHeight)
{
    setObjectName(QStringLiteral("dw_bq_rcxm"));
    addActionBar(20, 174, 100, 174);
    // Four tags a line; the two item-list tags, whose captions are twice as long, share a line of their own.
    const QList<QPair<QString, QString>> &tags = tagButtons();
    // With 16 entries, wide is 14. Entry 5 lands at x = 20 + 1 * 260 = 280, y = 140 + 1 * 100 =
    // 240. Entries 14 and 15 share y = 140 + (17 / 4) * 100 = 540, at x = 20 and 540. The label
    // below starts at 640, so there is room for 16 ordinary tags; a 17th would push the wide line
    // onto the label.
    const int wide = int(tags.size()) - 2;
    for (int i = 0; i < tags.size(); ++i) {
        QString caption = tags[i].second;
        // The caption is the tag without its opening mark and its last character; the full tag is
        // passed separately to addButton().
        caption.remove(kTagStart);
        caption.chop(1);
        const QRect place = i < wide ? QRect(20 + (i % 4) * 260, 140 + (i / 4) * 100, 258, 96)
                                     : QRect(20 + (i - wide) * 520, 140 + ((wide + 3) / 4) * 100, 518, 96);
        addButton(tags[i].first, caption, place, tags[i].second);
    }
    addLabel(QStringLiteral("t_xm"), QStringLiteral("行程项目（点击“名称”“详情”插入项目标签）"),
             QRect(20, 640, 1040, 190));
    // The sheet moves its day list sideways only when its width changes; the palette follows.
    if (SheetView *days = dayList())
        days->installEventFilter(this);
}

QList<TagPalette::Cell> dw_bq_rcxm::rowCells(int row, const calc::DocCtx &ctx) const
{
    // The palette row is not a row of the item table; itemsRow() translates it before the label is
    // computed.
    const int itemRow = itemsRow(row);
    return {
        {QStringLiteral("compute_jdmc"), calc::itemLabel(ctx, itemRow), 20, 480},
        {QStringLiteral("compute_xmmc"), calc::paletteCaption(calc::PaletteCell::Name), 510, 130},
        {QStringLiteral("compute_xmmcsm"), calc::paletteCaption(calc::PaletteCell::Detail), 650, 130},
        {QStringLiteral("b_up"), QStringLiteral("↑"), 790, 80},
        {QStringLiteral("b_down"), QStringLiteral("↓"), 880, 80},
        {QStringLiteral("b_del"), QStringLiteral("×"), 970, 90},
    };
}

bool dw_bq_rcxm::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the sheet puts the palette's left edge at the page's left edge (st_1); a move of
    // the day list up or down leaves it where it is.
    if (event->type() == QEvent::Move && watched == dayList()) {
        const auto *moved = static_cast<QMoveEvent *>(event);
        // Only a change of x counts. The palette keeps its own y, and the horizontal shift of the
        // sheet is added to the page's left edge.
        if (moved->pos().x() != moved->oldPos().x())
            move(xPixels(sheet().sheetLayout().rect(SheetLayout::st_1).x()) + sheetShift(), y());
    }
    // The event is passed on, not swallowed, so the day list still gets its own move.
    return TagPalette::eventFilter(watched, event);
}

void dw_bq_rcxm::refill()
{
    const Table &items = *document().dw_orv_bjd_rc_jindian_data();
    const calc::DocCtx ctx = document().context();
    QList<qint64> listed;
    // Lists the items of m_day, not of the current row, so the list stays with the day it was
    // opened for until uf_listxmbq() runs again.
    for (const int row : dayPaletteRows(ctx, m_day))
        listed.append(items.integer(row, col::jdid));
    setItems(listed);
}

void dw_bq_rcxm::uf_listxmbq()
{
    SheetView *days = dayList();
    // A missing day list counts as row 0 and hides the palette, just as having no current day
    // does.
    const int row = days ? days->currentRow() : 0;
    if (row < 1) {
        setShown(false);
        return;
    }
    days->setCurrentRow(row);
    const qint64 dayId = document().dw_rc()->integer(row, col::rcid);
    if (dayId < 1) {
        // The sheet puts the palette up before it is filled; a day without an id names no items, so
        // the palette must not stay up with nothing or with another day's items.
        setShown(false);
        return;
    }
    // Stored before the listing, because refill() reads it.
    m_day = dayId;
    sheetState().setDayPaletteDay(dayId);
    listAfresh();
    const SheetLayout &layout = sheet().sheetLayout();
    // The place depends on the day's row and on the number of items, so it is worked out only once
    // the list is filled.
    placeAt(dayPaletteRect(layout.rect(SheetLayout::dw_rc).y(), layout.rect(SheetLayout::st_1).x(), row,
                           int(listedItems().size())));
    showInView();
    days->setFocus(Qt::OtherFocusReason);
}

void dw_bq_rcxm::returnCaret()
{
    TemplateView *view = templateView();
    if (!view)
        return;
    // The caret is read first and put back last, so that taking the focus and choosing the column
    // cannot lose the operator's place in the template.
    const int caret = view->caretPosition();
    view->setFocus();
    view->setCurrentColumn(col::rcsmcode);
    view->placeCaret(caret);
}

void dw_bq_rcxm::clicked(int row, const QString &object)
{
    uo_bjd *doc = &document();
    const auto addTag = [doc](const QString &inserted) {
        PostQueue::post(doc, [doc, inserted] { doc->uf_addbq(inserted); });
    };

    if (object == QLatin1String("b_close")) {
        setShown(false);
        // Closing also drops the shared day code and makes the rcsm column current, where
        // returnCaret() would choose rcsmcode.
        sheetState().setDayCode(SheetState::kNoCode);
        if (SheetView *days = dayList()) {
            days->setFocus(Qt::OtherFocusReason);
            days->setCurrentColumn(col::rcsm);
        }
    } else if (object == QLatin1String("b_auto")) {
        addTag(tag(tagname::kAuto));
    } else if (object == QLatin1String("b_config")) {
        openConfig(configid::kAXCBQ);
    } else if (object == QLatin1String("b_clear")) {
        if (MessageService::question(kClearQuestion) != MessageAnswer::Yes)
            return;
        // The row comes from the template view itself, not from m_day; without a view or a current
        // row nothing is cleared.
        TemplateView *view = templateView();
        const int dayRow = view ? view->currentRow() : 0;
        if (dayRow < 1)
            return;
        // The clearing is one thing done: a step of its own, as the standards palette's clearing is.
        (void)doc->uf_change(DocEvent::DayTagsChanged, [view, dayRow] {
            view->setText(dayRow, col::rcsmcode, QStringLiteral(""));
            return true;
        });
    } else if (object == QLatin1String("b_convert")) {
        if (MessageService::question(kConvertQuestion) != MessageAnswer::Yes)
            return;
        PostQueue::post(doc, [doc] { doc->uf_converttxt(); });
    } else if (object == QLatin1String("b_help")) {
        // No help of its own.
    } else if (object == QLatin1String("compute_xmmc") || object == QLatin1String("compute_xmmcsm")) {
        const QString inserted = itemTag(row, object);
        if (!inserted.isEmpty())
            addTag(inserted);
    } else if (object == QLatin1String("b_del")) {
        // Palette rows count from 1 and the list from 0: row 1 is entry 0, and with three items
        // row 4 is turned away here.
        if (row < 1 || row > listedItems().size())
            return;
        const qint64 item = listedItems().at(row - 1);
        if (m_delRcXm)
            (void)m_delRcXm(m_day, item);
        // Listing again goes through the whole set-up, because one item fewer also changes the
        // palette's rectangle. It is posted, so it runs after this click has been handled,
        // whatever the command returned.
        PostQueue::post(this, [this] { uf_listxmbq(); });
    } else if (object == QLatin1String("b_up") || object == QLatin1String("b_down")) {
        reorder(row, object == QLatin1String("b_up"));
    } else if (object == QLatin1String("compute_jdmc")) {
        editItem(row);
    } else {
        // The tag buttons are looked up by name, so a new entry in tagButtons() needs no branch
        // here. A click that matches none of them just gives the caret back to the template.
        for (const auto &[name, inserted] : tagButtons()) {
            if (object == name) {
                addTag(inserted);
                return;
            }
        }
        returnCaret();
    }
}

void dw_bq_rcxm::reorder(int row, bool up)
{
    const int count = int(listedItems().size());
    // The first row cannot go up nor the last one down. With three items, up accepts rows 2 and 3,
    // down rows 1 and 2.
    if (up ? (row <= 1 || row > count) : (row < 1 || row >= count))
        return;
    const QList<qint64> order = up ? movedUp(listedItems(), row) : movedDown(listedItems(), row);
    SheetView *days = dayList();
    const int dayRow = days ? days->currentRow() : 0;
    if (dayRow < 1)
        return;
    uo_bjd &doc = document();
    const calc::DocCtx ctx = doc.context();
    // The palette holds item ids, but dayOrderText() takes rows of the item table, so each id is
    // translated, keeping the new order.
    QList<int> rows;
    for (const qint64 jdid : order)
        rows.append(ctx.rowOfJdid(jdid));
    // The order is stored as one text in the day's xcap column; the item rows themselves are not
    // moved.
    const QString xcap = dayOrderText(ctx, rows);
    (void)doc.uf_setvalue(RefreshChain::Part::Days, dayRow, col::xcap, Value(xcap),
                          DocEvent::DayItemsReordered);
    // The palette takes over the order just computed instead of reading it back through refill().
    setItems(order);
}

void dw_bq_rcxm::editItem(int row)
{
    uo_bjd &doc = document();
    SheetView *days = dayList();
    const int dayRow = days ? days->currentRow() : 0;
    // The day is tested first, so without a current day the item editor is not aimed at all.
    if (dayRow < 1 || !aimItemEditor(row))
        return;
    st_rcxm &xm = doc.rcxm();
    // The day's id is added to the shared record after the aiming and before the editor opens, so
    // that the record names both the item and its day.
    xm.rcid = doc.dw_rc()->integer(dayRow, col::rcid);
    if (xm.id < 1)
        return;
    // Hides the palette and drops the day code as b_close does, but leaves the focus alone because
    // the editor opens next.
    setShown(false);
    sheetState().setDayCode(SheetState::kNoCode);
    openItemEditor();
}

} // namespace orv
