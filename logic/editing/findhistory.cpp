/*
 * Keeps the searched texts in one application-wide table that record() sorts by falling idx after
 * each entry, which is why texts() and latest() can rely on row order alone.
 */
#include "findhistory.h"

#include "app/orvanta.h"

namespace orv {

Table FindHistory::newTable()
{
    return Table(kLayout, {{ftext, QStringLiteral("char(1000)")}, {idx, QStringLiteral("long")}});
}

SharedTable FindHistory::shared()
{
    SharedTable &history = globals().ds_find;
    if (!history)
        history = std::make_shared<Table>(newTable());
    return history;
}

bool FindHistory::record(Table &history, const QString &text)
{
    if (text.isNull() || text.trimmed().isEmpty())
        return false;
    qint64 largest = 0;
    for (int row = 1; row <= history.rowCount(); ++row)
        largest = qMax(largest, history.integer(row, idx));
    int row = history.find([&text](const Record &r) { return r.text(ftext) == text; });
    if (row < 1) {
        row = history.appendRow();
        history.setValue(row, ftext, text);
    }
    // With idx 3, 2, 1, searching the oldest text again gives it 4, so the order becomes 4, 3, 2.
    // Gaps do no harm, as only the order counts.
    history.setValue(row, idx, Value(largest + 1));
    history.sort(QList<SortKey> {{idx, false}});
    return true;
}

QStringList FindHistory::texts(const Table &history)
{
    QStringList out;
    for (int row = 1; row <= history.rowCount(); ++row)
        out << history.text(row, ftext);
    return out;
}

QString FindHistory::latest(const Table &history)
{
    return history.rowCount() > 0 ? history.text(1, ftext) : QString();
}

} // namespace orv
