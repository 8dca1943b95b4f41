#include "workingcopy.h"

#include "app/appversion.h"
#include "logic/document/documentfile.h"
#include "runtime/inifile.h"
#include "runtime/xmltablefile.h"

#include <QDir>

namespace orv {

Table WorkingCopy::tableFileCopy(const Table &live, bool header)
{
    Table copy = live.emptyCopy();
    const int rows = live.rowCount();
    if (rows > 0)
        live.copyRows(1, rows, Buffer::Primary, copy, 0);
    QList<int> textColumns;
    for (int c = 0; c < copy.columnCount(); ++c) {
        if (docfile::storedClass(copy.column(c).typeText) == docfile::StoredClass::Text)
            textColumns.append(c);
    }
    // The header holds one row: its last.
    for (int row = header ? rows : 1; row <= rows; ++row) {
        for (const int c : std::as_const(textColumns)) {
            const Value value = copy.value(row, c);
            if (value.isNull())
                continue;
            const QString text = value.toString();
            if (text.contains(u"\r\n"))
                copy.setValue(row, c, docfile::markLineBreaks(text));
        }
    }
    return copy;
}

WorkingCopy::WorkingCopy() : m_thread([this] { run(); }) { }

WorkingCopy::~WorkingCopy()
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_stopping = true;
        m_waiting.reset();
    }
    m_changed.notify_all();
    m_thread.join();
}

void WorkingCopy::write(Tables tables)
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_waiting = std::move(tables);
    }
    m_changed.notify_all();
}

void WorkingCopy::wait()
{
    std::unique_lock<std::mutex> locker(m_lock);
    m_changed.wait(locker, [this] { return !m_waiting && !m_writing; });
}

bool WorkingCopy::writeTableFiles(const Tables &tables)
{
    const struct
    {
        const Table &table;
        QString name;
    } files[] = {
        {tables.header, docfile::kHeaderFile},
        {tables.days, docfile::kDaysFile},
        {tables.items, docfile::kItemsFile},
        {tables.interfaces, docfile::kInterfacesFile},
    };
    bool ok = true;
    for (const auto &file : files) {
        const Table copy = tableFileCopy(file.table, &file.table == &tables.header);
        if (!XmlTableFile::write(copy, docfile::findFile(tables.folder, file.name)))
            ok = false;
    }
    // The files are in the current layouts now, which a reopen reads by the ini's data version.
    return IniFile::writeString(docfile::findFile(tables.folder, docfile::kConfigFile),
                                docfile::kConfigSection, docfile::kVersionKey, kDataVersion)
        && ok;
}

void WorkingCopy::run()
{
    std::unique_lock<std::mutex> locker(m_lock);
    for (;;) {
        m_changed.wait(locker, [this] { return m_stopping || m_waiting; });
        if (m_stopping)
            return;
        Tables tables = std::move(*m_waiting);
        m_waiting.reset();
        m_writing = true;
        locker.unlock();
        // A folder that is gone (the document closed meanwhile) is not made again: the writes fail.
        if (QDir(tables.folder).exists())
            (void)writeTableFiles(tables);
        locker.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace orv
