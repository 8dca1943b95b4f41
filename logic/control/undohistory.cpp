#include "undohistory.h"

#include "logic/document/doctables.h"
#include "logic/text/texttables.h"
#include "runtime/postqueue.h"
#include "uo_bjd.h"

#include <QHash>

namespace orv {

namespace {

QList<int> columnIndexes(const Table &table, const QStringList &names)
{
    QList<int> indexes;
    for (const QString &name : names) {
        const int index = table.columnIndex(name);
        if (index >= 0)
            indexes.append(index);
    }
    return indexes;
}

// The rows of `table` by the key column's value (null keys left out; a key held twice: the last row).
QHash<qint64, int> rowsByKey(const Table &table, int keyColumn)
{
    QHash<qint64, int> rows;
    if (keyColumn < 0)
        return rows;
    for (int row = 1; row <= table.rowCount(); ++row) {
        const Value key = table.value(row, keyColumn);
        if (!key.isNull())
            rows.insert(key.toInt(), row);
    }
    return rows;
}

// The row of `other` that stands for row `row` of `table`: the one at the same place when it has the
// same key (or the tables have no key), else the one with that key; 0 for none.
int counterpart(const Table &table, int row, const Table &other, int keyColumn,
                const QHash<qint64, int> &byKey)
{
    if (keyColumn < 0 || table.value(row, keyColumn) == other.value(row, keyColumn))
        return row;
    const Value key = table.value(row, keyColumn);
    return key.isNull() ? 0 : byKey.value(key.toInt(), 0);
}

// Takes out of a step's table the texts that the text steps make again from the rest of the document,
// once the step after no longer shares the row with the live tables' state (while it does, the texts
// cost nothing). A row that, without them, is the one the step before holds shares that step's row
// instead, so a change that only remade texts costs the history nothing.
void leaveOutGeneratedTexts(Table &step, const QStringList &generated, const Table &after,
                            const Table *before, const QString &key)
{
    const QList<int> columns = columnIndexes(step, generated);
    if (columns.isEmpty())
        return;
    const int keyColumn = step.columnIndex(key);
    const QHash<qint64, int> afterRows = rowsByKey(after, keyColumn);
    const QHash<qint64, int> beforeRows = before ? rowsByKey(*before, keyColumn) : QHash<qint64, int>();
    for (int row = 1; row <= step.rowCount(); ++row) {
        if (step.isRowSharedWith(after, row, counterpart(step, row, after, keyColumn, afterRows)))
            continue;
        if (before) {
            const int same = counterpart(step, row, *before, keyColumn, beforeRows);
            if (step.sameRowExcept(row, *before, same, columns)) {
                (void)step.shareRow(row, *before, same);
                continue;
            }
        }
        (void)step.clearValues(row, columns);
    }
}

// The text steps run, and so make every text again, with days, each with its id.
bool textsCanBeMade(const Table &days)
{
    return days.rowCount() > 0 && days.find([](const Record &r) { return r.integer(col::rcid) < 1; }) < 1;
}

} // namespace

UndoHistory::UndoHistory(uo_bjd &doc) : m_doc(doc) { }

qint64 UndoHistory::firstStep() const
{
    return m_steps.empty() ? 0 : m_steps.begin()->first;
}

qint64 UndoHistory::lastStep() const
{
    return m_steps.empty() ? 0 : m_steps.rbegin()->first;
}

qint64 UndoHistory::headerStep() const
{
    const Table &header = *m_doc.dw_orv_bjd_data();
    // A header layout without the column keeps the number here only.
    if (!header.hasColumn(kDoidColumn))
        return m_current;
    return header.integer(1, kDoidColumn);
}

bool UndoHistory::continuesHistory(qint64 next) const
{
    if (m_steps.empty())
        return true;
    const auto current = m_steps.find(m_current);
    if (next != m_current + 1 || current == m_steps.end())
        return false;
    return current->second.header.value(1, col::CJSJ) == m_doc.dw_orv_bjd_data()->value(1, col::CJSJ);
}

void UndoHistory::stampHeader(qint64 step)
{
    Table &header = *m_doc.dw_orv_bjd_data();
    const int column = header.columnIndex(kDoidColumn);
    if (column < 0 || header.value(1, column) == Value(step))
        return;
    // The stamp is no edit of the user's: a header without unsaved changes stays without them. The header
    // of a new document is a new row, which by itself is no change either.
    const RowStatus status = header.rowStatus(1);
    const bool unchanged = status == RowStatus::NotModified || status == RowStatus::New;
    header.setValue(1, column, Value(step));
    if (unchanged)
        header.setRowStatus(1, RowStatus::NotModified);
}

int UndoHistory::ue_savedo()
{
    if (m_doc.dw_orv_bjd_data()->rowCount() != 1)
        return -1;
    const qint64 step = headerStep() + 1;
    if (!continuesHistory(step))
        m_steps.clear();
    m_steps.erase(m_steps.lower_bound(step), m_steps.end());

    stampHeader(step);
    m_steps[step] = Snapshot {*m_doc.dw_orv_bjd_data(), *m_doc.dw_orv_bjd_rc_data(),
                              *m_doc.dw_orv_bjd_rc_jindian_data(), *m_doc.dw_orv_bjd_sq_data()};
    leaveOutTexts(step - 1);
    m_current = step;
    postStatus(step);
    return 0;
}

int UndoHistory::retake()
{
    const auto current = m_steps.find(m_current);
    if (current == m_steps.end() || m_doc.dw_orv_bjd_data()->rowCount() != 1)
        return -1;
    current->second = Snapshot {*m_doc.dw_orv_bjd_data(), *m_doc.dw_orv_bjd_rc_data(),
                                *m_doc.dw_orv_bjd_rc_jindian_data(), *m_doc.dw_orv_bjd_sq_data()};
    leaveOutTexts(m_current - 1);
    return 0;
}

void UndoHistory::leaveOutTexts(qint64 step)
{
    const auto found = m_steps.find(step);
    const auto after = m_steps.find(step + 1);
    if (found == m_steps.end() || after == m_steps.end())
        return;
    Snapshot &snapshot = found->second;
    if (!textsCanBeMade(snapshot.days))
        return;
    const auto before = m_steps.find(step - 1);
    const Snapshot *previous = before == m_steps.end() ? nullptr : &before->second;
    const Snapshot &next = after->second;
    leaveOutGeneratedTexts(snapshot.header, text::generatedHeaderColumns(), next.header,
                           previous ? &previous->header : nullptr, QString());
    leaveOutGeneratedTexts(snapshot.days, text::generatedDayColumns(), next.days,
                           previous ? &previous->days : nullptr, col::rcid);
    leaveOutGeneratedTexts(snapshot.items, text::generatedItemColumns(), next.items,
                           previous ? &previous->items : nullptr, col::jdid);
}

int UndoHistory::ue_undo()
{
    const qint64 target = m_current - 1;
    if (m_steps.empty() || target < 1 || target < firstStep())
        return -1;
    return restore(target);
}

int UndoHistory::revert()
{
    if (m_current < 1 || m_steps.find(m_current) == m_steps.end())
        return -1;
    return restore(m_current);
}

int UndoHistory::ue_redo()
{
    const qint64 target = m_current + 1;
    if (m_steps.empty() || target < 1 || target > lastStep())
        return -1;
    return restore(target);
}

void UndoHistory::ue_cleardo()
{
    const qint64 saved = headerStep();
    m_steps.clear();
    m_current = 0;
    // The state as saved is the history's first step, under the number the saved file carries: the next
    // change can be undone back to it, and the commands show that nothing lies before it.
    if (saved >= 1 && m_doc.dw_orv_bjd_data()->rowCount() == 1) {
        m_steps[saved] = Snapshot {*m_doc.dw_orv_bjd_data(), *m_doc.dw_orv_bjd_rc_data(),
                                   *m_doc.dw_orv_bjd_rc_jindian_data(), *m_doc.dw_orv_bjd_sq_data()};
        m_current = saved;
    }
    postStatus(m_current);
}

int UndoHistory::restore(qint64 step)
{
    const auto found = m_steps.find(step);
    if (found == m_steps.end() || found->second.header.rowCount() != 1)
        return -1;
    const Snapshot &snapshot = found->second;
    const std::pair<const SharedTable &, const Table &> tables[] = {
        {m_doc.dw_orv_bjd_data(), snapshot.header},
        {m_doc.dw_orv_bjd_rc_data(), snapshot.days},
        {m_doc.dw_orv_bjd_rc_jindian_data(), snapshot.items},
        {m_doc.dw_orv_bjd_sq_data(), snapshot.interfaces},
    };
    for (const auto &[live, stored] : tables) {
        *live = stored;
        // The rows the live table held are replaced, not deleted.
        if (live->deletedCount() > 0)
            live->discardRows(1, live->deletedCount(), Buffer::Delete);
    }
    // The texts are made afresh from the restored tables, at once, so that no one sees the tables
    // without the texts the step left out; the full refresh posted below finds them made.
    m_doc.forgetTexts();
    if (textsCanBeMade(snapshot.days))
        m_doc.remakeTexts();
    // A restored state is not the saved file, whatever it holds: closing asks to save it.
    m_doc.dw_orv_bjd_data()->setRowStatus(1, RowStatus::Modified);

    m_current = step;
    postStatus(step);
    uo_bjd *doc = &m_doc;
    PostQueue::post(doc, [doc] { doc->uf_flash(); });
    return 0;
}

void UndoHistory::postStatus(qint64 step)
{
    const bool undo = firstStep() < step;
    const bool redo = step < lastStep();
    PostQueue::post(this, [this, undo, redo] {
        m_undoEnabled = undo;
        m_redoEnabled = redo;
        emit doStatusChanged(undo, redo);
    });
}

} // namespace orv
