#pragma once

#include "runtime/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv {

// The interface manager's logic: the document's live interface table as one list (interfaces and
// field rows side by side), its order, the find over five columns with its history, and the delete
// rules. It holds the shared table itself, so every change here is a change of the document; it
// records no undo step. Messages go through MessageService.
class InterfaceManager
{
public:
    explicit InterfaceManager(SharedTable interfaces);

    const SharedTable &list() const { return m_list; }

    // "接口管理", or the document's file name followed by "：接口管理".
    static QString title(const QString &filename);

    // The list's order: each interface followed by its field rows, interfaces by sqid, field rows by
    // their position (sx) and then by sqid.
    void sort();
    // Row of the interface or field row with this sqid, or 0.
    int rowOfSqid(qint64 sqid) const;

    // Delete of the row: refuses field rows and built-in interfaces with their notice, asks, then
    // deletes the interface with its field rows. 1 deleted, 0 not.
    int deleteRow(int row);

    // --- find
    // The find columns in their order: sqmc, sjy, sjlx, mbsq, bz.
    static QStringList findColumns();
    // Records an accepted find text (not one of blanks): an entry already held becomes the latest.
    void recordFindText(const QString &text);
    // The history, latest first.
    QStringList findHistory() const;
    // The next row holding the text (exact substring, case counts) after the column the last search
    // matched, from the current row (0: from row 1) through the end, then once from row 1 back to the
    // current row. Nothing for an empty list, a blank text or no match.
    std::optional<int> find(const QString &text, int currentRow);
    // The find column the last search examined last (1..5; 0 before the first search).
    int lastColumn() const { return m_colnum; }

private:
    struct HistoryEntry
    {
        QString ftext;
        int idx = 0;
    };

    SharedTable m_list;
    QList<HistoryEntry> m_history;
    int m_colnum = 0;
};

} // namespace orv
