/*
 * Composes the Chinese texts shown for items and days: sentences, meal lists, item labels, lists
 * per kind, and the tags and captions of the palettes. Each text is built from the current rows on
 * every call. Selection and self-paid marks come from isSelected and isSelfPaid, so they follow
 * the parents, except in isMarkedSelfPaidSub, which compares the stored flags of a sub-item and
 * its main item. Rows count from 1.
 */
#include "calc_texts.h"

#include "calc_money.h"
#include "calc_selection.h"
#include "doccolumns.h"
#include "doctables.h"

#include <algorithm>
#include <tuple>

namespace orv::calc {

namespace {
QString gradeSuffix(const Record &r)
{
    const QString grade = textOf(r, ItemColumns::of(r).jdjb);
    return isBlank(grade) ? QString() : QStringLiteral("（") + grade + QStringLiteral("）");
}

// Only exactly 1 counts as set, so a stored 2 gives no mark. This overload serves callers that
// choose the column by name at run time.
bool flagIsOne(const Record &r, QStringView column)
{
    return numberOf(r, column) == Decimal(1);
}

bool flagIsOne(const Record &r, const ColumnHandle &column)
{
    return numberOf(r, column) == Decimal(1);
}
} // namespace

QString autoItemText(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return QString();
    const Record r = ctx.item(row);
    QString head = name(r) + gradeSuffix(r);
    if (isSelfPaid(ctx, row))
        head += QStringLiteral("（自费）");

    const ItemColumns &c = ItemColumns::of(r);
    QStringList parts;
    QStringList models;
    for (const ColumnHandle *column : {&c.xh1, &c.xh2, &c.xh3}) {
        const QString model = textOf(r, *column);
        if (!isBlank(model))
            models.append(model);
    }
    if (!models.isEmpty())
        parts.append(models.join(QStringLiteral("、")));
    const Decimal visit = numberOf(r, c.ylsj);
    if (visit.sign() > 0)
        parts.append(QStringLiteral("游览约") + plain(visit) + textOf(r, c.sjdw));
    const QString subItems = textOf(r, c.fjxm);
    // A sub-item never lists sub-items of its own here, even when its fjxm holds text.
    if (!isSub(r) && !isBlank(subItems))
        parts.append(QStringLiteral("含") + subItems);

    QString text = head;
    if (!parts.isEmpty())
        text += QStringLiteral("：") + parts.join(QStringLiteral("，"));
    // The full stop is added only to a text that has content, so a row without name, grade, mark
    // and parts yields "" and not a lone "。".
    return text.isEmpty() ? QString() : text + QStringLiteral("。");
}

QString dayMealText(const Record &day)
{
    const DayColumns &d = DayColumns::of(day);
    QStringList meals;
    if (flagIsOne(day, d.zc))
        meals.append(kind::kBreakfast);
    if (flagIsOne(day, d.wc))
        meals.append(kind::kLunch);
    if (flagIsOne(day, d.yc))
        meals.append(kind::kDinner);
    return meals.isEmpty() ? QStringLiteral("自理") : meals.join(QStringLiteral("、"));
}

QString dayMealText(const DocCtx &ctx, int dayRow)
{
    // An absent day gives "", which stays distinct from "自理" for a day that exists without meals.
    if (dayRow < 1 || dayRow > ctx.days().rowCount())
        return QString();
    return dayMealText(ctx.days().record(dayRow));
}

QString dayFlagMark(const Record &day, QStringView flagColumn)
{
    return flagIsOne(day, flagColumn) ? QStringLiteral("√") : QString();
}

int arrangedItemCount(const DocCtx &ctx, qint64 day, const QString &kind)
{
    int count = 0;
    const ColumnHandle &lx = ItemColumns::of(ctx.items()).lx;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        // isSelected comes last because it may walk up the parents; the cheaper tests rule out
        // most rows first.
        if (!isPkg(r) && textOf(r, lx) == kind && runsOn(r, day) && isSelected(ctx, row))
            ++count;
    }
    return count;
}

QString standardListName(const Record &r)
{
    const QString range = textOf(r, ItemColumns::of(r).zxfw);
    const bool hasRange = !isBlank(range) && range != kUnsetRangeText;
    return (hasRange ? QStringLiteral("：") : QString()) + name(r) + gradeSuffix(r);
}

QString kindList(const DocCtx &ctx, const QString &kind)
{
    QList<int> rows;
    const ItemColumns &c = ItemColumns::of(ctx.items());
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        if (!isPkg(r) && textOf(r, c.lx) == kind && isSelected(ctx, row))
            rows.append(row);
    }
    // Ordered by rcid first, then jdid: keys (1, 9), (2, 3), (2, 5) stay in that order although 9
    // is the largest jdid.
    std::stable_sort(rows.begin(), rows.end(), [&ctx, &c](int a, int b) {
        const Record ra = ctx.item(a);
        const Record rb = ctx.item(b);
        return std::tuple(wholeOf(ra, c.rcid), wholeOf(ra, c.jdid))
            < std::tuple(wholeOf(rb, c.rcid), wholeOf(rb, c.jdid));
    });
    QStringList entries;
    for (const int row : rows) {
        const Record r = ctx.item(row);
        const QString range = textOf(r, c.zxfw);
        // standardListName supplies only the colon, so the range goes in front here. For "未指定"
        // both drop out together; otherwise an entry would start with a stray colon or unset text.
        entries.append((range == kUnsetRangeText ? QString() : range) + standardListName(r));
    }
    return entries.join(QStringLiteral("；"));
}

QString itemLabel(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return QString();
    return name(ctx.item(row)) + (isSelfPaid(ctx, row) ? QStringLiteral("（自费）") : QString());
}

bool isMarkedSelfPaidSub(const DocCtx &ctx, int row)
{
    const int main = mainOf(ctx, row);
    if (main == 0)
        return false;
    const ColumnHandle &ifzf = ItemColumns::of(ctx.items()).ifzf;
    const Value mainFlag = ctx.item(main).value(ifzf);
    const Value ownFlag = ctx.item(row).value(ifzf);
    // Null is kept apart from 0: main 0 with own 1 is marked, but a null on either side is not,
    // and neither is a sub-item whose main item is itself at 1.
    return !mainFlag.isNull() && mainFlag.toDecimal() < Decimal(1) && !ownFlag.isNull()
        && ownFlag.toDecimal().sign() > 0;
}

QString subItemLabel(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return QString();
    const Record r = ctx.item(row);
    const Decimal cost = costAmount(ctx, row);
    if (cost.sign() <= 0)
        return name(r);
    const int main = mainOf(ctx, row);
    // The unit belongs to the main item; without one the cost stands alone, as in "(120)".
    const QString unit = main > 0 ? textOf(ctx.item(main), ItemColumns::of(ctx.items()).dw) : QString();
    const QString mark = isMarkedSelfPaidSub(ctx, row) ? QStringLiteral("自费") : QString();
    return name(r) + QLatin1Char('(') + mark + plain(cost) + unit + QLatin1Char(')');
}

QString paletteCaption(PaletteCell cell)
{
    switch (cell) {
    case PaletteCell::Name:
        return QStringLiteral("名称");
    case PaletteCell::Detail:
        return QStringLiteral("详情");
    case PaletteCell::Cost:
        return QStringLiteral("费用");
    }
    // Reached only for a value outside the enumeration; a new cell kind needs its own case or its
    // caption is empty.
    return QString();
}

QString paletteTagPrefix()
{
    return QStringLiteral("<orv:项目ID");
}

QString paletteTag(qint64 jdid, PaletteCell cell)
{
    // No separator stands between id and caption: id 12 with Cost gives "<orv:项目ID12费用>".
    return paletteTagPrefix() + plain(jdid) + paletteCaption(cell) + QLatin1Char('>');
}

QString paletteTag(const Record &r, PaletteCell cell)
{
    return paletteTag(wholeOf(r, ItemColumns::of(r).jdid), cell);
}

} // namespace orv::calc
