/*
 * Turns rows of the reference item cache into rows that fit the open document. A caller picks an
 * item with itemWithSubItems, builds a Numbering from the document's items and the cache, and
 * hands both to renumber, which rewrites the picked rows in place and leaves the cache as it was.
 * Nothing is added to the document here: a caller that appends the rows has to report them through
 * appended before the next copy, or holds and subItemsOf will not know them.
 */
#include "itemcopy.h"

#include "referencepictures.h"

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"

namespace orv::itemcopy {

bool keyIs(const Record &r, QStringView column, qint64 key)
{
    // The null test keeps a null cell from being compared as a number, where it could pass for a
    // real key 0.
    return !r.ref(column).isNull() && calc::wholeOf(r, column) == key;
}

RowPredicate pairIs(qint64 ref, qint64 id)
{
    return [ref, id](const Record &r) { return keyIs(r, col::drmbid, ref) && keyIs(r, col::id, id); };
}

qint64 largest(const Table &table, QStringView column)
{
    qint64 most = 0;
    for (int row = 1; row <= table.rowCount(); ++row)
        most = qMax(most, calc::wholeOf(table.record(row), column));
    return most;
}

Table rowsWhere(const Table &cache, const RowPredicate &matches)
{
    Table out = cache.emptyCopy();
    for (int row = 1; row <= cache.rowCount(); ++row) {
        if (matches(cache.record(row)))
            (void)cache.copyRows(row, row, Buffer::Primary, out, 0);
    }
    return out;
}

Table itemWithSubItems(const Table &cache, qint64 orvid, qint64 mainJdid)
{
    return rowsWhere(cache, [orvid, mainJdid](const Record &r) {
        return keyIs(r, col::drmbid, orvid)
            && (keyIs(r, col::jdid, mainJdid) || keyIs(r, col::ssjdid, mainJdid));
    });
}

// The indexes hold row numbers and the cache is kept by reference, so it has to outlive this
// object and must not lose or reorder rows meanwhile.
ReferenceItems::ReferenceItems(const Table &cache, qint64 orvid) : m_cache(cache)
{
    for (int row = 1; row <= cache.rowCount(); ++row) {
        const Record r = cache.record(row);
        if (!keyIs(r, col::drmbid, orvid))
            continue;
        if (!r.ref(col::id).isNull())
            m_byId.insert(calc::wholeOf(r, col::id), row);
        const bool hasJdid = !r.ref(col::jdid).isNull();
        const qint64 jdid = calc::wholeOf(r, col::jdid);
        if (hasJdid)
            m_byItem[jdid].append(row);
        // A sub-item is filed under its own number and its main item's: jdid 6 with ssjdid 5 goes
        // into lists 6 and 5. A row whose two numbers are equal is in that list already and would
        // be copied twice without this test.
        if (!r.ref(col::ssjdid).isNull() && !(hasJdid && calc::wholeOf(r, col::ssjdid) == jdid))
            m_byItem[calc::wholeOf(r, col::ssjdid)].append(row);
        if (keyIs(r, col::tc, 1) && !calc::isSub(r) && !r.ref(col::tcid).isNull())
            m_members[calc::wholeOf(r, col::tcid)].append(row);
    }
}

Table ReferenceItems::itemWithSubItems(qint64 mainJdid) const
{
    Table out = m_cache.emptyCopy();
    for (const int row : m_byItem.value(mainJdid))
        (void)m_cache.copyRows(row, row, Buffer::Primary, out, 0);
    return out;
}

Numbering::Numbering(const Table &items, const Table &cache)
{
    m_nextJdid = largest(items, col::jdid) + 1;
    m_nextSx = largest(items, col::sx) + 1;
    // With ids up to 40 in the items and 55 in the cache, the first renewed id is 56; 41 could
    // belong to a cache row taken later. Two empty tables give 1.
    m_nextId = qMax(largest(items, col::id), largest(cache, col::id)) + 1;
    appended(items, 1, items.rowCount());
}

void Numbering::appended(const Table &items, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const Record r = items.record(row);
        // The maximum keeps a counter from falling back when the appended rows carry smaller
        // numbers than those already handed out.
        m_nextJdid = qMax(m_nextJdid, calc::wholeOf(r, col::jdid) + 1);
        m_nextSx = qMax(m_nextSx, calc::wholeOf(r, col::sx) + 1);
        m_nextId = qMax(m_nextId, calc::wholeOf(r, col::id) + 1);
        if (!r.ref(col::drmbid).isNull() && !r.ref(col::id).isNull())
            m_rows.insert({calc::wholeOf(r, col::drmbid), calc::wholeOf(r, col::id)}, row);
        if (calc::isSub(r))
            m_subs[calc::wholeOf(r, col::ssjdid)].append(row);
    }
}

void renumber(Table &work, Numbering &numbers, qint64 orvid, ReferencePictures &pictures,
              const QString &source, const std::function<void(Table &work, int row)> &onMain)
{
    qint64 oldMain = 0;
    qint64 newMain = 0;
    bool hasMain = false;
    for (int row = 1; row <= work.rowCount(); ++row) {
        const Record r = work.record(row);
        const qint64 id = calc::wholeOf(r, col::id);
        const bool main = !calc::isSub(r);
        const QString picture = r.text(col::jdtp);
        const qint64 newId = numbers.holds(orvid, id) ? numbers.renewedId() : id;
        const qint64 jdid = numbers.nextJdid();
        if (main) {
            hasMain = true;
            // Read before jdid is overwritten below, because the second loop recognises the
            // sub-items by the old number.
            oldMain = calc::wholeOf(r, col::jdid);
            newMain = jdid;
        }

        work.setValue(row, col::id, Value(newId));
        work.setValue(row, col::jdid, Value(jdid));
        work.setValue(row, col::sx, Value(numbers.nextSx()));
        work.setValue(row, col::jsff, Value(QString()));
        work.setValue(row, col::jsffz, Value(QString()));
        work.setValue(row, col::tcid, Value(0));
        work.setValue(row, col::tc, Value(0));
        // Runs after the day and package fields are cleared, so that the day list it writes stays.
        if (main && onMain)
            onMain(work, row);
        if (!calc::isBlank(picture))
            work.setValue(row, col::jdtp, Value(pictures.copyIn(source, picture)));
    }
    // The sub-items follow their main item's new number.
    if (!hasMain)
        return;
    // A second pass is needed because a sub-item may stand before its main item, whose new number
    // is not known then. If main item 12 becomes 30, a sub-item with ssjdid 12 gets ssjdid 30.
    for (int row = 1; row <= work.rowCount(); ++row) {
        const Record r = work.record(row);
        if (calc::isSub(r) && calc::wholeOf(r, col::ssjdid) == oldMain)
            work.setValue(row, col::ssjdid, Value(newMain));
    }
}

} // namespace orv::itemcopy
