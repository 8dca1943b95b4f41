#pragma once

#include "table.h"

#include <QHash>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace orv::detail {

// The columns of a layout. Immutable once built, so every copy of a table shares one.
struct Schema : LayoutHead
{
    QString layout;
    QList<Column> columns;
    QHash<QString, int> byFoldedName; // case-folded name → index; the first of equal names wins

    // Columns are looked up by name all the time, nearly always by a short ASCII name: those whose
    // folded name is ASCII are also kept in a small open-addressing table, which such a name is folded
    // into on the stack and looked up in without a copy. Other names take the general way.
    struct Slot
    {
        quint32 hash = 0;
        int index = -1; // -1: empty
        QString folded; // the column's folded name
    };
    QList<Slot> asciiSlots; // a power of two in size, at least twice the entries; empty without entries

    static quint32 hashStep(quint32 hash, char16_t folded) { return (hash ^ folded) * 16777619u; }
    static constexpr quint32 kHashStart = 2166136261u;
    static char16_t foldAscii(char16_t c)
    {
        return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    }

    // Adds the column to asciiSlots when its folded name is ASCII and no earlier column has that name.
    void addAsciiSlot(const QString &folded, int index);

    // The program names columns through a few long-lived string constants, the same few thousand times
    // per refresh: the index found for a name is remembered under the address of its characters. A hit
    // is confirmed against the column's folded name, so a temporary string whose memory is later
    // reused for another name can only miss. Each entry packs address and index into one word, so
    // readers of one table on several threads never see half an entry.
    static constexpr int kRecentSlots = 64;
    mutable std::array<std::atomic<quint64>, kRecentSlots> recent {};
    QList<QString> foldedNames; // per column

    int lookUp(QStringView name) const;

    // The index of the column of that name without regard to case, or -1.
    int indexOf(QStringView name) const;

    // Owners of the column sets found for this layout, by set number; `sets` points into them. A set
    // numbered past the slots is found here only. Guarded by setsLock.
    mutable std::mutex setsLock;
    mutable std::vector<std::pair<int, std::shared_ptr<const void>>> setsFound;
};

struct RowData : QSharedData
{
    RowId id = 0; // Table::rowId; kept by the copy a write makes
    QList<Value> values; // one per column; stored values have the column's kind or are null
    QBitArray modified; // per column, set by a change since the last reset
    RowStatus status = RowStatus::New;
};

using RowPtr = QSharedDataPointer<RowData>;

struct TableData : QSharedData
{
    std::shared_ptr<const Schema> schema;
    std::array<QList<RowPtr>, 3> buffers; // indexed by Buffer
    RowPredicate filter;
    // Table::stamp(): 0 for the shared empty table, else the mark of the last write.
    quint64 stamp = 0;

    const QList<RowPtr> &rows(Buffer b) const { return buffers[static_cast<size_t>(b)]; }
    QList<RowPtr> &rows(Buffer b) { return buffers[static_cast<size_t>(b)]; }
};

} // namespace orv::detail
