/*
 * Keeps a document's structure tree as stored parts and, after a change, builds again those the
 * change can reach. build() fills the parts through a TreeBuilder and records in m_readers which
 * item rows each day and item part read. follow() gathers stale keys from two sides, the parts
 * that read the written rows before and the places those rows reach now, then builds these parts,
 * compares them with the stored ones and reports the differences. A part's key is the data of its
 * first row, so keys must be unique; where that fails, follow() falls back to build().
 */
#include "documenttree.h"

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "nodecodes.h"
#include "treebuilder.h"

#include <algorithm>

namespace orv::toolbox {

namespace {

// Write sets are compared by column position, so the names must be looked up in the same table the
// writes belong to.
ColumnSet columnsOf(const Table &table, const QStringList &names)
{
    ColumnSet columns;
    for (const QString &name : names)
        columns.insert(table.columnIndex(name));
    return columns;
}

// The parts that read the header alone are built over tables without rows: their context costs nothing.
const Table &noItems()
{
    // follow() puts the address of this table into a TreeSource, so it has to outlive the call; a
    // static does.
    static const Table empty = doctables::newItems();
    return empty;
}

const Table &noDays()
{
    static const Table empty = doctables::newDays();
    return empty;
}

// The ids of the rows read, each once, in the order first read.
QList<RowId> idsOf(const Table &table, const QList<int> &rows)
{
    QList<RowId> ids;
    ids.reserve(rows.size());
    QSet<RowId> seen;
    for (const int row : rows) {
        const RowId id = table.rowId(row);
        // An id of 0 names no row and is left out, so m_readers never gets an entry that unrelated
        // parts would share. Rows read as ids 4, 0, 9, 4 give 4, 9.
        if (id != 0 && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

// The rows that share a main item or a package, each group in row order: the order in which a part
// lists sub-items and members.
using Groups = QHash<std::pair<int, qint64>, QList<RowId>>;

// The first half of the key tells the two relations apart: 0 for ssjdid, 1 for tcid. A main item 7
// and a package 7 therefore keep separate groups, and a row with both references stands in both.
Groups groupsOf(const Table &items)
{
    const int ssjdid = items.columnIndex(col::ssjdid);
    const int tcid = items.columnIndex(col::tcid);
    Groups groups;
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Record r = items.record(row);
        const RowId id = items.rowId(row);
        if (!r.ref(ssjdid).isNull())
            groups[{0, r.ref(ssjdid).toInt()}].append(id);
        if (!r.ref(tcid).isNull())
            groups[{1, r.ref(tcid).toInt()}].append(id);
    }
    return groups;
}

} // namespace

// follow() shares these eight columns out among its tests for the document node, head count,
// prices and modules. A column added here needs a place in one of those tests too, or a write to
// it rebuilds nothing.
const QStringList &DocumentTree::headerColumns()
{
    static const QStringList columns {col::bjdmc, col::renshu, col::dw,  col::FTDYF,
                                      col::zkbj,  col::zk,     col::zbj, col::scmb};
    return columns;
}

const QStringList &DocumentTree::dayColumns()
{
    static const QStringList columns {col::rcid, col::ssts, col::rcmc, col::xcap};
    return columns;
}

// follow() skips a modified item row when none of its written columns is in this list. A column
// that the builder starts to read must be added here, or the parts showing it stay as they were.
const QStringList &DocumentTree::itemColumns()
{
    static const QStringList columns {col::jdid, col::ssjdid, col::tc,   col::tcid, col::ifsx,  col::ifzf,
                                      col::lx,   col::jdmc,   col::dw,   col::xmje, col::zxfw,  col::mpjg,
                                      col::sl,   col::zxsl,   col::jsfs, col::jsff, col::jsffz, col::rcid};
    return columns;
}

// Assigning a fresh object puts each field back to its default in the header, m_keyed = true among
// them, so a new field needs no line here as long as it has a default there.
void DocumentTree::clear()
{
    *this = DocumentTree();
}

// Takes the key out of the reader set of each row the part read, and drops sets that become empty.
// It works from part.reads, so it must be given the part as it was when noteReads() recorded it.
void DocumentTree::forgetReads(const QString &key, const Part &part)
{
    for (const RowId id : part.reads) {
        const auto found = m_readers.find(id);
        if (found == m_readers.end())
            continue;
        found->remove(key);
        if (found->isEmpty())
            m_readers.erase(found);
    }
}

void DocumentTree::noteReads(const QString &key, const Part &part)
{
    for (const RowId id : part.reads)
        m_readers[id].insert(key);
}

TreeBuild DocumentTree::build(const TreeSource &source)
{
    // Starting from an empty state lets follow() call build() at any point, even with its parts
    // half updated.
    clear();
    m_built = true;
    m_headerRow = source.headerRow;
    if (!source.header || !source.days || !source.items || !source.interfaces) {
        // With a table absent the tree counts as built but stopped, and has no rows. The result of
        // -1 makes the next follow() try a whole build again.
        m_result = -1;
        return {{}, -1};
    }
    const Table &days = *source.days;
    const Table &items = *source.items;
    const TreeBuilder builder(source, false);
    QList<TreeRow> rows;
    builder.document(rows);
    builder.headCount(rows);
    // The two lookups by position rely on document() and headCount() having each appended exactly
    // one row, in this order.
    m_document = rows.at(0);
    m_headCount = rows.at(1);
    // Keeps the rows gathered so far, since rows() returns m_stopped for a build that ended with
    // -1. If day 3 fails, these are the document node, the head count and days 1 and 2.
    const auto stop = [&] {
        m_result = -1;
        m_stopped = rows;
        return TreeBuild {rows, -1};
    };
    if (days.rowCount() < 1)
        return stop();
    for (int row = 1; row <= days.rowCount(); ++row) {
        Part part;
        TreeReads reads;
        if (!builder.day(row, part.rows, &reads))
            return stop();
        rows.append(part.rows);
        part.row = days.rowId(row);
        part.reads = idsOf(items, reads.items);
        const QString key = part.rows.constFirst().data;
        // Tested before the insert below, which would replace the earlier part of the same key and
        // hide the duplicate.
        m_keyed = m_keyed && !m_days.contains(key);
        m_dayOrder.append(key);
        m_dayOfRow.insert(part.row, key);
        // Has to come before the move into m_days, which leaves part.reads without its ids.
        noteReads(key, part);
        m_days.insert(key, std::move(part));
    }
    QList<TreeRow> itemList;
    builder.itemList(itemList);
    m_itemList = itemList.constFirst();
    rows.append(m_itemList);
    QSet<qint64> jdids;
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Value &jdid = items.record(row).ref(items.columnIndex(col::jdid));
        if (!jdid.isNull()) {
            // Item rows outside the list count here as well, since sub-items and members are found
            // through the jdid of the row above them. Two rows with jdid 7 end part by part
            // updates even if just one of them is listed. Rows with a null jdid are not compared.
            m_keyed = m_keyed && !jdids.contains(jdid.toInt());
            jdids.insert(jdid.toInt());
        }
        if (!builder.isListed(row))
            continue;
        Part part;
        TreeReads reads;
        builder.item(row, part.rows, &reads);
        if (part.rows.isEmpty())
            continue;
        rows.append(part.rows);
        part.row = items.rowId(row);
        part.reads = idsOf(items, reads.items);
        const QString key = part.rows.constFirst().data;
        m_keyed = m_keyed && !m_items.contains(key);
        m_itemOrder.append(key);
        noteReads(key, part);
        m_items.insert(key, std::move(part));
    }
    builder.prices(m_prices);
    builder.modules(m_modules);
    rows.append(m_prices);
    rows.append(m_modules);
    m_seenItems = items;
    // A hash holds one part per key, so with duplicates the tree could not be put together again
    // from m_days and m_items. The finished rows are kept whole for rows() instead, while the
    // result stays 0.
    if (!m_keyed)
        m_stopped = rows;
    return {rows, 0};
}

QList<TreeRow> DocumentTree::rows() const
{
    if (m_result != 0 || !m_keyed)
        return m_stopped;
    QList<TreeRow> rows {m_document, m_headCount};
    for (const QString &key : m_dayOrder)
        rows.append(m_days.value(key).rows);
    rows.append(m_itemList);
    for (const QString &key : m_itemOrder)
        rows.append(m_items.value(key).rows);
    rows.append(m_prices);
    rows.append(m_modules);
    return rows;
}

// Lists the children of the document node in tree order, with rows for those whose data is in
// built. The item list node never carries rows, because changes below it are reported as a list of
// their own.
QList<TreeChild> DocumentTree::topChildren(const QSet<QString> &built) const
{
    const auto child = [&built](const TreeRow &top, const QList<TreeRow> &rows) {
        return TreeChild {top.data, built.contains(top.data) ? rows : QList<TreeRow>()};
    };
    QList<TreeChild> children {child(m_headCount, {m_headCount})};
    for (const QString &key : m_dayOrder)
        children.append(child(m_days.value(key).rows.constFirst(), m_days.value(key).rows));
    children.append({m_itemList.data, {}});
    children.append(child(m_prices.constFirst(), m_prices));
    children.append(child(m_modules.constFirst(), m_modules));
    return children;
}

TreeUpdate DocumentTree::follow(const TreeSource &source, const DocWrites &writes)
{
    const auto whole = [&] {
        (void)build(source);
        TreeUpdate update;
        update.whole = true;
        return update;
    };
    // Parts can be followed only from a complete, uniquely keyed build and row by row writes. A
    // replaced table gives no such trail from old rows to new ones.
    if (!m_built || m_result != 0 || !m_keyed || !source.header || !source.days || !source.items
        || !source.interfaces || writes.header.isReplaced() || writes.days.isReplaced()
        || writes.items.isReplaced() || writes.interfaces.isReplaced())
        return whole();
    const Table &header = *source.header;
    const Table &days = *source.days;
    const Table &items = *source.items;

    // --- the parts of the header: each by the columns it shows
    const bool headerMoved = source.headerRow != m_headerRow;
    m_headerRow = source.headerRow;
    const TableWrites &h = writes.header;
    const bool documentStale = headerMoved || h.reaches(columnsOf(header, {col::bjdmc}));
    const bool countStale = headerMoved || h.reaches(columnsOf(header, {col::renshu}));
    const bool pricesStale
        = headerMoved || h.reaches(columnsOf(header, {col::dw, col::FTDYF, col::zkbj, col::zk, col::zbj}));
    const bool modulesStale = headerMoved || h.reaches(columnsOf(header, {col::scmb}))
        || writes.interfaces.reaches(ColumnSet::every());

    // --- the days and items written, and the parts that read them before
    QSet<QString> stale;
    const TableWrites &d = writes.days;
    const ColumnSet dayRead = columnsOf(days, dayColumns());
    // Inserting, removing or moving days, or writing rcid, can change the keys or their order.
    // Other writes leave m_dayOrder valid, and the day parts are then found by their stored row
    // ids.
    const bool dayOrderStale = d.isRearranged() || !d.inserted().isEmpty() || !d.removed().isEmpty()
        || d.columns().intersects(columnsOf(days, {col::rcid}));
    QSet<RowId> writtenDays(d.inserted());
    for (auto it = d.modified().cbegin(); it != d.modified().cend(); ++it) {
        if (!it.value().intersects(dayRead))
            continue;
        writtenDays.insert(it.key());
        // Marks the part the row had before the change; the key it has now is added further down.
        // If rcid goes from 3 to 5, RCID3 and RCID5 both become stale, and RCID3 is then passed
        // over because the new order lacks it.
        stale.insert(m_dayOfRow.value(it.key()));
    }
    const TableWrites &i = writes.items;
    const ColumnSet itemRead = columnsOf(items, itemColumns());
    // A column on which a part's key or isListed() depends belongs in this test, because otherwise
    // the stored m_itemOrder is used unchanged.
    const bool itemOrderStale = i.isRearranged() || !i.inserted().isEmpty() || !i.removed().isEmpty()
        || i.columns().intersects(columnsOf(items, {col::jdid, col::tc, col::ssjdid, col::lx}));
    QSet<RowId> writtenItems(i.inserted());
    for (auto it = i.modified().cbegin(); it != i.modified().cend(); ++it) {
        if (!it.value().intersects(itemRead))
            continue;
        writtenItems.insert(it.key());
        // Finds the parts that showed the row before the write. An item moved from day 1 to day 2
        // reaches day 1 through this index and day 2 through the search of running days below.
        stale.unite(m_readers.value(it.key()));
    }
    for (auto it = i.removed().cbegin(); it != i.removed().cend(); ++it)
        stale.unite(m_readers.value(it.key()));
    // Sub-items and members are listed in row order: a new order of the rows of one main item or package
    // changes the parts that read them.
    if (i.isRearranged()) {
        const Groups before = groupsOf(m_seenItems);
        const Groups now = groupsOf(items);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (before.value(it.key()) == it.value())
                continue;
            // Readers of both the old and the new members are taken. Order matters in the
            // comparison above: rows 4, 9 turned into 9, 4 count as a change.
            for (const RowId id : it.value() + before.value(it.key()))
                stale.unite(m_readers.value(id));
        }
    }
    // Done before the early return below, so that the next comparison of row order starts from
    // these tables even when no part needs building.
    m_seenItems = items;

    TreeUpdate update;
    // False means that the large block using the item context is skipped, which is what allows the
    // header parts to be built over empty tables.
    const bool itemsReached = !stale.isEmpty() || !writtenDays.isEmpty() || !writtenItems.isEmpty()
        || dayOrderStale || itemOrderStale;
    if (!itemsReached && !documentStale && !countStale && !pricesStale && !modulesStale)
        return update;

    // --- the parts of the header, over no items when nothing else is built
    TreeSource headerSource = source;
    if (!itemsReached) {
        headerSource.items = &noItems();
        headerSource.days = &noDays();
    }
    const TreeBuilder builder(headerSource, false);
    QSet<QString> built; // the parts built again whose rows differ
    if (documentStale) {
        QList<TreeRow> rows;
        builder.document(rows);
        // The document node is the parent of the top list and not one of its children, so its
        // change goes into update.document and not into built.
        if (!(rows.constFirst() == m_document))
            update.document = m_document = rows.constFirst();
    }
    if (countStale) {
        QList<TreeRow> rows;
        builder.headCount(rows);
        if (!(rows.constFirst() == m_headCount)) {
            m_headCount = rows.constFirst();
            built.insert(m_headCount.data);
        }
    }
    if (pricesStale) {
        QList<TreeRow> rows;
        builder.prices(rows);
        if (rows != m_prices) {
            m_prices = rows;
            built.insert(m_prices.constFirst().data);
        }
    }
    if (modulesStale) {
        QList<TreeRow> rows;
        builder.modules(rows);
        if (rows != m_modules) {
            m_modules = rows;
            // The key comes from the new rows, as topChildren() looks for the data the part has
            // now.
            built.insert(m_modules.constFirst().data);
        }
    }

    bool dayOrderChanged = false;
    bool itemOrderChanged = false;
    if (itemsReached) {
        const calc::DocCtx &ctx = builder.context();
        const QString dayCode = nodecode::RCID;

        // What the rows written reach now: the part of the item they belong to, the days they and the
        // rows under them run on.
        const QHash<RowId, int> itemRows = items.rowNumbers(writtenItems);
        QSet<int> running; // the rows written and the rows under them
        for (auto it = itemRows.cbegin(); it != itemRows.cend(); ++it) {
            const int row = it.value();
            QList<int> family {row};
            QSet<int> seen {row};
            // The list grows while it is walked, so the loop goes down through all levels, and
            // seen keeps circular references from running forever. For a package in row 5 with
            // members in rows 6 and 8, and a sub-item of row 8 in row 9, family grows from 5 to 5,
            // 6, 8 and then 9.
            for (qsizetype k = 0; k < family.size(); ++k) {
                const qint64 jdid = calc::wholeOf(ctx.item(family.at(k)), col::jdid);
                if (jdid <= 0)
                    continue;
                QList<int> below = ctx.rowsWithSsjdid(jdid);
                if (ctx.isPkgRow(family.at(k)))
                    below += ctx.rowsWithTcid(jdid);
                for (const int child : below) {
                    if (!seen.contains(child)) {
                        seen.insert(child);
                        family.append(child);
                    }
                }
            }
            running.unite(seen);
            // The part the row stands in: its own, its main item's, its package's.
            int top = row;
            // Climbs from sub-item to main item until a row is no sub-item, then takes one step to
            // the package if that row is a member. The hop limit ends circular chains, and a row
            // that is its own main item gives 0, so no part.
            for (int hopsLeft = ctx.itemCount(); hopsLeft > 0; --hopsLeft) {
                if (ctx.isSubRow(top)) {
                    const int main = ctx.mainRowOf(top);
                    top = main == top ? 0 : main;
                    if (top > 0)
                        continue;
                } else if (ctx.isMemberRow(top)) {
                    top = ctx.packageRowOf(top);
                }
                break;
            }
            if (top > 0 && builder.isListed(top)) {
                const Record t = ctx.item(top);
                // Must spell the key just as the builder writes the first row's data: a package
                // with jdid 7 is TCID7, a plain item XMID7.
                stale.insert((calc::isPkg(t) ? nodecode::TCID : nodecode::XMID)
                             + QString::number(calc::wholeOf(t, col::jdid)));
            }
        }
        // The days those rows run on, through the context's index of each day's items: a change that
        // writes many items (a new head count) does not test each of them against every day.
        if (!running.isEmpty()) {
            for (const qint64 day : ctx.dayIds()) {
                const QList<int> onDay = ctx.rowsRunningOn(day);
                if (std::any_of(onDay.cbegin(), onDay.cend(),
                                [&running](int row) { return running.contains(row); }))
                    stale.insert(dayCode + QString::number(day));
            }
        }
        const QHash<RowId, int> dayRows = days.rowNumbers(writtenDays);
        for (auto it = dayRows.cbegin(); it != dayRows.cend(); ++it)
            stale.insert(dayCode + QString::number(calc::wholeOf(days.record(it.value()), col::rcid)));

        // The order of the days and of the item list, when the change may have changed it.
        QHash<QString, int> dayOfKey;
        if (dayOrderStale) {
            QStringList order;
            m_dayOfRow.clear();
            if (days.rowCount() < 1)
                return whole();
            for (int row = 1; row <= days.rowCount(); ++row) {
                const qint64 rcid = calc::wholeOf(days.record(row), col::rcid);
                const QString key = dayCode + QString::number(rcid);
                // Both cases would break the rule of one part per key, so the whole tree is built.
                // Returning here with m_dayOfRow partly filled does no harm, since build() clears
                // it first.
                if (rcid < 1 || dayOfKey.contains(key))
                    return whole();
                dayOfKey.insert(key, row);
                order.append(key);
                m_dayOfRow.insert(days.rowId(row), key);
            }
            dayOrderChanged = order != m_dayOrder;
            for (const QString &key : std::as_const(m_dayOrder)) {
                if (!dayOfKey.contains(key)) {
                    // The reads must be withdrawn while the part is still stored; otherwise
                    // m_readers would go on naming a key that has no part.
                    forgetReads(key, m_days.value(key));
                    m_days.remove(key);
                }
            }
            for (const QString &key : std::as_const(order)) {
                // Days new to the order have no stored part, and rows() would find nothing for
                // them unless they are built below.
                if (!m_days.contains(key))
                    stale.insert(key);
            }
            m_dayOrder = order;
        }
        QHash<QString, int> itemOfKey;
        if (itemOrderStale) {
            QStringList order;
            QSet<qint64> jdids;
            for (int row = 1; row <= items.rowCount(); ++row) {
                const Record r = items.record(row);
                const Value &jdid = r.ref(items.columnIndex(col::jdid));
                if (!jdid.isNull()) {
                    // Repeats the test build() makes over all item rows, listed or not, so that a
                    // duplicate brought in by this change also ends in a whole build.
                    if (jdids.contains(jdid.toInt()))
                        return whole();
                    jdids.insert(jdid.toInt());
                }
                if (!builder.isListed(row))
                    continue;
                const QString key = (calc::isPkg(r) ? nodecode::TCID : nodecode::XMID)
                    + QString::number(calc::wholeOf(r, col::jdid));
                if (itemOfKey.contains(key))
                    return whole();
                itemOfKey.insert(key, row);
                order.append(key);
            }
            itemOrderChanged = order != m_itemOrder;
            for (const QString &key : std::as_const(m_itemOrder)) {
                if (!itemOfKey.contains(key)) {
                    forgetReads(key, m_items.value(key));
                    m_items.remove(key);
                }
            }
            for (const QString &key : std::as_const(order)) {
                if (!m_items.contains(key))
                    stale.insert(key);
            }
            m_itemOrder = order;
        }

        // The rows of the stale parts that stand in the tree.
        QSet<RowId> partRows;
        for (const QString &key : std::as_const(stale)) {
            if (!dayOrderStale && m_days.contains(key))
                partRows.insert(m_days.value(key).row);
            if (!itemOrderStale && m_items.contains(key))
                partRows.insert(m_items.value(key).row);
        }
        const QHash<RowId, int> dayPartRows = dayOrderStale ? QHash<RowId, int>() : days.rowNumbers(partRows);
        const QHash<RowId, int> itemPartRows
            = itemOrderStale ? QHash<RowId, int>() : items.rowNumbers(partRows);
        for (const QString &key : std::as_const(stale)) {
            const bool isDay = key.startsWith(dayCode);
            Parts &parts = isDay ? m_days : m_items;
            // A part of a key no longer in the order has gone with it.
            int row = 0;
            if (isDay && dayOrderStale)
                row = dayOfKey.value(key);
            else if (isDay && m_days.contains(key))
                row = dayPartRows.value(m_days.value(key).row);
            else if (!isDay && itemOrderStale)
                row = itemOfKey.value(key);
            else if (!isDay && m_items.contains(key))
                row = itemPartRows.value(m_items.value(key).row);
            if (row < 1)
                continue;
            Part part;
            TreeReads reads;
            if (isDay) {
                if (!builder.day(row, part.rows, &reads))
                    return whole();
                part.row = days.rowId(row);
            } else {
                builder.item(row, part.rows, &reads);
                part.row = items.rowId(row);
            }
            // The row must still produce the key it was looked up by. If not, storing it would put
            // a part under the wrong key.
            if (part.rows.isEmpty() || part.rows.constFirst().data != key)
                return whole();
            part.reads = idsOf(items, reads.items);
            const auto old = parts.constFind(key);
            if (old != parts.cend()) {
                // Equal rows are not reported to the view, but the part is stored anew all the
                // same, because the item rows it read may differ.
                if (old->rows != part.rows)
                    built.insert(key);
                // Old reads go before the new ones are noted: in the other order, a row read both
                // times would lose its entry. It also has to precede the insert, which replaces
                // the part that old points to.
                forgetReads(key, *old);
            } else {
                built.insert(key);
            }
            noteReads(key, part);
            parts.insert(key, std::move(part));
        }
    }

    // --- what the view changes
    const bool topChanged = dayOrderChanged || !built.isEmpty();
    if (topChanged) {
        QList<TreeChild> children = topChildren(built);
        // built may hold nothing but item keys. With only XMID7 in it, no top child has rows and
        // the days kept their order, so the document node's list is left out and just the item
        // list is reported.
        bool any = dayOrderChanged;
        for (const TreeChild &child : std::as_const(children))
            any = any || !child.rows.isEmpty();
        if (any)
            update.lists.append({m_document.data, std::move(children)});
    }
    bool itemsChanged = itemOrderChanged;
    for (const QString &key : std::as_const(m_itemOrder))
        itemsChanged = itemsChanged || built.contains(key);
    if (itemsChanged) {
        TreeChildren list {m_itemList.data, {}};
        for (const QString &key : std::as_const(m_itemOrder))
            list.children.append({key, built.contains(key) ? m_items.value(key).rows : QList<TreeRow>()});
        update.lists.append(std::move(list));
    }
    return update;
}

} // namespace orv::toolbox
