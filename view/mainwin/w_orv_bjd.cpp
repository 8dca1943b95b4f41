#include "w_orv_bjd.h"

#include "w_recoverfile.h"

#include "app/orvanta.h"
#include "app/orvanta_app.h"
#include "common/stringhelpers.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "runtime/xmltablefile.h"
#include "view/document/doctables.h"
#include "view/document/documentfile.h"
#include "view/document/exclusiveopen.h"
#include "view/document/historylog.h"
#include "view/document/layoutregistry.h"
#include "view/document/recovery.h"
#include "view/document/uo_bjd.h"
#include "view/document/workingfolder.h"
#include "view/document/workingfoldercheck.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace orv {

namespace {

const QString kUntitled = QStringLiteral("新建");
const QString kInterfaceDictionary = QStringLiteral("data/sq/ORV_SQ.xml");

const QString kSaveQuestion = QStringLiteral("您要保存文件所作的修改吗？");
const QString kNoWorkingFolder = QStringLiteral("文件缓存目录不存在！");
const QString kNotADocument = QStringLiteral("不是有效的计调文件！");
const QString kFileInUse = QStringLiteral("文件被占用无法打开！");
const QString kNewInstanceFailed = QStringLiteral("新建Orvanta澜帆计调文件出错！");
const QString kOpenDialogTitle = QStringLiteral("打开文件");
const QString kOpenDialogFilter = QStringLiteral("Orvanta澜舟计调(.orv) (*.orv)");

QString fileMissing(const QString &path)
{
    return QStringLiteral("无法找到") + path + QStringLiteral("文件！");
}

QString openInstanceFailed(const QString &path)
{
    return QStringLiteral("打开“") + path + QStringLiteral("”文件出错！");
}

// The refusals of a file to open are titled with the program's name.
void refuse(const QString &text)
{
    MessageRequest request;
    request.title = globals().as_appname;
    request.text = text;
    request.icon = MessageIcon::Information;
    (void)MessageService::show(request);
}

bool isDocumentFileName(const QString &fileName)
{
    return gf_getfileextname(fileName) == docfile::kExtension;
}

QString withoutExtension(const QString &fileName)
{
    return fileName.left(fileName.size() - gf_getfileextname(fileName).size());
}

// Menu texts treat "&" as a mnemonic mark; a file name shows as it is.
QString menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void clearDocumentNames()
{
    GlobalState &g = globals();
    g.as_pathfile.clear();
    g.as_filename.clear();
    g.as_bjdmc.clear();
}

} // namespace

w_orv_bjd::w_orv_bjd(QWidget *parent) : QMainWindow(parent)
{
    const GlobalState &g = globals();
    setWindowTitle(g.as_appname);
    if (g.gl_color.isValid()) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, g.gl_color);
        setPalette(palette);
    }

    m_document = new uo_bjd(this);
    m_document->setObjectName(QStringLiteral("uo_bjdview"));
    // The sheet that shows the document comes with its own widget; until then the area stays empty.
    setCentralWidget(new QWidget(this));

    m_registry = new InstanceRegistry(this);
    connect(m_registry, &InstanceRegistry::raiseRequested, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });

    buildMenu();
}

w_orv_bjd::~w_orv_bjd() = default;

w_orv_bjd *w_orv_bjd::open()
{
    auto *window = new w_orv_bjd;
    window->setAttribute(Qt::WA_DeleteOnClose);
    MessageService::setParentWindow(window);
    window->show();
    PostQueue::post(window, [window] { window->ue_opened(); });
    return window;
}

void w_orv_bjd::buildMenu()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral(" 文件(&F) "));
    m_fileMenu->setObjectName(QStringLiteral("m_file"));

    QAction *newAction = m_fileMenu->addAction(QStringLiteral("新建"), this, &w_orv_bjd::newCommand);
    newAction->setObjectName(QStringLiteral("m_new"));
    newAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    QAction *openAction = m_fileMenu->addAction(QStringLiteral("打开"), this, &w_orv_bjd::openCommand);
    openAction->setObjectName(QStringLiteral("m_open"));
    openAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction *saveAction = m_fileMenu->addAction(QStringLiteral("保存"), this, [this] { (void)ue_save(); });
    saveAction->setObjectName(QStringLiteral("m_save"));
    saveAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QAction *saveAsAction
        = m_fileMenu->addAction(QStringLiteral("另存为"), this, [this] { (void)ue_saveas(); });
    saveAsAction->setObjectName(QStringLiteral("m_saveas"));
    m_fileMenu->addSeparator();

    // The sixth item of the File menu.
    m_historyMenu = m_fileMenu->addMenu(QStringLiteral("最近使用列表"));
    m_historyMenu->setObjectName(QStringLiteral("m_history"));
    m_logNone = m_historyMenu->addAction(QStringLiteral("无"));
    m_logNone->setObjectName(QStringLiteral("m_lognone"));
    for (int i = 1; i <= RecentFiles::kEntries; ++i) {
        QAction *entry = m_historyMenu->addAction(QString::number(i));
        entry->setObjectName(QStringLiteral("m_log%1").arg(i));
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this,
                [this, entry] { ue_hisopenfile(entry->data().toString()); });
        m_logs.append(entry);
    }

    m_fileMenu->addSeparator();
    QAction *closeAction = m_fileMenu->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    closeAction->setObjectName(QStringLiteral("m_close"));
    closeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
}

void w_orv_bjd::setDocumentTitle(const QString &name)
{
    const QString title = documentWindowTitle(globals().as_appname, name);
    setWindowTitle(title);
    if (!m_registry->setTitle(title))
        qWarning("Window title not registered: %s", qUtf8Printable(m_registry->errorString()));
}

QString w_orv_bjd::untitledName() const
{
    const QString appname = globals().as_appname;
    const QString own = m_registry->title();
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? kUntitled : kUntitled + QString::number(number);
        const QString title = documentWindowTitle(appname, name);
        if (title == own || !InstanceRegistry::find(title))
            return name;
    }
}

void w_orv_bjd::closeRecoverWindow()
{
    if (m_recoverWindow)
        m_recoverWindow->close();
}

void w_orv_bjd::ue_opened()
{
    GlobalState &g = globals();
    g.gs_logfile = HistoryLog::filePath(g.as_apppath);
    wf_getlog();

    std::optional<Table> dictionary = LayoutRegistry::create(layout::kInterfaces);
    auto store = std::make_shared<Table>(dictionary ? std::move(*dictionary) : Table());
    const QString dictionaryFile = QDir(g.as_apppath).filePath(kInterfaceDictionary);
    if (QFileInfo(dictionaryFile).isFile())
        (void)XmlTableFile::read(*store, dictionaryFile);
    g.ds_dic_sq = store;

    if (g.ab_debug)
        m_document->ue_setdebug(true);

    const QString argument = commandArgument(g.as_command);
    if (argument.isEmpty()) {
        (void)ue_newfile();
        return;
    }

    const QFileInfo info(argument);
    if (info.isDir()) {
        // Only a working folder of ours is reopened, packed and later deleted.
        if (!isValidWorkingFolder(argument)) {
            MessageService::error(kNoWorkingFolder);
            newDocumentInstead();
            return;
        }
        g.as_tempname = info.canonicalFilePath();
        if (ue_opentemp() != 0) {
            // The folder stays as it is: it holds the document left behind, not one of this window.
            g.as_tempname.clear();
            newDocumentInstead();
        }
        return;
    }

    if (!info.isFile()) {
        newDocumentInstead();
        return;
    }
    const QString fileName = info.fileName();
    if (!isDocumentFileName(fileName)) {
        refuse(argument + QLatin1Char(' ') + kNotADocument);
        newDocumentInstead();
        return;
    }
    if (!canOpenExclusively(argument)) {
        refuse(argument + kFileInUse);
        newDocumentInstead();
        return;
    }
    g.as_pathfile = QDir::cleanPath(info.absoluteFilePath());
    g.as_filename = fileName;
    g.as_bjdmc = withoutExtension(fileName);
    if (ue_openfile() != 0) {
        // The working folder was made for this attempt and may hold part of the archive.
        (void)WorkingFolder::remove(g.as_tempname);
        g.as_tempname.clear();
        newDocumentInstead();
    }
}

void w_orv_bjd::newDocumentInstead()
{
    // A refused or failed file must never become the target of a later save.
    clearDocumentNames();
    (void)ue_newfile();
}

int w_orv_bjd::ue_newfile()
{
    if (wf_createcache() < 0)
        return -1;
    m_document->ue_newfile();
    setDocumentTitle(untitledName());
    PostQueue::post(this, [this] { ue_checkerrfile(); });
    return 0;
}

int w_orv_bjd::ue_openfile()
{
    closeRecoverWindow();
    GlobalState &g = globals();
    if (!QFileInfo(g.as_tempname).isDir() && wf_createcache() < 0)
        return -1;
    if (m_document->ue_openfile() != 1)
        return -1;
    setDocumentTitle(g.as_bjdmc);
    PostQueue::post(this, [this] { (void)wf_log(0); });
    return 0;
}

int w_orv_bjd::ue_opentemp()
{
    closeRecoverWindow();
    GlobalState &g = globals();
    if (g.as_tempname.trimmed().isEmpty() || !QFileInfo(g.as_tempname).isDir())
        return -1;
    if (m_document->ue_opentemp() != 1)
        return -1;
    // A document that was never saved carries no name of its own.
    setDocumentTitle(g.as_bjdmc.trimmed().isEmpty() ? untitledName() : g.as_bjdmc);
    PostQueue::post(this, [this] { (void)wf_log(0); });
    return 0;
}

int w_orv_bjd::ue_save()
{
    if (m_document->ue_savefile(0) != 1)
        return -1;
    setDocumentTitle(globals().as_bjdmc);
    m_document->ue_cleardo();
    PostQueue::post(this, [this] { (void)wf_log(0); });
    return 0;
}

int w_orv_bjd::ue_saveas()
{
    if (m_document->ue_savefile(1) != 1)
        return -1;
    setDocumentTitle(globals().as_bjdmc);
    m_document->ue_cleardo();
    PostQueue::post(this, [this] { (void)wf_log(0); });
    return 0;
}

void w_orv_bjd::ue_hisopenfile(const QString &filename)
{
    const QFileInfo info(filename);
    if (!info.isFile()) {
        MessageService::error(fileMissing(filename));
        return;
    }
    const QString fileName = info.fileName();
    if (!isDocumentFileName(fileName)) {
        refuse(filename + kNotADocument);
        return;
    }
    if (!canOpenExclusively(filename)) {
        refuse(filename + kFileInUse);
        return;
    }

    // The document may be shown already, by this window or another instance's.
    const QString title = documentWindowTitle(globals().as_appname, withoutExtension(fileName));
    if (InstanceRegistry::find(title) && InstanceRegistry::raise(title))
        return;

    GlobalState &g = globals();
    if (g.as_filename.trimmed().isEmpty() && !m_document->uf_checkmodified()) {
        g.as_pathfile = QDir::cleanPath(info.absoluteFilePath());
        g.as_filename = fileName;
        if (ue_openfile() != 0) {
            // The untitled document's folder now holds part of the other archive: start afresh.
            (void)WorkingFolder::remove(g.as_tempname);
            g.as_tempname.clear();
            newDocumentInstead();
        }
        return;
    }

    if (!ProcessStarter::start(QCoreApplication::applicationFilePath(), {filename}))
        MessageService::error(openInstanceFailed(filename));
}

void w_orv_bjd::ue_checkerrfile()
{
    const SharedTable log = globals().ds_log;
    if (log && Recovery::checkErrFile(*log) > 0)
        ue_openrecoverfile();
}

void w_orv_bjd::ue_openrecoverfile()
{
    if (!m_recoverWindow) {
        const SharedTable log = globals().ds_log;
        m_recoverWindow = new w_recoverfile(this, log ? *log : HistoryLog::newTable());
    }
    m_recoverWindow->show();
    m_recoverWindow->raise();
}

int w_orv_bjd::wf_createcache()
{
    return WorkingFolder::create(m_clock);
}

int w_orv_bjd::wf_log(int logflags)
{
    // The closing has marked the row closed; a save posted before it must not mark it open again.
    if (m_closed)
        return -1;
    const int result = HistoryLog::record(logflags);
    if (result == 0)
        wf_getlog();
    return result;
}

void w_orv_bjd::wf_getlog()
{
    const RecentFiles list = HistoryLog::load();
    m_logNone->setVisible(list.noneVisible);
    for (int i = 0; i < m_logs.size(); ++i) {
        const RecentEntry &entry = list.entries.at(i);
        m_logs[i]->setText(menuText(entry.text));
        m_logs[i]->setData(entry.tag);
        m_logs[i]->setVisible(entry.visible);
    }
}

int w_orv_bjd::closequery()
{
    if (m_closed)
        return 0;
    if (m_document->uf_checkmodified()) {
        switch (MessageService::question(kSaveQuestion, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (ue_save() != 0)
                return 1;
            break;
        case MessageAnswer::No:
            break;
        default:
            return 1;
        }
    }

    GlobalState &g = globals();
    (void)wf_log(1);
    m_closed = true;
    closeRecoverWindow();
    (void)m_registry->setTitle({});
    // The working folder must not stay the current folder while it is deleted.
    QDir::setCurrent(g.as_apppath);
    (void)WorkingFolder::remove(g.as_tempname);
    return 0;
}

void w_orv_bjd::closeEvent(QCloseEvent *event)
{
    if (closequery() != 0) {
        event->ignore();
        return;
    }
    event->accept();
}

bool w_orv_bjd::event(QEvent *event)
{
    // Rows written meanwhile by other instances show in the list.
    if (event->type() == QEvent::WindowActivate)
        wf_getlog();
    return QMainWindow::event(event);
}

void w_orv_bjd::openCommand()
{
    const GlobalState &g = globals();
    QString start = g.as_currentpath;
    if (!QFileInfo(start).isDir() || start == g.as_tempname)
        start = QFileInfo(g.as_mydocuments).isDir() ? g.as_mydocuments : g.as_apppath;
    const QString path = runOpenFileDialog(start);
    if (!path.isEmpty())
        ue_hisopenfile(path);
}

void w_orv_bjd::newCommand()
{
    // One document per process: a new document opens in an instance of its own.
    if (!ProcessStarter::start(QCoreApplication::applicationFilePath()))
        MessageService::error(kNewInstanceFailed);
}

QString w_orv_bjd::runOpenFileDialog(const QString &startFolder)
{
    if (m_openFileDialog)
        return m_openFileDialog(startFolder);
    QFileDialog dialog(this, kOpenDialogTitle, startFolder, kOpenDialogFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(docfile::kExtension.mid(1));
    PostQueue::NestedLoopGuard hold;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace orv
