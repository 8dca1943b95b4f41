/*
 * Draws the band above the item list as a single row backed by the document's title row, and
 * starts the request for a new item. Without a title row the band has no rows at all. A click
 * first commits the pending edit, then clears pop-ups and foreign focus marks in the shared sheet
 * state, and only then runs its command. The band's own mark is set and cleared by the focus
 * events.
 */
#include "dw_orv_xmlb_titlebg.h"

#include "sheetlook.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetstate.h"

namespace orv {

using namespace sheetlook;

dw_orv_xmlb_titlebg::dw_orv_xmlb_titlebg(uo_bjd &doc, SheetState &state, QWidget *parent)
    : SheetView(doc, state, parent)
{
    // The marks live in the shared state, so a change made by another view must redraw this one's
    // mark too.
    connect(&state, &SheetState::changed, this, &dw_orv_xmlb_titlebg::refreshFocusMark);
}

int dw_orv_xmlb_titlebg::rowCount() const
{
    return document().titleRow() > 0 ? 1 : 0;
}

SharedTable dw_orv_xmlb_titlebg::viewTable() const
{
    return document().dw_orv_xmlb_titlebg();
}

// The view's row 1 stands for the title row wherever that lies in the table; other rows map to 0,
// meaning none.
int dw_orv_xmlb_titlebg::tableRow(int row) const
{
    return row == 1 ? document().titleRow() : 0;
}

bool dw_orv_xmlb_titlebg::focusMarkShown() const
{
    return sheetState().focusMark(MarkedView::dw_orv_xmlb_titlebg);
}

QList<SheetObject> dw_orv_xmlb_titlebg::rowObjects(int, int width) const
{
    using K = SheetObject::Kind;
    using F = SheetObject::Flag;
    const int height = kButtonHeight + 2 * kGap;
    const int x0 = kMargin + kFocusMarkWidth;
    QList<SheetObject> objects;
    objects.append({QStringLiteral("t_band"), QRect(0, 0, width, height), {}, K::Frame, {}, F::Accent});
    // Counted afresh at each layout, so the title follows the table when the band is laid out
    // again.
    const int items = document().dw_orv_bjd_jdbz()->rowCount();
    objects.append({QStringLiteral("t_title"),
                    QRect(x0, kGap, 240, kButtonHeight),
                    QStringLiteral("接待项目（共 %1 项）").arg(items),
                    K::Caption,
                    {},
                    F::Bold | F::Inverse});
    int x = width - kMargin;
    const auto button = [&](const QString &name, const QString &label, const QString &tip) {
        const int w = textWidth(label, F::Small) + 14;
        x -= w;
        objects.append({name, QRect(x, kGap, w, kButtonHeight), label, K::Button, {}, F::Small, {}, tip});
        x -= 6;
    };
    button(QStringLiteral("p_filter"), QStringLiteral("筛选"), QStringLiteral("筛选项目"));
    button(QStringLiteral("p_add"), QStringLiteral("添加项目"), QStringLiteral("添加一个新项目"));
    return objects;
}

void dw_orv_xmlb_titlebg::clicked(int row, const QString &object)
{
    (void)acceptText();
    uo_bjd &doc = document();
    SheetState &state = sheetState();
    state.hidePopups();
    state.setFocusMark(MarkedView::dw_rc, false);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, false);
    if (row > 0)
        setCurrentRow(row);
    if (object == QLatin1String("p_add")) {
        // A reference to the document's one request record, which the day list fills as well. Each
        // field is reset, or the kind and day of an earlier request for a sight would carry over.
        st_rcxm &xm = doc.rcxm();
        xm.lx.clear();
        xm.id = 0;
        xm.jdmc.clear();
        xm.rcid = 0;
        doc.ue_editjd(xm);
    }
}

std::optional<RefreshChain::Part> dw_orv_xmlb_titlebg::editPart() const
{
    return RefreshChain::Part::ItemBand;
}

void dw_orv_xmlb_titlebg::gotFocus()
{
    sheetState().setFocusMark(MarkedView::dw_orv_xmlb_titlebg, true);
}

void dw_orv_xmlb_titlebg::lostFocus()
{
    (void)acceptText();
    sheetState().setFocusMark(MarkedView::dw_orv_xmlb_titlebg, false);
}

void dw_orv_xmlb_titlebg::dropped(const st_tools_drop &record, int)
{
    // The row is ignored and the record goes on unchanged, with no day filled in as the day list
    // does.
    document().ue_dropdata(record);
}

} // namespace orv
