/*
 * Turns the tag template of an item row into a marked text and a display text and writes both back
 * into the item table. flashItemTexts walks the rows twice, sub-items before main items, and for
 * each row either takes the texts the memo holds or calls expandItem, which fills the tags through
 * applyItemTags and derives the display text from the marked one. The tag passes see the item
 * through ItemTagSource; DocumentItem answers it from the document's context. Pass order matters,
 * because a later pass also searches the values that earlier ones put in. A shared text budget can
 * end the walk early.
 */
#include "itemtext.h"

#include "tagtext.h"
#include "textbudget.h"
#include "textmemo.h"
#include "texttables.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_money.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/changereach.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"

namespace orv::text {

namespace {

const QString kEmpty = QStringLiteral("");

// A main item has ssjdid 0 or below; a null ssjdid makes a row neither main item nor sub-item.
bool isMainItem(const Record &r)
{
    const Value &ssjdid = r.ref(ItemColumns::of(r).ssjdid);
    return !ssjdid.isNull() && ssjdid.toInt() <= 0;
}

// A null ssjdid matches no main item, not even when mainJdid is 0.
bool isSubOf(const Record &r, qint64 mainJdid)
{
    const Value &ssjdid = r.ref(ItemColumns::of(r).ssjdid);
    return !ssjdid.isNull() && ssjdid.toInt() == mainJdid;
}

// A value bare or between its format marker and "</orv>", worked out only when the tag is there.
template<typename MakeValue>
void put(TagPair &t, Marking marking, const QString &tagText, const QString &markerName, MakeValue makeValue)
{
    if (marking == Marking::Marked)
        t.replaceMarkedWith(tagText, markerName, makeValue);
    else
        t.replaceWith(tagText, makeValue);
}

void fieldTags(const ItemTagSource &source, const Record &r, Marking m, TagPair &t)
{
    const ItemColumns &c = ItemColumns::of(r);
    put(t, m, tags::kPackageName, tagname::kPackageName, [&] { return source.packageName(); });
    // A name of spaces alone counts as blank and gives an empty value, not the spaces.
    put(t, m, tags::kItemName, tagname::kItemName, [&] {
        const QString name = r.text(c.jdmc);
        return isBlank(name) ? kEmpty : name;
    });
    put(t, m, tags::kKind, tagname::kKind, [&] { return calc::textOf(r, c.lx); });
    put(t, m, tags::kCity, markername::kItemCity, [&] { return calc::textOf(r, c.sscs); });
    // Only an ifzf of exactly 1 reads as self-paid; 0, 2 or any other number gives the standard
    // text.
    put(t, m, tags::kSelfPaid, tagname::kSelfPaid,
        [&] { return calc::wholeOf(r, c.ifzf) == 1 ? kSelfPaidText : kStandardText; });
    put(t, m, tags::kGrade, tagname::kGrade, [&] { return calc::textOf(r, c.jdjb); });
    put(t, m, tags::kModel1, tagname::kModel1, [&] { return calc::textOf(r, c.xh1); });
    put(t, m, tags::kModel2, tagname::kModel2, [&] { return calc::textOf(r, c.xh2); });
    put(t, m, tags::kModel3, tagname::kModel3, [&] { return calc::textOf(r, c.xh3); });
}

// readsHeadCount is raised by the extra rule tag alone, and only when that tag is really there,
// since the value is made on demand. A text that leaves it false can be reused at another head
// count.
void executionTags(const ItemTagSource &source, const Record &r, Marking m, TagPair &t, bool &readsHeadCount)
{
    const ItemColumns &c = ItemColumns::of(r);
    const auto unit = [&] { return calc::textOf(r, c.dw); };
    put(t, m, tags::kVisitTime, tagname::kVisitTime,
        [&] { return amountText(calc::numberOf(r, c.ylsj), calc::textOf(r, c.sjdw)); });
    put(t, m, tags::kTicketPrice, tagname::kTicketPrice,
        [&] { return amountText(calc::numberOf(r, c.mpjg), unit()); });
    // For a row that is no main item these four tags stay in the text untouched. They then count
    // as leftover tags, which the caller drops from the display text.
    if (source.isMainItem()) {
        put(t, m, tags::kSubItemList, tagname::kSubItemList, [&] { return calc::textOf(r, c.fjxm); });
        put(t, m, tags::kSubItemCost, tagname::kSubItemCost,
            [&] { return amountText(calc::numberOf(r, c.xmje), unit()); });
        put(t, m, tags::kRunWay, tagname::kRunWay, [&] {
            // Null has to be told from 0 before the conversion, because code 0 has a text of its
            // own: a row without a way gives an empty value, a row with 0 gives 指定范围.
            const Value way = r.value(c.jsfs);
            return way.isNull() ? kEmpty : runWayText(way.toInt());
        });
        put(t, m, tags::kRunRange, tagname::kRunRange, [&] { return calc::textOf(r, c.zxfw); });
    }
    // The count never shows below zero: a quantity of -2 gives "0", just as 0 does.
    put(t, m, tags::kRunCount, tagname::kRunCount, [&] {
        const qint64 count = calc::qty(r).toInt64();
        return count > 0 ? calc::plain(count) : QStringLiteral("0");
    });
    put(t, m, tags::kExtraRule, tagname::kExtraRule, [&] {
        // Raised before the rule is looked at, so a row with a blank rule is tied to the head
        // count as well.
        readsHeadCount = true;
        const Value rule = r.value(c.ysf);
        // Only spaces make the rule blank; a tab or a line break is part of it.
        if (rule.isNull() || isBlank(rule.toString()))
            return kEmpty;
        // The share follows the rule with nothing in between: the rule 人均 with a share of 50 gives
        // 人均50. With a share of 0 or below the whole value is empty, the rule included.
        const Decimal share = source.extraAmount();
        return share.sign() > 0 ? rule.toString() + calc::plain(share) : kEmpty;
    });
    put(t, m, tags::kItemCost, tagname::kItemCost, [&] { return amountText(calc::itemCost(r), unit()); });
    put(t, m, tags::kItemCostTotal, tagname::kItemCostTotal,
        [&] { return amountText(calc::costTotal(r), unit()); });
}

// Takes no marking, since these values go in bare in either case. The unit is read once from the
// main item, so a sub-item's cost is shown in the main item's dw and not in its own.
void subItemTags(const ItemTagSource &source, const Record &r, TagPair &t)
{
    const ItemColumns &c = ItemColumns::of(r);
    const QString unit = calc::textOf(r, c.dw);
    const QString idTag = calc::paletteTagPrefix();
    QString details;
    // The test for the common start is made anew for each sub-item, because the replacements
    // before it may have used up the last such tag or brought in a new one with a detail.
    for (const SubItemTagValues &sub : source.subItems()) {
        // The sub-item's own tags all start alike; without that start there is none to fill.
        if (sub.id && t.holds(idTag)) {
            t.replace(calc::paletteTag(*sub.id, calc::PaletteCell::Name), sub.name);
            t.replace(calc::paletteTag(*sub.id, calc::PaletteCell::Detail), sub.detail);
            t.replaceWith(calc::paletteTag(*sub.id, calc::PaletteCell::Cost),
                          [&] { return amountText(sub.cost, unit); });
        }
        // Details are joined in sub-item order without a separator: "A" and "B" give "AB".
        if (sub.collected)
            details += sub.detail;
    }
    // Comes after the loop, so a sub-item's own tag that arrives inside the joined details is not
    // filled any more.
    t.replace(tags::kSubItemDetails, isBlank(details) ? kEmpty : details);
}

// The item row of the document as the passes read it.
class DocumentItem : public ItemTagSource
{
public:
    // Keeps a reference to the context, which must outlive this object; expandItem uses it as a
    // temporary for a single call.
    DocumentItem(const calc::DocCtx &ctx, int row) : m_ctx(ctx), m_row(row) { }

    Record item() const override { return m_ctx.item(m_row); }
    QString packageName() const override
    {
        // Whatever a package's name looks like, it is the package's name.
        const int package = calc::pkgOf(m_ctx, m_row);
        // Rows are counted from 1, so a package row of 0 or below means that the item has no
        // package.
        return package > 0 ? calc::textOf(m_ctx.item(package), ItemColumns::of(m_ctx.items()).jdmc) : kEmpty;
    }
    Decimal extraAmount() const override { return calc::perPersonShare(m_ctx, m_row); }
    bool isMainItem() const override { return text::isMainItem(item()); }
    QList<SubItemTagValues> subItems() const override
    {
        const ItemColumns &c = ItemColumns::of(m_ctx.items());
        const qint64 jdid = calc::wholeOf(item(), c.jdid);
        QList<SubItemTagValues> subs;
        // The rows found under the id are checked once more against their own ssjdid. A sub-item
        // whose jdid is below 1 is left out altogether: it fills no tags and adds nothing to the
        // joined details.
        for (const int sub : m_ctx.rowsWithSsjdid(jdid)) {
            const Record s = m_ctx.item(sub);
            if (!isSubOf(s, jdid) || calc::wholeOf(s, c.jdid) < 1)
                continue;
            // The number matters beyond zero or not. With 1 the sub-item fills its detail tag and
            // joins the collected details; with 2 it fills only its detail tag; with 0 the detail
            // is empty, while name and cost are still given.
            const qint64 selection = calc::wholeOf(s, c.ifsx);
            // A selected sub-item's display text, with any marker it still holds removed.
            QString detail = kEmpty;
            if (selection >= 1 && !isBlank(s.text(c.xmsm)))
                detail = displayText(s.text(c.xmsm));
            subs.append(
                {calc::wholeOf(s, c.jdid), calc::name(s), detail, selection == 1, calc::costTotal(s)});
        }
        return subs;
    }
    QString builtInAutoText() const override { return calc::autoItemText(m_ctx, m_row); }

private:
    const calc::DocCtx &m_ctx;
    int m_row;
};

} // namespace

QString runWayText(qint64 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("指定范围");
    case 1:
        return QStringLiteral("首日执行");
    case 2:
        return QStringLiteral("结尾执行");
    case 3:
        return QStringLiteral("与主项目一致执行");
    case 4:
        return QStringLiteral("在主项目次日执行");
    default:
        return kEmpty;
    }
}

void applyItemTags(TagPair &t, const ItemTagSource &source, Marking marking, bool *readsHeadCount)
{
    const Record r = source.item();
    fieldTags(source, r, marking, t);
    bool headCountRead = false;
    executionTags(source, r, marking, t, headCountRead);
    // Written on each call, false included, so an old value of the caller's does not survive.
    if (readsHeadCount)
        *readsHeadCount = headCountRead;
    put(t, marking, tags::kRemark, markername::kItemRemark,
        [&] { return calc::textOf(r, ItemColumns::of(r).bz); });
    // Runs after the item's own fields, so the values of the sub-items are not searched for field
    // tags of the main item.
    if (source.isMainItem())
        subItemTags(source, r, t);
    // Comes last: the automatic text has been through the same passes by now, and no pass runs
    // over what is put in here. Testing for the tag first spares building the built-in text when
    // the template does not ask for it.
    const QString &autoTag = tags::kAuto;
    if (t.text.contains(autoTag)) {
        const QString autoText = isBlank(t.autoText) ? source.builtInAutoText() : t.autoText;
        replaceTag(t.text, autoTag, autoText);
    }
}

GeneratedText expandItem(const calc::DocCtx &ctx, int row, const QString &autoTemplate, bool *readsHeadCount)
{
    const QString templ = ctx.item(row).text(ItemColumns::of(ctx.items()).jdsm);
    // Leaves before the budget is told of a text, and without touching readsHeadCount, so a caller
    // has to set that flag to false beforehand.
    if (isBlank(templ))
        return {kEmpty, kEmpty};
    budget::startText();
    TagPair t {withLineBreaks(templ), autoTemplate};
    applyItemTags(t, DocumentItem(ctx, row), Marking::Marked, readsHeadCount);
    GeneratedText made {t.text, displayText(t.text)};
    // Both texts count towards the budget, the marked one with its markers.
    budget::textMade(made.marked.size() + made.display.size());
    return made;
}

namespace {

// What an item's texts read beyond the item's own row.
TextInputs itemTextInputs(const calc::DocCtx &ctx, int row)
{
    // Whatever the expansion reads outside the item's own row has to be added here, or the memo
    // would hand back stale texts after a change to it. The head count is kept apart, in
    // ItemOutput, since only some texts depend on it.
    TextInputs inputs;
    const Record r = ctx.item(row);
    const ItemColumns &c = ItemColumns::of(ctx.items());
    // The package's name and the self-paid state that the automatic text follows up a main item or a
    // package.
    const int package = calc::pkgOf(ctx, row);
    inputs.addValue(package > 0 ? Value(calc::textOf(ctx.item(package), c.jdmc)) : Value());
    inputs.addValue(Value(int(calc::isSelfPaid(ctx, row))));
    if (isMainItem(r)) {
        // Whole rows are taken, including the xmsm that the sub-item pass has just written, so a
        // new sub-item text makes its main item expand again. Sub-items that subItems() would skip
        // are included too, which can only cause an extra expansion.
        for (const int sub : ctx.rowsWithSsjdid(calc::wholeOf(r, c.jdid)))
            inputs.addRow(ctx.items(), sub);
    }
    return inputs;
}

} // namespace

int flashItemTexts(Table &items, const Table &days, const Table &header, int headCount,
                   const QString &autoTemplate, TextMemo *memo)
{
    const calc::DocCtx ctx(items, days, header, headCount);
    return flashItemTexts(items, ctx, autoTemplate, memo);
}

int flashItemTexts(Table &items, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                   const RowReach *reach, const QSet<int> *only)
{
    const int rows = items.rowCount();
    const ItemColumns &c = ItemColumns::of(items);
    const auto write = [&](int row, const GeneratedText &text) {
        writeText(items, row, c.xmsmflag, text.marked);
        writeText(items, row, c.xmsm, text.display);
    };
    // The texts a row is about to take are counted in place of those it holds.
    const auto expand = [&](int row, bool *readsHeadCount) {
        const Record r = items.record(row);
        budget::replacing({r.value(c.xmsmflag), r.value(c.xmsm)});
        return expandItem(ctx, row, autoTemplate, readsHeadCount);
    };
    const auto generate = [&](bool subItems) {
        for (int row = 1; row <= rows; ++row) {
            if (budget::spent())
                return;
            if (only && !only->contains(row))
                continue;
            // A row the change does not reach keeps its texts (the memo holds them under its own row),
            // unless they shared costs by another head count.
            if (memo && reach && !reach->contains(row)
                && memo->items.carry(rowKey(items.rowValues(row)), [&](const ItemOutput &kept) {
                       // A headCount of 0 marks texts that took no head count and so fit any.
                       // Texts that shared costs among 10 people are not carried over at 12; the
                       // row then goes through the full comparison below.
                       return kept.headCount == 0 || kept.headCount == ctx.headCount();
                   }))
                continue;
            const Record r = items.record(row);
            // Package rows are passed over in both walks, and each other row is handled in the
            // walk for its kind.
            if (calc::isPkg(r) || calc::isSub(r) != subItems)
                continue;
            if (!memo) {
                const GeneratedText made = expand(row, nullptr);
                if (budget::spent())
                    return;
                write(row, made);
                continue;
            }
            // Taken before the expansion, as the state of the row to look up and to compare with
            // afterwards.
            const QList<Value> own = items.rowValues(row);
            TextInputs inputs = itemTextInputs(ctx, row);
            const ItemOutput *kept = memo->items.find(rowKey(own), inputs);
            if (kept && (kept->headCount == 0 || kept->headCount == ctx.headCount())) {
                memo->items.keep(rowKey(own), own, std::move(inputs), *kept, false);
                continue;
            }
            bool readsHeadCount = false;
            ItemOutput made {expand(row, &readsHeadCount), 0};
            // A text the budget stopped is unfinished: the row keeps the texts it had.
            if (budget::spent())
                return;
            // Stays 0 unless the extra rule tag was filled, so the entry is bound to this head
            // count only when it has to be.
            if (readsHeadCount)
                made.headCount = ctx.headCount();
            write(row, made.text);
            // A row that took new texts is kept as it stands now, and so are its inputs should they
            // hold the row itself.
            const QList<Value> after = items.rowValues(row);
            // Compares addresses, not contents. The old list is still held by own, so an equal
            // address means the row was not rewritten; a different one costs at most a second
            // gathering of the inputs.
            if (after.constData() != own.constData())
                inputs = itemTextInputs(ctx, row);
            // Stored under the row with its new texts, because that is the row the next run will
            // look up. An entry under the old values would not be found again.
            memo->items.keep(rowKey(after), after, std::move(inputs), std::move(made), true);
        }
    };
    if (memo)
        memo->items.begin(autoTemplate);
    // If the budget is spent in the first walk, the second ends at its first row, and the memo is
    // still closed below.
    generate(true);
    generate(false);
    if (memo)
        memo->items.end();
    return 0;
}

} // namespace orv::text
