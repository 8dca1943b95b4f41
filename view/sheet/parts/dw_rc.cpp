/*
 * Lays out each day of the itinerary as a row of text, picture, mark and button objects, and maps
 * a click on an object's name to a command of the document or the sheet state. Heights follow from
 * the texts, so rowObjects works downwards with a running y, and whatever changes the texts or the
 * code view needs a reload. The sheet state holds which row shows its tag template and which
 * pop-ups are open. A click commits the pending edit before any command, and commands that shift
 * or leave rows end the code view first.
 */
#include "dw_rc.h"

#include "dw_orv_jdtp.h"
#include "sheetlayout.h"
#include "sheetlook.h"
#include "sheetstate.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

namespace orv {

using namespace sheetlook;

namespace {

// The day command buttons of a row, right to left as drawn from the right edge.
struct DayButton
{
    QString name;
    QString label;
    QString toolTip;
};

const QList<DayButton> &dayButtons()
{
    static const QList<DayButton> buttons {
        {QStringLiteral("p_edit"), QStringLiteral("编辑"), QStringLiteral("编辑本日行程")},
        {QStringLiteral("p_addjd"), QStringLiteral("加景点"), QStringLiteral("为本日添加景点")},
        {QStringLiteral("p_ints"), QStringLiteral("插入"), QStringLiteral("在本日之前插入一天")},
        {QStringLiteral("p_up"), QStringLiteral("上移"), QStringLiteral("本日上移一天")},
        {QStringLiteral("p_down"), QStringLiteral("下移"), QStringLiteral("本日下移一天")},
        {QStringLiteral("p_del"), QStringLiteral("删除"), QStringLiteral("删除本日行程")},
        {QStringLiteral("p_add"), QStringLiteral("追加"), QStringLiteral("在行程最后增加一天")},
    };
    return buttons;
}

// The lodging and meal marks: mark object, label object, label, day flag column, arranged kind.
struct DayMark
{
    QString mark;
    QString label;
    QString caption;
    QString flagColumn;
    QString kind;
};

const QList<DayMark> &mealMarks()
{
    static const QList<DayMark> marks {
        {QStringLiteral("compute_ifzc"), QStringLiteral("t_zc"), QStringLiteral("早餐"), col::zc,
         kind::kBreakfast},
        {QStringLiteral("compute_ifwc"), QStringLiteral("t_wc"), QStringLiteral("午餐"), col::wc,
         kind::kLunch},
        {QStringLiteral("compute_ifyc"), QStringLiteral("t_yc"), QStringLiteral("晚餐"), col::yc,
         kind::kDinner},
    };
    return marks;
}

// The label object carries the name of the column zs itself, so a click on the lodging text
// arranges lodging just as a click on the mark does; the mark's state comes from ifzs.
const DayMark &lodgingMark()
{
    static const DayMark mark {QStringLiteral("compute_ifzs"), col::zs, QStringLiteral("住宿"), col::ifzs,
                               kind::kLodging};
    return mark;
}

// The document-wide lists below the days: column of the day view, caption.
struct DayViewList
{
    QString column;
    QString caption;
};

// The order here is the order of the lines below the days.
const QList<DayViewList> &dayViewListLines()
{
    static const QList<DayViewList> lines {
        {QStringLiteral("compute_zslb"), QStringLiteral("住宿安排：")},
        {QStringLiteral("compute_zclb"), QStringLiteral("早餐安排：")},
        {QStringLiteral("compute_wclb"), QStringLiteral("午餐安排：")},
        {QStringLiteral("compute_yclb"), QStringLiteral("晚餐安排：")},
    };
    return lines;
}

// The kind a click on a lodging or meal mark arranges, or empty.
QString arrangedKind(const QString &object)
{
    if (object == lodgingMark().mark || object == lodgingMark().label)
        return lodgingMark().kind;
    for (const DayMark &mark : mealMarks()) {
        if (object == mark.mark || object == mark.label)
            return mark.kind;
    }
    return {};
}

constexpr int kPictureHeight = 96;

// Width of a day row's left column (number, date, picture). The day tag palette opens over it, its
// left edge at the page's left edge or a little further left; the column reaches past the palette's
// right edge, so that the palette never hides the day's texts or the template being edited beside it.
int leftColumnWidth()
{
    // Example: with a palette 200 pixels wide and the day list 20 in from the page's edge, the
    // palette reaches 181 into the list. The column then ends one gap before 181, and the texts,
    // two gaps further on, start one gap behind the palette. The minimum applies when the palette
    // reaches less far.
    constexpr int kMinWidth = 132;
    const SheetLayout design;
    const QRect palette = design.rect(SheetLayout::dw_bq_rcxm);
    const int dayListFromPage = design.rect(SheetLayout::dw_rc).x() - design.rect(SheetLayout::st_1).x();
    // One pixel more for the rounding of the two left edges.
    const int paletteReach = xPixels(palette.width()) - xPixels(dayListFromPage) + 1;
    return qMax(kMinWidth, paletteReach - (kMargin + kFocusMarkWidth) - kGap);
}

} // namespace

dw_rc::dw_rc(uo_bjd &doc, SheetState &state, QWidget *parent) : SheetView(doc, state, parent)
{
    // A full reload and not just a repaint, because a change of the code view swaps the text for
    // its template and so alters the row's height.
    connect(&state, &SheetState::changed, this, &dw_rc::reload);
    connect(&doc, &uo_bjd::dayRowRequested, this, [this](int row) {
        // The reload comes first so that a day just added has its row before that row is made
        // current.
        reload();
        setCurrentRow(row);
    });
}

// Follows the left column: the number takes 26, the date stands from 28 to 46, and the picture
// starts at 50 and is 96 high. That makes 146 plus a margin above and below. A change of those
// offsets in rowObjects must be made here too.
int dw_rc::shortestRowHeight()
{
    return kMargin + 50 + kPictureHeight + kMargin;
}

int dw_rc::rowCount() const
{
    return viewTable()->rowCount();
}

SharedTable dw_rc::viewTable() const
{
    return document().dw_rc();
}

// Gives 0 for a row outside the table, which callers treat like a day without an id.
qint64 dw_rc::dayId(int row) const
{
    return row >= 1 && row <= rowCount() ? viewTable()->integer(row, col::rcid) : 0;
}

bool dw_rc::focusMarkShown() const
{
    return sheetState().focusMark(MarkedView::dw_rc);
}

QColor dw_rc::rowColor(int row) const
{
    // An invalid colour leaves the row without one of its own.
    return row == currentRow() ? currentRowColor() : QColor();
}

QList<SheetObject> dw_rc::rowObjects(int row, int width) const
{
    const Table &days = *viewTable();
    const Record day = days.record(row);
    using K = SheetObject::Kind;
    using F = SheetObject::Flag;
    QList<SheetObject> objects;

    // Left column: number, date and picture of the day.
    const int x0 = kMargin + kFocusMarkWidth;
    const int leftWidth = leftColumnWidth();
    // A day without a stored number shows its row, so a null in row 3 reads 第3天.
    const QString number = day.value(col::ssts).isNull() ? QString::number(row) : day.text(col::ssts);
    objects.append({col::ssts,
                    QRect(x0, kMargin, leftWidth, 26),
                    QStringLiteral("第") + number + QStringLiteral("天"),
                    K::Caption,
                    {},
                    F::Bold | F::Accent | F::Large});
    objects.append({col::rq,
                    QRect(x0, kMargin + 28, leftWidth, 18),
                    dateText(day.dateTime(col::rq)),
                    K::Caption,
                    {},
                    F::Muted | F::Small});
    objects.append({col::rctp,
                    QRect(x0, kMargin + 50, leftWidth, kPictureHeight),
                    QStringLiteral("点击选择图片"),
                    K::Picture,
                    {},
                    0,
                    picturePath(day.text(col::rctp)),
                    QStringLiteral("选择本日图片")});
    const int leftBottom = shortestRowHeight() - kMargin;

    // Right area.
    const int rx = x0 + leftWidth + 2 * kGap;
    // In a very narrow view the right area keeps 120 and runs past the edge, so that no width
    // computed from it turns negative.
    const int rw = qMax(width - rx - kMargin, 120);
    int y = kMargin;

    // Name and command buttons on one line; the buttons take a line of their own when space is short.
    QList<SheetObject> buttons;
    int buttonsWidth = 0;
    for (const DayButton &button : dayButtons())
        buttonsWidth += textWidth(button.label, F::Small) + 12 + 4;
    // The name needs at least 160 beside the buttons. If they take 300, an area of 450 gives them
    // a line of their own, while one of 460 still holds both.
    const bool ownLine = buttonsWidth + 160 > rw;
    // Buttons run left to right in list order. buttonsWidth counts a gap of 4 after the last one
    // too; adding it back makes that button end exactly at the right edge.
    int bx = rx + rw - buttonsWidth + 4;
    for (const DayButton &button : dayButtons()) {
        const int w = textWidth(button.label, F::Small) + 12;
        buttons.append({button.name,
                        QRect(bx, y, w, kButtonHeight),
                        button.label,
                        K::Button,
                        {},
                        F::Small,
                        {},
                        button.toolTip});
        bx += w + 4;
    }
    objects.append(buttons);
    // y moves only after the buttons have been placed, so that the name goes below them.
    if (ownLine)
        y += kButtonHeight + kGap;
    const QString name = day.text(col::rcmc);
    const int nameWidth = ownLine ? rw : rw - buttonsWidth - kGap;
    const int nameHeight = qMax(textHeight(name, nameWidth, F::Bold | F::Wrap), kButtonHeight);
    // A blank name shows a muted placeholder, which gives the user something to click; the object
    // stays bound to rcmc.
    objects.append({col::rcmc,
                    QRect(rx, y, nameWidth, nameHeight),
                    name.trimmed().isEmpty() ? QStringLiteral("（行程名称）") : name,
                    K::Text,
                    col::rcmc,
                    F::Bold | F::Wrap | (name.trimmed().isEmpty() ? F::Muted : 0),
                    {},
                    QStringLiteral("行程名称")});
    y += qMax(nameHeight, ownLine ? 0 : kButtonHeight) + kGap;

    // City with its country and province, and the driving distance.
    int x = rx;
    // Captures x and y by reference: each call draws at the current position and moves x behind
    // its text, so x and y must be set before the call.
    const auto caption = [&](const QString &objectName, const QString &text) {
        const int w = textWidth(text, F::Muted);
        objects.append({objectName, QRect(x, y, w, kLineHeight), text, K::Caption, {}, F::Muted});
        x += w + 2;
    };
    caption(QStringLiteral("t_sscs"), QStringLiteral("城市"));
    objects.append(
        {col::sscs, QRect(x, y, 96, kLineHeight), day.text(col::sscs), K::Text, col::sscs, F::Choice});
    x += 96 + kGap;
    // Trimming removes the space that the join leaves when either the country or the province is
    // empty; with both empty the caption is left out.
    const QString region
        = QStringList {day.text(col::guo), day.text(col::sheng)}.join(QLatin1Char(' ')).trimmed();
    if (!region.isEmpty()) {
        const int w = textWidth(region, F::Muted | F::Small);
        objects.append({QStringLiteral("t_region"),
                        QRect(x, y, w, kLineHeight),
                        region,
                        K::Caption,
                        {},
                        F::Muted | F::Small});
        x += w + 3 * kGap;
    }
    caption(QStringLiteral("t_ccjl"), QStringLiteral("车程"));
    objects.append({col::ccjl, QRect(x, y, 110, kLineHeight), day.text(col::ccjl), K::Text, col::ccjl, 0});
    y += kLineHeight + kGap;

    // The day text, or its tag template in code view.
    const bool codeView = sheetState().dayCode() == row;
    x = rx;
    caption(QStringLiteral("t_rcsm"), QStringLiteral("行程安排"));
    objects.append({QStringLiteral("b_menu"),
                    QRect(x + kGap, y, textWidth(QStringLiteral("标签"), F::Small) + 12, kButtonHeight),
                    QStringLiteral("标签"),
                    K::Button,
                    {},
                    F::Small,
                    {},
                    QStringLiteral("用标签编写行程文字")});
    // The finishing button exists only while this row is in code view.
    if (codeView) {
        const QString done = QStringLiteral("完成");
        objects.append({QStringLiteral("p_menuchoose"),
                        QRect(rx + rw - textWidth(done, F::Small) - 12, y, textWidth(done, F::Small) + 12,
                              kButtonHeight),
                        done,
                        K::Button,
                        {},
                        F::Small,
                        {},
                        QStringLiteral("结束编写，显示行程文字")});
    }
    y += kButtonHeight + 4;
    if (codeView) {
        const QString code = day.text(col::rcsmcode);
        // Measured 8 narrower and drawn 12 higher than the text, which leaves room for the box's
        // edges. Four lines are the least, so a short template still offers space to type.
        const int h = qMax(textHeight(code, rw - 8, F::Wrap) + 12, 4 * kLineHeight);
        objects.append({col::rcsmcode, QRect(rx, y, rw, h), code, K::Text, col::rcsmcode,
                        F::Wrap | F::Multiline | F::Shaded});
        y += h + kGap;
    } else {
        const QString text = day.text(col::rcsm);
        const bool blank = text.trimmed().isEmpty();
        const QString shown = blank ? QStringLiteral("（点击编写行程文字）") : text;
        const int h = textHeight(shown, rw, F::Wrap);
        // The edit column is left empty on purpose: this text is generated, and a click on it
        // opens the template instead.
        objects.append(
            {col::rcsm, QRect(rx, y, rw, h), shown, K::Text, {}, F::Wrap | (blank ? F::Muted : 0)});
        y += h + kGap;
    }

    // Lodging, then the three meals at the right.
    int mealsWidth = 0;
    // The meals' total width is needed first, because they stand flush right and the lodging text
    // wraps in what remains.
    for (const DayMark &mark : mealMarks())
        mealsWidth += kMarkSide + 2 + textWidth(mark.caption, 0) + kGap;
    const DayMark &lodging = lodgingMark();
    objects.append({lodging.mark,
                    QRect(rx, y + (kLineHeight - kMarkSide) / 2, kMarkSide, kMarkSide),
                    calc::dayFlagMark(day, lodging.flagColumn),
                    K::Mark,
                    {},
                    0,
                    {},
                    QStringLiteral("安排住宿")});
    const QString lodgingText = QStringLiteral("住宿：") + day.text(col::zs);
    // Never below 80, so a long lodging text in a narrow row grows downwards.
    const int lodgingWidth = qMax(rw - mealsWidth - kMarkSide - 3 * kGap, 80);
    const int lodgingHeight = qMax(textHeight(lodgingText, lodgingWidth, F::Wrap), kLineHeight);
    objects.append({lodging.label,
                    QRect(rx + kMarkSide + 4, y + 2, lodgingWidth, lodgingHeight),
                    lodgingText,
                    K::Caption,
                    {},
                    F::Wrap,
                    {},
                    QStringLiteral("安排住宿")});
    x = rx + rw - mealsWidth;
    for (const DayMark &mark : mealMarks()) {
        objects.append({mark.mark,
                        QRect(x, y + (kLineHeight - kMarkSide) / 2, kMarkSide, kMarkSide),
                        calc::dayFlagMark(day, mark.flagColumn),
                        K::Mark,
                        {},
                        0,
                        {},
                        QStringLiteral("安排") + mark.caption});
        x += kMarkSide + 2;
        const int w = textWidth(mark.caption, 0);
        objects.append({mark.label,
                        QRect(x, y, w, kLineHeight),
                        mark.caption,
                        K::Caption,
                        {},
                        0,
                        {},
                        QStringLiteral("安排") + mark.caption});
        x += w + kGap;
    }
    y += qMax(lodgingHeight, kLineHeight);

    // Keeps the row at least as tall as its left column.
    objects.append({QStringLiteral("t_bottom"), QRect(x0, qMax(leftBottom, y), 1, kMargin), {}, K::Caption});
    return objects;
}

QList<SheetObject> dw_rc::footerObjects(int width) const
{
    // The lists change with the costing figures; the view reloads after each costing refresh.
    const costing::DayViewLists &lists = document().dayViewLists();
    const int x = kMargin + kFocusMarkWidth;
    const int w = qMax(width - x - kMargin, 120);
    const int flags = SheetObject::Wrap | SheetObject::Small;
    QList<SheetObject> objects;
    int y = kGap;
    for (const DayViewList &line : dayViewListLines()) {
        const QString list = lists.value(line.column);
        // An empty list takes no line and no height, so the footer vanishes when nothing is
        // arranged.
        if (list.trimmed().isEmpty())
            continue;
        const QString shown = line.caption + list;
        const int h = qMax(textHeight(shown, w, flags), kLineHeight);
        objects.append({line.column, QRect(x, y, w, h), shown, SheetObject::Kind::Caption, {}, flags});
        y += h;
    }
    return objects;
}

// Offers each non-empty city once, in the order of the region table. Other columns, or a region
// table not loaded, give no choices.
QStringList dw_rc::editChoices(int, const QString &column) const
{
    QStringList cities;
    const SharedTable &regions = globals().ds_dic_dq;
    if (column != col::sscs || !regions)
        return cities;
    for (int r = 1; r <= regions->rowCount(); ++r) {
        const QString city = regions->text(r, refcol::shi);
        if (!city.isEmpty() && !cities.contains(city))
            cities.append(city);
    }
    return cities;
}

// Used by clicks only. The mark of the item band is not touched here, since that view clears its
// own on losing the focus.
void dw_rc::setFocusMarks()
{
    SheetState &state = sheetState();
    state.setFocusMark(MarkedView::dw_rc, true);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, false);
}

// Both steps belong together: the palette writes tags for a template, so it must not stay open
// once no template is shown.
void dw_rc::endCodeView()
{
    SheetState &state = sheetState();
    state.setDayCode(SheetState::kNoCode);
    state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
}

// The steps before the branches apply to every click. The pending edit is accepted while its own
// row is still current, so the typed text lands in the right day and the command works on it.
void dw_rc::clicked(int row, const QString &object)
{
    uo_bjd &doc = document();
    SheetState &state = sheetState();

    state.setPopupVisible(SheetPopup::dw_bq_jdxm, false);
    setFocusMarks();
    state.setPopupVisible(SheetPopup::dw_orv_jdtp, false);
    (void)acceptText();
    qint64 rcid = 0;
    if (row > 0) {
        // A click on the day text or its template does not move the row here; the branch that
        // opens the template does so itself, after it has switched the code view.
        if (object != col::rcsmcode && object != col::rcsm)
            setCurrentRow(row);
        rcid = dayId(row);
    }
    // The palette survives a click within its own day, so tags can go on being added; a click on
    // another day closes it, and one outside the rows counts as day 0.
    if (state.dayPaletteDay() != rcid)
        state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
    state.setZsRow(0);

    const QString kind = arrangedKind(object);
    if (object == QLatin1String("p_menuchoose")) {
        state.setDayCode(SheetState::kMenuChosen);
        state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
        setCurrentColumn(col::rcsm);
    } else if (object == QLatin1String("b_menu") || object == col::rcsm) {
        // Must precede editObject: rowObjects offers the template object only while dayCode equals
        // this row, so there would be nothing to edit before.
        state.setDayCode(row);
        setCurrentColumn(col::rcsmcode);
        if (row > 0) {
            setCurrentRow(row);
            // Read after setCurrentRow, so the palette is listed for the clicked day.
            state.uf_listxmbq(dayId(currentRow()));
            editObject(row, col::rcsmcode);
        }
    } else if (object == col::rcsmcode) {
        state.setDayCode(row);
    } else if (object == QLatin1String("p_add")) {
        state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
        // Passes 0 in place of a row to append a day, where p_ints passes the clicked row to
        // insert before it.
        doc.uf_addrc(0, 1);
    } else if (object == QLatin1String("p_ints")) {
        endCodeView();
        if (row > 0)
            doc.uf_addrc(row, 1);
    } else if (object == QLatin1String("p_up")) {
        // The code view is tied to a row number and not to a day. If it stayed on row 3 while that
        // day moved to row 2, the template of the day now in row 3 would open instead.
        endCodeView();
        doc.uf_rcup(row);
    } else if (object == QLatin1String("p_down")) {
        endCodeView();
        doc.uf_rcdown(row);
    } else if (object == QLatin1String("p_del")) {
        endCodeView();
        // Deletes by day id, which does not depend on the row's position; a row without an id is
        // left alone.
        if (rcid > 0)
            doc.uf_delrc(rcid);
    } else if (object == QLatin1String("p_jdbz")) {
        // No command of its own.
    } else if (object == QLatin1String("p_edit")) {
        state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
        const qint64 id = dayId(row);
        if (row > 0 && id > 0)
            doc.ue_editrc(int(id));
    } else if (object == QLatin1String("p_rcsm")) {
        state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
    } else if (object == QLatin1String("p_1") || object == col::rctp) {
        endCodeView();
        if (row > 0) {
            setCurrentRow(row);
            // The pop-up was closed at the start of the click and is opened again here for the
            // clicked day.
            uf_setrcjindiantplist(row);
        }
    } else if (object == QLatin1String("p_addjd")) {
        endCodeView();
        if (row > 0) {
            setCurrentRow(row);
            // The document's shared request record: each field is set, so nothing remains from an
            // earlier request. The item is asked for only when the day has an id to attach it to.
            st_rcxm &xm = doc.rcxm();
            xm.lx = kind::kSight;
            xm.id = 0;
            xm.jdmc.clear();
            xm.rcid = dayId(row);
            if (xm.rcid > 0)
                doc.ue_editjd(xm);
        }
    } else if (!kind.isEmpty()) {
        endCodeView();
        // Lodging and meals are arranged by day id, so a row without one gets a message and no
        // dialog.
        if (rcid < 1) {
            MessageService::show({kTitleError, text::kNoDayId, MessageIcon::Information});
            return;
        }
        doc.ue_editrcjd(int(rcid), kind);
    } else {
        // A click on any other object, such as the date or the name, leaves the code view.
        endCodeView();
    }
}

// Unlike a single click this makes the row current whatever the object, and runs no command. On
// the template it only makes sure that the code view and the palette belong to this day.
void dw_rc::doubleClicked(int row, const QString &object)
{
    SheetState &state = sheetState();
    state.setPopupVisible(SheetPopup::dw_bq_jdxm, false);
    setFocusMarks();
    (void)acceptText();
    if (row > 0)
        setCurrentRow(row);
    if (object == col::rcsmcode) {
        state.setDayCode(row);
        if (row > 0)
            state.uf_listxmbq(dayId(currentRow()));
    }
}

std::optional<RefreshChain::Part> dw_rc::editPart() const
{
    return RefreshChain::Part::Days;
}

void dw_rc::gotFocus()
{
    SheetState &state = sheetState();
    state.setFindStage(2);
    // Leaves the standards panel's mark alone; a click clears that one through setFocusMarks.
    state.setFocusMark(MarkedView::dw_rc, true);
    emit focusTaken(2);
}

void dw_rc::dropped(const st_tools_drop &record, int row)
{
    // The record arrives const, so the day is written into a copy: its id in rcid and the same id
    // through calc::tok in jsff. A drop outside the rows goes on as it came.
    st_tools_drop target = record;
    if (row > 0) {
        target.rcid = dayId(row);
        target.jsff = calc::tok(target.rcid);
    }
    document().ue_dropdata(target);
}

void dw_rc::setPictureList(dw_orv_jdtp *list)
{
    m_pictureList = list;
}

void dw_rc::uf_setrcjindiantplist(int row)
{
    // Until a pop-up has registered itself through setPictureList, a click on the picture opens
    // nothing.
    if (m_pictureList)
        m_pictureList->uf_setrcjindiantplist(row);
}

} // namespace orv
