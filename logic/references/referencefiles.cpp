#include "referencefiles.h"

#include "app/orvanta.h"
#include "common/stringhelpers.h"
#include "common/waitpointer.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_misc.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/exclusiveopen.h"
#include "logic/document/layoutregistry.h"
#include "logic/document/openrefusal.h"
#include "logic/document/rowcarry.h"
#include "runtime/decimal.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace orv {

namespace {

const QString kFolderSuffix = QStringLiteral(".orvc");
const QString kWaitText = QStringLiteral("正在引用文件，请稍候……");
const QString kBadName = QStringLiteral("获取引用文件名称出错！");
const QString kBadId = QStringLiteral("获取引用文件ID出错！");
const QString kOwnFile = QStringLiteral("不能引用当前文件！");
const QString kNoFile = QStringLiteral("找不到文件，请确定文件是否存在！");
const QString kFolderFailed = QStringLiteral("创建引用缓存目录出错！");
const QString kExtractFailed = QStringLiteral("获取引用数据出错！");
const QString kNoConfig = QStringLiteral("获取引用文件配置信息出错，无法引用文件！");
const QString kNewerVersion = QStringLiteral("无法引用较高版本的文件，是否下载最新版本的软件？");
const QString kDeleteFailed = QStringLiteral("删除引用文件缓存出错，引用未能取消！");

enum TableIndex { HeaderTable = 0, DaysTable = 1, ItemsTable = 2, InterfacesTable = 3 };

struct TableSource
{
    QString fileName;
    QString missing;
    QString failed;
};

// By table: header, days, items, interfaces.
const TableSource kTables[] = {
    {docfile::kHeaderFile, QStringLiteral("找不到文件数据！"), QStringLiteral("获取文件数据错误！")},
    {docfile::kDaysFile, QStringLiteral("找不到行程数据！"), QStringLiteral("获取行程数据错误！")},
    {docfile::kItemsFile, QStringLiteral("找不到行程项目数据！"), QStringLiteral("获取行程项目数据错误！")},
    {docfile::kInterfacesFile, QStringLiteral("找不到接口数据！"), QStringLiteral("获取接口数据错误！")},
};

const QString kCurrentLayouts[] = {layout::kHeader, layout::kDays, layout::kItems, layout::kInterfaces};

// A version as a whole number; an empty or non-numeric text counts as 0.
qint64 versionNumber(const QString &version)
{
    const std::optional<Decimal> number = Decimal::fromString(version);
    return number ? number->toInt64() : 0;
}

// The entries directly in a folder, hidden ones included, links not followed.
QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Removes the plain files and links (the links themselves) directly in the folder. False when one of
// them stays. Subfolders are left alone: an unpacked document never has any.
bool emptyFolder(const QString &folder)
{
    bool ok = true;
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        if (!QFile::remove(entry.absoluteFilePath()))
            ok = false;
    }
    return ok;
}

// An existing folder (not a link) emptied, or a new one. False when neither can be had.
bool prepareFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return false;
    if (info.isDir())
        return emptyFolder(folder);
    return QDir().mkdir(folder);
}

} // namespace

ReferenceFiles::ReferenceFiles(const DocumentBundle &document, QString workingFolder)
    : m_caches(document.references), m_documentTables(document.tables()),
      m_workingFolder(std::move(workingFolder))
{ }

qint64 ReferenceFiles::nextReferenceId() const
{
    qint64 most = std::max(calc::maxId(*m_caches.header()), calc::maxId(*m_documentTables.first()));
    for (const SharedTable &table : m_documentTables.mid(1)) {
        // Deleted rows count too: an undo can bring them back.
        for (const Buffer buffer : {Buffer::Primary, Buffer::Delete}) {
            for (int row = 1; row <= table->rowCount(buffer); ++row)
                most = std::max(most, calc::wholeOf(table->record(row, buffer), col::drmbid));
        }
    }
    return most + 1;
}

bool ReferenceFiles::isPlainName(const QString &name)
{
    // A blank name could never be told apart again (pages and the cancel refuse blank names).
    return !name.trimmed().isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(u':') && !name.contains(QChar(0));
}

QString ReferenceFiles::referenceName(const QString &filename)
{
    // The text after the last separator of either kind; a bare name is a file name of its own.
    const qsizetype separator = std::max(filename.lastIndexOf(u'/'), filename.lastIndexOf(u'\\'));
    const QString file = filename.mid(separator + 1);
    const QString name = file.left(file.size() - gf_getfileextname(file).size());
    return isPlainName(name) ? name : QString();
}

QString ReferenceFiles::folderIn(const QString &workingFolder, const QString &name)
{
    return QDir(workingFolder).filePath(name + kFolderSuffix);
}

bool ReferenceFiles::isOpenDocument(const QString &filename) const
{
    const QString open = globals().as_pathfile;
    if (open.trimmed().isEmpty())
        return false;
    const QString canonical = QFileInfo(filename).canonicalFilePath();
    const QString openCanonical = QFileInfo(open).canonicalFilePath();
    if (!canonical.isEmpty() && !openCanonical.isEmpty())
        return canonical == openCanonical;
    return QDir::cleanPath(QFileInfo(filename).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(open).absoluteFilePath());
}

qint64 ReferenceFiles::chooseAndReference()
{
    // Where the user keeps documents: beside the open one, else the documents folder. The current folder
    // is no guide, since referencing leaves it in the hidden working folder.
    const GlobalState &g = globals();
    const QString beside
        = g.as_pathfile.trimmed().isEmpty() ? QString() : QFileInfo(g.as_pathfile).absolutePath();
    QString folder = g.as_apppath;
    if (!beside.isEmpty() && QFileInfo(beside).isDir())
        folder = beside;
    else if (!g.as_mydocuments.isEmpty() && QFileInfo(g.as_mydocuments).isDir())
        folder = g.as_mydocuments;
    const QString file
        = FileDialogService::chooseOpen(QStringLiteral("引用文件"), folder,
                                        {QStringLiteral("Orvanta澜帆计调 (*.orv)")}, QStringLiteral("orv"));
    if (file.isEmpty())
        return 0;
    return uf_yyorvfile(file);
}

qint64 ReferenceFiles::uf_yyorvfile(const QString &filename)
{
    // The name becomes a folder inside the working folder: only a single plain name will do.
    const QString name = referenceName(filename);
    if (name.isNull()) {
        MessageService::error(kBadName);
        return -1;
    }
    // The caches are read by predicates; a filter some view left set would still hide rows from it.
    for (const SharedTable &cache : m_caches.all()) {
        if (cache->hasFilter()) {
            cache->setFilter({});
            cache->applyFilter();
        }
    }

    if (const int row = m_caches.headerRowNamed(name); row > 0) {
        if (MessageService::question(QStringLiteral("“") + name
                                     + QStringLiteral("”文件已经存在，是否重新引用？"))
            != MessageAnswer::Yes)
            return 0;
        // Unless the old reference is really gone, a second one of the same name would share its folder.
        switch (cancel(calc::wholeOf(m_caches.header()->record(row), col::id))) {
        case Cancel::Done:
            break;
        case Cancel::Declined:
            return 0;
        case Cancel::Failed:
            return -1;
        }
    }

    if (isOpenDocument(filename)) {
        MessageService::error(kOwnFile);
        return -1;
    }

    showWaitPointerForCommand();
    PopupService::openWait(kWaitText);

    if (!QFileInfo(filename).isFile()) {
        MessageService::error(kNoFile);
        return -1;
    }
    if (!canOpenExclusively(filename)) {
        MessageService::error(QStringLiteral("无法引用“") + filename + QStringLiteral("”文件！"));
        return -1;
    }

    const QString folder = folderOf(name);
    if (!prepareFolder(folder)) {
        MessageService::error(kFolderFailed);
        return -1;
    }
    // A file that is not taken leaves no folder behind, whatever refused it.
    auto dropFolder = qScopeGuard([&folder] {
        (void)emptyFolder(folder);
        (void)QDir().rmdir(folder);
    });
    QDir::setCurrent(globals().as_apppath);

    // The bounds of an open hold here too: only the entries a document keeps are unpacked. An archive
    // with an entry that is no plain file of a bare name is refused as a whole.
    const ZipArchive::ExtractResult extracted
        = ZipArchive::extractAll(filename, folder, m_zipLimits, docfile::isDocumentEntry);
    const auto unsafe
        = std::find_if(extracted.skipped.cbegin(), extracted.skipped.cend(), [](const QString &name) {
              return docfile::isDocumentEntry(name) || !isPlainName(name);
          });
    if (!extracted.ok || unsafe != extracted.skipped.cend()) {
        const QString reason = !extracted.ok ? doclimits::extractionReason(extracted)
                                             : QStringLiteral("文件中有不是普通文件的条目：") + *unsafe;
        // A table file refused while it inflated is told as the table's own failure.
        const int table = !extracted.ok && extracted.failure == ZipArchive::Failure::Refused
            ? doclimits::tableIndex(extracted.failedEntry)
            : -1;
        openrefusal::refuse(table < 0 ? kExtractFailed : kTables[table].failed, reason, extracted.errorString,
                            filename);
        return -1;
    }

    m_orvid = nextReferenceId();

    const QString config = docfile::findFile(folder, docfile::kConfigFile);
    if (!QFileInfo(config).isFile()) {
        MessageService::error(kNoConfig);
        return -1;
    }
    const QString version
        = IniFile::readString(config, docfile::kConfigSection, docfile::kVersionKey, QString());

    // Each referencing chooses its layouts afresh from the current ones.
    QList<Table> buffers;
    if (version == kDataVersion) {
        for (const QString &layoutName : kCurrentLayouts)
            buffers.append(*LayoutRegistry::create(layoutName));
    } else if (versionNumber(version) > versionNumber(kDataVersion)) {
        if (MessageService::question(kNewerVersion) == MessageAnswer::Yes)
            Opener::report(Opener::openWebAddress(makerWebAddress()));
        return -1;
    } else {
        for (const QString &layoutName : kCurrentLayouts) {
            const QString older = layoutName + version;
            std::optional<Table> buffer = LayoutRegistry::create(older);
            if (!buffer) {
                MessageService::error(QStringLiteral("程序无法匹配到") + older
                                      + QStringLiteral("数据模型，无法引用文件！"));
                return -1;
            }
            buffers.append(std::move(*buffer));
        }
    }
    const qint64 id = importTables(filename, folder, name, buffers);
    if (id > 0)
        dropFolder.dismiss();
    return id;
}

qint64 ReferenceFiles::importTables(const QString &filename, const QString &folder, const QString &name,
                                    const QList<Table> &layouts)
{
    const QList<SharedTable> caches = m_caches.all();
    // The four table files are held to the document's bound of all texts together.
    std::atomic<qint64> textTotal {0};
    for (int i = 0; i < caches.size(); ++i) {
        const TableSource &table = kTables[i];
        const QString path = docfile::findFile(folder, table.fileName);
        if (!QFileInfo(path).isFile()) {
            MessageService::error(table.missing);
            return -1;
        }
        Table buffer = layouts.at(i);
        XmlTableFile::ReadError error;
        if (XmlTableFile::read(buffer, path, &error, doclimits::tableBounds(i, &textTotal)) < 0) {
            // The texts together are the document's, not the table's.
            const bool whole = error.beyond == XmlTableStream::Beyond::TextTotal;
            openrefusal::refuse(whole ? kExtractFailed : table.failed,
                                doclimits::readRefusal(table.fileName, buffer, error), error.message,
                                filename);
            return -1;
        }
        // Held to the bounds of an open before any row reaches the caches.
        const QString beyond = doclimits::exceeded(buffer, table.fileName, doclimits::kMaxRows[i]);
        if (!beyond.isEmpty()) {
            openrefusal::refuse(table.failed, beyond, QString(), filename);
            return -1;
        }

        Table &cache = *caches.at(i);
        // Every column the cache has, whatever its type in the file's layout (dates included).
        const QList<rowcarry::ColumnCopy> copies
            = rowcarry::columnCopies(buffer, cache, rowcarry::OtherTypes::Carry);
        const int jdid = buffer.columnIndex(col::jdid);
        qint64 nextId = calc::maxId(cache) + 1;
        for (int r = 1; r <= buffer.rowCount(); ++r) {
            if (i == ItemsTable) {
                const Value &value = buffer.record(r).ref(jdid);
                if (value.isNull() || value.toInt() < 1)
                    continue;
            }
            const int row = rowcarry::appendCopied(copies, buffer, r, cache);
            if (i == HeaderTable) {
                cache.setValue(row, col::id, m_orvid);
                cache.setValue(row, col::bjdmc, name);
            } else {
                cache.setValue(row, col::id, nextId++);
                cache.setValue(row, col::drmbid, m_orvid);
            }
        }
        // Kept together by reference, each in its document's order.
        if (i == DaysTable)
            cache.sort(QList<SortKey> {{col::drmbid, true}, {col::ssts, true}});
        else if (i == ItemsTable)
            cache.sort(QList<SortKey> {{col::drmbid, true}, {col::rcid, true}, {col::sx, true}});
    }

    if (QDir::setCurrent(m_workingFolder))
        globals().as_currentpath = m_workingFolder;
    return m_orvid;
}

int ReferenceFiles::uf_clearyy(qint64 id)
{
    switch (cancel(id)) {
    case Cancel::Done:
    case Cancel::Declined:
        return 0;
    case Cancel::Failed:
        break;
    }
    return -1;
}

ReferenceFiles::Cancel ReferenceFiles::cancel(qint64 id)
{
    if (id < 1) {
        MessageService::error(kBadId);
        return Cancel::Failed;
    }
    const QString name = m_caches.nameOf(id);
    if (name.trimmed().isEmpty()) {
        MessageService::error(kBadName);
        return Cancel::Failed;
    }
    if (MessageService::question(QStringLiteral("您确定要取消") + name + QStringLiteral("文件的引用吗？"))
        != MessageAnswer::Yes)
        return Cancel::Declined;

    if (m_closePage)
        m_closePage(name);

    // Only a name that is a plain folder name can have a folder of ours; other names never got one.
    const QString folder = isPlainName(name) ? folderOf(name) : QString();
    const QFileInfo info(folder);
    if (!folder.isEmpty() && info.isDir() && !info.isSymLink()) {
        // The folder is not kept open as the current folder while it goes.
        if (QDir::current().canonicalPath() == info.canonicalFilePath())
            QDir::setCurrent(m_workingFolder);
        for (const QFileInfo &entry : entriesOf(folder)) {
            if (!entry.isFile() || entry.isSymLink())
                continue;
            const QString file = entry.absoluteFilePath();
            if (!(m_removeFile ? m_removeFile(file) : QFile::remove(file))) {
                MessageService::error(kDeleteFailed);
                return Cancel::Failed;
            }
        }
        (void)QDir().rmdir(folder);
    }
    m_caches.drop(id);
    return Cancel::Done;
}

} // namespace orv
