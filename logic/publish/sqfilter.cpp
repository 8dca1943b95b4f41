/*
 * Builds the row filter of an interface and tests list rows against it. uf_getsqfilter reads the
 * interface's settings and turns each one that restricts something into a condition on a list
 * column. SqFilter::matches then checks a row by asking a cell reader for each condition's column,
 * and listCells makes such a reader over a table and the calculation registry. An interface column
 * and the list column it restricts can have different names, so the pairs in uf_getsqfilter link
 * the two.
 */
#include "sqfilter.h"

#include "logic/document/calc_base.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doctables.h"

namespace orv {

namespace {

using Op = SqCondition::Op;

// A whole-number condition column: 1 and 0 select, any other value (2 among them) or none means any.
std::optional<qint64> flagOf(const Table &t, int row, const QString &column)
{
    const Value v = t.value(row, column);
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = v.toDecimal(&ok).toInt64();
    if (!ok || (whole != 0 && whole != 1))
        return std::nullopt;
    return whole;
}

} // namespace

// All conditions must hold, and the first that fails ends the test. A filter without conditions
// matches every row.
bool SqFilter::matches(const CellValue &cell, int row) const
{
    for (const SqCondition &c : conditions) {
        const Value v = cell(c.column, row);
        // A null cell fails even a Differs condition, so a row without a value is never taken as
        // "not marked".
        if (v.isNull())
            return false;
        bool equal = false;
        // Integer operands compare as numbers, others as text. A cell that doesn't convert to a
        // number counts as unequal.
        if (c.operand.kind() == Value::Kind::Integer) {
            bool ok = false;
            const qint64 whole = v.toDecimal(&ok).toInt64();
            equal = ok && whole == c.operand.toInt();
        } else {
            equal = v.toString() == c.operand.toString();
        }
        // One test serves both operators: an equal cell passes Equal and fails Differs, an unequal
        // one the reverse.
        if (equal != (c.op == Op::Equal))
            return false;
    }
    return true;
}

SqFilter uf_getsqfilter(const Table &interfaces, int row)
{
    SqFilter filter;
    // Rows count from 1. A row out of range, like an unknown source below, gives the empty filter,
    // which lets every row through.
    if (row < 1 || row > interfaces.rowCount())
        return filter;
    const QString source = interfaces.text(row, col::sjy);
    const bool items = source == sqsource::kItems;
    if (!items && source != sqsource::kDays)
        return filter;
    QList<SqCondition> &out = filter.conditions;

    // The region columns have the same name in the interface and in the list, and apply to both
    // sources. A blank one sets no condition.
    for (const QString &region : {col::guo, col::sheng, col::sscs}) {
        const QString value = interfaces.text(row, region);
        if (!calc::isBlank(value))
            out.append({region, Op::Equal, Value(value)});
    }
    if (items) {
        // Each pair holds the interface's column first, then the list column it is compared with.
        const QList<std::pair<QString, QString>> texts {{col::lx, QStringLiteral("LX")},
                                                        {col::jdjb, QStringLiteral("JDJB")},
                                                        {col::xh1, QStringLiteral("XH1")},
                                                        {col::xh2, QStringLiteral("XH2")},
                                                        {col::xh3, QStringLiteral("XH3")}};
        for (const auto &[column, listColumn] : texts) {
            const QString value = interfaces.text(row, column);
            if (!calc::isBlank(value) && value != sqsource::kAny)
                out.append({listColumn, Op::Equal, Value(value)});
        }
        const QList<std::pair<QString, QString>> flags {{col::tc, col::tc},
                                                        {col::ifzf, QStringLiteral("compute_ifzflist")},
                                                        {col::ifsx, QStringLiteral("compute_IFSX")}};
        for (const auto &[column, listColumn] : flags) {
            // Tests whether a flag is present, not its value: 0 adds a condition too, and only
            // "any" is skipped.
            if (const std::optional<qint64> flag = flagOf(interfaces, row, column))
                out.append({listColumn, Op::Equal, Value(*flag)});
        }
        return filter;
    }
    const QList<std::pair<QString, QString>> marks {{col::ifzs, QStringLiteral("compute_ifzs")},
                                                    {col::ifzc, QStringLiteral("compute_IFZC")},
                                                    {col::ifwc, QStringLiteral("compute_IFWC")},
                                                    {col::ifyc, QStringLiteral("compute_IFYC")}};
    for (const auto &[column, listColumn] : marks) {
        // The day columns are compared with a mark text instead of 1 and 0, so 1 becomes Equal to
        // the mark and 0 becomes Differs from it.
        if (const std::optional<qint64> flag = flagOf(interfaces, row, column))
            out.append({listColumn, *flag == 1 ? Op::Equal : Op::Differs, Value(sqsource::kMark)});
    }
    return filter;
}

// Names the interface columns uf_getsqfilter reads for a source, not the list columns they are
// compared with. Keep the two in step when a condition is added. An unknown source gives an empty
// list.
QStringList uf_sqfiltercolumns(const QString &source)
{
    const QStringList regions {col::guo, col::sheng, col::sscs};
    if (source == sqsource::kItems)
        return regions
            + QStringList {col::lx, col::jdjb, col::xh1, col::xh2, col::xh3, col::tc, col::ifzf, col::ifsx};
    if (source == sqsource::kDays)
        return regions + QStringList {col::ifzs, col::ifzc, col::ifwc, col::ifyc};
    return {};
}

SqFilter::CellValue listCells(const Table &list, const QString &layout, const calc::DocCtx &ctx)
{
    // The reader holds references to the list and the context, so both must outlive it; the layout
    // name is copied.
    return [&list, layout, &ctx](const QString &column, int row) -> Value {
        // A stored column wins over a calculation of the same name.
        if (list.hasColumn(column))
            return list.value(row, column);
        const calc::CalcRegistry &registry = calc::CalcRegistry::instance();
        // A column known to neither gives null, so in matches its condition fails for every row.
        if (!registry.contains(layout, column))
            return Value();
        calc::EvalArgs args;
        args.view = &list;
        return Value(registry.evaluate(layout, column, ctx, row, args));
    };
}

} // namespace orv
