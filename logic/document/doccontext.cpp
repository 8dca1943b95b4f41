/*
 * Indexes one document's items and days so that computed values can look up links, row kinds and
 * running days without walking the tables each time. Construction resolves ids to row numbers and
 * stores the facts of each item row. The groups by ssjdid and tcid, the rows of each day and the
 * parsed day positions are filled on first request, from const methods into mutable members. None
 * of these is refreshed later, so a context describes the tables only as they were when it read
 * them.
 */
#include "doccontext.h"

#include "calc_base.h"
#include "calc_order.h"
#include "doctables.h"

namespace orv::calc {

namespace {

// calc::numberOf by column index.
Decimal numberAt(const Table &table, int row, int column)
{
    // A missing column and a value that does not convert both give the default Decimal, so callers
    // need no check of their own.
    if (column < 0)
        return Decimal();
    bool ok = false;
    const Decimal value = table.record(row).ref(column).toDecimal(&ok);
    return ok ? value : Decimal();
}

// Calls `found` with every id whose token "<" + id + ">" occurs in the list, as QString::number
// writes the id (so exactly the ids for which list.contains(tok(id)) holds).
template<typename Found> void forEachToken(const QString &list, Found found)
{
    const QChar *chars = list.constData();
    const qsizetype size = list.size();
    // The search resumes right after the last "<", not after the token, so "<<12>" still yields
    // 12.
    for (qsizetype open = list.indexOf(QLatin1Char('<')); open >= 0;
         open = list.indexOf(QLatin1Char('<'), open + 1)) {
        qsizetype at = open + 1;
        const bool negative = at < size && chars[at] == QLatin1Char('-');
        if (negative)
            ++at;
        const qsizetype digitsStart = at;
        // isDigit also accepts digits of other scripts; the limit of 0x80 keeps to ASCII, which is
        // what QString::number writes.
        while (at < size && chars[at].isDigit() && chars[at].unicode() < 0x80)
            ++at;
        const qsizetype digits = at - digitsStart;
        if (digits == 0 || at >= size || chars[at] != QLatin1Char('>'))
            continue;
        // QString::number writes no leading zero and no "-0".
        if (chars[digitsStart] == QLatin1Char('0') && (digits > 1 || negative))
            continue;
        // A run of digits too long for qint64 fails here and is skipped.
        bool ok = false;
        const qint64 id = QStringView(list).sliced(open + 1, at - open - 1).toLongLong(&ok);
        if (ok)
            found(id);
    }
}

} // namespace

DocCtx::DocCtx(const Table &items, const Table &days, const Table &header, int headCount)
    : m_items(items), m_days(days), m_header(&header), m_headCount(headCount < 1 ? 1 : headCount)
{
    buildIndices();
}

DocCtx::DocCtx(const Table &items, const Table &days, int headCount)
    : m_items(items), m_days(days), m_headCount(headCount < 1 ? 1 : headCount)
{
    buildIndices();
}

// Takes two passes over the items because a link may name a row further down: the id maps must be
// complete before main and package rows are looked up.
void DocCtx::buildIndices()
{
    const int jdidCol = m_items.columnIndex(col::jdid);
    const int tcCol = m_items.columnIndex(col::tc);
    const int ssjdidCol = m_items.columnIndex(col::ssjdid);
    const int tcidCol = m_items.columnIndex(col::tcid);
    const int ifsxCol = m_items.columnIndex(col::ifsx);
    const int ifzfCol = m_items.columnIndex(col::ifzf);
    const int n = m_items.rowCount();
    m_rowOfJdid.reserve(n);
    m_facts.resize(n);
    m_mainRow.resize(n);
    m_pkgRow.resize(n);
    m_mainIds.resize(n);
    QList<qint64> packageIds(n);
    for (int row = 1; row <= n; ++row) {
        const Decimal tc = numberAt(m_items, row, tcCol);
        const Decimal ssjdid = numberAt(m_items, row, ssjdidCol);
        const bool sub = ssjdid.sign() > 0;
        quint8 facts = 0;
        if (sub)
            facts |= kSub;
        if (tc == Decimal(2))
            facts |= kPkg;
        // Being a sub-item wins over membership: a row with tc 1 and ssjdid 10 gets kSub but not
        // kMember.
        if (tc == Decimal(1) && !sub)
            facts |= kMember;
        if (numberAt(m_items, row, ifsxCol) >= Decimal(1))
            facts |= kOwnSel;
        if (numberAt(m_items, row, ifzfCol) == Decimal(1))
            facts |= kOwnZf;
        m_facts[row - 1] = facts;

        // Stored before the null check on jdid below, so a row without its own id still keeps its
        // links.
        m_mainIds[row - 1] = ssjdid.toInt64();
        packageIds[row - 1] = numberAt(m_items, row, tcidCol).toInt64();

        const Value &jdid = m_items.record(row).ref(jdidCol);
        if (jdid.isNull())
            continue;
        const qint64 id = jdid.toInt();
        // With a repeated jdid the first row wins. Packages have their own map, so a package is
        // found even when an ordinary row above it has the same id.
        if (!m_rowOfJdid.contains(id))
            m_rowOfJdid.insert(id, row);
        if (tc == Decimal(2) && !m_packageRow.contains(id))
            m_packageRow.insert(id, row);
    }
    for (int row = 1; row <= n; ++row) {
        const qint64 mainId = m_mainIds.at(row - 1);
        const qint64 packageId = packageIds.at(row - 1);
        m_mainRow[row - 1] = mainId > 0 ? rowOfJdid(mainId) : 0;
        m_pkgRow[row - 1] = packageId > 0 ? packageRow(packageId) : 0;
    }

    const int rcidCol = m_days.columnIndex(col::rcid);
    const int dayRows = m_days.rowCount();
    m_dayIds.reserve(dayRows);
    for (int row = 1; row <= dayRows; ++row) {
        const qint64 id = rcidCol >= 0 ? m_days.value(row, rcidCol).toInt() : 0;
        // Appended even when the id is 0 or a repeat, so that position and row number stay equal:
        // ids 4, 4, 6 give day 6 number 3.
        m_dayIds.append(id);
        // Day ids are positive; a row without one is no day that a list could name.
        if (id > 0 && !m_dayNo.contains(id))
            m_dayNo.insert(id, row);
    }
}

void DocCtx::buildGroupIndex() const
{
    m_groupIndexBuilt = true;
    const int tcidCol = m_items.columnIndex(col::tcid);
    for (int row = 1; row <= itemCount(); ++row) {
        // A null ssjdid is grouped under 0, whereas a row with a null tcid joins no group.
        m_bySsjdid[m_mainIds.at(row - 1)].append(row);
        const Value &tcid = m_items.record(row).ref(tcidCol);
        if (!tcid.isNull())
            m_byTcid[tcid.toInt()].append(row);
    }
}

const QList<int> &DocCtx::groupRows(const QHash<qint64, QList<int>> &groups, qint64 id) const
{
    static const QList<int> none;
    // `groups` refers to one of the members filled here, so the build has to come before the
    // lookup.
    if (!m_groupIndexBuilt)
        buildGroupIndex();
    const auto found = groups.constFind(id);
    return found == groups.constEnd() ? none : *found;
}

void DocCtx::buildDayIndex() const
{
    m_dayIndexBuilt = true;
    QList<qint64> distinctDays;
    for (const qint64 id : m_dayIds) {
        if (m_dayNo.contains(id) && !m_rowsOfDay.contains(id)) {
            // The empty entry marks the id as a day, so rowsRunningOn can return no rows for it
            // without testing each item. Listing a repeated id once keeps whole-trip rows from
            // being added twice.
            m_rowsOfDay.insert(id, {});
            distinctDays.append(id);
        }
    }
    for (int row = 1; row <= itemCount(); ++row) {
        const QString list = runList(item(row));
        if (isWholeTrip(list)) {
            for (const qint64 id : distinctDays)
                m_rowsOfDay[id].append(row);
            continue;
        }
        forEachToken(list, [&](qint64 id) {
            const auto day = m_rowsOfDay.find(id);
            // A token that occurs twice puts the row on its day once.
            if (day != m_rowsOfDay.end() && (day->isEmpty() || day->constLast() != row))
                day->append(row);
        });
    }
}

QList<int> DocCtx::rowsRunningOn(qint64 dayId) const
{
    if (!m_dayIndexBuilt)
        buildDayIndex();
    const auto found = m_rowsOfDay.constFind(dayId);
    if (found != m_rowsOfDay.constEnd())
        return *found;
    // Not a day of the document: only a token that happens to stand in a list, or the whole trip.
    QList<int> rows;
    // This result is not kept, so asking for an id that is no day costs a walk over the items on
    // each call.
    for (int row = 1; row <= itemCount(); ++row) {
        if (runsOn(item(row), dayId))
            rows.append(row);
    }
    return rows;
}

QHash<qint64, qint64> DocCtx::dayPositions(qint64 dayId) const
{
    const int row = dayRow(dayId);
    if (row < 1)
        return {};
    // When several rows share the id, the xcap of the first one counts, since dayRow gives that
    // row.
    auto found = m_positionsOfDay.constFind(dayId);
    if (found == m_positionsOfDay.constEnd())
        found = m_positionsOfDay.insert(dayId, parseXcap(m_days.text(row, col::xcap)));
    return *found;
}

qint64 DocCtx::dayIdAt(int dayNo) const
{
    // A 0 can also come from a position inside the range, when that day row has no id.
    return dayNo >= 1 && dayNo <= tripDayCount() ? m_dayIds.at(dayNo - 1) : 0;
}

Value DocCtx::header(QStringView column) const
{
    return hasHeader() ? m_header->value(1, column) : Value();
}

} // namespace orv::calc
