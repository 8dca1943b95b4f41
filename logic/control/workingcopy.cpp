#include "workingcopy.h"

#include "app/appversion.h"
#include "logic/document/documentfile.h"
#include "runtime/atomicsave.h"
#include "runtime/inifile.h"
#include "runtime/xmltablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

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

const QString WorkingCopy::kStagingFolder = QStringLiteral(".orv-working-copy");

namespace {

const QString kCompleteMarker = QStringLiteral("complete");

// Only the files a generation writes are ever moved out of the staging folder.
bool isGenerationFile(const QString &name)
{
    for (const QString &known : {docfile::kHeaderFile, docfile::kDaysFile, docfile::kItemsFile,
                                 docfile::kInterfacesFile, docfile::kConfigFile}) {
        if (name == known)
            return true;
    }
    return false;
}

// Both tables hold the same values in the same rows. Rows that neither side changed since one was
// copied from the other are still shared and need no look; a row given its own copy by a change of its
// status alone (a reset after a save) compares equal by its values.
bool sameRows(const Table &a, const Table &b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
        return false;
    for (int row = 1; row <= a.rowCount(); ++row) {
        if (!a.isRowSharedWith(b, row) && a.rowValues(row) != b.rowValues(row))
            return false;
    }
    return true;
}

} // namespace

bool WorkingCopy::settle(const QString &folder, WriteError *error)
{
    const QDir staging(QDir(folder).filePath(kStagingFolder));
    const QFileInfo stagingInfo(staging.path());
    if (!stagingInfo.exists())
        return true;
    if (stagingInfo.isSymLink() || !stagingInfo.isDir()) {
        QFile::remove(staging.path());
        return true;
    }
    const QString marker = staging.filePath(kCompleteMarker);
    if (QFileInfo::exists(marker)) {
        QFile list(marker);
        if (!list.open(QIODevice::ReadOnly)) {
            if (error)
                *error = {0, list.errorString()};
            return false;
        }
        const QStringList names = QString::fromUtf8(list.read(4096)).split(u'\n', Qt::SkipEmptyParts);
        list.close();
        for (const QString &name : names) {
            // Moved already by a settle that a crash cut short.
            if (!isGenerationFile(name) || !QFileInfo(staging.filePath(name)).isFile())
                continue;
            if (!docfile::replaceFile(staging.filePath(name), docfile::findFile(folder, name), error))
                return false;
        }
    }
    // The marker goes last but with the folder: until then a crash repeats the moves left.
    if (QDir(staging.path()).removeRecursively())
        return true;
    if (error)
        *error = {0, QStringLiteral("Cannot remove %1").arg(staging.path())};
    return false;
}

bool WorkingCopy::commit(const QString &folder, const QList<File> &files, bool stampVersion,
                         WriteError *error)
{
    WriteError why;
    const auto failed = [&] {
        if (error)
            *error = why;
        return false;
    };
    if (!settle(folder, &why))
        return failed();
    const QDir staging(QDir(folder).filePath(kStagingFolder));
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(staging.path()).toStdString(), made);
    if (made) {
        why = {made.value(), QStringLiteral("Cannot make %1").arg(staging.path())};
        return failed();
    }
    QStringList names;
    bool ok = true;
    for (const File &file : files) {
        ok = ok && XmlTableFile::write(file.table, staging.filePath(file.name), &why);
        names.append(file.name);
    }
    if (ok && stampVersion) {
        // The files are in the current layouts now, which a reopen reads by the ini's data version.
        const QString ini = docfile::findFile(folder, docfile::kConfigFile);
        const QString staged = staging.filePath(docfile::kConfigFile);
        QFile current(ini);
        ok = (!current.exists()
              || (current.open(QIODevice::ReadOnly) && writeFileAtomically(staged, current.readAll(), &why)))
            && IniFile::writeString(staged, docfile::kConfigSection, docfile::kVersionKey, kDataVersion,
                                    &why);
        names.append(docfile::kConfigFile);
    }
    ok = ok && writeFileAtomically(staging.filePath(kCompleteMarker), names.join(u'\n').toUtf8(), &why);
    if (!ok) {
        // Never marked complete: the files of the generation before stay.
        (void)QDir(staging.path()).removeRecursively();
        return failed();
    }
    if (!settle(folder, &why))
        return failed();
    return true;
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
        // A folder that is gone (the document closed meanwhile) is not made again.
        if (QDir(tables.folder).exists()) {
            const bool sameFolder = m_written && m_written->folder == tables.folder;
            const struct
            {
                const Table &table;
                const Table *written;
                const QString &name;
            } all[] = {
                {tables.header, sameFolder ? &m_written->header : nullptr, docfile::kHeaderFile},
                {tables.days, sameFolder ? &m_written->days : nullptr, docfile::kDaysFile},
                {tables.items, sameFolder ? &m_written->items : nullptr, docfile::kItemsFile},
                {tables.interfaces, sameFolder ? &m_written->interfaces : nullptr, docfile::kInterfacesFile},
            };
            QList<File> files;
            for (const auto &one : all) {
                if (!one.written || !sameRows(one.table, *one.written))
                    files.append({one.name, tableFileCopy(one.table, &one.table == &tables.header)});
            }
            // A failed write is tried again in full with the next tables.
            if (files.isEmpty() || commit(tables.folder, files, !sameFolder))
                m_written = std::move(tables);
            else
                m_written.reset();
        }
        locker.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace orv
