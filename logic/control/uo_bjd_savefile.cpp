#include "uo_bjd.h"

#include "workingcopy.h"

#include "app/orvanta.h"
#include "common/stringhelpers.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "logic/document/exclusiveopen.h"
#include "logic/document/interruptedsave.h"
#include "logic/document/picturefiles.h"
#include "logic/document/workingfoldercheck.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/savefiledialog.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

namespace orv {

namespace {

const QString kSaveFailed = QStringLiteral("保存文件出错！");
const QString kBeyondBounds = QStringLiteral("文件超出上限，无法保存，请减少内容。\n");

QString fileInUse(const QString &path)
{
    return QStringLiteral("覆盖“") + path + QStringLiteral("”文件出错！如果文件已经打开，请将它关闭。");
}

// The save's failure with its cause, in the operator's words, on a line of its own.
QString saveFailed(const QString &cause)
{
    return cause.isEmpty() ? kSaveFailed : kSaveFailed + u'\n' + cause;
}

// Packs the files into a temporary archive beside the target and renames it over the target, so
// that a failure leaves a previous file at the target as it was. The temporary archive never stays.
// False with the cause of the failure in *cause (empty when the system gave none).
bool packInto(const QString &target, const QStringList &files, QString *cause)
{
    // A rename would replace a write-protected file as readily as any other.
    if (const QString refusal = unwritableTarget(target); !refusal.isEmpty()) {
        *cause = refusal;
        return false;
    }
    // What stopped saves left beside the document goes: this save writes the tables as they are now.
    (void)docfile::removeInterruptedSaves(docfile::interruptedSaves(target));
    const QString temporary = docfile::temporaryArchivePath(target);
    WriteError why;
    bool ok = ZipArchive::create(temporary, files, &why);
    if (ok && QFileInfo::exists(target))
        QFile::setPermissions(temporary, QFile::permissions(target));
    ok = ok && docfile::replaceFile(temporary, target, &why);
    if (!ok) {
        QFile::remove(temporary);
        *cause = writeErrorCause(why.code);
        qWarning("Document not saved: %s", qUtf8Printable(why.text));
    }
    return ok;
}

} // namespace

QList<uo_bjd::TableFile> uo_bjd::tableFiles() const
{
    return {
        {m_header, m_drHeader, docfile::kHeaderFile},
        {m_days, m_drDays, docfile::kDaysFile},
        {m_items, m_drItems, docfile::kItemsFile},
        {m_interfaces, m_drInterfaces, docfile::kInterfacesFile},
    };
}

int uo_bjd::ue_savefile(int savetype)
{
    GlobalState &g = globals();

    if (uf_checkinput() != 0)
        return -1;
    // A file that its next open would refuse is never written: the reason names what to shorten, and the
    // document stays as it is, unsaved.
    QString beyond = doclimits::exceededAny(*m_header, *m_days, *m_items, *m_interfaces);
    // Nor one whose texts were left unfinished where they would pass the bound of them all.
    if (beyond.isEmpty() && m_textsBeyond)
        beyond = doclimits::textTotalReason();
    if (!beyond.isEmpty()) {
        MessageService::error(kBeyondBounds + beyond);
        return -1;
    }
    if (!QFileInfo(g.as_tempname).isDir() || !isWorkingFolderPath(g.as_tempname)) {
        MessageService::error(QStringLiteral("文件缓存目录无效，无法保存文件！"));
        return -1;
    }
    const int headerRow = titleRow();

    // A file that another window holds is that window's to write: this document goes under a name of its
    // own, chosen in the dialog.
    const bool ownFile = !g.as_pathfile.trimmed().isEmpty() && m_claim.claim(g.as_pathfile);
    if (!ownFile || savetype == 1) {
        QString initialName;
        if (headerRow > 0) {
            const QString name = m_header->text(headerRow, col::bjdmc);
            if (!name.trimmed().isEmpty())
                initialName = name + docfile::kExtension;
        }
        QString startFolder = g.as_currentpath;
        if (!QFileInfo(startFolder).isDir() || startFolder == g.as_tempname || startFolder == g.as_apppath)
            startFolder = QFileInfo(g.as_mydocuments).isDir() ? g.as_mydocuments : g.as_apppath;

        const SaveFileDialogAnswer answer = runSaveFileDialog({
            savetype == 1 ? QStringLiteral("文件另存为") : QStringLiteral("保存文件"),
            initialName,
            startFolder,
            docfile::kExtension.mid(1),
            QStringLiteral("Orvanta澜帆计调 (*.orv)"),
        });
        if (answer.result == 0)
            return 0;
        if (answer.result < 0 || answer.path.trimmed().isEmpty() || answer.fileName.isEmpty()) {
            MessageService::error(QStringLiteral("文件名无效！"));
            return -1;
        }
        // A backslash would read as a folder separator to the program's path helpers.
        if (answer.fileName.contains(u'?') || answer.fileName.contains(u'\\')) {
            MessageService::error(QStringLiteral("文件名含有非法字符，无法保存文件！"));
            return -1;
        }
        // Later saves would pack a document kept there into itself, and closing deletes its folder.
        if (isAmongWorkingFolders(answer.path)) {
            MessageService::error(QStringLiteral("不能将文件保存到文件缓存目录中，请选择其他位置！"));
            return -1;
        }
        g.as_lastpath = answer.path;
        const QFileInfo chosen(answer.path);
        if (chosen.exists() && !chosen.isDir()) {
            if (MessageService::question(QStringLiteral("    “") + answer.path
                                         + QStringLiteral("”  已经存在，是否覆盖？"))
                != MessageAnswer::Yes)
                return 0;
            g.as_currentpath = chosen.absolutePath();
            if (!canOpenExclusively(answer.path)) {
                MessageService::error(fileInUse(answer.path));
                return -1;
            }
        }
        if (!m_claim.claim(answer.path)) {
            MessageService::error(fileInUse(answer.path));
            return -1;
        }
        g.as_filename = answer.fileName;
        g.as_bjdmc = g.as_filename.left(g.as_filename.size() - gf_getfileextname(g.as_filename).size());
        g.as_pathfile = answer.path;
    }

    // The document's name is the file's; the views show the name written as they show any change.
    if (headerRow > 0 && m_header->text(headerRow, col::bjdmc) != g.as_bjdmc) {
        (void)uf_change(DocEvent::Renamed, [this, headerRow, &g] {
            return m_header->setValue(headerRow, col::bjdmc, g.as_bjdmc);
        });
    }

    // A write of the working copy under way would race the files written and packed here.
    waitForWorkingCopy();

    // The table files: each from a copy of its live table in the current layout, text line breaks marked,
    // written as one generation with the data version. A file that cannot be written stops the save, so
    // that no stale table is packed.
    const QList<TableFile> files = tableFiles();
    QList<WorkingCopy::File> generation;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TableFile &file = files.at(i);
        *file.buffer = WorkingCopy::tableFileCopy(*file.live, i == 0);
        generation.append({file.fileName, *file.buffer});
    }
    if (WriteError why; !WorkingCopy::commit(g.as_tempname, generation, true, &why)) {
        qWarning("Table files not written: %s", qUtf8Printable(why.text));
        MessageService::error(saveFailed(writeErrorCause(why.code)));
        return -1;
    }

    const QStringList names = docfile::packableFiles(g.as_tempname);
    QDir::setCurrent(g.as_apppath);
    const auto restoreCurrent = qScopeGuard([&g] { QDir::setCurrent(g.as_currentpath); });

    for (const QString &path : names) {
        if (!QFileInfo::exists(path) || canOpenExclusively(path))
            continue;
        const QString extension = gf_getfileextname(path);
        if (extension == u".doc" || extension == u".docx") {
            MessageService::error(QFileInfo(path).fileName()
                                  + QStringLiteral("模板文件已经打开，请将它关闭。"));
            return -1;
        }
    }

    // A picture goes along only while a row names it: one that an undone or failed drop (or an item
    // since deleted) left in the working folder stays out of the document.
    QSet<QString> named;
    for (const auto &[table, column] : {std::pair {m_days, col::rctp}, std::pair {m_items, col::jdtp}}) {
        for (int row = 1; row <= table->rowCount(); ++row)
            named.insert(table->text(row, column).trimmed().toLower());
    }
    QStringList present;
    for (const QString &path : names) {
        const QString name = QFileInfo(path).fileName();
        if (QFileInfo::exists(path) && (!picturefiles::isPictureName(name) || named.contains(name.toLower())))
            present.append(path);
    }
    if (QString cause; !packInto(g.as_pathfile, present, &cause)) {
        MessageService::error(saveFailed(cause));
        return -1;
    }
    ue_resetupdate();
    return 1;
}

} // namespace orv
