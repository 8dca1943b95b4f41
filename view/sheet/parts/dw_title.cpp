/*
 * Lays out the sheet's title band as at most one row and passes what happens on it to the document
 * and the shared sheet state. rowObjects reads the header row through viewTable and tableRow, then
 * places the name and, below it, a centred line of short fields. Clicks, focus and drops store
 * nothing in this class; they act on sheetState() or document().
 */
#include "dw_title.h"

#include "sheetlook.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetstate.h"

namespace orv {

using namespace sheetlook;

dw_title::dw_title(uo_bjd &doc, SheetState &state, QWidget *parent) : SheetView(doc, state, parent) { }

int dw_title::rowCount() const
{
    return document().titleRow() > 0 ? 1 : 0;
}

SharedTable dw_title::viewTable() const
{
    return document().dw_title();
}

int dw_title::tableRow(int row) const
{
    // View rows count from 1, and row 1 maps to the header row's number in the table; 0 stands for
    // no row, matching the test in rowCount.
    return row == 1 ? document().titleRow() : 0;
}

QList<SheetObject> dw_title::rowObjects(int row, int width) const
{
    const Table &header = *viewTable();
    const int r = tableRow(row);
    QList<SheetObject> objects;
    using K = SheetObject::Kind;
    using F = SheetObject::Flag;

    const int inner = qMax(width - 2 * kMargin, 40);
    const QString name = header.text(r, col::bjdmc);
    // Measured at the wrapped width, so a name of several lines pushes the second line and the
    // bottom of the band down.
    const int nameHeight = textHeight(name, inner, F::Large | F::Wrap) + 4;
    // The height 0 is provisional: the last step sets it through objects.first(), so this object
    // has to stay at the front.
    objects.append({QStringLiteral("background"), QRect(0, 0, width, 0), {}, K::Frame});
    objects.append({col::bjdmc,
                    QRect(kMargin, kMargin, inner, nameHeight),
                    name.trimmed().isEmpty() ? QStringLiteral("（未命名报价）") : name,
                    K::Text,
                    col::bjdmc,
                    F::Large | F::Center | F::Wrap | (name.trimmed().isEmpty() ? F::Muted : 0),
                    {},
                    QStringLiteral("报价单名称")});

    // The second line: head count, start date and day count, centred as one group.
    const int y = kMargin + nameHeight + kGap;
    const QString days
        = header.value(r, col::rcts).isNull() ? QString() : QString::number(header.integer(r, col::rcts));
    struct Field
    {
        SheetObject object;
        int width;
    };
    const QList<Field> fields {
        {{QStringLiteral("t_renshu"), {}, QStringLiteral("参团人数"), K::Caption, {}, F::Muted}, 0},
        {{col::renshu, {}, header.text(r, col::renshu), K::Text, col::renshu, F::Center | F::Bold}, 56},
        {{QStringLiteral("t_ren"), {}, QStringLiteral("人"), K::Caption, {}, F::Muted}, 0},
        {{QStringLiteral("t_ksrq"), {}, QStringLiteral("出发日期"), K::Caption, {}, F::Muted}, 0},
        {{col::ksrq, {}, dateText(header.dateTime(r, col::ksrq)), K::Text, col::ksrq, F::Center | F::Bold},
         130},
        {{QStringLiteral("t_rcts"), {}, QStringLiteral("行程天数"), K::Caption, {}, F::Muted}, 0},
        {{col::rcts, {}, days.isEmpty() ? QString() : days + QStringLiteral("天"), K::Text, {}, F::Bold}, 0},
    };
    int total = 0;
    QList<int> widths;
    // The gap rule goes by index and is repeated in the placing loop; adding or reordering fields
    // means adjusting 2 and 4 in both.
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        const int w = field.width > 0 ? field.width : textWidth(field.object.text, field.object.flags);
        widths.append(w);
        // A wider gap separates the three groups.
        total += w + ((i == 2 || i == 4) ? 3 * kGap : kGap / 2);
    }
    // A total of 500 in a width of 800 starts at 150; in a width of 400 the result would be -50,
    // so kMargin applies and the line overruns on the right only.
    int x = qMax(kMargin, (width - total) / 2);
    for (int i = 0; i < fields.size(); ++i) {
        SheetObject object = fields.at(i).object;
        object.rect = QRect(x, y, widths.at(i), kLineHeight);
        objects.append(object);
        x += widths.at(i) + ((i == 2 || i == 4) ? 3 * kGap : kGap / 2);
    }
    objects.first().rect.setHeight(y + kLineHeight + kMargin);
    return objects;
}

// The result of acceptText is discarded, so the pop-ups close and the marks clear even if the edit
// is refused.
void dw_title::clicked(int, const QString &)
{
    (void)acceptText();
    SheetState &state = sheetState();
    state.hidePopups();
    state.setFocusMark(MarkedView::dw_rc, false);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, false);
}

std::optional<RefreshChain::Part> dw_title::editPart() const
{
    return RefreshChain::Part::Title;
}

void dw_title::gotFocus()
{
    sheetState().setFindStage(1);
    emit focusTaken(1);
}

void dw_title::dropped(const st_tools_drop &record, int)
{
    document().ue_dropdata(record);
}

} // namespace orv
