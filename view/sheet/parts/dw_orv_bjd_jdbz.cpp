/*
 * Lays out the item list as sheet objects and turns clicks, edits, drops and focus changes into
 * calls on the document and the shared sheet state. prepareLayout() takes a fresh calculation
 * context that rowObjects() then reads, so it has to run before rows are built. Titles and cells
 * take their positions from the same column calculation, which keeps them aligned. Rows count from
 * 1, and an item is followed across refreshes by its jdid, because its row number may change.
 */
#include "dw_orv_bjd_jdbz.h"

#include "sheetlook.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/calc.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetstate.h"

namespace orv {

using namespace sheetlook;

namespace {

// Horizontal placement of the item list's columns at a width.
struct Columns
{
    int range, kind, name, text, price, count, total, actions;
    int rangeW = 84, kindW = 46, nameW = 150, textW = 0, priceW = 64, countW = 46, totalW = 72, actionsW = 84;

    // Only the text column stretches. The others add up to 546 pixels (84 + 46 + 150 + 64 + 46 +
    // 72 + 84) plus seven gaps, and the text takes what is left between the margins. It never
    // drops below 100, so in a very narrow sheet the columns run past the right edge instead of
    // collapsing.
    explicit Columns(int width)
    {
        const int x0 = kMargin + kFocusMarkWidth;
        const int fixed = rangeW + kindW + nameW + priceW + countW + totalW + actionsW + 7 * kGap;
        textW = qMax(width - x0 - kMargin - fixed, 100);
        range = x0;
        kind = range + rangeW + kGap;
        name = kind + kindW + kGap;
        text = name + nameW + kGap;
        price = text + textW + kGap;
        count = price + priceW + kGap;
        total = count + countW + kGap;
        actions = total + totalW + kGap;
    }
};

constexpr int kIndent = 14;

} // namespace

dw_orv_bjd_jdbz::dw_orv_bjd_jdbz(uo_bjd &doc, SheetState &state, QWidget *parent)
    : SheetView(doc, state, parent)
{
    connect(&state, &SheetState::changed, this, &dw_orv_bjd_jdbz::refreshFocusMark);
}

dw_orv_bjd_jdbz::~dw_orv_bjd_jdbz() = default;

int dw_orv_bjd_jdbz::rowCount() const
{
    return viewTable()->rowCount();
}

SharedTable dw_orv_bjd_jdbz::viewTable() const
{
    return document().dw_orv_bjd_jdbz();
}

bool dw_orv_bjd_jdbz::focusMarkShown() const
{
    return sheetState().focusMark(MarkedView::dw_orv_bjd_jdbz);
}

// The current row's colour wins over the package tint. Other rows return an invalid colour,
// meaning that the list has none of its own for them.
QColor dw_orv_bjd_jdbz::rowColor(int row) const
{
    if (row == currentRow())
        return currentRowColor();
    if (calc::isPkg(viewTable()->record(row)))
        return QColor(241, 245, 239);
    return {};
}

// Drops the old context before building the new one, so the two never exist together. rowObjects()
// dereferences m_ctx without a check and relies on this call.
void dw_orv_bjd_jdbz::prepareLayout() const
{
    uo_bjd &doc = document();
    m_ctx.reset();
    m_ctx = std::make_unique<calc::DocCtx>(doc.context());
}

QList<SheetObject> dw_orv_bjd_jdbz::headerObjects(int width) const
{
    using K = SheetObject::Kind;
    using F = SheetObject::Flag;
    const Columns c(width);
    const int h = kLineHeight + 4;
    QList<SheetObject> objects;
    objects.append({QStringLiteral("t_titles"), QRect(0, 0, width, h), {}, K::Frame});
    const auto title = [&](const QString &name, int x, int w, const QString &text, int flags) {
        objects.append({name, QRect(x, 2, w, kLineHeight), text, K::Caption, {}, F::Bold | flags});
    };
    title(QStringLiteral("zxfw_t"), c.range, c.rangeW, QStringLiteral("执行范围"), 0);
    title(QStringLiteral("lx_t"), c.kind, c.kindW, QStringLiteral("类型"), 0);
    title(QStringLiteral("jdmc_t"), c.name, c.nameW, QStringLiteral("项目名称"), 0);
    title(QStringLiteral("xmsm_t"), c.text, c.textW, QStringLiteral("项目说明"), 0);
    title(QStringLiteral("mpjg_t"), c.price, c.priceW, QStringLiteral("单价"), F::Right);
    title(QStringLiteral("sl_t"), c.count, c.countW, QStringLiteral("数量"), F::Right);
    title(QStringLiteral("hsjg_t"), c.total, c.totalW, QStringLiteral("小计"), F::Right);
    title(QStringLiteral("cz_t"), c.actions, c.actionsW, QStringLiteral("操作"), F::Center);
    return objects;
}

QList<SheetObject> dw_orv_bjd_jdbz::rowObjects(int row, int width) const
{
    using K = SheetObject::Kind;
    using F = SheetObject::Flag;
    const Columns c(width);
    const calc::DocCtx &ctx = *m_ctx;
    const Record r = ctx.item(row);
    const ItemColumns &ic = ItemColumns::of(ctx.items());
    const bool top = calc::isTop(r);
    // Items that are not selected are greyed: the flag is added to each text cell of the row, but
    // not to the buttons.
    const int muted = calc::isSelected(ctx, row) ? 0 : F::Muted;
    const int y = kGap;
    QList<SheetObject> objects;

    // The height is measured with the same wrap and font flags the cell is drawn with, so long
    // text makes its cell taller. The column argument is filled only for the name, price and
    // quantity, the cells edited in place.
    const auto text
        = [&](const QString &name, int x, int w, const QString &shown, const QString &column, int flags) {
              const int h = qMax(textHeight(shown, w, flags | F::Wrap), kLineHeight - 4);
              objects.append({name, QRect(x, y, w, h), shown, K::Text, column, flags | F::Wrap | muted});
          };
    text(col::zxfw, c.range, c.rangeW, calc::textOf(r, ic.zxfw), {}, F::Small);
    text(col::lx, c.kind, c.kindW, calc::textOf(r, ic.lx), {}, F::Small);
    // The indent is also taken off the width, so a sub-item's name ends at the same right edge as
    // a main item's.
    const int indent = top ? 0 : kIndent;
    const QString label = (top ? QString() : QStringLiteral("· ")) + calc::itemLabel(ctx, row);
    text(col::jdmc, c.name + indent, c.nameW - indent, label, col::jdmc, top ? F::Bold : 0);
    text(col::xmsm, c.text, c.textW, calc::textOf(r, ic.xmsm), {}, F::Small);
    // A price that was never entered stays blank, which keeps it apart from a real price of 0.
    const QString price = r.ref(ic.mpjg).isNull() ? QString() : calc::plain(r.decimal(ic.mpjg));
    text(col::mpjg, c.price, c.priceW, price, col::mpjg, F::Right);
    text(col::sl, c.count, c.countW, calc::plain(calc::qty(r)), col::sl, F::Right);
    text(QStringLiteral("compute_hsjgd"), c.total, c.totalW, calc::plain(calc::costTotal(r)), {},
         F::Right | F::Bold);

    // Two buttons share the 84 pixels of the actions column: each is (84 - 4) / 2 = 40 wide and
    // the second starts 44 further right, so it ends exactly at 84. The package button goes on a
    // second line under the first.
    const auto button = [&](const QString &name, int x, int by, const QString &label, const QString &tip) {
        const int w = (c.actionsW - 4) / 2;
        objects.append({name, QRect(x, by, w, kButtonHeight), label, K::Button, {}, F::Small, {}, tip});
    };
    const int half = (c.actionsW - 4) / 2 + 4;
    button(QStringLiteral("p_edit"), c.actions, y, QStringLiteral("编辑"), QStringLiteral("编辑项目"));
    button(QStringLiteral("p_del"), c.actions + half, y, QStringLiteral("删除"), QStringLiteral("删除项目"));
    if (calc::isPkg(r))
        button(QStringLiteral("p_cancel"), c.actions, y + kButtonHeight + 4, QStringLiteral("解散"),
               QStringLiteral("取消套餐，保留其中的项目"));
    return objects;
}

// A pending entry is settled first; if it is refused, the click does nothing at all, so the user
// stays with the faulty cell. The row is made current before the command runs. Clicks on the
// titles bring no row above 0, so they only close the pop-ups and clear the marks.
void dw_orv_bjd_jdbz::clicked(int row, const QString &object)
{
    if (acceptText() < 0)
        return;
    uo_bjd &doc = document();
    SheetState &state = sheetState();
    state.hidePopups();
    state.setFocusMark(MarkedView::dw_rc, false);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, false);
    if (row > 0)
        setCurrentRow(row);

    if (object == QLatin1String("p_del")) {
        if (row >= 1)
            doc.uf_delxm(viewTable()->integer(row, col::jdid));
    } else if (object == QLatin1String("p_edit")) {
        if (row >= 1)
            editRequest(row);
    } else if (object == QLatin1String("p_cancel")) {
        doc.uf_canceltc(viewTable()->integer(row, col::jdid));
    }
}

void dw_orv_bjd_jdbz::doubleClicked(int row, const QString &)
{
    if (row >= 1)
        editRequest(row);
}

// Fills the document's shared item record and opens the matching editor. A sub-item is replaced by
// its main item: a row with jdid 12 and ssjdid 5 opens item 5, while kind and tc still come from
// the clicked row. Name and rcid are cleared so that nothing remains from an earlier use of the
// record.
void dw_orv_bjd_jdbz::editRequest(int row)
{
    uo_bjd &doc = document();
    const Table &items = *viewTable();
    st_rcxm &xm = doc.rcxm();
    xm.lx = items.text(row, col::lx);
    xm.tc = int(items.integer(row, col::tc));
    xm.jdmc.clear();
    xm.rcid = 0;
    const qint64 main = items.integer(row, col::ssjdid);
    xm.id = main > 0 ? main : items.integer(row, col::jdid);
    if (xm.id < 1)
        return;
    // Copied because xm refers to the document's own record, which the editor may change before
    // the posted call needs the id.
    const qint64 id = xm.id;
    if (xm.tc == 2)
        doc.ue_edittc(id);
    else
        doc.ue_editjd(xm);
    PostQueue::post(this, [this, id] { ue_gotoxm(id); });
}

void dw_orv_bjd_jdbz::ue_gotoxm(qint64 jdid)
{
    if (jdid < 1)
        return;
    const int row = viewTable()->find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    if (row < 1)
        return;
    setCurrentRow(row);
    emit rowFocusChanged(row);
}

std::optional<RefreshChain::Part> dw_orv_bjd_jdbz::editPart() const
{
    return RefreshChain::Part::Items;
}

// Remembers the item and not the row, since the refresh after the edit may move it. 0 means that
// there is nothing to find again.
void dw_orv_bjd_jdbz::editStarting(int row, const QString &)
{
    m_editedItem = row >= 1 ? viewTable()->integer(row, col::jdid) : 0;
}

void dw_orv_bjd_jdbz::editDone(int, const QString &)
{
    // The refresh puts the items into their display order: the edited item stays the current row.
    const qint64 jdid = m_editedItem;
    if (jdid < 1)
        return;
    const int found = viewTable()->find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    if (found > 0)
        setCurrentRow(found);
}

int dw_orv_bjd_jdbz::itemError(int, const QString &, const QString &)
{
    MessageService::show({kTitleError, text::kInvalidValue, MessageIcon::Information});
    return 1;
}

// The find stage and the signal carry the same number, 4 here and 3 in the standards panel, which
// tells the two views apart.
void dw_orv_bjd_jdbz::gotFocus()
{
    SheetState &state = sheetState();
    state.setFindStage(4);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbz, true);
    emit focusTaken(4);
}

// While a refused entry keeps the cell open, the mark stays, showing where the input still has to
// be corrected.
void dw_orv_bjd_jdbz::lostFocus()
{
    if (acceptText() == -1)
        return;
    sheetState().setFocusMark(MarkedView::dw_orv_bjd_jdbz, false);
}

// The row dropped on is not used: the document receives the record alone, so where in the list it
// lands makes no difference here.
void dw_orv_bjd_jdbz::dropped(const st_tools_drop &record, int)
{
    document().ue_dropdata(record);
}

} // namespace orv
