/*
 * Lays out the standards panel as one tall row: heading, standards, notes and price figures,
 * stacked by a running y. Clicks are resolved by object name: a standard's text opens its template
 * for editing, and the p_ buttons run commands. Which standard shows its template (code view) is
 * kept in the shared sheet state, whose change signal rebuilds the layout. listStandard() enters
 * code view and endCodeView() leaves it, so the handlers go through these two to keep template and
 * palette in step.
 */
#include "dw_orv_bjd_jdbzsm.h"

#include "logic/text/receptionstandards.h"
#include "logic/text/templatekeys.h"
#include "sheetlook.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/calc.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetstate.h"

#include <QKeyEvent>

namespace orv {

using namespace sheetlook;

namespace {

// The least width of the word column, in pixels; a wider note name enlarges it in rowObjects().
constexpr int kWordWidth = 44;

// The quotation's own notes, free texts of the header shown below the seven standards and typed in place.
const QStringList &noteColumns()
{
    static const QStringList columns {col::wxts, col::zysx, col::bz};
    return columns;
}

bool isNote(const QString &column)
{
    return noteColumns().contains(column, Qt::CaseInsensitive);
}

// A note's name as every window and message names it.
QString noteWord(const QString &column)
{
    return doclimits::fieldName(docfile::kHeaderFile, column);
}

// The texts Up and Down move through: the standards', then the notes.
const QStringList &panelTexts()
{
    // Built once, on first use. It runs through the standards in the same order as rowObjects()
    // draws them, so the keys move the way the eye does.
    static const QStringList texts = [] {
        QStringList list;
        for (const ReceptionStandard &standard : receptionStandards())
            list.append(standard.textColumn);
        return list + noteColumns();
    }();
    return texts;
}

} // namespace

dw_orv_bjd_jdbzsm::dw_orv_bjd_jdbzsm(uo_bjd &doc, SheetState &state, QWidget *parent)
    : SheetView(doc, state, parent)
{
    // Entering or leaving code view changes a standard's height and so moves everything below it,
    // which takes a full reload and not just a repaint.
    connect(&state, &SheetState::changed, this, &dw_orv_bjd_jdbzsm::reload);
}

// The panel is a single row, present only while the document has a title row.
int dw_orv_bjd_jdbzsm::rowCount() const
{
    return document().titleRow() > 0 ? 1 : 0;
}

SharedTable dw_orv_bjd_jdbzsm::viewTable() const
{
    return document().dw_orv_bjd_jdbzsm();
}

// View row 1 stands for the document's title row: with the title in table row 3, view row 1 reads
// record 3. Other view rows map to 0, no record.
int dw_orv_bjd_jdbzsm::tableRow(int row) const
{
    return row == 1 ? document().titleRow() : 0;
}

bool dw_orv_bjd_jdbzsm::focusMarkShown() const
{
    return sheetState().focusMark(MarkedView::dw_orv_bjd_jdbzsm);
}

QList<SheetObject> dw_orv_bjd_jdbzsm::rowObjects(int row, int width) const
{
    using K = SheetObject::Kind;
    using F = SheetObject::Flag;
    uo_bjd &doc = document();
    const Table &header = *viewTable();
    const Record record = header.record(tableRow(row));
    QList<SheetObject> objects;
    const int x0 = kMargin + kFocusMarkWidth;
    const int inner = qMax(width - x0 - kMargin, 160);

    // Heading with the panel's own buttons.
    objects.append({QStringLiteral("t_band"), QRect(0, 0, width, 32), {}, K::Frame});
    objects.append({QStringLiteral("t_title"),
                    QRect(x0, 5, 120, kButtonHeight),
                    QStringLiteral("接待标准"),
                    K::Caption,
                    {},
                    F::Bold | F::Accent});
    // Buttons are placed from the right edge leftwards, so the first one added is the rightmost. A
    // label 48 pixels wide gives a 60 pixel button, and the next one ends 4 pixels to its left.
    int bx = x0 + inner;
    const auto button = [&](const QString &name, const QString &label, const QString &tip, int y) {
        const int w = textWidth(label, F::Small) + 12;
        bx -= w;
        objects.append({name, QRect(bx, y, w, kButtonHeight), label, K::Button, {}, F::Small, {}, tip});
        bx -= 4;
    };
    button(QStringLiteral("p_list"), QStringLiteral("隐藏标签"), QStringLiteral("关闭标签列表"), 5);
    button(QStringLiteral("p_add"), QStringLiteral("添加项目"), QStringLiteral("添加当前标准类型的项目"), 5);

    // The seven standards, then the notes, their words in one column as wide as the widest.
    const int code = sheetState().standardCode();
    int wordWidth = kWordWidth;
    for (const QString &column : noteColumns())
        wordWidth = qMax(wordWidth, textWidth(noteWord(column), F::Bold));
    const int tx = x0 + 16 + wordWidth + kGap;
    const int tw = x0 + inner - tx;
    int y = 32 + kGap;
    for (const ReceptionStandard &standard : receptionStandards()) {
        // The arrow marks the standard whose text was clicked last; clicked() stores its bMenuY
        // for this comparison.
        if (standard.bMenuY == m_bMenuY)
            objects.append({QStringLiteral("b_menu"),
                            QRect(x0, y, 14, kLineHeight),
                            QStringLiteral("▶"),
                            K::Caption,
                            {},
                            F::Accent | F::Small});
        objects.append({QStringLiteral("t_") + standard.codeColumn,
                        QRect(x0 + 16, y, wordWidth, kLineHeight),
                        standard.word,
                        K::Caption,
                        {},
                        F::Bold});
        int h = 0;
        // In code view the template replaces the generated text and carries its code column, which
        // makes it editable. The box is at least three lines high; the text is measured 8 pixels
        // narrower than the box, and 12 pixels are added to the height for the border space.
        if (code == standard.number) {
            const QString template_ = record.text(standard.codeColumn);
            h = qMax(textHeight(template_, tw - 8, F::Wrap) + 12, 3 * kLineHeight);
            objects.append({standard.codeColumn, QRect(tx, y, tw, h), template_, K::Text, standard.codeColumn,
                            F::Wrap | F::Multiline | F::Shaded});
        } else {
            const QString text = record.text(standard.textColumn);
            // An empty text shows a muted prompt, so that there is something visible to click. No
            // edit column is passed, because this text is generated and is changed through its
            // template.
            const bool blank = text.trimmed().isEmpty();
            const QString shown = blank ? QStringLiteral("（点击编写）") : text;
            h = qMax(textHeight(shown, tw, F::Wrap), kLineHeight);
            const int current = currentColumn() == standard.textColumn ? F::Shaded : 0;
            objects.append({standard.textColumn,
                            QRect(tx, y + 2, tw, h),
                            shown,
                            K::Text,
                            {},
                            F::Wrap | current | (blank ? F::Muted : 0)});
        }
        y += h + kGap;
    }
    y += kGap;
    for (const QString &column : noteColumns()) {
        objects.append({QStringLiteral("t_") + column,
                        QRect(x0 + 16, y, wordWidth, kLineHeight),
                        noteWord(column),
                        K::Caption,
                        {},
                        F::Bold});
        const QString text = record.text(column);
        int h = 0;
        // The box grows only while this note is the one in the editor, so opening or closing the
        // editor moves the lines below it.
        if (isEditing() && editColumn().compare(column, Qt::CaseInsensitive) == 0) {
            // Being typed: a box of a few lines at least, as a standard's template in code view.
            h = qMax(textHeight(text, tw - 8, F::Wrap) + 12, 3 * kLineHeight);
            objects.append(
                {column, QRect(tx, y, tw, h), text, K::Text, column, F::Wrap | F::Multiline | F::Shaded});
        } else {
            // Unlike a standard's text, the note keeps its edit column here, which lets it be
            // typed in place.
            const bool blank = text.trimmed().isEmpty();
            const QString shown = blank ? QStringLiteral("（点击编写）") : text;
            h = qMax(textHeight(shown, tw, F::Wrap), kLineHeight);
            const int current = currentColumn() == column ? F::Shaded : 0;
            objects.append({column, QRect(tx, y + 2, tw, h), shown, K::Text, column,
                            F::Wrap | F::Multiline | current | (blank ? F::Muted : 0)});
        }
        y += h + kGap;
    }

    // Price figures.
    const calc::DocCtx ctx = doc.context();
    const int figuresTop = y + kGap;
    // The frame starts with height 0, because its end is known only after the figures below have
    // been placed; the loop near the end sets it.
    objects.append({QStringLiteral("t_figures"), QRect(0, figuresTop, width, 0), {}, K::Frame});
    y = figuresTop + kGap;
    int x = x0;
    // The three helpers below share x and y by reference: each places its object at x and moves x
    // past it. A figure 80 wide moves x on by 84. Setting x back to x0 and raising y starts a new
    // line.
    const auto caption = [&](const QString &name, const QString &text) {
        const int w = textWidth(text, F::Muted);
        objects.append({name, QRect(x, y, w, kLineHeight), text, K::Caption, {}, F::Muted});
        x += w + 2;
    };
    const auto figure = [&](const QString &name, const QString &text, const QString &column, int w, int flags,
                            const QString &tip = {}) {
        objects.append({name, QRect(x, y, w, kLineHeight), text, K::Text, column, F::Bold | flags, {}, tip});
        x += w + 4;
    };
    const auto clear = [&](const QString &name, const QString &tip) {
        const QString label = QStringLiteral("清除");
        const int w = textWidth(label, F::Small) + 10;
        objects.append({name, QRect(x, y, w, kButtonHeight), label, K::Button, {}, F::Small, {}, tip});
        x += w + 4 * kGap;
    };
    const auto money = [&](const QString &column) { return calc::plain(record.decimal(column)); };

    caption(QStringLiteral("t_ftdyf"), QStringLiteral("标配项目合计"));
    figure(col::FTDYF, money(col::FTDYF), {}, 80, 0);
    clear(QStringLiteral("p_delfzf"), QStringLiteral("清除所有标配项目的价格"));
    caption(QStringLiteral("t_zkbj"), QStringLiteral("自费项目合计"));
    figure(col::zkbj, money(col::zkbj), {}, 80, 0);
    clear(QStringLiteral("p_delzf"), QStringLiteral("清除所有自费项目的价格"));
    y += kLineHeight + kGap;

    x = x0;
    caption(QStringLiteral("t_hsbj"), QStringLiteral("核算价"));
    const QString costPrice = calc::costPriceDisplay(ctx);
    // The cost price is a display text of varying length, so its box is measured from the text
    // instead of having a fixed width.
    figure(col::hsbj, costPrice, {}, textWidth(costPrice, F::Bold) + 4, 0);
    clear(QStringLiteral("p_delhs"), QStringLiteral("清除所有项目的价格"));
    y += kLineHeight + kGap;

    x = x0;
    caption(QStringLiteral("t_zk"), QStringLiteral("优惠折扣"));
    // Without a discount the field stays blank, since a 0 would read as one that had been entered.
    figure(col::zk, record.value(col::zk).isNull() ? QString() : money(col::zk), col::zk, 70, 0,
           text::kDiscountTakes);
    clear(QStringLiteral("p_delyh"), QStringLiteral("清除优惠折扣"));
    caption(QStringLiteral("t_zkje"), QStringLiteral("优惠金额"));
    figure(QStringLiteral("compute_zkje"), calc::plain(calc::discountAmount(ctx)), {}, 80, 0);
    x += 2 * kGap;
    caption(QStringLiteral("t_zbj"), QStringLiteral("报价"));
    // An accented total was typed by the user; otherwise it is muted.
    figure(col::zbj, calc::plain(calc::quotedTotal(ctx)), col::zbj, 90,
           calc::quoteTyped(ctx) ? F::Accent : F::Muted);
    y += kLineHeight + kGap;

    // The frame is looked up by name, as a pointer taken earlier would not survive the list
    // growing. QRect's bottom is inclusive: with its top at 300 and y at 390 the frame is 91
    // pixels high.
    for (SheetObject &object : objects) {
        if (object.name == QLatin1String("t_figures"))
            object.rect.setBottom(y);
    }
    objects.append({QStringLiteral("t_bottom"), QRect(x0, y, 1, 1), {}, K::Caption});
    return objects;
}

// Closes two of the pop-ups but not dw_bq_jdxm, the palette that goes with a template, because a
// click inside an open template must leave it standing.
void dw_orv_bjd_jdbzsm::beforeClick()
{
    SheetState &state = sheetState();
    state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
    state.setPopupVisible(SheetPopup::dw_orv_jdtp, false);
    state.setFocusMark(MarkedView::dw_rc, false);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, true);
}

// Code 0 means that no standard shows its template. The palette is hidden along with it, since it
// serves only an open template.
void dw_orv_bjd_jdbzsm::endCodeView()
{
    SheetState &state = sheetState();
    state.setStandardCode(0);
    state.setPopupVisible(SheetPopup::dw_bq_jdxm, false);
}

// The state call comes first: the template's object is laid out only while the shared state holds
// that standard's number, and the editor needs that object. An unknown word or a document without
// a title row ends after the state call, with no editor opened.
void dw_orv_bjd_jdbzsm::listStandard(const QString &word)
{
    sheetState().uf_listjdbq(word);
    const ReceptionStandard *standard = standardByWord(word);
    if (!standard || rowCount() < 1)
        return;
    setFocus(Qt::OtherFocusReason);
    setCurrentColumn(standard->codeColumn);
    editObject(1, standard->codeColumn);
}

// Prices are cleared only on a clear Yes; closing the question or answering No changes nothing.
// The callers pass 1 for the standard items, 2 for the self-paid ones and 3 for all items.
void dw_orv_bjd_jdbzsm::clearPrices(const QString &question, int jgtype)
{
    if (MessageService::question(question) != MessageAnswer::Yes)
        return;
    document().uf_clearjg(jgtype);
}

void dw_orv_bjd_jdbzsm::clicked(int, const QString &object)
{
    (void)acceptText();
    // Unlike in the item list, the result of settling the pending entry is not looked at, so the
    // click goes on either way.
    beforeClick();
    uo_bjd &doc = document();
    if (object == QLatin1String("p_list")) {
        SheetState &state = sheetState();
        // Takes back the mark that beforeClick() has just set. The palette closes, but the
        // template stays in code view.
        state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, false);
        state.setPopupVisible(SheetPopup::dw_bq_jdxm, false);
    } else if (object == col::rcsm) {
        // No command of its own.
    } else if (const ReceptionStandard *standard = standardByTextColumn(object)) {
        // Set before the state calls, because a change of the state reloads the panel and the
        // reload reads this value to place the arrow.
        m_bMenuY = standard->bMenuY;
        sheetState().setStandardCode(0);
        listStandard(standard->word);
    } else if (standardByCodeColumn(object)) {
        // Code view and palette stay as they are.
    } else if (object == QLatin1String("p_add")) {
        endCodeView();
        // The new item's kind follows the standard whose column is current; on a note or a price
        // field there is none and transport is used. Id 0 and the cleared name and rcid keep an
        // item edited earlier through the same shared record from showing up as the new one.
        const ReceptionStandard *standard = standardByColumn(currentColumn());
        st_rcxm &xm = doc.rcxm();
        xm.lx = standard ? standard->newItemKind : kind::kTransport;
        xm.id = 0;
        xm.jdmc.clear();
        xm.rcid = 0;
        doc.ue_editjd(xm);
    } else if (object == QLatin1String("p_delfzf")) {
        clearPrices(text::kClearStandardPrices, 1);
    } else if (object == QLatin1String("p_delzf")) {
        clearPrices(text::kClearSelfPaidPrices, 2);
    } else if (object == QLatin1String("p_delhs")) {
        clearPrices(text::kClearAllPrices, 3);
    } else if (object == QLatin1String("p_delyh")) {
        // Clearing the discount asks no question, unlike the three price buttons.
        doc.uf_clearjg(4);
    } else {
        // A click on anything else, such as a note, a caption or a price, leaves code view.
        endCodeView();
    }
}

// Accepts a standard's text column and its code column alike, so a double-click inside an open
// template keeps it open.
void dw_orv_bjd_jdbzsm::doubleClicked(int, const QString &object)
{
    beforeClick();
    if (const ReceptionStandard *standard = standardByColumn(object))
        listStandard(standard->word);
    else
        endCodeView();
}

bool dw_orv_bjd_jdbzsm::keyDown(QKeyEvent *event)
{
    const QString current = currentColumn();
    const ReceptionStandard *standard = standardByTextColumn(current);
    // Only Shift and Ctrl count as held. The keypad flag that Qt sets for the keypad's Enter is
    // masked out, so that key works like Return.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int key = event->key();
    if (held == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Up and Down move through the standards' texts and the notes without opening anything.
        const QStringList &texts = panelTexts();
        const int count = int(texts.size());
        // The name is looked up in lower case, so the names in the list have to be lower case too.
        // From a column outside the list, Down starts at -1 and reaches the first text, while Up
        // starts at count and reaches the last. The bound stops at both ends: with ten texts, Down
        // at index 9 gives 10 and is held at 9.
        const int at = int(texts.indexOf(current.toLower()));
        const int index = at >= 0 ? at : (key == Qt::Key_Down ? -1 : count);
        const int next = qBound(0, key == Qt::Key_Down ? index + 1 : index - 1, count - 1);
        setCurrentColumn(texts.at(next));
        // The shading of the current text is part of the layout, so moving it takes a reload.
        reload();
        return true;
    }
    if (standard) {
        // A standard's text is generated: a key on it opens its template with the palette instead.
        if (!typesIntoTemplate(key, event->modifiers()))
            return false;
        listStandard(standard->word);
        return true;
    }
    if (!isNote(current))
        return false;
    // A note is typed in place: the key that opens it is its first character, a capital or a punctuation
    // mark as well; Enter opens it to be typed.
    if (typesText(event))
        return editObjectTyping(1, current.toLower(), event);
    if (held == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return editObject(1, current.toLower());
    return false;
}

// rowObjects() gives a note a taller box while it is edited, so the layout depends on the editor
// as well as on the data.
bool dw_orv_bjd_jdbzsm::layoutFollowsEditor() const
{
    return true;
}

std::optional<RefreshChain::Part> dw_orv_bjd_jdbzsm::editPart() const
{
    return RefreshChain::Part::Standards;
}

// Only the discount has a message of its own, which adds what the field takes; other columns go to
// the base class. The parameter named text does not hide the namespace text, because a lookup in
// front of :: ignores variables.
int dw_orv_bjd_jdbzsm::itemError(int row, const QString &column, const QString &text)
{
    if (column.compare(col::zk, Qt::CaseInsensitive) != 0)
        return SheetView::itemError(row, column, text);
    MessageService::show(
        {kTitleError, text::kInvalidNumber + u'\n' + text::kDiscountTakes, MessageIcon::Information});
    return 3;
}

// Taking the focus does not set the panel's focus mark; beforeClick() does that, so the mark
// follows clicks and not the keyboard.
void dw_orv_bjd_jdbzsm::gotFocus()
{
    sheetState().setFindStage(3);
    emit focusTaken(3);
}

void dw_orv_bjd_jdbzsm::dropped(const st_tools_drop &record, int)
{
    document().ue_dropdata(record);
}

} // namespace orv
