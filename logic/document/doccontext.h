#pragma once

#include "runtime/table.h"

#include <QHash>
#include <QList>

namespace orv::calc {

// Read-only view of one document for the computed values: every item row, the days in trip order,
// the header row and the head count.
//
// The context reads the primary buffer of the tables it is given and keeps references to them: the
// tables must outlive the context and must not change while it is in use (build a new context after
// an edit; building one is a single pass over the items and the days). The days table is taken in its
// row order, which is the trip order the sheet shows. Dialogs build a context over their working copy
// of the items.
class DocCtx
{
public:
    DocCtx(const Table &items, const Table &days, const Table &header, int headCount = 1);
    // A context without a header row (dialogs and the toolbox, which need none).
    DocCtx(const Table &items, const Table &days, int headCount = 1);

    DocCtx(const DocCtx &) = delete;
    DocCtx &operator=(const DocCtx &) = delete;
    // Moving keeps the references to the same tables.
    DocCtx(DocCtx &&) = default;

    // --- items
    const Table &items() const { return m_items; }
    int itemCount() const { return m_items.rowCount(); }
    bool isItemRow(int row) const { return row >= 1 && row <= itemCount(); }
    Record item(int row) const { return m_items.record(row); }
    // First row whose jdid is the given id, or 0.
    int rowOfJdid(qint64 jdid) const { return m_rowOfJdid.value(jdid, 0); }
    // First package row (tc = 2) whose jdid is the given id, or 0.
    int packageRow(qint64 jdid) const { return m_packageRow.value(jdid, 0); }

    // The row kinds of calc_base, read once per row (row numbers of items(); false outside them).
    bool isSubRow(int row) const { return fact(row, kSub); }
    bool isPkgRow(int row) const { return fact(row, kPkg); }
    bool isMemberRow(int row) const { return fact(row, kMember); }
    bool ownSelRow(int row) const { return fact(row, kOwnSel); }
    bool ownZfRow(int row) const { return fact(row, kOwnZf); }
    // The main item and package of a row as calc::mainOf and calc::pkgOf find them; 0 when missing.
    int mainRowOf(int row) const { return isItemRow(row) ? m_mainRow.at(row - 1) : 0; }
    int packageRowOf(int row) const { return isItemRow(row) ? m_pkgRow.at(row - 1) : 0; }

    // Rows whose ssjdid (null read as 0) is the id, and rows whose tcid is set and is the id, in row
    // order. Sub-items and package members are found through these instead of a walk over every row.
    const QList<int> &rowsWithSsjdid(qint64 id) const { return groupRows(m_bySsjdid, id); }
    const QList<int> &rowsWithTcid(qint64 id) const { return groupRows(m_byTcid, id); }
    // The rows that calc::runsOn puts on the day, in row order.
    QList<int> rowsRunningOn(qint64 dayId) const;
    // calc::parseXcap of the day's xcap, worked out once per day; empty for an id that is no day.
    QHash<qint64, qint64> dayPositions(qint64 dayId) const;

    // --- days
    const Table &days() const { return m_days; }
    int tripDayCount() const { return int(m_dayIds.size()); }
    // Day ids in trip order.
    const QList<qint64> &dayIds() const { return m_dayIds; }
    bool isDay(qint64 id) const { return m_dayNo.contains(id); }
    // 1-based position of the day in trip order; 0 when the id names no day of the document.
    int dayNo(qint64 id) const { return m_dayNo.value(id, 0); }
    // Id of the day at a 1-based position; 0 outside 1..tripDayCount().
    qint64 dayIdAt(int dayNo) const;
    // Row of the day in the days table, or 0.
    int dayRow(qint64 id) const { return dayNo(id); }

    // --- header
    bool hasHeader() const { return m_header && m_header->rowCount() >= 1; }
    // A column of header row 1; null when there is no header row.
    Value header(QStringView column) const;

    // The head count h (at least 1).
    int headCount() const { return m_headCount; }

private:
    enum Fact : quint8 { kSub = 1, kPkg = 2, kMember = 4, kOwnSel = 8, kOwnZf = 16 };
    bool fact(int row, Fact f) const { return isItemRow(row) && (m_facts.at(row - 1) & f); }
    void buildIndices();
    void buildDayIndex() const;
    void buildGroupIndex() const;
    const QList<int> &groupRows(const QHash<qint64, QList<int>> &groups, qint64 id) const;

    const Table &m_items;
    const Table &m_days;
    const Table *m_header = nullptr;
    int m_headCount = 1;
    QHash<qint64, int> m_rowOfJdid;
    QHash<qint64, int> m_packageRow;
    QList<qint64> m_dayIds;
    QHash<qint64, int> m_dayNo;
    QList<quint8> m_facts; // per item row
    QList<int> m_mainRow; // per item row
    QList<int> m_pkgRow; // per item row
    QList<qint64> m_mainIds; // per item row: ssjdid as a whole number, null read as 0
    // Built on first use: rows by ssjdid and by tcid, and the rows of each day of the document.
    mutable bool m_groupIndexBuilt = false;
    mutable QHash<qint64, QList<int>> m_bySsjdid;
    mutable QHash<qint64, QList<int>> m_byTcid;
    mutable bool m_dayIndexBuilt = false;
    mutable QHash<qint64, QList<int>> m_rowsOfDay;
    mutable QHash<qint64, QHash<qint64, qint64>> m_positionsOfDay;
};

} // namespace orv::calc
