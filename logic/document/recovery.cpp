#include "recovery.h"

#include "app/orvanta.h"
#include "calc_misc.h"
#include "common/stringhelpers.h"
#include "historylog.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/processstarter.h"
#include "workingfolder.h"
#include "workingfoldercheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>

namespace orv {

namespace {

const QString kClearQuestion = QStringLiteral("您确定要清除所有待恢复文件数据吗？");

QString reopenFailed(const QString &orvname)
{
    return QStringLiteral("恢复“") + orvname + QStringLiteral("”文件出错！");
}

} // namespace

QStringList Recovery::abandonedFolders(const Table &log, const QString &ownFolder, const QDateTime &now)
{
    using namespace loglayout;
    const auto canonical = [](const QString &path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? path : resolved;
    };
    // A folder that a row says holds an edit may yet be recovered; one that holds none (hadclose empty)
    // has nothing to bring back once its window is gone.
    QSet<QString> named;
    for (int row = 1; row <= log.rowCount(); ++row) {
        const Value closed = log.value(row, hadclose);
        if (!closed.isNull() && closed.toInt() != 1)
            named.insert(canonical(log.text(row, tempname)));
    }
    const QStringList live = InstanceRegistry::list();
    const QSet<QString> shown(live.cbegin(), live.cend());
    const QString own = ownFolder.isEmpty() ? QString() : canonical(ownFolder);
    QStringList folders;
    const QDir root(workingFoldersRoot());
    for (const QFileInfo &entry :
         root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        const QString path = entry.absoluteFilePath();
        if (!isValidWorkingFolder(path) || canonical(path) == own || named.contains(canonical(path))
            || shown.contains(folderKey(path)))
            continue;
        if (entry.lastModified().secsTo(now) < kAbandonedAfterSeconds)
            continue;
        folders.append(path);
    }
    return folders;
}

int Recovery::offerToDiscard(const QStringList &folders)
{
    if (folders.isEmpty())
        return 0;
    const QString question = QStringLiteral("发现%1个无法恢复的文件缓存目录，是否删除？").arg(folders.size());
    if (MessageService::question(question) != MessageAnswer::Yes)
        return 0;
    int removed = 0;
    for (const QString &folder : folders) {
        if (WorkingFolder::remove(folder))
            ++removed;
    }
    return removed;
}

QString Recovery::windowTitle(const QString &orvname)
{
    const QString name = orvname.left(orvname.size() - gf_getfileextname(orvname).size());
    return documentWindowTitle(kAppName, name);
}

QString Recovery::folderKey(const QString &tempname)
{
    const QString canonical = QFileInfo(tempname).canonicalFilePath();
    return QStringLiteral("orvanta-working-folder:")
        + (canonical.isEmpty() ? QDir::cleanPath(tempname) : canonical);
}

int Recovery::checkErrFile(Table &log)
{
    using namespace loglayout;
    if (log.rowCount() < 1)
        return 0;

    // The titles and working folders of every live document window, read once for the whole check.
    const QStringList live = InstanceRegistry::list();
    const QSet<QString> open(live.cbegin(), live.cend());

    // A document saved under another name keeps its working folder, and the row of the old name stays
    // behind: only the newest row of a folder speaks for the document in it. Reopening an older one
    // would put a second window on a folder that is in use, or that another row recovers.
    QStringList folders; // by row, from 0
    QHash<QString, int> newest;
    for (int row = 1; row <= log.rowCount(); ++row) {
        const QString folder = log.text(row, tempname);
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        folders.append(canonical.isEmpty() ? folder : canonical);
        const auto known = newest.constFind(folders.constLast());
        if (known == newest.cend() || log.dateTime(row, mtime) > log.dateTime(*known, mtime))
            newest.insert(folders.constLast(), row);
    }

    for (int row = 1; row <= log.rowCount(); ++row) {
        const QString name = log.text(row, orvname);
        if (name.trimmed().isEmpty())
            continue;
        const Value closed = log.value(row, hadclose);
        if (closed.isNull() || closed.toInt() == 1)
            continue;
        // Only a working folder of ours can be reopened.
        if (!isValidWorkingFolder(log.text(row, tempname)) || newest.value(folders.at(row - 1)) != row) {
            log.setValue(row, haderror, 0);
            continue;
        }
        log.setValue(row, haderror, open.contains(folderKey(folders.at(row - 1))) ? 0 : 1);
    }
    return calc::errorCount(log);
}

bool Recovery::reopen(const QString &orvname, const QString &tempname)
{
    const QString key = folderKey(tempname);
    if (InstanceRegistry::find(key) && InstanceRegistry::raise(key))
        return true;
    if (isValidWorkingFolder(tempname)
        && ProcessStarter::start(QCoreApplication::applicationFilePath(), {tempname}))
        return true;
    MessageService::error(reopenFailed(orvname));
    return false;
}

Recovery::Recovery(const Table &log) : m_list(std::make_shared<Table>(loglayout::kErrors, log.columnDefs()))
{
    if (log.rowCount() > 0)
        log.copyRows(1, log.rowCount(), Buffer::Primary, *m_list, 0);
    m_list->setFilter([](const Record &r) { return r.value(loglayout::haderror).toInt() > 0; });
    m_list->applyFilter();
}

QString Recovery::fileText(int row) const
{
    if (row < 1 || row > m_list->rowCount())
        return {};
    return calc::logFileText(m_list->record(row));
}

void Recovery::markHandled(int first, int last)
{
    using namespace loglayout;
    (void)HistoryLog::update(HistoryLog::store(), [&](Table &log) {
        for (int row = first; row <= last; ++row) {
            const QString name = m_list->text(row, orvname);
            const QString path = m_list->text(row, pathname);
            const QString folder = m_list->text(row, tempname);
            // Plain values: quotes and apostrophes in names are ordinary characters. A document may have
            // rows in several working folders (and one never saved has no path): the folder tells them
            // apart.
            const int found = log.find([&name, &path, &folder](const Record &r) {
                return r.text(orvname) == name && r.text(pathname) == path && r.text(tempname) == folder;
            });
            if (found > 0) {
                log.setValue(found, hadclose, 1);
                log.setValue(found, haderror, 0);
            }
        }
    });
}

bool Recovery::recoverOne(int row)
{
    if (row < 1 || row > m_list->rowCount())
        return false;
    (void)reopen(m_list->text(row, loglayout::orvname), m_list->text(row, loglayout::tempname));
    markHandled(row, row);
    m_list->deleteRow(row);
    return true;
}

void Recovery::recoverAll()
{
    const int rows = m_list->rowCount();
    if (rows < 1)
        return;
    for (int row = 1; row <= rows; ++row) {
        (void)reopen(m_list->text(row, loglayout::orvname), m_list->text(row, loglayout::tempname));
        markHandled(row, row);
    }
    m_list->reset();
}

bool Recovery::clearAll()
{
    const int rows = m_list->rowCount();
    if (rows < 1)
        return false;
    if (MessageService::question(kClearQuestion) != MessageAnswer::Yes)
        return false;
    markHandled(1, rows);
    m_list->reset();
    return true;
}

} // namespace orv
