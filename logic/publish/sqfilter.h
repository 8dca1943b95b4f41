#pragma once

#include "logic/document/doccontext.h"
#include "runtime/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

// The list data sources of a list interface.
namespace sqsource {
inline const QString kDays = QStringLiteral("行程列表");
inline const QString kItems = QStringLiteral("项目列表");
// The type of a data source with fields and filter conditions.
inline const QString kDataSet = QStringLiteral("数据集");
// The item-kind, grade and model conditions' word for "any".
inline const QString kAny = QStringLiteral("不限");
// The mark of a day with lodging or a meal.
inline const QString kMark = QStringLiteral("√");
} // namespace sqsource

// One condition of a list interface's row filter: a list column compared with an operand. The
// operand is a typed value (a text or a whole number), never expression text, so that an apostrophe,
// "%" or "_" in it is an ordinary character.
struct SqCondition
{
    enum class Op { Equal, Differs };

    QString column; // the list column, stored or computed (matched without regard to case)
    Op op = Op::Equal;
    Value operand; // text, or the whole number 1 or 0

    friend bool operator==(const SqCondition &, const SqCondition &) = default;
};

// The row filter of a list interface: every condition must hold. No condition selects every row.
struct SqFilter
{
    // The value of a list column in a row (stored or computed); null when the row has none.
    using CellValue = std::function<Value(const QString &column, int row)>;

    QList<SqCondition> conditions;

    bool isEmpty() const { return conditions.isEmpty(); }
    // True when the row passes every condition. A text operand compares the cell's whole text, spaces
    // included; a number operand compares the cell's whole number. A null cell passes no condition.
    bool matches(const CellValue &cell, int row) const;
};

// The row filter of the list interface in row `row` of the interface table (uf_getsqfilter): the
// region conditions, then the item conditions for "项目列表" or the day conditions for "行程列表", each
// only when its column does not mean any. Empty for a row below 1 or past the end, and for an
// interface that is no list. Reads the table only.
SqFilter uf_getsqfilter(const Table &interfaces, int row);

// The interface's condition columns that the filter of a list of `source` reads, in the order
// uf_getsqfilter takes them: the regions, then the item conditions for "项目列表" or the day conditions
// for "行程列表". Empty for any other source.
QStringList uf_sqfiltercolumns(const QString &source);

// A reader of the list's cells for SqFilter::matches: the list's own column when it has one, else the
// computed value of that name of the layout `layout` (calc::CalcRegistry: the sheet's day list
// calc::viewlayout::kDayList, or the items table layout::kItems), evaluated with `ctx`; null for a
// name that is neither. The list and the context must outlive the reader.
SqFilter::CellValue listCells(const Table &list, const QString &layout, const calc::DocCtx &ctx);

} // namespace orv
