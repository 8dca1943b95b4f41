/*
 * Brings the field rows of a document's built-in lists into line with the dictionary. Each
 * built-in top-level row is paired with its dictionary entry, then that entry's fields are walked:
 * one the list already holds takes over xz, and a missing one is appended under new numbers.
 */
#include "builtinfields.h"

#include "bookmarkname.h"

#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

bool isTopLevel(const Record &r)
{
    // Null, 0 and negative parents all mark a top-level row; a positive one marks a field row.
    return r.value(col::sssqid).isNull() || r.integer(col::sssqid) <= 0;
}

bool isBuiltIn(const Record &r)
{
    return isTopLevel(r) && r.integer(col::xt) == 1 && !r.value(col::sqid).isNull();
}

qint64 largest(const Table &t, const QString &column)
{
    // Starting at 0 makes the first number in an empty table 1.
    qint64 most = 0;
    for (int row = 1; row <= t.rowCount(); ++row)
        most = std::max(most, t.integer(row, column));
    return most;
}

} // namespace

int followDictionaryFields(Table &interfaces, const Table &dictionary)
{
    int changed = 0;
    // The interfaces as the document holds them before any row is added.
    const int count = interfaces.rowCount();
    // Rows appended below lie beyond count; they are field rows and need no visit.
    for (int row = 1; row <= count; ++row) {
        const Record own = interfaces.record(row);
        if (!isBuiltIn(own))
            continue;
        const qint64 sqid = own.integer(col::sqid);
        const int entry = dictionary.find([&](const Record &r) {
            return isBuiltIn(r) && r.integer(col::sqid) == sqid && r.text(col::sjy) == own.text(col::sjy);
        });
        if (entry < 1)
            continue;
        for (int field = 1; field <= dictionary.rowCount(); ++field) {
            const Record shipped = dictionary.record(field);
            if (isTopLevel(shipped) || shipped.integer(col::sssqid) != sqid)
                continue;
            const QString name = shipped.text(col::sqmc);
            const auto sameName
                = [&name](const Record &r) { return sameBookmarkName(r.text(col::sqmc), name); };
            // Only this list's own fields count as held. The same name elsewhere in the table
            // leads to the name test below, which keeps the field out.
            const int held = interfaces.find([&](const Record &r) {
                return !isTopLevel(r) && r.integer(col::sssqid) == sqid && sameName(r);
            });
            if (held > 0) {
                changed += interfaces.setValueIfChanged(held, col::xz, shipped.value(col::xz)) ? 1 : 0;
                continue;
            }
            // A field whose bookmark name is taken, or that the document's bounds leave no room for,
            // stays out: the document must open, save and publish as before.
            const qint64 nextSqid = largest(interfaces, col::sqid) + 1;
            // Worked out anew for each field, because every appended row raises the maximum: after
            // 57 come 58 and then 59.
            const qint64 nextId = largest(interfaces, col::id) + 1;
            if (interfaces.find(sameName) > 0 || interfaces.rowCount() >= doclimits::kMaxInterfaces
                || std::max(nextSqid, nextId) > std::numeric_limits<qint32>::max())
                continue;
            if (dictionary.copyRows(field, field, Buffer::Primary, interfaces, 0) != 1)
                continue;
            const int added = interfaces.rowCount();
            // The copy arrives with the dictionary's sqid and id, which may already be in use
            // here, so both are replaced.
            interfaces.setValue(added, col::sqid, nextSqid);
            interfaces.setValue(added, col::id, nextId);
            interfaces.setValue(added, col::sssqid, sqid);
            (void)interfaces.setRowStatus(added, RowStatus::NewModified);
            ++changed;
        }
    }
    return changed;
}

} // namespace orv
