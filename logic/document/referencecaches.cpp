/*
 * Holds the rows of referenced documents in four tables and answers each query by scanning them
 * with a predicate. The header table is matched on id and the other three on drmbid, so one
 * reference id selects a document's rows in all four. Copying out goes through copyMatching() and
 * removal through dropMatching(), both built on the same key test. Row numbers start at 1, which
 * leaves 0 free to mean not found.
 */
#include "referencecaches.h"

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/document/documentbundle.h"

#include <memory>

namespace orv {

namespace {

// A whole-number key of a row; a null cell never matches a key.
bool keyIs(const Record &r, QStringView column, qint64 key)
{
    const Value &v = r.ref(column);
    return !v.isNull() && calc::wholeOf(r, column) == key;
}

// Drops the primary rows that match, last first, so that row numbers ahead stay valid.
int dropMatching(Table &cache, const RowPredicate &matches)
{
    int dropped = 0;
    // With rows 2 and 3 of 4 matching, row 3 goes first and row 2 keeps its number. Counting
    // upwards, dropping row 2 would move row 3 into its place and the loop would step past it.
    for (int row = cache.rowCount(); row >= 1; --row) {
        if (matches(cache.record(row)) && cache.discardRows(row, row))
            ++dropped;
    }
    return dropped;
}

void copyMatching(const Table &cache, const RowPredicate &matches, Table &target)
{
    for (int row = 1; row <= cache.rowCount(); ++row) {
        if (matches(cache.record(row)))
            (void)cache.copyRows(row, row, Buffer::Primary, target, 0);
    }
}

} // namespace

// No method replaces these tables later; clear() empties them in place, so a SharedTable handed
// out earlier keeps showing the current rows.
ReferenceCaches::ReferenceCaches()
    : m_header(std::make_shared<Table>(doctables::newHeader())),
      m_days(std::make_shared<Table>(doctables::newDays())),
      m_items(std::make_shared<Table>(doctables::newItems())),
      m_interfaces(std::make_shared<Table>(doctables::newInterfaces()))
{ }

QList<ReferenceEntry> ReferenceCaches::references() const
{
    QList<ReferenceEntry> out;
    for (int row = 1; row <= m_header->rowCount(); ++row) {
        const Record r = m_header->record(row);
        const qint64 id = calc::wholeOf(r, col::id);
        if (id > 0)
            out.append({id, r.text(col::bjdmc)});
    }
    return out;
}

int ReferenceCaches::headerRow(qint64 id) const
{
    return m_header->find([id](const Record &r) { return keyIs(r, col::id, id); });
}

int ReferenceCaches::headerRowNamed(const QString &name) const
{
    return m_header->find([&name](const Record &r) {
        // QString treats null and empty as equal, so without the null test a search for an empty
        // name could match a row that has no name.
        const Value &v = r.ref(col::bjdmc);
        return !v.isNull() && v.toString() == name;
    });
}

QString ReferenceCaches::nameOf(qint64 id) const
{
    const int row = headerRow(id);
    if (row < 1)
        return QString();
    const QString name = m_header->text(row, col::bjdmc);
    // A null string is reserved for an unknown id, so a header row whose name is null gives an
    // empty, non-null one.
    return name.isNull() ? QStringLiteral("") : name;
}

DocumentBundle ReferenceCaches::rowsOf(qint64 id) const
{
    DocumentBundle out;
    out.header = std::make_shared<Table>(m_header->emptyCopy());
    out.days = std::make_shared<Table>(m_days->emptyCopy());
    out.items = std::make_shared<Table>(m_items->emptyCopy());
    out.interfaces = std::make_shared<Table>(m_interfaces->emptyCopy());
    // Not usable for the header, where id itself is the reference id; in the other three tables id
    // only numbers the row.
    const auto ofReference = [id](const Record &r) { return keyIs(r, col::drmbid, id); };
    copyMatching(
        *m_header, [id](const Record &r) { return keyIs(r, col::id, id); }, *out.header);
    copyMatching(*m_days, ofReference, *out.days);
    copyMatching(*m_items, ofReference, *out.items);
    copyMatching(*m_interfaces, ofReference, *out.interfaces);
    return out;
}

int ReferenceCaches::rowOf(const Table &cache, qint64 ref, qint64 id)
{
    // Both keys must match, so a row id that belongs to another reference gives 0.
    return cache.find(
        [ref, id](const Record &r) { return keyIs(r, col::drmbid, ref) && keyIs(r, col::id, id); });
}

int ReferenceCaches::drop(qint64 id)
{
    const auto ofReference = [id](const Record &r) { return keyIs(r, col::drmbid, id); };
    // One header row, 3 days, 10 items and 2 interfaces give 16; an unknown id gives 0.
    return dropMatching(*m_header, [id](const Record &r) { return keyIs(r, col::id, id); })
        + dropMatching(*m_days, ofReference) + dropMatching(*m_items, ofReference)
        + dropMatching(*m_interfaces, ofReference);
}

void ReferenceCaches::clear()
{
    for (const SharedTable &cache : all())
        cache->reset();
}

} // namespace orv
