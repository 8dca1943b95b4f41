/*
 * Searches a list cell by cell for a typed text and keeps the texts entered, newest first. A
 * search accepts the typed text, which also feeds the history, then scans forward from the given
 * cell. It moves no cursor itself: the caller passes the last hit back in to reach the next one.
 */
#include "configfindbox.h"

#include <algorithm>

namespace orv {

ConfigFindBox::ConfigFindBox(SharedTable list, const QStringList &columns, CellText cellText)
    : m_list(std::move(list)), m_columns(columns), m_cellText(std::move(cellText))
{ }

void ConfigFindBox::acceptText(const QString &typed)
{
    if (typed == m_findtext)
        return;
    m_findtext = typed;
    itemchanged(typed);
}

void ConfigFindBox::itemchanged(const QString &data)
{
    if (data.trimmed().isEmpty())
        return;
    // A new or repeated text gets one more than the highest idx. With 3, 2, 1, re-entering the
    // last gives 4, 3, 2 after the sort; gaps in the numbers do no harm.
    int top = 0;
    for (const HistoryEntry &entry : std::as_const(m_history))
        top = std::max(top, entry.idx);
    auto found = std::find_if(m_history.begin(), m_history.end(),
                              [&](const HistoryEntry &entry) { return entry.ftext == data; });
    if (found == m_history.end()) {
        m_history.append({data, top + 1});
    } else {
        found->idx = top + 1;
    }
    std::stable_sort(m_history.begin(), m_history.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.idx > b.idx; });
}

QString ConfigFindBox::cellText(int row, const QString &column) const
{
    if (m_cellText)
        return m_cellText(*m_list, row, column);
    return m_list->text(row, column);
}

std::optional<ListCursor> ConfigFindBox::ue_clicked(const QString &typed, const ListCursor &current)
{
    if (!m_list || m_list->rowCount() < 1)
        return std::nullopt;
    acceptText(typed);
    // Only the blank test trims. Blanks around the typed text stay part of the needle and must
    // occur in the cell too.
    const QString needle = m_findtext;
    if (needle.trimmed().isEmpty())
        return std::nullopt;

    const int rows = m_list->rowCount();
    const bool fromCurrent = current.row >= 1 && current.row <= rows;
    const int startRow = fromCurrent ? current.row : 1;
    // Position of the current column, counted from 1. It stays 0 for a column that is not
    // searched, so the start row is then scanned from its first column; at position 2 the scan
    // begins with the third.
    int position = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(current.column, Qt::CaseInsensitive) == 0)
            position = i + 1;
    }

    auto match = [&](int row, int pos) -> std::optional<ListCursor> {
        const QString &column = m_columns.at(pos - 1);
        const QString text = cellText(row, column);
        if (!text.isEmpty() && text.contains(needle, Qt::CaseSensitive))
            return ListCursor {row, column};
        return std::nullopt;
    };
    const int positions = int(m_columns.size());
    for (int row = startRow; row <= rows; ++row) {
        for (int pos = row == startRow ? position + 1 : 1; pos <= positions; ++pos) {
            if (auto hit = match(row, pos))
                return hit;
        }
    }
    // Without a current row the first pass began at row 1 and has already covered the whole list.
    if (!fromCurrent)
        return std::nullopt;
    // The start row is scanned again in full, current cell included, so a sole match is found
    // again. With 5 rows and current row 3, the order is the rest of row 3, rows 4 and 5, then
    // rows 1 to 3.
    for (int row = 1; row <= startRow; ++row) {
        for (int pos = 1; pos <= positions; ++pos) {
            if (auto hit = match(row, pos))
                return hit;
        }
    }
    return std::nullopt;
}

} // namespace orv
