#pragma once

// Small documents for the text tests: rows from compact descriptions, a settings store with the
// automatic templates, and readable output of texts.

#include "app/orvanta.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "runtime/table.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace texttest {

using namespace orv;

struct Cell
{
    QString column;
    Value value;
};
using Row = QList<Cell>;

inline int addRow(Table &table, const Row &row)
{
    const int r = table.appendRow();
    for (const Cell &cell : row)
        EXPECT_TRUE(table.setValue(r, cell.column, cell.value)) << qPrintable(cell.column);
    return r;
}

inline Value number(const char *text)
{
    return Value(Decimal::fromString(QString::fromLatin1(text)).value());
}

// A selected plain item running on the given days ("<1>,<2>").
inline Row item(qint64 jdid, const QString &name, const QString &days = {}, const Row &more = {})
{
    Row row {{col::jdid, jdid}, {col::ssjdid, 0},  {col::tc, 0},      {col::ifsx, 1},
             {col::ifzf, 0},    {col::jdmc, name}, {col::jsff, days}, {col::rcid, 0}};
    return row + more;
}

// A cell as a test reads it: its text, or "(null)" for a missing value.
inline QString stored(const Value &value)
{
    return value.isNull() ? QStringLiteral("(null)") : value.toString();
}

// The settings store of the program with these automatic templates (id → value; a null value is kept).
inline void useSettings(const QList<QPair<QString, Value>> &settings)
{
    Table config = refdata::newConfig();
    for (const auto &[id, value] : settings)
        addRow(config, {{refcol::CONFIGID, id}, {refcol::configvalues, value}});
    globals().ds_config = std::make_shared<Table>(config);
}

struct Doc
{
    Table items = doctables::newItems();
    Table days = doctables::newDays();
    Table header = doctables::newHeader();

    Doc() { header.appendRow(); }
    int item(const Row &row) { return addRow(items, row); }
    int day(qint64 id, const Row &more = {})
    {
        Row row {{col::rcid, id}, {col::ssts, int(days.rowCount() + 1)}};
        return addRow(days, row + more);
    }
};

} // namespace texttest
