#include "historylog.h"

#include "app/orvanta.h"
#include "documentfile.h"
#include "runtime/xmltablefile.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace orv {

namespace {

const QString kLogFolder = QStringLiteral("data/log");
const QString kLogExtension = QStringLiteral(".xml");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

Table &logStore()
{
    SharedTable &store = globals().ds_log;
    if (!store)
        store = std::make_shared<Table>(HistoryLog::newTable());
    return *store;
}

} // namespace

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

bool HistoryLog::reload(Table &log)
{
    const QString &file = globals().gs_logfile;
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return true;
    log.reset();
    return XmlTableFile::read(log, file) >= 0;
}

bool HistoryLog::save(const Table &log)
{
    const QString &file = globals().gs_logfile;
    return !file.isEmpty() && XmlTableFile::write(log, file);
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
    RecentFiles list;
    const int rows = log.rowCount();
    if (rows < 1)
        return list;
    for (int row = 1; row <= std::min(rows, int(RecentFiles::kEntries)); ++row) {
        const QString name = log.text(row, loglayout::orvname);
        const QString path = log.text(row, loglayout::pathname);
        if (isBlank(name) || isBlank(path))
            continue;
        list.entries[row - 1] = {name, path, true};
    }
    list.noneVisible = false;
    return list;
}

int HistoryLog::record(int logflags, const QDateTime &now)
{
    using namespace loglayout;
    const GlobalState &g = globals();
    if (isBlank(g.as_pathfile) || isBlank(g.as_filename))
        return -1;

    Table &log = logStore();
    (void)reload(log);
    sortNewestFirst(log);

    // The key is the file name alone, compared as a plain value.
    const QString name = g.as_filename;
    const int same = log.find([&name](const Record &r) { return r.text(orvname) == name; });
    if (same > 0)
        log.deleteRow(same);

    const int row = log.insertRow(1);
    if (logflags == 0 || logflags == 1)
        log.setValue(row, hadclose, logflags);
    log.setValue(row, orvname, g.as_filename);
    log.setValue(row, pathname, g.as_pathfile);
    log.setValue(row, mtime, now.isNull() ? docfile::currentStamp() : now);
    log.setValue(row, tempname, g.as_tempname);
    log.setValue(row, orvver, kDataVersion);
    log.setValue(row, haderror, 0);

    (void)save(log);
    return 0;
}

} // namespace orv
