#include "itemcopy.h"

#include "referencepictures.h"

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"

namespace orv::itemcopy {

bool keyIs(const Record &r, QStringView column, qint64 key)
{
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

void renumber(Table &work, const Table &items, const Table &cache, qint64 orvid, ReferencePictures &pictures,
              const QString &source, const std::function<void(Table &work, int row)> &onMain)
{
    qint64 nextId = qMax(largest(items, col::id), largest(cache, col::id)) + 1;
    qint64 nextJdid = largest(items, col::jdid) + 1;
    qint64 nextSx = largest(items, col::sx) + 1;
    for (int row = 1; row <= work.rowCount(); ++row) {
        const Record r = work.record(row);
        const qint64 id = calc::wholeOf(r, col::id);
        const qint64 oldJdid = calc::wholeOf(r, col::jdid);
        const bool main = !calc::isSub(r);
        const QString picture = r.text(col::jdtp);
        const qint64 newId = items.find(pairIs(orvid, id)) > 0 ? nextId++ : id;

        work.setValue(row, col::id, Value(newId));
        work.setValue(row, col::jdid, Value(nextJdid));
        work.setValue(row, col::sx, Value(nextSx));
        work.setValue(row, col::jsff, Value(QString()));
        work.setValue(row, col::jsffz, Value(QString()));
        work.setValue(row, col::tcid, Value(0));
        work.setValue(row, col::tc, Value(0));
        if (main && onMain)
            onMain(work, row);
        if (!calc::isBlank(picture))
            work.setValue(row, col::jdtp, Value(pictures.copyIn(source, picture)));
        if (main) {
            for (int sub = 1; sub <= work.rowCount(); ++sub) {
                if (sub != row && keyIs(work.record(sub), col::ssjdid, oldJdid))
                    work.setValue(sub, col::ssjdid, Value(nextJdid));
            }
        }
        ++nextJdid;
        ++nextSx;
    }
}

} // namespace orv::itemcopy
