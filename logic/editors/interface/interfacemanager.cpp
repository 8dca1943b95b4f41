/*
 * Orders, searches and trims the shared interface table, in which a field row names its interface
 * through sssqid. Row numbers are 1-based and hold only until the next sort or delete, so a row is
 * found again by its sqid. The find remembers its column in m_colnum between calls; a repeated
 * search therefore goes on correctly only when currentRow is the row of the last hit.
 */
#include "interfacemanager.h"

#include "interfacedeleterule.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"

#include <algorithm>

namespace orv {

InterfaceManager::InterfaceManager(SharedTable interfaces) : m_list(std::move(interfaces)) { }

QString InterfaceManager::title(const QString &filename)
{
    const QString caption = QStringLiteral("接口管理");
    if (filename.trimmed().isEmpty())
        return caption;
    return filename + QStringLiteral("：") + caption;
}

void InterfaceManager::sort()
{
    m_list->sort([](const Record &a, const Record &b) {
        // A field row sorts under its owner's number, with 1 in second place to put it after the
        // interface itself. With interface 7 and its field row 12 at sx 2, the keys are (7,0,0,7)
        // and (7,1,2,12), both before interface 8 at (8,0,0,8).
        const auto key = [](const Record &r) {
            const qint64 owner = r.integer(col::sssqid);
            const bool field = owner > 0;
            return std::tuple(field ? owner : r.integer(col::sqid), field ? 1 : 0,
                              field ? r.integer(col::sx) : 0, r.integer(col::sqid));
        };
        return key(a) < key(b);
    });
}

int InterfaceManager::rowOfSqid(qint64 sqid) const
{
    return m_list->find([sqid](const Record &r) { return r.integer(col::sqid) == sqid; });
}

int InterfaceManager::deleteRow(int row)
{
    Table &t = *m_list;
    if (row < 1 || row > t.rowCount())
        return 0;
    const qint64 sqid = t.integer(row, col::sqid);
    if (!interfaceDeletable(t, row))
        return 0;
    // Without this stop the loop below would look for sssqid 0 and take rows that belong to no
    // interface.
    if (sqid <= 0)
        return 0;
    if (MessageService::question(QStringLiteral("您确定要删除“") + t.text(row, col::sqmc)
                                 + QStringLiteral("”接口吗？"))
        != MessageAnswer::Yes)
        return 0;
    t.deleteRow(row);
    // Each delete moves the later rows up, so the search starts again from the top until no field
    // row is left. It needs the sqid read earlier, as the interface row is already gone.
    const auto isField = [sqid](const Record &r) { return r.integer(col::sssqid) == sqid; };
    for (int field = t.find(isField); field > 0; field = t.find(isField))
        t.deleteRow(field);
    return 1;
}

QStringList InterfaceManager::findColumns()
{
    return {col::sqmc, col::sjy, col::sjlx, col::mbsq, col::bz};
}

void InterfaceManager::recordFindText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    int most = 0;
    for (const HistoryEntry &e : m_history)
        most = qMax(most, e.idx);
    auto held = std::find_if(m_history.begin(), m_history.end(),
                             [&text](const HistoryEntry &e) { return e.ftext == text; });
    if (held == m_history.end()) {
        m_history.append({text, 0});
        held = m_history.end() - 1;
    }
    // The highest idx marks the latest text: with A at 2 and B at 1, recording B again gives it 3
    // and moves it to the front.
    held->idx = most + 1;
    std::stable_sort(m_history.begin(), m_history.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.idx > b.idx; });
}

QStringList InterfaceManager::findHistory() const
{
    QStringList out;
    for (const HistoryEntry &e : m_history)
        out << e.ftext;
    return out;
}

std::optional<int> InterfaceManager::find(const QString &text, int currentRow)
{
    const Table &t = *m_list;
    if (t.rowCount() < 1 || text.trimmed().isEmpty())
        return std::nullopt;
    const QStringList columns = findColumns();
    const bool fromCurrent = currentRow >= 1 && currentRow <= t.rowCount();
    int row = fromCurrent ? currentRow : 1;
    int end = t.rowCount();
    bool wrapped = false;
    // The first search of a window starts with column 2; after column 5 the count starts again at 1.
    if (m_colnum < 1)
        m_colnum = 1;
    if (m_colnum >= int(columns.size()))
        m_colnum = 0;
    while (true) {
        while (m_colnum < int(columns.size())) {
            ++m_colnum;
            const Value v = t.value(row, columns.at(m_colnum - 1));
            if (!v.isNull() && v.toString().contains(text, Qt::CaseSensitive))
                return row;
        }
        m_colnum = 0;
        ++row;
        // The wrap happens once and ends with the current row, whose columns before the starting
        // one have not been looked at yet.
        if (row > t.rowCount() && fromCurrent && !wrapped) {
            wrapped = true;
            row = 1;
            end = currentRow;
        }
        if (row > end || row > t.rowCount()) {
            m_colnum = int(columns.size());
            return std::nullopt;
        }
    }
}

} // namespace orv
