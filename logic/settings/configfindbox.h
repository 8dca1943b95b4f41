#pragma once

#include "runtime/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orv {

// The current cell of a list: row 0 means no current row; the column is a column name.
struct ListCursor
{
    int row = 0;
    QString column;
    friend bool operator==(const ListCursor &, const ListCursor &) = default;
};

// A find box of the options window: a find field with its history and the search over three
// columns of one list. The box shows nothing; the window applies the cell it finds.
class ConfigFindBox
{
public:
    // Text of one cell as the list shows it.
    using CellText = std::function<QString(const Table &list, int row, const QString &column)>;

    struct HistoryEntry
    {
        QString ftext;
        int idx = 0; // recency: the highest idx was entered last
    };

    // `columns` are the three searched columns, in the order of their positions 1 to 3. Without a
    // cell-text function a cell's text is its stored text.
    ConfigFindBox(SharedTable list, const QStringList &columns, CellText cellText = {});

    // The field's accepted value (findtext).
    QString findtext() const { return m_findtext; }
    // The history, most recent first.
    const QList<HistoryEntry> &history() const { return m_history; }

    // Accepts the text typed in the field: when it differs from the field's value it becomes the
    // value and enters the history (itemchanged).
    void acceptText(const QString &typed);
    // Enters a new text into the history: a text of blanks only is ignored, a text already held
    // (exactly) becomes the most recent, any other is added as the most recent.
    void itemchanged(const QString &data);

    // The search (find button or Enter): from the cell after `current`, in reading order through the
    // three columns, for the first cell that contains the find text (letter case counts). When it
    // started from a current row it wraps once to row 1 and ends with the current row. Returns the
    // cell found, or nothing: the list has no rows, the find text is blank, or no cell matches. The
    // typed text is accepted first, except when the list is empty.
    std::optional<ListCursor> ue_clicked(const QString &typed, const ListCursor &current);

private:
    QString cellText(int row, const QString &column) const;

    SharedTable m_list;
    QStringList m_columns;
    CellText m_cellText;
    QString m_findtext;
    QList<HistoryEntry> m_history;
};

} // namespace orv
