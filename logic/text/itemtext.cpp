#include "itemtext.h"

#include "tagtext.h"
#include "textmemo.h"
#include "texttables.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_money.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"

namespace orv::text {

namespace {

const QString kEmpty = QStringLiteral("");

// A main item has ssjdid 0 or below; a null ssjdid makes a row neither main item nor sub-item.
bool isMainItem(const Record &r)
{
    const Value ssjdid = r.value(col::ssjdid);
    return !ssjdid.isNull() && ssjdid.toInt() <= 0;
}

bool isSubOf(const Record &r, qint64 mainJdid)
{
    const Value ssjdid = r.value(col::ssjdid);
    return !ssjdid.isNull() && ssjdid.toInt() == mainJdid;
}

void fieldTags(const calc::DocCtx &ctx, int row, TagPair &t)
{
    const Record r = ctx.item(row);
    // Whatever a package's name looks like, it is the package's name.
    t.replaceMarkedWith(tags::kPackageName, tagname::kPackageName, [&] {
        const int package = calc::pkgOf(ctx, row);
        return package > 0 ? calc::textOf(ctx.item(package), col::jdmc) : kEmpty;
    });
    t.replaceMarkedWith(tags::kItemName, tagname::kItemName, [&] {
        const QString name = r.text(col::jdmc);
        return isBlank(name) ? kEmpty : name;
    });
    t.replaceMarkedWith(tags::kKind, tagname::kKind, [&] { return calc::textOf(r, col::lx); });
    t.replaceMarkedWith(tags::kCity, markername::kItemCity, [&] { return calc::textOf(r, col::sscs); });
    t.replaceMarkedWith(tags::kSelfPaid, tagname::kSelfPaid,
                        [&] { return calc::wholeOf(r, col::ifzf) == 1 ? kSelfPaidText : kStandardText; });
    t.replaceMarkedWith(tags::kGrade, tagname::kGrade, [&] { return calc::textOf(r, col::jdjb); });
    t.replaceMarkedWith(tags::kModel1, tagname::kModel1, [&] { return calc::textOf(r, col::xh1); });
    t.replaceMarkedWith(tags::kModel2, tagname::kModel2, [&] { return calc::textOf(r, col::xh2); });
    t.replaceMarkedWith(tags::kModel3, tagname::kModel3, [&] { return calc::textOf(r, col::xh3); });
}

void executionTags(const calc::DocCtx &ctx, int row, TagPair &t, bool &readsHeadCount)
{
    const Record r = ctx.item(row);
    const auto unit = [&] { return calc::textOf(r, col::dw); };
    t.replaceMarkedWith(tags::kVisitTime, tagname::kVisitTime,
                        [&] { return amountText(calc::numberOf(r, col::ylsj), calc::textOf(r, col::sjdw)); });
    t.replaceMarkedWith(tags::kTicketPrice, tagname::kTicketPrice,
                        [&] { return amountText(calc::numberOf(r, col::mpjg), unit()); });
    if (isMainItem(r)) {
        t.replaceMarkedWith(tags::kSubItemList, tagname::kSubItemList,
                            [&] { return calc::textOf(r, col::fjxm); });
        t.replaceMarkedWith(tags::kSubItemCost, tagname::kSubItemCost,
                            [&] { return amountText(calc::numberOf(r, col::xmje), unit()); });
        t.replaceMarkedWith(tags::kRunWay, tagname::kRunWay, [&] {
            const Value way = r.value(col::jsfs);
            return way.isNull() ? kEmpty : runWayText(way.toInt());
        });
        t.replaceMarkedWith(tags::kRunRange, tagname::kRunRange, [&] { return calc::textOf(r, col::zxfw); });
    }
    t.replaceMarkedWith(tags::kRunCount, tagname::kRunCount, [&] {
        const qint64 count = calc::qty(r).toInt64();
        return count > 0 ? calc::plain(count) : QStringLiteral("0");
    });
    t.replaceMarkedWith(tags::kExtraRule, tagname::kExtraRule, [&] {
        readsHeadCount = true;
        const Decimal share = calc::perPersonShare(ctx, row);
        const Value rule = r.value(col::ysf);
        // Only spaces make the rule blank; a tab or a line break is part of it.
        const bool hasRule = !rule.isNull() && !isBlank(rule.toString());
        return hasRule && share.sign() > 0 ? rule.toString() + calc::plain(share) : kEmpty;
    });
    t.replaceMarkedWith(tags::kItemCost, tagname::kItemCost,
                        [&] { return amountText(calc::itemCost(r), unit()); });
    t.replaceMarkedWith(tags::kItemCostTotal, tagname::kItemCostTotal,
                        [&] { return amountText(calc::costTotal(r), unit()); });
}

void subItemTags(const calc::DocCtx &ctx, int row, TagPair &t)
{
    const Record r = ctx.item(row);
    const qint64 jdid = calc::wholeOf(r, col::jdid);
    const QString unit = calc::textOf(r, col::dw);
    const QString idTag = calc::paletteTagPrefix();
    QString details;
    for (const int sub : ctx.rowsWithSsjdid(jdid)) {
        const Record s = ctx.item(sub);
        if (!isSubOf(s, jdid) || calc::wholeOf(s, col::jdid) < 1)
            continue;
        const qint64 selection = calc::wholeOf(s, col::ifsx);
        // A selected sub-item's display text, with any marker it still holds removed.
        QString detail = kEmpty;
        if (selection >= 1 && !isBlank(s.text(col::xmsm)))
            detail = displayText(s.text(col::xmsm));
        // The sub-item's own tags all start alike; without that start there is none to fill.
        if (t.holds(idTag)) {
            t.replace(calc::paletteTag(s, calc::PaletteCell::Name), calc::name(s));
            t.replace(calc::paletteTag(s, calc::PaletteCell::Detail), detail);
            t.replaceWith(calc::paletteTag(s, calc::PaletteCell::Cost),
                          [&] { return amountText(calc::costTotal(s), unit); });
        }
        if (selection == 1)
            details += detail;
    }
    t.replace(tags::kSubItemDetails, details);
}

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

GeneratedText expandItem(const calc::DocCtx &ctx, int row, const QString &autoTemplate, bool *readsHeadCount)
{
    const Record r = ctx.item(row);
    const QString templ = r.text(col::jdsm);
    if (isBlank(templ))
        return {kEmpty, kEmpty};
    TagPair t {templ, autoTemplate};
    fieldTags(ctx, row, t);
    bool headCountRead = false;
    executionTags(ctx, row, t, headCountRead);
    if (readsHeadCount)
        *readsHeadCount = headCountRead;
    t.replaceMarkedWith(tags::kRemark, markername::kItemRemark, [&] { return calc::textOf(r, col::bz); });
    if (isMainItem(r))
        subItemTags(ctx, row, t);
    const QString &autoTag = tags::kAuto;
    if (t.text.contains(autoTag)) {
        const QString autoText = isBlank(t.autoText) ? calc::autoItemText(ctx, row) : t.autoText;
        replaceTag(t.text, autoTag, autoText);
    }
    return {t.text, displayText(t.text)};
}

namespace {

// What an item's texts read beyond the item's own row.
TextInputs itemTextInputs(const calc::DocCtx &ctx, int row)
{
    TextInputs inputs;
    const Record r = ctx.item(row);
    // The package's name and the self-paid state that the automatic text follows up a main item or a
    // package.
    const int package = calc::pkgOf(ctx, row);
    inputs.addValue(package > 0 ? Value(calc::textOf(ctx.item(package), col::jdmc)) : Value());
    inputs.addValue(Value(int(calc::isSelfPaid(ctx, row))));
    if (isMainItem(r)) {
        for (const int sub : ctx.rowsWithSsjdid(calc::wholeOf(r, col::jdid)))
            inputs.addRow(ctx.items(), sub);
    }
    return inputs;
}

} // namespace

int flashItemTexts(Table &items, const Table &days, const Table &header, int headCount,
                   const QString &autoTemplate, TextMemo *memo)
{
    const calc::DocCtx ctx(items, days, header, headCount);
    const int rows = items.rowCount();
    const auto write = [&](int row, const GeneratedText &text) {
        writeText(items, row, col::xmsmflag, text.marked);
        writeText(items, row, col::xmsm, text.display);
    };
    const auto generate = [&](bool subItems) {
        for (int row = 1; row <= rows; ++row) {
            const Record r = items.record(row);
            if (calc::isPkg(r) || calc::isSub(r) != subItems)
                continue;
            if (!memo) {
                write(row, expandItem(ctx, row, autoTemplate));
                continue;
            }
            const QList<Value> own = items.rowValues(row);
            TextInputs inputs = itemTextInputs(ctx, row);
            const ItemOutput *kept = memo->items.find(rowKey(own), inputs);
            if (kept && (kept->headCount == 0 || kept->headCount == ctx.headCount())) {
                memo->items.keep(rowKey(own), own, std::move(inputs), *kept, false);
                continue;
            }
            bool readsHeadCount = false;
            ItemOutput made {expandItem(ctx, row, autoTemplate, &readsHeadCount), 0};
            if (readsHeadCount)
                made.headCount = ctx.headCount();
            write(row, made.text);
            // A row that took new texts is kept as it stands now, and so are its inputs should they
            // hold the row itself.
            const QList<Value> after = items.rowValues(row);
            if (after.constData() != own.constData())
                inputs = itemTextInputs(ctx, row);
            memo->items.keep(rowKey(after), after, std::move(inputs), std::move(made), true);
        }
    };
    if (memo)
        memo->items.begin(autoTemplate);
    generate(true);
    generate(false);
    if (memo)
        memo->items.end();
    return 0;
}

} // namespace orv::text
