#include "uo_bjd.h"

#include "common/waitpointer.h"

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/document/calc_misc.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doctables.h"
#include "logic/document/exclusiveopen.h"
#include "logic/publish/publishedvalue.h"
#include "logic/settings/refdata.h"
#include "logic/settings/templatefiles.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace orv {

namespace {

const QString kBjdOpener = QStringLiteral("bjd");
const QString kNoTemplateName = QStringLiteral("获取模板文件名出错！");
const QString kTemplateInUse = QStringLiteral("打开模板模板文件出错！如果文件已经打开，请将它关闭。");
const QString kOpeningTemplate = QStringLiteral("正在打开模板文件，请稍候……");

QString templateNotFound(const QString &path)
{
    return QStringLiteral("无法找到") + path + QStringLiteral("模板文件！");
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A template or file name handed to a command: a bare name inside the working folder, or a path whose
// file lies directly in it (the toolbox hands over the working folder's path). Empty for anything
// else, which then counts as missing.
QString fileInWorkingFolder(const QString &name)
{
    const QString folder = globals().as_tempname;
    if (folder.isEmpty())
        return {};
    if (templatefiles::isBareFileName(name))
        return templatefiles::pathInFolder(folder, name);
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString parent = name.left(cut);
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (!QDir::isAbsolutePath(parent) || canonicalParent.isEmpty()
        || canonicalParent != QFileInfo(folder).canonicalFilePath())
        return {};
    return templatefiles::pathInFolder(folder, name.mid(cut + 1));
}

// Which template file a template command means, as a path to check, and the path its messages show.
struct TemplateChoice
{
    QString path; // empty: refused or not found
    QString shown; // blank: no template named at all
};

TemplateChoice defaultTemplateChoice()
{
    const QString value = templatefiles::defaultTemplateSetting();
    if (isBlank(value))
        return {};
    const QString folder = templatefiles::programTemplateFolder();
    return {templatefiles::pathInFolder(folder, value), QDir(folder).filePath(value)};
}

// Checks the chosen template and opens it with the desktop's application for Word files. Changes
// nothing in the document.
void openTemplate(const TemplateChoice &choice, uo_bjd &control)
{
    if (isBlank(choice.shown)) {
        MessageService::error(kNoTemplateName);
        return;
    }
    if (choice.path.isEmpty() || !QFileInfo(choice.path).isFile()) {
        MessageService::notice(templateNotFound(choice.shown));
        return;
    }
    if (!canOpenExclusively(choice.path)) {
        MessageService::error(kTemplateInUse);
        return;
    }
    showWaitPointerForCommand();
    emit control.waitMessageOpened(kOpeningTemplate);
    PostQueue::post(&control, [&control] { emit control.waitMessageClosed(); });
    (void)templatefiles::openInWord(choice.path);
}

} // namespace

// ---------------------------------------------------------------- edit requests

void uo_bjd::ue_editjd(const st_rcxm &xm)
{
    showWaitPointerForCommand();
    emit editJdRequested(xm);
}

void uo_bjd::ue_editrc(int rcid)
{
    emit editRcRequested(rcid);
}

void uo_bjd::ue_edittc(qint64 tcid)
{
    emit editTcRequested(tcid);
}

void uo_bjd::ue_editrcjd(int rcid, const QString &lx)
{
    // An open palette or picture list stays open while the arrangement editor shows.
    emit editRcJdRequested(rcid, lx);
}

// ---------------------------------------------------------------- publishing and cost sheet

int uo_bjd::uf_outputword()
{
    finishOpen();
    return m_outputWord ? m_outputWord() : 0;
}

int uo_bjd::ue_output()
{
    const int result = uf_outputword();
    if (result > 0)
        PostQueue::post(this, [this] { ue_flashdata(); });
    return result;
}

int uo_bjd::ue_outpuths()
{
    return uf_outputexcel();
}

SqFilter uo_bjd::uf_getsqfilter(int row) const
{
    return orv::uf_getsqfilter(*m_interfaces, row);
}

QString uo_bjd::uf_getsqdata(const Table &view, const QString &layout, const QString &zdmc, int row) const
{
    return uf_getsqdata(view, layout, zdmc, row, context());
}

QString uo_bjd::uf_getsqdata(const Table &view, const QString &layout, const QString &zdmc, int row,
                             const calc::DocCtx &ctx) const
{
    return publish::publishedValue(view, layout, zdmc, row, ctx);
}

void uo_bjd::uf_settemplatechecks(const QList<QPair<int, int>> &checks)
{
    for (const auto &[row, check] : checks)
        m_interfaces->setValue(row, col::mbchk, check);
}

void uo_bjd::ue_flashdata()
{
    emit flashDataRequested();
}

// ---------------------------------------------------------------- interfaces

void uo_bjd::ue_editsq(int sqid)
{
    int closeValue = 0;
    (void)uf_change(DocEvent::InterfacesEdited, [&] {
        const st_editsq parameter {qMax(sqid, 0), kBjdOpener};
        closeValue = (m_interfaceEditor ? m_interfaceEditor(parameter) : std::nullopt).value_or(0);
        return closeValue >= 1;
    });
    emit editSqClosed(closeValue);
}

void uo_bjd::ue_delsq(int sqid)
{
    if (sqid < 1)
        return;
    (void)uf_delsq(sqid);
    PostQueue::post(this, [this] { ue_flashdata(); });
}

// ---------------------------------------------------------------- templates

void uo_bjd::ue_editmb()
{
    const int row = titleRow();
    const QString scmb = row > 0 ? m_header->text(row, col::scmb) : QString();
    if (isBlank(scmb)) {
        openTemplate(defaultTemplateChoice(), *this);
        return;
    }
    openTemplate({fileInWorkingFolder(scmb), QDir(globals().as_tempname).filePath(scmb)}, *this);
}

int uo_bjd::chooseTemplate(const QString &file)
{
    const DocChange change = uf_change(DocEvent::TemplateChosen, [this, &file] {
        const int row = titleRow();
        // Null and empty both name the program-wide template.
        if (row < 1 || m_header->text(row, col::scmb) == file)
            return false;
        return m_header->setValue(row, col::scmb, Value(file));
    });
    return change.steps.isEmpty() ? 0 : 1;
}

void uo_bjd::ue_openmb(const QString &filename)
{
    if (isBlank(filename)) {
        openTemplate(defaultTemplateChoice(), *this);
        return;
    }
    openTemplate({fileInWorkingFolder(filename), filename}, *this);
}

void uo_bjd::ue_deletemb(const QString &filename)
{
    if (isBlank(filename))
        return;
    const QString path = fileInWorkingFolder(filename);
    const QString shown = path.isEmpty() ? filename : path;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        MessageService::notice(QStringLiteral("“") + shown + QStringLiteral("”文件已经不存在！"));
        return;
    }
    if (MessageService::question(QStringLiteral("您确定要删除“") + shown + QStringLiteral("”文件吗？"))
        != MessageAnswer::Yes)
        return;
    if (!canOpenExclusively(path)) {
        MessageService::error(QStringLiteral("“") + shown + QStringLiteral("”文件被占用，无法删除！"));
        return;
    }
    if (!QFile::remove(path)) {
        MessageService::error(QStringLiteral("删除“") + shown + QStringLiteral("”文件出错！"));
        return;
    }
    PostQueue::post(this, [this] { ue_flashdata(); });
}

// ---------------------------------------------------------------- drops

void uo_bjd::ue_dropdata(const st_tools_drop &dropdata)
{
    DropImport::Outcome outcome = DropImport::Outcome::Nothing;
    // A drop that changed the tables runs the full refresh with one undo step.
    (void)uf_change(DocEvent::ReferenceDropped, [&] {
        m_dropData = dropdata;
        emit dropDataRequested(m_dropData);
        DropImport import = dropImportOf(*this);
        outcome = import.ue_dropdata(m_dropData);
        return outcome == DropImport::Outcome::Tables;
    });
    // A template lies in the working folder only: the toolbox lists it, nothing else changed.
    if (outcome == DropImport::Outcome::Files)
        PostQueue::post(this, [this] { ue_flashdata(); });
}

void uo_bjd::dragdrop(const std::optional<st_tools_drop> &record)
{
    if (!record)
        return;
    m_dropData = *record;
    ue_dropdata(m_dropData);
}

} // namespace orv
