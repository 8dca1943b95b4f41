/*
 * Fills a table with one row per item and day, and prepares the items table and a day's order text
 * around it. rebuild() refills that table from the context's items and days, while refreshValues()
 * overwrites chosen columns in the rows already there and returns false when jdid cannot tell the
 * rows apart. Because refreshValues() neither adds, removes nor moves rows, it depends on a list
 * that rebuild() filled from the same items. Nothing is remembered between calls: all state is in
 * the tables passed in, whose rows count from 1.
 */
#include "dayitemlists.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_order.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"

#include <algorithm>

namespace orv::dayitemlists {

int removeRowsWithoutNumber(Table &items)
{
    const ColumnHandle &jdidColumn = ItemColumns::of(items).jdid;
    const RowPredicate withoutNumber = [&jdidColumn](const Record &r) {
        const Value &jdid = r.ref(jdidColumn);
        return jdid.isNull() || jdid.toInt() < 1;
    };
    int removed = 0;
    // The search goes on from the deleted row's number, not the next one, because the rows below
    // have moved up. If rows 2 and 3 both lack a number, the old row 3 is row 2 after the first
    // deletion.
    for (int row = items.find(withoutNumber); row > 0; row = items.find(withoutNumber, row)) {
        items.deleteRow(row);
        ++removed;
    }
    return removed;
}

void rebuild(const calc::DocCtx &ctx, Table &dayItems)
{
    dayItems.reset();

    // Where each column of the list comes from, looked up once.
    struct Source
    {
        int itemColumn = -1;
        int dayColumn = -1;
    };
    const int dayColumn = dayItems.columnIndex(col::rcid);
    QList<Source> sources(dayItems.columnCount());
    for (int c = 0; c < dayItems.columnCount(); ++c) {
        // Both indexes stay -1 here, so the copying loop cannot overwrite the day's id with the
        // item's own rcid.
        if (c == dayColumn)
            continue;
        const QString name = dayItems.column(c).name;
        sources[c].itemColumn = ctx.items().columnIndex(name);
        // The item has precedence, so at most one of the two indexes is set. A column that neither
        // table knows keeps -1 twice and is not written.
        if (sources[c].itemColumn < 0)
            sources[c].dayColumn = ctx.days().columnIndex(name);
    }

    for (const qint64 day : ctx.dayIds()) {
        const int dayRow = ctx.dayRow(day);
        for (const int itemRow : calc::dayRowsInOrder(ctx, day)) {
            const int row = dayItems.appendRow();
            if (dayColumn >= 0)
                dayItems.setValue(row, dayColumn, Value(day));
            for (int c = 0; c < sources.size(); ++c) {
                const Source &source = sources.at(c);
                if (source.itemColumn >= 0)
                    dayItems.setValue(row, c, ctx.items().value(itemRow, source.itemColumn));
                else if (source.dayColumn >= 0)
                    dayItems.setValue(row, c, ctx.days().value(dayRow, source.dayColumn));
            }
        }
    }
}

ColumnSet dayColumnsRead(const calc::DocCtx &ctx, const Table &dayItems)
{
    const Table &days = ctx.days();
    ColumnSet columns {days.columnIndex(col::rcid), days.columnIndex(col::xcap)};
    for (int c = 0; c < dayItems.columnCount(); ++c) {
        const QString &name = dayItems.column(c).name;
        // This test mirrors the choice of source in rebuild(); change the two together.
        if (ctx.items().columnIndex(name) < 0)
            columns.insert(days.columnIndex(name));
    }
    return columns;
}

bool refreshValues(const calc::DocCtx &ctx, Table &dayItems, const QList<int> &itemRows,
                   const QStringList &columns)
{
    const Table &items = ctx.items();
    const int itemJdid = items.columnIndex(col::jdid);
    const int listJdid = dayItems.columnIndex(col::jdid);
    if (itemJdid < 0 || listJdid < 0)
        return false;
    QHash<qint64, int> rowOfJdid;
    for (const int row : itemRows)
        rowOfJdid.insert(items.value(row, itemJdid).toInt(), row);
    // The list names its items by number: a number of two rows does not tell which row a list row is.
    for (int row = 1; row <= items.rowCount(); ++row) {
        // Row 2 and row 5 both have number 7 and only row 2 is given: the hash holds 7 -> 2, row 5
        // finds 2 and the answer is false. Two given rows with one number are caught as well,
        // since the later insert replaces the earlier. The check precedes the first write, so a
        // false result leaves the list untouched.
        const auto found = rowOfJdid.constFind(items.value(row, itemJdid).toInt());
        if (found != rowOfJdid.cend() && *found != row)
            return false;
    }
    QList<std::pair<int, int>> copied; // list column, item column
    for (const QString &name : columns) {
        const int listColumn = dayItems.columnIndex(name);
        const int itemColumn = items.columnIndex(name);
        if (listColumn >= 0 && itemColumn >= 0)
            copied.append({listColumn, itemColumn});
    }
    // Nothing to copy counts as success, so it causes no rebuild.
    if (copied.isEmpty() || rowOfJdid.isEmpty())
        return true;
    for (int row = 1; row <= dayItems.rowCount(); ++row) {
        // 0 stands for a row whose item was not given. An item on three days has three list rows,
        // and each of them is updated.
        const int itemRow = rowOfJdid.value(dayItems.value(row, listJdid).toInt(), 0);
        if (itemRow < 1)
            continue;
        for (const auto &[listColumn, itemColumn] : std::as_const(copied))
            dayItems.setValue(row, listColumn, items.value(itemRow, itemColumn));
    }
    return true;
}

void sortForDisplay(Table &items)
{
    // Each row's key is worked out once; a table already in order is left alone.
    QList<std::pair<calc::DisplayOrderKey, int>> keyed;
    keyed.reserve(items.rowCount());
    for (int row = 1; row <= items.rowCount(); ++row)
        keyed.append({calc::displayOrderKey(items.record(row)), row});
    // Only the keys are compared, so neighbours with equal keys count as in order.
    const auto byKey = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (std::is_sorted(keyed.cbegin(), keyed.cend(), byKey))
        return;
    items.reorder(calc::rowsInKeyOrder(std::move(keyed)));
}

QString xcapName(const QString &name)
{
    QString clean = name;
    // The blank also keeps the remains from joining into a new separator: "<sx<sxt>t>" becomes
    // "<sx t>".
    for (const QString &breaker : {kXcapEntrySep, kXcapFieldSep})
        clean.replace(breaker, QStringLiteral(" "));
    for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
        clean.replace(c, QLatin1Char(' '));
    return clean;
}

QString xcapText(const Table &items, const QList<int> &rows)
{
    QString text;
    int position = 0;
    const ItemColumns &c = ItemColumns::of(items);
    for (const int row : rows) {
        // The position follows the order of `rows`, not the table: rows {7, 3} are numbered 1 and
        // 2. Only the name is free text here, so only the name is cleaned of separators.
        const QStringList fields {items.value(row, c.rcid).toString(), items.value(row, c.jdid).toString(),
                                  xcapName(items.text(row, c.jdmc)), QString::number(++position)};
        text += fields.join(kXcapFieldSep) + kXcapEntrySep;
    }
    return text;
}

} // namespace orv::dayitemlists
