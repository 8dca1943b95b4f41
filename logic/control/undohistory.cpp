#include "undohistory.h"

#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "uo_bjd.h"

namespace orv {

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
    m_current = step;
    postStatus(step);
    return 0;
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
    m_steps.clear();
    m_current = 0;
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
    // The texts are made afresh from the restored tables.
    m_doc.forgetTexts();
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
