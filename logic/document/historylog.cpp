#include "historylog.h"

#include "app/orvanta.h"
#include "documentfile.h"
#include "runtime/messageservice.h"
#include "runtime/xmltablefile.h"
#include "workingfoldercheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <memory>
#include <optional>

namespace orv {

namespace {

const QString kLogFolder = QStringLiteral("data/log");
const QString kLogExtension = QStringLiteral(".xml");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// How long an update of the log waits for the other instances' updates: each takes milliseconds.
constexpr int kLogLockTimeoutMs = 5000;

} // namespace

Table &HistoryLog::store()
{
    SharedTable &store = globals().ds_log;
    if (!store)
        store = std::make_shared<Table>(newTable());
    return *store;
}

Table HistoryLog::newTable()
{
    using namespace loglayout;
    return Table(kLog,
                 {
                     {orvname, QStringLiteral("char(255)")},
                     {pathname, QStringLiteral("char(1024)")},
                     {mtime, QStringLiteral("datetime")},
                     {tempname, QStringLiteral("char(1024)")},
                     {hadclose, QStringLiteral("long")},
                     {haderror, QStringLiteral("long")},
                     {orvver, QStringLiteral("char(10)")},
                 });
}

QString HistoryLog::filePath(const QString &apppath)
{
    return QDir(QDir(apppath).filePath(kLogFolder)).filePath(kDataVersion + kLogExtension);
}

void HistoryLog::sortNewestFirst(Table &log)
{
    log.sort(QList<SortKey> {{loglayout::mtime, false}});
}

HistoryLog::Document HistoryLog::documentIn(const QString &workingFolder)
{
    using namespace loglayout;
    Table log = newTable();
    if (!QFileInfo::exists(globals().gs_logfile) || XmlTableFile::read(log, globals().gs_logfile) < 0)
        return {};
    sortNewestFirst(log);
    const auto canonical = [](const QString &path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
    };
    const QString folder = canonical(workingFolder);
    const int row = log.find([&](const Record &r) { return canonical(r.text(tempname)) == folder; });
    if (row < 1 || log.text(row, pathname).trimmed().isEmpty() || log.text(row, orvname).trimmed().isEmpty())
        return {};
    return {log.text(row, orvname), log.text(row, pathname)};
}

bool HistoryLog::reload(Table &log)
{
    const QString &file = globals().gs_logfile;
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return true;
    log.reset();
    if (XmlTableFile::read(log, file) >= 0)
        return true;
    log.reset();
    // The next write would replace it with what this instance knows, and every document waiting for its
    // recovery would be forgotten: the file goes aside, for the user to look into, before anything else.
    const QString aside
        = file + QStringLiteral(".damaged-") + QString::number(QDateTime::currentSecsSinceEpoch());
    if (docfile::replaceFile(file, aside)) {
        MessageService::error(QStringLiteral("历史记录文件已损坏，已另存为“%1”；其中待恢复的文件未能列出。")
                                  .arg(QDir::toNativeSeparators(aside)));
    }
    return false;
}

bool HistoryLog::save(const Table &log)
{
    const QString &file = globals().gs_logfile;
    return !file.isEmpty() && XmlTableFile::write(log, file);
}

bool HistoryLog::update(Table &log, const std::function<void(Table &)> &change)
{
    const QString &file = globals().gs_logfile;
    std::optional<QLockFile> lock;
    if (!file.isEmpty()) {
        lock.emplace(file + QStringLiteral(".lock"));
        // A lock left by an instance that ended counts as stale at once; a live holder is waited for.
        if (!lock->tryLock(kLogLockTimeoutMs))
            qWarning("History log %s: updated without waiting for the lock", qUtf8Printable(file));
    }
    (void)reload(log);
    change(log);
    return save(log);
}

RecentFiles HistoryLog::load()
{
    SharedTable fresh = std::make_shared<Table>(newTable());
    // A log that cannot be read shows as an empty one.
    (void)reload(*fresh);
    sortNewestFirst(*fresh);
    globals().ds_log = fresh;
    return recentFiles(*fresh);
}

RecentFiles HistoryLog::recentFiles(const Table &log)
{
    // A document never saved is logged by its working folder only, for its recovery: it has no file to
    // list and takes no place in the list.
    QList<int> listed;
    for (int row = 1; row <= log.rowCount(); ++row) {
        if (!isBlank(log.text(row, loglayout::pathname)) || isBlank(log.text(row, loglayout::tempname)))
            listed.append(row);
    }
    RecentFiles list;
    if (listed.isEmpty())
        return list;
    for (int i = 0; i < std::min(int(listed.size()), int(RecentFiles::kEntries)); ++i) {
        const QString name = log.text(listed.at(i), loglayout::orvname);
        const QString path = log.text(listed.at(i), loglayout::pathname);
        if (isBlank(name) || isBlank(path))
            continue;
        list.entries[i] = {name, path, true};
    }
    list.noneVisible = false;
    return list;
}

int HistoryLog::record(int logflags, const QDateTime &now, const QString &untitledName)
{
    using namespace loglayout;
    const GlobalState &g = globals();
    const bool saved = !isBlank(g.as_pathfile) && !isBlank(g.as_filename);
    const QString folder = g.as_tempname;
    if (!saved && isBlank(folder))
        return -1;

    (void)update(store(), [&](Table &log) {
        sortNewestFirst(log);

        // The row of this document: by its full path once it has one, by its working folder before (and the
        // row of its folder from before its first save). A row of the same path in another working folder
        // that a crash left open stays: that folder may hold newer work than the file. Plain values
        // throughout: quotes and percent signs in names are ordinary characters.
        for (int row = log.rowCount(); row >= 1; --row) {
            const Record r = log.record(row);
            const QString rowPath = r.text(pathname);
            const bool sameFolder = !isBlank(folder) && r.text(tempname) == folder;
            bool same = false;
            if (isBlank(rowPath)) {
                same = sameFolder;
            } else if (saved && rowPath == g.as_pathfile) {
                const Value closed = r.value(hadclose);
                const bool leftOpen = !closed.isNull() && closed.toInt() != 1;
                same = sameFolder || !leftOpen || !isValidWorkingFolder(r.text(tempname));
            }
            if (same)
                log.deleteRow(row);
        }

        // A document closed without ever being saved leaves nothing to list or to recover.
        if (!saved && logflags == 1)
            return;

        const int row = log.insertRow(1);
        if (logflags == 0 || logflags == 1)
            log.setValue(row, hadclose, logflags);
        QString name = saved ? g.as_filename : untitledName;
        if (isBlank(name))
            name = QFileInfo(folder).fileName();
        log.setValue(row, orvname, name);
        log.setValue(row, pathname, saved ? g.as_pathfile : QString());
        log.setValue(row, mtime, now.isNull() ? docfile::currentStamp() : now);
        log.setValue(row, tempname, folder);
        log.setValue(row, orvver, kDataVersion);
        log.setValue(row, haderror, 0);
    });
    return 0;
}

} // namespace orv
