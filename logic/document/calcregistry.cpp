/*
 * Maps a layout name and a value name to a function that computes that value as text. The
 * constructor fills the table once, mostly through adapters (onItem, onItemRecord, onDay, onView,
 * rowless) that check the row or view and hand the calculation just what it needs. A call to
 * evaluate looks up the stored closure and runs it; an unknown pair gives "". The closures keep no
 * document state, since context, row and arguments arrive with each call. The same value name can
 * have a different meaning in another layout, so a name has to be read together with its layout.
 */
#include "calcregistry.h"

#include "calc_costsheet.h"
#include "calc_days.h"
#include "calc_dialogs.h"
#include "calc_misc.h"
#include "calc_money.h"
#include "calc_order.h"
#include "calc_selection.h"
#include "calc_texts.h"
#include "doctables.h"

#include <algorithm>

namespace orv::calc {

namespace {

// Used both for registering and for looking up, so " Compute_Yse " finds "compute_yse". Changing
// it on one side only would make lookups miss.
QString keyOf(QStringView text)
{
    return text.trimmed().toString().toLower();
}

// Columns of the day-list work view: the ids of the list, and the same ids for the following days.
const QString kRcid2 = QStringLiteral("rcid2");
const QString kRcid3 = QStringLiteral("rcid3");

using ItemFn = std::function<QString(const DocCtx &, int, const EvalArgs &)>;
using RowlessFn = std::function<QString(const DocCtx &, const EvalArgs &)>;
using RecordFn = std::function<QString(const Record &)>;
using DayFn = std::function<QString(const DocCtx &, const Record &, const EvalArgs &)>;
using ViewFn = std::function<QString(const DocCtx &, const Table &)>;

// A value of an item row; "" for a row the context does not have.
EvalFn onItem(ItemFn fn)
{
    // The row check here lets the wrapped functions read ctx.item(row) directly. The closure owns
    // fn, because it is stored and called long after the argument is gone.
    return [fn = std::move(fn)](const DocCtx &ctx, int row, const EvalArgs &args) {
        return ctx.isItemRow(row) ? fn(ctx, row, args) : QString();
    };
}

// For values that depend on the row's own record alone. Anything that needs a parent row, the head
// count or the arguments has to go through onItem instead.
EvalFn onItemRecord(RecordFn fn)
{
    return [fn = std::move(fn)](const DocCtx &ctx, int row, const EvalArgs &) {
        return ctx.isItemRow(row) ? fn(ctx.item(row)) : QString();
    };
}

EvalFn rowless(RowlessFn fn)
{
    // The row is ignored and not checked, so the value is the same on each row and also comes out
    // for row 0 or an empty item table.
    return [fn = std::move(fn)](const DocCtx &ctx, int, const EvalArgs &args) { return fn(ctx, args); };
}

// A value of a day row: of the evaluating view when one is given, otherwise of the document's days.
EvalFn onDay(DayFn fn)
{
    return [fn = std::move(fn)](const DocCtx &ctx, int row, const EvalArgs &args) {
        // The row number counts within the chosen table, so with a view it is checked against the
        // view's row count and not against the document's days.
        const Table &days = args.view ? *args.view : ctx.days();
        return row >= 1 && row <= days.rowCount() ? fn(ctx, days.record(row), args) : QString();
    };
}

// A value of the evaluating view as a whole; "" without a view.
EvalFn onView(ViewFn fn)
{
    return [fn = std::move(fn)](const DocCtx &ctx, int, const EvalArgs &args) {
        return args.view ? fn(ctx, *args.view) : QString();
    };
}

} // namespace

const CalcRegistry &CalcRegistry::instance()
{
    // Built on first use. The language runs the initialisation of a local static once even when
    // several threads arrive together, and afterwards the table is only read.
    static const CalcRegistry registry;
    return registry;
}

void CalcRegistry::add(const QStringList &layouts, const QString &name, const EvalFn &fn)
{
    // Each layout gets its own entry, so one function can serve many layouts while another layout
    // holds a different function under the same name.
    for (const QString &layoutName : layouts)
        m_values[keyOf(layoutName)].insert(keyOf(name), fn);
}

EvalFn CalcRegistry::function(QStringView layoutName, QStringView name) const
{
    // An unknown layout and an unknown name both come back as an empty function, which a caller
    // has to test before calling, as evaluate does.
    const auto values = m_values.constFind(keyOf(layoutName));
    if (values == m_values.constEnd())
        return {};
    return values->value(keyOf(name));
}

QString CalcRegistry::evaluate(QStringView layoutName, QStringView name, const DocCtx &ctx, int row,
                               const EvalArgs &args) const
{
    const EvalFn fn = function(layoutName, name);
    // "" can mean an unregistered value as well as a value that is empty; function() tells the two
    // apart.
    return fn ? fn(ctx, row, args) : QString();
}

QStringList CalcRegistry::names(QStringView layoutName) const
{
    // The names come back in their normalised lower-case form, whatever spelling was registered.
    // Sorting makes the result independent of the container's order; an unknown layout gives an
    // empty list.
    QStringList list = m_values.value(keyOf(layoutName)).keys();
    std::sort(list.begin(), list.end());
    return list;
}

QStringList CalcRegistry::layouts() const
{
    QStringList list = m_values.keys();
    std::sort(list.begin(), list.end());
    return list;
}

QString evaluate(QStringView layoutName, QStringView name, const DocCtx &ctx, int row, const EvalArgs &args)
{
    return CalcRegistry::instance().evaluate(layoutName, name, ctx, row, args);
}

CalcRegistry::CalcRegistry()
{
    using namespace viewlayout;
    // These groups are used many times below. A layout added to one of them gains each value
    // registered through that group, so all uses need a look before a group changes.
    const QStringList itemViews {layout::kItems, kSheetItems};
    const QStringList perDayLists {layout::kDayItems, kDayTagPalette, kDayPictures};
    const QStringList bands {kStandardsBand, layout::kHeader};

    // --- money
    add(itemViews + QStringList {kSubItemList, kItemForm, kItemCostForm, kPackageMembers, kCostSheetItems},
        QStringLiteral("compute_renshu"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return plain(qint64(ctx.headCount())); }));
    // One function under two names: compute_hsjg in the item views and compute_xmfy in the item
    // form, so both show the same cost.
    const EvalFn itemCostFn = onItemRecord([](const Record &r) { return plain(itemCost(r)); });
    add(itemViews, QStringLiteral("compute_hsjg"), itemCostFn);
    add({kItemForm}, QStringLiteral("compute_xmfy"), itemCostFn);
    // The day item list carries the item list's cost total too: the toolbox costs package members there.
    add(itemViews + QStringList {layout::kDayItems, kSubItemList, kItemForm, kItemCostForm},
        QStringLiteral("compute_hsjgd"), onItemRecord([](const Record &r) { return plain(costTotal(r)); }));
    add(itemViews + QStringList {kItemForm}, QStringLiteral("compute_yse"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return plain(perPersonShare(ctx, row)); }));
    add({kCostSheetItems}, QStringLiteral("compute_je"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return plain(sheetAmount(ctx, row)); }));
    add({kCostSheetItems}, QStringLiteral("compute_hsje"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return plain(costAmount(ctx, row)); }));
    add(itemViews, QStringLiteral("compute_xmzfje"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return plain(selfPaidAmount(ctx, row)); }));
    // An item as the customer reads it: a row that counts in the totals with its amount; a package member or
    // a sub-item as included in its parent, without an amount of its own, so that the amounts add up. A
    // sub-item marked self-paid under a standard item is costed inside that item's amount, and says so
    // with its cost as the item's own text does ("竹筏(自费40元)"): a list of standard items never holds
    // a self-paid one that reads as standard.
    add(itemViews, QStringLiteral("compute_bjmc"), onItem([](const DocCtx &ctx, int row, const EvalArgs &) {
            const Record r = ctx.item(row);
            if (isTop(r))
                return name(r);
            return QStringLiteral("　含：")
                + (isMarkedSelfPaidSub(ctx, row) ? subItemLabel(ctx, row) : name(r));
        }));
    add(itemViews, QStringLiteral("compute_bjje"), onItem([](const DocCtx &ctx, int row, const EvalArgs &) {
            // The same isTop test decides the "含：" prefix in compute_bjmc. The two have to stay
            // alike, or an included line would show an amount and be counted twice by a reader
            // adding up the column.
            if (!isTop(ctx.item(row)))
                return QString();
            // For a top row this is the sum of compute_xmfzfje and compute_xmzfje: 300 standard
            // and 80 self-paid give 380.
            return plain(standardAmount(ctx, row) + selfPaidAmount(ctx, row));
        }));
    add(itemViews, QStringLiteral("compute_xmfzfje"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return plain(standardAmount(ctx, row)); }));
    add({kSubItemList}, QStringLiteral("compute_hsjgdsum"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return plain(subItemsCost(ctx)); }));
    // The package comes from the arguments and not from the row, so the caller has to set
    // packageId for all three package values; the row passed in has no influence.
    add({kPackageMembers}, QStringLiteral("compute_tcjesum"),
        rowless([](const DocCtx &ctx, const EvalArgs &a) { return plain(memberCost(ctx, a.packageId)); }));
    add({kPackageMembers}, QStringLiteral("compute_xmsl"), rowless([](const DocCtx &ctx, const EvalArgs &a) {
            return plain(qint64(selectedMemberCount(ctx, a.packageId)));
        }));
    add({kPackageMembers}, QStringLiteral("compute_tcxmall"),
        rowless([](const DocCtx &ctx, const EvalArgs &a) { return memberListText(ctx, a.packageId); }));
    add({kCostSheetItems}, QStringLiteral("compute_fzfhsjeall"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return plain(standardTotal(ctx)); }));
    add({kCostSheetItems}, QStringLiteral("compute_zfhsjeall"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return plain(selfPaidTotal(ctx)); }));
    add({kCostSheet}, QStringLiteral("compute_hsjemx"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return costBreakdownText(ctx); }));

    // --- day lists: the work view holds the list's ids in rcid, and the same ids in rcid2 and rcid3
    add({kDayListWork}, QStringLiteral("compute_jsffall"),
        onView([](const DocCtx &ctx, const Table &v) { return rangeText(ctx, columnIds(v, col::rcid)); }));
    // columnIds reads the whole rcid column of the view, so this and its neighbours describe the
    // list of days at once, whichever row is asked for.
    add({kDayListWork}, QStringLiteral("compute_zxslall"), onView([](const DocCtx &ctx, const Table &v) {
            return plain(qint64(dayCount(ctx, columnIds(v, col::rcid))));
        }));
    add({kDayListWork}, QStringLiteral("compute_sumfirstrcid"), onView([](const DocCtx &ctx, const Table &v) {
            return plain(qint64(firstDayNo(ctx, columnIds(v, col::rcid))));
        }));
    // The values about following days read rcid2, and the first following day reads rcid3. The
    // work view therefore has to carry the same ids in all three columns for the results to fit
    // together.
    add({kDayListWork}, QStringLiteral("compute_nextdayall"),
        onView([](const DocCtx &ctx, const Table &v) { return nextDays(ctx, columnIds(v, kRcid2)); }));
    add({kDayListWork}, QStringLiteral("compute_zxslndall"), onView([](const DocCtx &ctx, const Table &v) {
            return plain(qint64(nextDayCount(ctx, columnIds(v, kRcid2))));
        }));
    add({kDayListWork}, QStringLiteral("compute_sumfirstrcid2"),
        onView([](const DocCtx &ctx, const Table &v) {
            return plain(qint64(firstNextDayNo(ctx, columnIds(v, kRcid3))));
        }));
    // In a picker the choice lives in the ticks of the view itself, so the functions are given the
    // view where the work view's functions get a list of ids. Only the range text also needs the
    // document.
    const QStringList pickers {kDayPicker, kSubItemDayPicker};
    add(pickers, QStringLiteral("compute_qc"),
        onView([](const DocCtx &, const Table &v) { return flagText(pickerAllTicked(v)); }));
    add(pickers, QStringLiteral("compute_zxsl"),
        onView([](const DocCtx &, const Table &v) { return plain(qint64(pickerTickedCount(v))); }));
    add(pickers, QStringLiteral("compute_jsffall"),
        onView([](const DocCtx &ctx, const Table &v) { return pickerRangeText(ctx, v); }));

    // --- day item lists and display order
    add(perDayLists, QStringLiteral("compute_rcid"),
        rowless([](const DocCtx &, const EvalArgs &a) { return a.day ? tok(*a.day) : QStringLiteral(" "); }));
    // The day is passed on while still optional, because runsOnDay answers for an unset day
    // itself. Selection plays no part, so a row can be visible here while its compute_ifsx is off.
    add(perDayLists, QStringLiteral("compute_visible"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            return flagText(runsOnDay(ctx, row, a.day));
        }));
    add(perDayLists, QStringLiteral("compute_sx"), onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            // The day is tested before it is dereferenced, since reading an empty optional is
            // undefined; without a day there is no order to show and the value is "".
            return a.day ? dayOrderText(ctx, row, *a.day) : QString();
        }));
    // This is only the second sort key and needs tcid before it and jdid after it. With the
    // documented formula, item 7 has 14, its sub-items 15 and item 8 has 16.
    add(itemViews, QStringLiteral("compute_ssjdidsort"),
        onItemRecord([](const Record &r) { return plain(displaySortKey(r)); }));
    add({kDayList, layout::kDays}, QStringLiteral("compute_rcidall"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return allDaysList(ctx); }));

    // --- selection and self-paid state
    const EvalFn selectedFn
        = onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return flagText(isSelected(ctx, row)); });
    add(itemViews + perDayLists + QStringList {kStandardTagPalette}, QStringLiteral("compute_ifsx"),
        selectedFn);
    const EvalFn selfPaidFn
        = onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return flagText(isSelfPaid(ctx, row)); });
    add(itemViews, QStringLiteral("compute_ifzf"), selfPaidFn);
    // Both names share one function, so the flag and its list variant cannot differ.
    add(itemViews, QStringLiteral("compute_ifzflist"), selfPaidFn);
    const QStringList tokenHolders
        = itemViews + QStringList {kCostSheetItems, layout::kDayItems, kDayTagPalette, kStandardTagPalette};
    // The inner closure copies `which`, because it lives on in the table after the constructor
    // returns. The outer capture by reference lasts only as long as the constructor's own calls.
    const auto addTokenSet = [&](const QString &name, TokenSet which) {
        add(tokenHolders, name,
            rowless([which](const DocCtx &ctx, const EvalArgs &) { return tokenSet(ctx, which); }));
    };
    // These sets test each row's own flag, unlike compute_ifsx and compute_ifzf. A selected member
    // of an unselected package is listed here although its compute_ifsx is off.
    addTokenSet(QStringLiteral("compute_ifsxxmall"), TokenSet::SelectedItems);
    addTokenSet(QStringLiteral("compute_tc_ifsxall"), TokenSet::SelectedPackages);
    addTokenSet(QStringLiteral("compute_ifzfxmall"), TokenSet::SelfPaidItems);
    addTokenSet(QStringLiteral("compute_tc_ifzfall"), TokenSet::SelfPaidPackages);

    // --- texts and labels
    add(itemViews + QStringList {kItemForm}, QStringLiteral("compute_auto"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return autoItemText(ctx, row); }));
    // In the day list compute_yc is the text of all the day's meals. The mark for dinner alone is
    // compute_ifyc, and the list of dinner items is compute_yclb.
    add({kDayList}, QStringLiteral("compute_yc"),
        onDay([](const DocCtx &, const Record &day, const EvalArgs &) { return dayMealText(day); }));
    // The column name is copied into the closure as a QString. dayFlagMark takes only a view of
    // the text, so a captured reference would dangle once the constructor has finished.
    const auto addMark = [&](const QStringList &layouts, const QString &name, const QString &flagColumn) {
        add(layouts, name, onDay([flagColumn](const DocCtx &, const Record &day, const EvalArgs &) {
                return dayFlagMark(day, flagColumn);
            }));
    };
    addMark({kDayList, kDayForm}, QStringLiteral("compute_ifzs"), col::ifzs);
    addMark({kDayList, kDayForm}, QStringLiteral("compute_ifzc"), col::zc);
    addMark({kDayList, kDayForm}, QStringLiteral("compute_ifwc"), col::wc);
    addMark({kDayList, kDayForm}, QStringLiteral("compute_ifyc"), col::yc);
    addMark({kDayForm}, QStringLiteral("compute_ifjt"), col::ifjt);
    // The endings do not match here: compute_iffw reads the column dy, while its count,
    // compute_xm_fw, looks for items of kind::kService.
    addMark({kDayForm}, QStringLiteral("compute_iffw"), col::dy);
    const auto addLock = [&](const QString &name, const QString &kindName) {
        add({kDayForm}, name, onDay([kindName](const DocCtx &ctx, const Record &day, const EvalArgs &a) {
                // A day in the arguments takes precedence over the row's own rcid. The row still
                // has to exist, because onDay answers "" before this code runs.
                const qint64 dayId = a.day ? *a.day : wholeOf(day, col::rcid);
                return plain(qint64(arrangedItemCount(ctx, dayId, kindName)));
            }));
    };
    // The six counts pair with the six marks above by their endings, compute_xm_zs with
    // compute_ifzs and so on. A new kind needs both.
    addLock(QStringLiteral("compute_xm_zs"), kind::kLodging);
    addLock(QStringLiteral("compute_xm_jt"), kind::kTransport);
    addLock(QStringLiteral("compute_xm_fw"), kind::kService);
    addLock(QStringLiteral("compute_xm_zc"), kind::kBreakfast);
    addLock(QStringLiteral("compute_xm_wc"), kind::kLunch);
    addLock(QStringLiteral("compute_xm_yc"), kind::kDinner);
    // kindList scans and sorts the item table on each evaluation although the result is the same
    // for each row, so one call per view is cheaper than one per row.
    const auto addKindList = [&](const QStringList &layouts, const QString &name, const QString &kindName) {
        add(layouts, name,
            rowless([kindName](const DocCtx &ctx, const EvalArgs &) { return kindList(ctx, kindName); }));
    };
    addKindList(itemViews, QStringLiteral("compute_zsall"), kind::kLodging);
    addKindList(itemViews, QStringLiteral("compute_zcall"), kind::kBreakfast);
    addKindList(itemViews, QStringLiteral("compute_wcall"), kind::kLunch);
    addKindList(itemViews, QStringLiteral("compute_ycall"), kind::kDinner);
    // The day list gets the same document-wide lists under other names. kindList receives no day,
    // so these are not limited to the day of the row.
    addKindList({kDayList}, QStringLiteral("compute_zslb"), kind::kLodging);
    addKindList({kDayList}, QStringLiteral("compute_zclb"), kind::kBreakfast);
    addKindList({kDayList}, QStringLiteral("compute_wclb"), kind::kLunch);
    addKindList({kDayList}, QStringLiteral("compute_yclb"), kind::kDinner);
    // The text begins with "：" when the item has a range, but the range itself is not in it;
    // whoever shows it has to put the range in front, as kindList does.
    add({layout::kDayItems}, QStringLiteral("compute_jdmc3"),
        onItemRecord([](const Record &r) { return standardListName(r); }));
    // The mark follows isSelfPaid, so a member of a self-paid package is labelled "（自费）" even when
    // its own flag is off.
    const EvalFn labelFn
        = onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return itemLabel(ctx, row); });
    add({layout::kDayItems, kDayTagPalette, kStandardTagPalette}, QStringLiteral("compute_jdmc"), labelFn);
    // The toolbox labels package members from its copy of the day item list.
    add(itemViews + QStringList {layout::kDayItems}, QStringLiteral("compute_jdmc2"), labelFn);
    add({kSubItemList}, QStringLiteral("compute_jdmcjg"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return subItemLabel(ctx, row); }));
    const EvalFn nameFn = onItemRecord([](const Record &r) { return name(r); });
    // In these layouts compute_xmmc is the item's name, while the day and standard palettes below
    // register it as a fixed caption. The two groups have no layout in common, so neither
    // registration disturbs the other.
    add({kSheetItems, kSubItemTagPalette, kPackageTagPalette}, QStringLiteral("compute_xmmc"), nameFn);
    const auto caption = [](PaletteCell cell) {
        return rowless([cell](const DocCtx &, const EvalArgs &) { return paletteCaption(cell); });
    };
    add({kDayTagPalette, kStandardTagPalette}, QStringLiteral("compute_xmmc"), caption(PaletteCell::Name));
    add({kDayTagPalette, kStandardTagPalette, kSubItemTagPalette, kPackageTagPalette},
        QStringLiteral("compute_xmmcsm"), caption(PaletteCell::Detail));
    add({kSubItemTagPalette, kPackageTagPalette}, QStringLiteral("compute_xmmcje"),
        caption(PaletteCell::Cost));
    // Tags are offered in all four palettes, including the cost tag in the day and standard
    // palettes, which have no cost caption. A missing caption therefore does not mean a missing
    // tag.
    const QStringList palettes {kDayTagPalette, kStandardTagPalette, kSubItemTagPalette, kPackageTagPalette};
    const auto tag = [](PaletteCell cell) {
        return onItemRecord([cell](const Record &r) { return paletteTag(r, cell); });
    };
    add(palettes, QStringLiteral("compute_xmbq"), tag(PaletteCell::Name));
    add(palettes, QStringLiteral("compute_xmbqsm"), tag(PaletteCell::Detail));
    add(palettes, QStringLiteral("compute_xmbqje"), tag(PaletteCell::Cost));
    add({kPackageTagPalette}, QStringLiteral("compute_rowcount"),
        rowless([](const DocCtx &ctx, const EvalArgs &a) {
            // With a view the count is that of the rows it holds, otherwise of all items in the
            // document, so this value is never "" for lack of a view.
            return plain(qint64(a.view ? a.view->rowCount() : ctx.itemCount()));
        }));

    // --- cost sheet lines
    add({kCostSheetItems}, QStringLiteral("compute_id"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return sheetRowNo(ctx, row); }));
    add({kCostSheetItems}, QStringLiteral("compute_ifzfcn"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return selfPaidText(ctx, row); }));
    add({kCostSheetItems}, QStringLiteral("compute_ifsxcn"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return selectionText(ctx, row); }));
    add({kCostSheetItems}, QStringLiteral("compute_zxfw"),
        onItemRecord([](const Record &r) { return sheetRangeText(r); }));
    // compute_zxsl depends on the layout: the sheet's count here, qty in the item form and the
    // number of ticked rows in the day pickers.
    add({kCostSheetItems}, QStringLiteral("compute_zxsl"),
        onItemRecord([](const Record &r) { return plain(sheetCount(r)); }));
    // The cost sheet takes its own name text for compute_jdmc. The palettes and the day item list
    // use itemLabel under the same name, so a change to one does not reach the other.
    add({kCostSheetItems}, QStringLiteral("compute_jdmc"),
        onItemRecord([](const Record &r) { return sheetName(r); }));
    add({kCostSheetItems}, QStringLiteral("compute_fjsf"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &) { return extraRuleText(ctx, row); }));

    // --- dialogs
    add({kItemForm}, QStringLiteral("compute_zxsl"),
        onItemRecord([](const Record &r) { return plain(qty(r)); }));
    add({kItemForm}, QStringLiteral("compute_lockzxm"),
        onItemRecord([](const Record &r) { return flagText(subItemsLocked(r)); }));
    // Without a day the mark is "", whereas compute_posrcid below still returns the text of a
    // false flag. A reader must not expect both to be empty together.
    add({kArrangementItems}, QStringLiteral("compute_xc"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            return a.day ? arrangedMark(ctx.item(row), *a.day) : QString();
        }));
    add({kArrangementItems}, QStringLiteral("compute_posrcid"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            // The && stops before *a.day is read when no day is set, so the order of the operands
            // matters.
            return flagText(a.day && runsOnOtherDays(ctx, row, *a.day));
        }));
    add({kArrangementItems}, QStringLiteral("compute_visible"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            // Visibility here is decided by the record and the requested kind; no day is passed.
            // In the per-day lists the same value name asks whether the row runs on the day.
            return flagText(arrangementShows(ctx.item(row), a.kind));
        }));

    // --- header band, references, log, interface fields
    add(bands, QStringLiteral("compute_zkje"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return plain(discountAmount(ctx)); }));
    add(bands, QStringLiteral("compute_abj"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return plain(defaultQuote(ctx)); }));
    // The quote for the whole group: the quote per person as the price block shows it, times the head count.
    add(bands, QStringLiteral("compute_bjze"), rowless([](const DocCtx &ctx, const EvalArgs &) {
            // A quote of 1250 with 4 people gives 5000, and a head count of 0 gives 0 whatever the
            // quote.
            return plain(quotedTotal(ctx) * Decimal(qint64(ctx.headCount())));
        }));
    // The parentheses are part of the name: the whole string is one lookup key and nothing parses
    // it as a call.
    add(bands, QStringLiteral("lookupdisplay(hsbj)"),
        rowless([](const DocCtx &ctx, const EvalArgs &) { return costPriceDisplay(ctx); }));
    // onView is not used because it would answer "" without a view; here a missing view gives 0,
    // so the result is always a number.
    add({layout::kHeader}, QStringLiteral("compute_maxid"), rowless([](const DocCtx &, const EvalArgs &a) {
            return plain(a.view ? maxId(*a.view) : qint64(0));
        }));
    add(itemViews, QStringLiteral("compute_rcyyfilter"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            // Reference and day are both tested before either is dereferenced. With one of them
            // missing the flag is false for each row, and compute_zxfwyyfilter behaves the same
            // way.
            return flagText(a.reference && a.day && refDayItem(ctx, row, *a.reference, *a.day));
        }));
    add(itemViews, QStringLiteral("compute_zxfwyyfilter"),
        onItem([](const DocCtx &ctx, int row, const EvalArgs &a) {
            return flagText(a.reference && a.day && refRunsOnDay(ctx, row, *a.reference, *a.day));
        }));
    // The value is the number of errors and not a flag: three errors give "3", so a test for 1
    // would miss them.
    add({kLog}, QStringLiteral("compute_haserror"),
        onView([](const DocCtx &, const Table &v) { return plain(qint64(errorCount(v))); }));
    // Written without an adapter because onDay would fall back to the document's days when no view
    // is given. A log row exists only in the view, so without one the answer has to be "".
    add({kLogErrors}, QStringLiteral("compute_file"), [](const DocCtx &, int row, const EvalArgs &a) {
        return a.view && row >= 1 && row <= a.view->rowCount() ? logFileText(a.view->record(row)) : QString();
    });
    add({layout::kFieldList}, QStringLiteral("compute_xz"),
        onView([](const DocCtx &, const Table &v) { return plain(qint64(chosenFieldCount(v))); }));
    // In the field list compute_qc asks whether all fields are chosen; in the day pickers the same
    // name asks whether all rows are ticked. Both give "" without a view.
    add({layout::kFieldList}, QStringLiteral("compute_qc"),
        onView([](const DocCtx &, const Table &v) { return flagText(allFieldsChosen(v)); }));
}

} // namespace orv::calc
