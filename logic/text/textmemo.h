#pragma once

#include "daytext.h"
#include "tagtext.h"

#include "runtime/table.h"

#include <QHash>
#include <QList>
#include <QString>

// What each generated text of a document was made from, so that a refresh expands again only the texts
// whose inputs changed and takes every other text as it was last made.
namespace orv {

// The inputs of one generated text beside its own row: whole rows it draws on, in the order it reads
// them, and single values it takes from elsewhere (a selection that follows a main item or a package, a
// package's name, a template).
//
// A row is held as Table::rowValues gives it, sharing the row's storage. A change of a row gives the row
// new storage while the old one is held, so a row whose storage is still the held one is unchanged
// without a look at its values; a row with new storage is compared value by value.
class TextInputs
{
public:
    void addRow(const Table &table, int row);
    void addValue(const Value &value);

    friend bool operator==(const TextInputs &a, const TextInputs &b);

private:
    QList<QList<Value>> m_rows;
    QList<Value> m_values;
};

// The memo of one generator: per generated text, its inputs and what it gave. A text is found by a key:
// the storage of its own row for the texts of rows (the same storage is the same unchanged row, whatever
// the row's number), the standard's number for the reception standards. The automatic template of the
// generator is an input of every text: a pass with another one forgets them all.
//
// A row's text is kept with the row as it stands after its texts were written, so a text found by its
// row's storage is already in the row and is not written again.
//
// A pass runs begin(), then find() and keep() once per text, then end(): texts not kept in the pass
// are forgotten.
template<typename Key, typename Output> class TextRecord
{
public:
    void begin(const QString &autoTemplate)
    {
        if (m_autoTemplate.isNull() != autoTemplate.isNull() || m_autoTemplate != autoTemplate)
            m_entries.clear();
        m_autoTemplate = autoTemplate;
        m_next.clear();
        m_next.reserve(m_entries.size());
        m_expanded = 0;
    }
    // What the text gave when it was last made from the same inputs; null when it has to be made.
    const Output *find(const Key &key, const TextInputs &inputs) const
    {
        const auto found = m_entries.constFind(key);
        return found != m_entries.cend() && found->inputs == inputs ? &found->output : nullptr;
    }
    // Keeps the text for the next pass. `anchor` holds what the key points into (the own row's values)
    // so that the key cannot come to stand for other data.
    void keep(const Key &key, QList<Value> anchor, TextInputs inputs, Output output, bool expanded)
    {
        m_next.insert(key, Entry {std::move(anchor), std::move(inputs), std::move(output)});
        if (expanded)
            ++m_expanded;
    }
    // Keeps for the next pass the text last made for `key` without a look at its inputs, for a caller
    // that knows they did not change, when `stillGood(output)` holds; false when there is none to keep.
    template<typename Good> bool carry(const Key &key, Good stillGood)
    {
        const auto found = m_entries.constFind(key);
        if (found == m_entries.cend() || !stillGood(found->output))
            return false;
        m_next.insert(key, *found);
        return true;
    }
    void end()
    {
        m_entries.swap(m_next);
        m_next.clear();
    }
    void clear()
    {
        m_entries.clear();
        m_next.clear();
        m_autoTemplate = QString();
    }
    // Texts the last pass expanded; the others came from the memo.
    int expanded() const { return m_expanded; }

private:
    struct Entry
    {
        QList<Value> anchor;
        TextInputs inputs;
        Output output;
    };
    QHash<Key, Entry> m_entries;
    QHash<Key, Entry> m_next;
    QString m_autoTemplate;
    int m_expanded = 0;
};

// The key of a row's text: the address of the row's values, valid while the memo holds them.
using RowKey = const Value *;
RowKey rowKey(const QList<Value> &rowValues);

// An item's texts, with the head count they shared costs by (0 when the expansion did not read it).
struct ItemOutput
{
    text::GeneratedText text;
    int headCount = 0;
};

// The memos of a document's four generators. An empty memo makes every text again; the document
// control empties it whenever its tables are replaced as a whole (new, open, undo and redo).
struct TextMemo
{
    TextRecord<RowKey, ItemOutput> items;
    TextRecord<RowKey, text::GeneratedText> packages;
    TextRecord<RowKey, text::DayText> days;
    TextRecord<int, QString> standards;

    void clear()
    {
        items.clear();
        packages.clear();
        days.clear();
        standards.clear();
    }
};

} // namespace orv
