#include "structuretree.h"

#include "logic/document/calc_base.h"
#include "logic/settings/templatefiles.h"
#include "treebuilder.h"

namespace orv::toolbox {

namespace {

TreeBuild build(const TreeSource &source, bool reference)
{
    if (!source.header || !source.days || !source.items || !source.interfaces)
        return {{}, -1};
    return TreeBuilder(source, reference).run();
}

} // namespace

TreeBuild documentTree(const TreeSource &source)
{
    return build(source, false);
}

TreeBuild referenceTree(const TreeSource &source)
{
    return build(source, true);
}

QStringList templateFilesOf(const QString &folder)
{
    return templatefiles::listTemplates(folder);
}

QString amountText(const Decimal &amount)
{
    QString digits = amount.rounded(0).toString();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString discountText(const Value &zk, const Decimal &discountAmount, const QString &unit)
{
    QString text;
    if (!zk.isNull()) {
        const Decimal rate = zk.toDecimal();
        if (rate.sign() > 0 && rate < Decimal(1))
            text = rate.rounded(2).toString(2).right(2) + QStringLiteral("折 ");
    }
    if (discountAmount.sign() > 0)
        text += discountAmount.rounded(0).toString() + unit;
    return calc::isBlank(text) ? QStringLiteral("无") : text;
}

} // namespace orv::toolbox
