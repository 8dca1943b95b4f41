/*
 * Works out which item rows and which days a set of writes may affect, so that what hangs on the
 * others can stay as it is. Written rows and the links of removed rows seed a search along main
 * item and package links, and daysReached turns the rows found into days. Where the current tables
 * cannot tell what a write touched, the answer is every row. The tables and the context passed in
 * must already hold the state after the writes.
 */
#include "changereach.h"

#include "calc_base.h"
#include "doccontext.h"
#include "doctables.h"

#include "runtime/table.h"

#include <algorithm>

namespace orv {

namespace {

// The item numbers a row links by: its own, its main item's and its package's (0 and below link none).
struct Links
{
    qint64 own = 0;
    qint64 main = 0;
    qint64 package = 0;
};

struct LinkColumns
{
    int jdid = -1;
    int ssjdid = -1;
    int tcid = -1;

    explicit LinkColumns(const Table &items)
        : jdid(items.columnIndex(col::jdid)), ssjdid(items.columnIndex(col::ssjdid)),
          tcid(items.columnIndex(col::tcid))
    { }
    ColumnSet set() const { return {jdid, ssjdid, tcid}; }

    // An index below 0 or past the end of the values reads as 0, which links nothing, so a table
    // lacking one of these columns has no links of that kind.
    static qint64 id(const QList<Value> &values, int column)
    {
        return column >= 0 && column < values.size() ? values.at(column).toInt() : 0;
    }
    Links of(const QList<Value> &values) const
    {
        return {id(values, jdid), id(values, ssjdid), id(values, tcid)};
    }
};

void addLinks(QSet<qint64> &ids, const Links &links)
{
    for (const qint64 id : {links.own, links.main, links.package}) {
        if (id > 0)
            ids.insert(id);
    }
}

// The rows `reached` with every row linked to them or to an item number of `ids`, however many links
// away.
RowReach linkedRows(const Table &items, QSet<int> reached, QSet<qint64> ids)
{
    const LinkColumns columns(items);
    // Every row's links, read once; the reach grows link by link until no row joins it.
    const int count = items.rowCount();
    QList<Links> links(count);
    for (int row = 1; row <= count; ++row)
        links[row - 1] = columns.of(items.rowValues(row));
    // Rows count from 1 and the list from 0; a seed row must lie in 1..rowCount, as nothing here
    // checks it.
    for (const int row : std::as_const(reached))
        addLinks(ids, links.at(row - 1));
    // Say row 1 is package 5, row 2 is item 7 in package 5, and row 3 is item 9 under main item 7.
    // Starting from row 3 the ids are 9 and 7; the first pass adds row 2 and with it id 5, the
    // second adds row 1 and no new id, which ends the loop.
    for (bool grown = true; grown;) {
        grown = false;
        for (int row = 1; row <= count; ++row) {
            if (reached.contains(row))
                continue;
            const Links &l = links.at(row - 1);
            if ((l.own > 0 && ids.contains(l.own)) || (l.main > 0 && ids.contains(l.main))
                || (l.package > 0 && ids.contains(l.package))) {
                reached.insert(row);
                const qsizetype before = ids.size();
                addLinks(ids, l);
                // A row that joins without bringing a new id cannot let another row in, so only a
                // larger id set calls for another pass.
                grown = grown || ids.size() != before;
            }
        }
    }
    return RowReach::some(std::move(reached));
}

} // namespace

RowReach itemFamilies(const Table &items, const TableWrites &writes)
{
    const LinkColumns columns(items);
    if (writes.isReplaced() || writes.isRearranged() || writes.columns().intersects(columns.set()))
        return RowReach::all();
    if (writes.inserted().isEmpty() && writes.modified().isEmpty() && writes.removed().isEmpty())
        return RowReach::some({});

    QSet<RowId> written = writes.inserted();
    for (auto it = writes.modified().cbegin(); it != writes.modified().cend(); ++it)
        written.insert(it.key());
    const QHash<RowId, int> rows = items.rowNumbers(written);
    QSet<int> reached;
    for (const int row : rows)
        reached.insert(row);
    // Removed rows have no row number any more, so their old values seed the search instead: after
    // main item 7 is deleted, a sub-item with ssjdid 7 is still reached.
    QSet<qint64> ids;
    for (const QList<Value> &values : writes.removed())
        addLinks(ids, columns.of(values));
    return linkedRows(items, std::move(reached), std::move(ids));
}

RowReach itemFamiliesOf(const Table &items, QSet<int> rows)
{
    if (rows.isEmpty())
        return RowReach::some({});
    return linkedRows(items, std::move(rows), {});
}

RowReach daysReached(const calc::DocCtx &ctx, const DocWrites &written)
{
    const Table &days = ctx.days();
    const Table &items = ctx.items();
    const int dayIdColumn = days.columnIndex(col::rcid);
    const TableWrites &dayWrites = written.days;
    if (dayWrites.isReplaced() || dayWrites.isRearranged() || !dayWrites.inserted().isEmpty()
        || !dayWrites.removed().isEmpty() || dayWrites.columns().contains(dayIdColumn))
        return RowReach::all();
    // What puts an item on its days (calc::runList, calc::runsOn).
    const TableWrites &itemWrites = written.items;
    ColumnSet runColumns;
    for (const QString &column : {col::jsff, col::jsffz, col::jsfs, col::ssjdid, col::tc})
        runColumns.insert(items.columnIndex(column));
    // Inserted items do not force every day: they belong to the family below, and the context
    // already knows the days they run on.
    if (itemWrites.isReplaced() || itemWrites.isRearranged() || !itemWrites.removed().isEmpty()
        || itemWrites.columns().intersects(runColumns))
        return RowReach::all();
    const RowReach family = itemFamilies(items, itemWrites);
    if (family.isAll())
        return family;

    QSet<qint64> dayIds;
    QSet<RowId> writtenDays;
    for (auto it = dayWrites.modified().cbegin(); it != dayWrites.modified().cend(); ++it)
        writtenDays.insert(it.key());
    // Collected by id, not by row, so that written days and days of reached items meet in one set
    // and rows sharing an id are reached together.
    for (const int row : days.rowNumbers(writtenDays))
        dayIds.insert(days.value(row, dayIdColumn).toInt());
    // The days the reached items run on, through the context's index of each day's items: a change that
    // reaches many items (a new head count) does not test each of them against every day.
    for (const qint64 day : ctx.dayIds()) {
        const QList<int> running = ctx.rowsRunningOn(day);
        if (std::any_of(running.cbegin(), running.cend(),
                        [&family](int row) { return family.contains(row); }))
            dayIds.insert(day);
    }
    QSet<int> reached;
    for (int row = 1; row <= days.rowCount(); ++row) {
        if (dayIds.contains(days.value(row, dayIdColumn).toInt()))
            reached.insert(row);
    }
    return RowReach::some(std::move(reached));
}

ColumnSet columnsBeside(const Table &table, const QStringList &left)
{
    ColumnSet columns;
    // Columns count from 0, unlike rows; a name in `left` that the table lacks has no effect.
    for (int c = 0; c < table.columnCount(); ++c) {
        if (!left.contains(table.column(c).name, Qt::CaseInsensitive))
            columns.insert(c);
    }
    return columns;
}

} // namespace orv
