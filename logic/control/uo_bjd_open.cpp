#include "uo_bjd.h"

#include "logic/document/openrefusal.h"
#include "undohistory.h"
#include "workingcopy.h"

#include "app/orvanta.h"
#include "common/apperror.h"
#include "common/stringhelpers.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "logic/document/interruptedsave.h"
#include "logic/document/layoutregistry.h"
#include "logic/document/rowcarry.h"
#include "logic/document/workingfoldercheck.h"
#include "logic/editors/interface/builtinfields.h"
#include "runtime/decimal.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <optional>

namespace orv {

namespace {

const QString kWaitText = QStringLiteral("正在打开文件，请稍候……");
const QString kNoWorkingFolder = QStringLiteral("获取文件缓存目录出错！");
const QString kNoConfig = QStringLiteral("获取文件配置信息出错，无法打开文件！");
const QString kWorkingFolderMissing = QStringLiteral("文件缓存目录不存在！");
const QString kOpenFailed = QStringLiteral("打开文件出错！");

struct LoadMessages
{
    QString missing;
    QString failed;
};

// By table: header, days, items, interfaces.
const LoadMessages kLoadMessages[] = {
    {QStringLiteral("找不到文件数据！"), QStringLiteral("获取文件数据错误！")},
    {QStringLiteral("找不到行程数据！"), QStringLiteral("获取行程数据错误！")},
    {QStringLiteral("找不到项目数据！"), QStringLiteral("获取项目数据错误！")},
    {QStringLiteral("找不到接口数据！"), QStringLiteral("获取接口数据错误！")},
};

enum TableIndex { HeaderTable = 0, DaysTable = 1, ItemsTable = 2, InterfacesTable = 3 };

using rowcarry::appendCopied;
using rowcarry::columnCopies;
using rowcarry::ColumnCopy;
using rowcarry::copyColumns;

using doclimits::kMaxRows;

void refuse(const QString &message, const QString &reason, const QString &detail)
{
    openrefusal::refuse(message, reason, detail, globals().as_pathfile);
}

// For a buffer in the live layout itself (the usual case: the file was written in the current data
// version), what every carried row takes: the flags appendCopied would set, and the columns whose values
// need a look. Nothing for any other buffer.
struct DirectCarry
{
    QBitArray modified; // the carried columns
    RowStatus status = RowStatus::New;
    QList<int> textColumns; // carried texts, whose line breaks may be marked
    QList<int> otherColumns; // not carried: null in the live row
};

std::optional<DirectCarry> directCarry(const QList<ColumnCopy> &copies, const Table &buffer,
                                       const Table &live)
{
    const int columns = live.columnCount();
    if (buffer.columnCount() != columns)
        return std::nullopt;
    for (int c = 0; c < columns; ++c) {
        if (buffer.column(c).name != live.column(c).name
            || buffer.column(c).typeText != live.column(c).typeText)
            return std::nullopt;
    }
    DirectCarry carry;
    carry.modified = QBitArray(columns);
    for (const ColumnCopy &copy : copies) {
        if (copy.from != copy.to)
            return std::nullopt;
        carry.modified.setBit(copy.to);
        if (copy.storedClass == docfile::StoredClass::Text)
            carry.textColumns.append(copy.to);
    }
    for (int c = 0; c < columns; ++c) {
        if (!carry.modified.testBit(c))
            carry.otherColumns.append(c);
    }
    carry.status = carry.modified.count(true) > 0 ? RowStatus::NewModified : RowStatus::New;
    return carry;
}

// appendCopied for a buffer in the live layout. A value read into a column is already what that column
// stores, so the row's values are taken over as they are, sharing their storage with the buffer; only
// texts with marked line breaks and columns that are not carried change.
void appendCarried(const DirectCarry &carry, const Table &buffer, int bufferRow, Table &live)
{
    QList<Value> values = buffer.rowValues(bufferRow);
    for (const int c : carry.otherColumns) {
        if (!values.at(c).isNull())
            values[c] = Value();
    }
    for (const int c : carry.textColumns) {
        if (values.at(c).isNull())
            continue;
        const QString text = values.at(c).toString();
        QString unmarked = docfile::unmarkLineBreaks(text);
        if (!unmarked.isSharedWith(text))
            values[c] = Value(std::move(unmarked));
    }
    live.appendRow(std::move(values), carry.modified, carry.status);
}

// A save of the document that was stopped left its archive beside it. A complete one newer than the
// document is offered in its place; whatever is left then goes. A replacement that fails keeps both files.
void settleInterruptedSaves(const QString &document)
{
    docfile::InterruptedSaves saves = docfile::interruptedSaves(document);
    if (saves.isEmpty())
        return;
    const QString newer = docfile::newerInterruptedSave(saves, document);
    if (!newer.isEmpty()) {
        const QString question
            = QStringLiteral(
                  "“%1”上次保存时被中断，留下了一份比它新的完整文件。\n是否用这份文件替换它并打开？")
                  .arg(QFileInfo(document).fileName());
        if (MessageService::question(question) == MessageAnswer::Yes) {
            if (!docfile::replaceFile(newer, document)) {
                MessageService::error(QStringLiteral("替换文件出错，打开原来的文件。"));
                return;
            }
        } else {
            // Declined, the newer work is still the operator's: it stays, under a name that says so.
            const QString kept = docfile::keepInterruptedSave(newer, document);
            if (kept.isEmpty()) {
                MessageService::error(QStringLiteral("保留较新的文件出错，它仍在“%1”。").arg(newer));
                return;
            }
            MessageService::notice(QStringLiteral("较新的文件已保留为“%1”。").arg(kept));
        }
        saves.complete.removeAll(newer);
    }
    (void)docfile::removeInterruptedSaves(saves);
}

// A version as a whole number; an empty or non-numeric text counts as 0.
qint64 versionNumber(const QString &version)
{
    const std::optional<Decimal> number = Decimal::fromString(version);
    return number ? number->toInt64() : 0;
}

} // namespace

void uo_bjd::restoreBufferLayouts()
{
    for (const TableFile &file : tableFiles())
        *file.buffer = file.live->emptyCopy();
}

int uo_bjd::uf_changeversion(const QString &vermsg)
{
    // Named after the live layouts, which the buffers hold until they are switched, so that a second
    // document opened in the same window is not read through a name with the version twice in it.
    for (const TableFile &file : tableFiles()) {
        const QString name = file.live->layout() + vermsg;
        *file.buffer = Table();
        std::optional<Table> layout = LayoutRegistry::create(name);
        if (!layout) {
            MessageService::error(QStringLiteral("程序无法匹配到") + name
                                  + QStringLiteral("数据模型，无法打开文件！"));
            return -1;
        }
        *file.buffer = std::move(*layout);
    }
    return 0;
}

bool uo_bjd::checkDataVersion(const QString &version)
{
    // A buffer that an earlier document left on an older layout goes back to the current one first.
    restoreBufferLayouts();
    if (version == kDataVersion)
        return true;
    if (versionNumber(version) > versionNumber(kDataVersion)) {
        if (MessageService::question(QStringLiteral("无法打开较高版本的文件，是否下载最新版本的软件？"))
            == MessageAnswer::Yes) {
            Opener::report(Opener::openWebAddress(makerWebAddress()));
        }
        return false;
    }
    return uf_changeversion(version) == 0;
}

void uo_bjd::loadRows(int index, const Table &buffer)
{
    Table &live = *tableFiles().at(index).live;
    const QList<ColumnCopy> copies = columnCopies(buffer, live);
    const std::optional<DirectCarry> direct = directCarry(copies, buffer, live);
    const auto append = [&](int bufferRow) {
        if (direct)
            appendCarried(*direct, buffer, bufferRow, live);
        else
            appendCopied(copies, buffer, bufferRow, live);
    };
    const int rows = buffer.rowCount();
    switch (index) {
    case HeaderTable: {
        const int row = live.appendRow();
        if (rows > 0)
            copyColumns(copies, buffer, rows, live, row);
        m_titleRow = row;
        GlobalState &g = globals();
        if (g.as_bjdmc.trimmed().isEmpty())
            g.as_bjdmc = live.text(row, col::bjdmc);
        else
            live.setValue(row, col::bjdmc, g.as_bjdmc);
        break;
    }
    case DaysTable:
        for (int r = 1; r <= rows; ++r)
            append(r);
        live.sort(QList<SortKey> {{col::ssts, true}});
        break;
    case ItemsTable: {
        const int jdidColumn = buffer.columnIndex(col::jdid);
        for (int r = 1; r <= rows; ++r) {
            const Value &jdid = buffer.record(r).ref(jdidColumn);
            if (jdid.isNull() || jdid.toInt() < 1)
                continue;
            append(r);
        }
        live.sort(QList<SortKey> {{col::rcid, true}, {col::sx, true}});
        break;
    }
    default:
        for (int r = 1; r <= rows; ++r)
            append(r);
        break;
    }
}

bool uo_bjd::uf_importorvdata(bool boundsChecked)
{
    // Tables about to be replaced need nothing more from an open before.
    m_openPending = false;
    const QString folder = globals().as_tempname;
    const QList<TableFile> files = tableFiles();
    // The four table files are held to the document's bound of all texts together.
    std::atomic<qint64> textTotal {0};
    for (int i = 0; i < files.size(); ++i) {
        const TableFile &file = files.at(i);
        file.buffer->reset();
        const QString path = docfile::findFile(folder, file.fileName);
        if (!QFileInfo(path).isFile()) {
            MessageService::error(kLoadMessages[i].missing);
            return false;
        }
        XmlTableFile::ReadError error;
        XmlTableBounds bounds = doclimits::tableBounds(i, &textTotal);
        if (boundsChecked) {
            // Held to them as it was unpacked: only the cell that names a row is wanted, for a refusal.
            XmlTableBounds naming;
            naming.nameCell = bounds.nameCell;
            bounds = naming;
        }
        if (XmlTableFile::read(*file.buffer, path, &error, bounds) < 0) {
            // The texts together are the document's, not the table's.
            const bool whole = error.beyond == XmlTableStream::Beyond::TextTotal;
            refuse(whole ? kOpenFailed : kLoadMessages[i].failed,
                   doclimits::readRefusal(file.fileName, *file.buffer, error), error.message);
            return false;
        }
        // Checked before any row is taken, so that the sheet is never built from such a table.
        const QString beyond = doclimits::exceeded(*file.buffer, file.fileName, kMaxRows[i]);
        if (!beyond.isEmpty()) {
            file.buffer->reset();
            refuse(kLoadMessages[i].failed, beyond, QString());
            return false;
        }
        file.live->reset();
        loadRows(i, *file.buffer);
    }
    // A document saved before publishes its built-in lists with the fields the program chooses now.
    if (const SharedTable &dictionary = globals().ds_dic_sq)
        (void)followDictionaryFields(*m_interfaces, *dictionary);
    forgetTexts();

    // The opening stamp belongs to the loaded state, which the refresh's undo step records.
    const int headerRow = titleRow();
    m_header->setValue(headerRow, col::SGSJ, docfile::currentStamp());
    // What the first screen does not show waits for its paint (finishOpen).
    const int shownDays = m_firstScreen.days && m_firstScreen.afterPaint ? m_firstScreen.days() : -1;
    m_openDays = shownDays >= 0 && shownDays < m_days->rowCount() ? shownDays : -1;
    (void)uf_refresh(DocEvent::Opened);
    // The texts the open makes are held to the document's bound as its table files were.
    if (m_textsBeyond) {
        m_openDays = -1;
        refuseOpenBeyondTexts();
        return false;
    }
    m_header->setRowStatus(headerRow, RowStatus::NotModified);
    if (m_openDays >= 0) {
        m_openDays = -1;
        m_openPending = true;
        m_openStamps = tableStamps();
        QPointer<uo_bjd> self(this);
        m_firstScreen.afterPaint([self] {
            if (self)
                self->finishOpen();
        });
    }
    return true;
}

void uo_bjd::refuseOpenBeyondTexts()
{
    refuse(kOpenFailed, doclimits::textTotalReason(), QString());
    for (const SharedTable &table : {m_header, m_days, m_items, m_interfaces, m_dayItems})
        table->reset();
    forgetTexts();
    m_undoHistory->ue_cleardo();
    m_textsBeyond = false;
    DocChange change;
    change.event = DocEvent::Opened;
    emitChanged(change);
}

int uo_bjd::ue_openfile()
{
    GlobalState &g = globals();
    if (g.as_pathfile.trimmed().isEmpty())
        return -1;
    settleInterruptedSaves(g.as_pathfile);

    emit waitMessageOpened(kWaitText);
    PostQueue::post(this, [this] { emit waitMessageClosed(); });

    if (!QFileInfo(g.as_tempname).isDir() || !isWorkingFolderPath(g.as_tempname)) {
        MessageService::error(kNoWorkingFolder);
        return -1;
    }
    QDir::setCurrent(g.as_apppath);
    // The tables of the document before must not be written over the files unpacked here.
    waitForWorkingCopy();
    const ZipArchive::ExtractResult extracted = ZipArchive::extractAll(
        g.as_pathfile, g.as_tempname, doclimits::archiveLimits(), docfile::isDocumentEntry);
    if (!extracted.ok) {
        // A table file refused while it inflated is told as the table's own failure.
        const int table = extracted.failure == ZipArchive::Failure::Refused
            ? doclimits::tableIndex(extracted.failedEntry)
            : -1;
        refuse(table < 0 ? kOpenFailed : kLoadMessages[table].failed, doclimits::extractionReason(extracted),
               extracted.errorString);
        return -1;
    }
    if (!docfile::normaliseExtractedNames(g.as_tempname, extracted.extracted)) {
        refuse(kOpenFailed, doclimits::extractionReason({}), QString());
        return -1;
    }

    const QString config = docfile::findFile(g.as_tempname, docfile::kConfigFile);
    if (!QFileInfo(config).isFile()) {
        MessageService::error(kNoConfig);
        return -1;
    }
    g.as_orvprofile = config;
    if (!checkDataVersion(
            IniFile::readString(config, docfile::kConfigSection, docfile::kVersionKey, QString())))
        return -1;

    g.as_bjdmc = g.as_filename.left(g.as_filename.size() - gf_getfileextname(g.as_filename).size());
    // The table files were held to their bounds as they were unpacked.
    if (!uf_importorvdata(true))
        return -1;

    g.as_currentpath = g.as_tempname;
    QDir::setCurrent(g.as_tempname);
    PostQueue::post(this, [this] { ue_resetupdate(); });
    return 1;
}

int uo_bjd::ue_opentemp()
{
    GlobalState &g = globals();
    if (g.as_tempname.trimmed().isEmpty()) {
        MessageService::error(kWorkingFolderMissing);
        return -1;
    }

    emit waitMessageOpened(kWaitText);
    PostQueue::post(this, [this] { emit waitMessageClosed(); });

    if (!QFileInfo(g.as_tempname).isDir()) {
        MessageService::error(kNoWorkingFolder);
        return -1;
    }
    // The folder may come from the command line or the history log: only a working folder of ours.
    if (!isWorkingFolderPath(g.as_tempname)) {
        MessageService::error(kWorkingFolderMissing);
        return -1;
    }
    // A crash may have cut a write of the working copy short: the folder is made one generation first.
    if (!WorkingCopy::settle(g.as_tempname)) {
        MessageService::error(kWorkingFolderMissing);
        return -1;
    }
    const QString config = docfile::findFile(g.as_tempname, docfile::kConfigFile);
    g.as_orvprofile = config;
    if (!QFileInfo(config).isFile()) {
        MessageService::error(kNoConfig);
        return -1;
    }
    if (!checkDataVersion(
            IniFile::readString(config, docfile::kConfigSection, docfile::kVersionKey, QString())))
        return -1;
    if (!uf_importorvdata())
        return -1;

    g.as_bjdmc = m_header->text(titleRow(), col::bjdmc);
    g.as_currentpath = g.as_tempname;
    QDir::setCurrent(g.as_tempname);
    return 1;
}

} // namespace orv
