#include "w_orv_bjd.h"

#include "extensions.h"
#include "filedialog.h"

#include "helppanel.h"
#include "m_main.h"
#include "maincommands.h"
#include "mainlayout.h"
#include "maintoolbar.h"
#include "untitledname.h"
#include "uo_pcibutton.h"
#include "w_message.h"
#include "w_recoverfile.h"

#include "app/firstpaint.h"
#include "app/orvanta.h"
#include "app/orvanta_app.h"
#include "common/stringhelpers.h"
#include "common/windowunits.h"
#include "logic/control/editdispatch.h"
#include "logic/control/findviews.h"
#include "logic/control/undohistory.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/documentfile.h"
#include "logic/document/exclusiveopen.h"
#include "logic/document/historylog.h"
#include "logic/document/recovery.h"
#include "logic/document/workingfolder.h"
#include "logic/document/workingfoldercheck.h"
#include "logic/editing/findhistory.h"
#include "logic/settings/refdataloader.h"
#include "logic/settings/templatesnapshot.h"
#include "runtime/filedialogservice.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "view/editing/w_orv_addrc.h"
#include "view/editing/w_orv_clearjg.h"
#include "view/editing/w_orv_find.h"
#include "view/settings/w_out_mb.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/text/tagpalettes.h"
#include "view/windowcolour.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <chrono>

namespace orv {

namespace {

const QString kSaveQuestion = QStringLiteral("您要保存文件所作的修改吗？");
const QString kNoWorkingFolder = QStringLiteral("文件缓存目录不存在！");
const QString kNotADocument = QStringLiteral("不是有效的计调文件！");
const QString kFileInUse = QStringLiteral("文件被占用无法打开！");
const QString kOpenDialogTitle = QStringLiteral("打开文件");
const QString kOpenDialogFilter = QStringLiteral("Orvanta澜舟计调(.orv) (*.orv)");
const QString kTemplateFolder = QStringLiteral("data/template");
const QString kWindowIcon = QStringLiteral("resource\\Orvanta16.ico");

// Size of the restored window and colour of the toolbar's dark frame lines, set at opening.
constexpr int kOpenWidth = 4832;
constexpr int kOpenHeight = 3312;
// How long the start-up work that follows the first paint waits for it at most.
constexpr std::chrono::milliseconds kLatestStartupWork(1000);
const QColor kLineColour(202, 202, 198);

// The name of a document shown by a window that cannot save it over its file.
const QString kCopySuffix = QStringLiteral("（副本）");

QString copyNotice(const QString &path)
{
    return QStringLiteral("“") + path
        + QStringLiteral("”已在另一个窗口中打开，此窗口中的是它的副本，保存时请另选文件名。");
}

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

void clearDocumentNames()
{
    GlobalState &g = globals();
    g.as_pathfile.clear();
    g.as_filename.clear();
    g.as_bjdmc.clear();
}

w_orv_bjd::ProcessEnd &processEnd()
{
    static w_orv_bjd::ProcessEnd end;
    return end;
}

} // namespace

w_orv_bjd::ProcessEnd w_orv_bjd::setProcessEnd(ProcessEnd end)
{
    return std::exchange(processEnd(), std::move(end));
}

w_orv_bjd::w_orv_bjd(QWidget *parent) : QMainWindow(parent)
{
    GlobalState &g = globals();
    setObjectName(QStringLiteral("w_orv_bjd"));
    setWindowTitle(g.as_appname);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->installEventFilter(this);
    setCentralWidget(client);
    applyWindowColour(client);

    m_document = new uo_bjd(this);
    m_document->setObjectName(QStringLiteral("uo_bjdview"));

    m_toolbar = new MainToolbar(client);
    m_sheet = new QuotationSheet(*m_document, client);
    m_sheet->setFrameShape(QFrame::Panel);
    m_sheet->setFrameShadow(QFrame::Sunken);
    // The tag palettes float over the sheet and give the document control its template views.
    m_palettes = std::make_unique<TagPalettes>(*m_sheet);
    m_help = new HelpPanel(client);
    QPalette helpPalette = m_help->palette();
    helpPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    m_help->setPalette(helpPalette);
    m_help->setFont(QFont(QStringLiteral("Arial"), 10));
    m_help->raise();

    m_menu = new m_main(this);
    setMenuBar(m_menu);
    m_menu->setToolbar(m_toolbar);
    connect(m_menu, &m_main::ue_hisopenfile, this, &w_orv_bjd::ue_hisopenfile);
    // Micro-help of the menu items.
    statusBar()->setSizeGripEnabled(true);

    m_registry = new InstanceRegistry(this);
    m_folderRegistry = new InstanceRegistry(this);
    const auto comeForward = [this] {
        // Back as it was before it was minimized: a maximized window stays maximized.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    };
    connect(m_registry, &InstanceRegistry::raiseRequested, this, comeForward);
    connect(m_folderRegistry, &InstanceRegistry::raiseRequested, this, comeForward);

    buildCommands();
    resize(xPixels(kOpenWidth), yPixels(kOpenHeight));
}

w_orv_bjd::~w_orv_bjd()
{
    // The pop-ups of a long operation must not outlive the window they were opened for.
    if (w_message *message = w_message::instance())
        message->wf_close();
}

void w_orv_bjd::buildCommands()
{
    m_commands = new MainCommands(*m_document, *m_toolbar, *m_menu, this);
    MainCommands::Hooks &hooks = m_commands->hooks();
    hooks.save = [this] { return ue_save(); };
    hooks.saveAs = [this] { return ue_saveas(); };
    hooks.openFile = [this] { openDocument(); };
    hooks.closeWindow = [this] { close(); };
    // The default chosen there is the document's change, an undo step of its own.
    hooks.templateManager = [this] {
        w_out_mb::open(this, m_document->dw_orv_bjd_data(),
                       [this](const QString &name) { (void)m_document->chooseTemplate(name); });
    };
    hooks.focusedDayRow = [this] { return focusedDayRow(); };
    hooks.findDialog
        = [this] { w_orv_find::showFor(this, [this](const QString &text) { ue_findtext(text); }); };
    hooks.addDaysDialog = [this] { (void)w_orv_addrc::openModal(*m_document, this); };
    hooks.clearPricesDialog = [this] { (void)w_orv_clearjg::openModal(*m_document, this); };
    const Extensions extensions = programExtensions(*m_document, this);
    hooks.openToolbox = extensions.openToolbox;
    hooks.openInterfaceManager = extensions.openInterfaceManager;
    m_commands->connectButtons();
    m_menu->setToolbox([this] { return m_commands->toolbox() != nullptr; },
                       [this, click = extensions.clickReference] {
                           if (click)
                               click(m_commands->toolbox());
                       });

    m_dispatch = new EditDispatch(*m_document, this);
    installExtensions(extensions, *m_dispatch, *m_document);
    m_dispatch->setToolboxOpen([this] { return m_commands->toolbox() != nullptr; });
    connect(m_dispatch, &EditDispatch::scrollToRowRequested, m_sheet, &QuotationSheet::uf_scrolltorow);
    connect(m_dispatch, &EditDispatch::dayListFocusRequested, this,
            [this] { m_sheet->focusView(FindViews::dw_rc); });

    connect(&m_document->undoHistory(), &UndoHistory::doStatusChanged, this, &w_orv_bjd::ue_setdostatus);
    // Looked at once the change's handlers (and the resets they post) have run.
    connect(m_document, &uo_bjd::changed, this, [this] {
        if (m_logState == LogState::Unedited)
            PostQueue::post(this, [this] { noteChange(); });
    });

    // Long operations of the document control show the please-wait pop-up and the busy pointer until
    // the operation's handler chain has ended.
    // An open refused once its first screen was painted ends the window as an open that failed.
    connect(m_document, &uo_bjd::openRefused, this, [this] { endProcess(m_unpackedFolder); });
    connect(m_document, &uo_bjd::waitMessageOpened, this,
            [](const QString &text) { w_message::openForWork(text); });
    connect(m_document, &uo_bjd::waitMessageClosed, this, [] {
        if (w_message *message = w_message::instance())
            message->wf_close();
    });
}

w_orv_bjd *w_orv_bjd::open()
{
    auto *window = new w_orv_bjd;
    window->setAttribute(Qt::WA_DeleteOnClose);
    MessageService::setParentWindow(window);
    installPopupService();
    installFileDialogService();
    window->m_toolbar->setDarkLineColour(kLineColour);
    // Restored size centred on the screen; the window opens maximized.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect geometry = window->geometry();
        geometry.moveCenter(screen->availableGeometry().center());
        window->setGeometry(geometry);
    }
    window->showMaximized();
    // The first paint shows the window with its toolbar, menu and sheet; the document, the help page
    // and the icon follow it at once.
    FirstPaint::post(window, [window] { window->ue_opened(); });
    FirstPaint::post(window, [window] { window->ue_showrighthelp(); });
    FirstPaint::post(window, [window] { window->loadWindowIcon(); });
    // A window that is never painted (opened minimized) gets its document all the same.
    QTimer::singleShot(kLatestStartupWork, window, [] { FirstPaint::done(); });
    return window;
}

void w_orv_bjd::loadWindowIcon()
{
    const QString icon = uo_picbutton2::pictureFile(globals().as_apppath + QLatin1Char('\\') + kWindowIcon);
    if (QFileInfo(icon).isFile())
        setWindowIcon(QIcon(icon));
}

QMenu *w_orv_bjd::m_file() const
{
    return m_menu->menu(QStringLiteral("m_file"));
}

QMenu *w_orv_bjd::m_history() const
{
    return m_menu->menu(QStringLiteral("m_history"));
}

QAction *w_orv_bjd::m_lognone() const
{
    return m_menu->m_lognone();
}

QAction *w_orv_bjd::m_log(int i) const
{
    return m_menu->m_log(i);
}

void w_orv_bjd::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    relayout();
}

bool w_orv_bjd::eventFilter(QObject *watched, QEvent *event)
{
    // The client area also changes size when the menu or the status bar does.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        relayout();
    // The client fills the window's inside, so its first paint is the window's; the start-up work
    // waiting for it is posted now and runs once this paint has reached the screen.
    if (watched == centralWidget() && event->type() == QEvent::Paint)
        FirstPaint::done();
    return QMainWindow::eventFilter(watched, event);
}

void w_orv_bjd::relayout()
{
    // The rule works on the window's outer size; the sheet never reaches past the client area.
    const QRect frame = frameGeometry();
    const MainLayout layout = MainLayout::forWindow(xUnits(frame.width()), yUnits(frame.height()));
    QWidget *client = centralWidget();
    m_toolbar->setGeometry(0, 0, client->width(), yPixels(MainToolbar::kHeightUnits));
    const QRect sheet
        = unitsRect(layout.sheet.x(), layout.sheet.y(), layout.sheet.width(), layout.sheet.height());
    m_sheet->setGeometry(sheet.intersected(client->rect()));
    m_help->setGeometry(
        unitsRect(layout.help.x(), layout.help.y(), layout.help.width(), layout.help.height()));
    m_help->setVisible(layout.helpVisible);
}

void w_orv_bjd::setDocumentTitle(const QString &name)
{
    m_documentName = name;
    const QString title = documentWindowTitle(globals().as_appname, name);
    // Qt reads "[*]" in a title as the place of a modified mark and drops it; doubled, it shows as typed.
    setWindowTitle(QString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    if (!m_registry->setTitle(title))
        qWarning("Window title not registered: %s", qUtf8Printable(m_registry->errorString()));
    registerWorkingFolder();
}

void w_orv_bjd::registerWorkingFolder()
{
    const QString folder = globals().as_tempname;
    const QString key
        = folder.isEmpty() || !QFileInfo(folder).isDir() ? QString() : Recovery::folderKey(folder);
    if (!m_folderRegistry->setTitle(key))
        qWarning("Working folder not registered: %s", qUtf8Printable(m_folderRegistry->errorString()));
}

QString w_orv_bjd::untitledName() const
{
    return firstUntitledName(InstanceRegistry::list(), globals().as_appname, m_registry->title());
}

void w_orv_bjd::closeRecoverWindow()
{
    if (m_recoverWindow)
        m_recoverWindow->close();
}

void w_orv_bjd::focusTitleBand()
{
    m_sheet->focusView(FindViews::dw_title);
}

void w_orv_bjd::ue_opened()
{
    GlobalState &g = globals();
    g.as_dcmcpath = QDir(g.as_apppath).filePath(kTemplateFolder);
    g.gs_logfile = HistoryLog::filePath(g.as_apppath);
    wf_getlog();
    // A missing file leaves its store empty; a damaged one is named once here and kept as it is.
    (void)loadReferenceData();
    reportDamagedReferenceFiles();
    g.ds_find = std::make_shared<Table>(FindHistory::newTable());
    focusTitleBand();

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
        // A folder gone meanwhile gives a new document; a failed reopen has ended the process.
        if (ue_opentemp() != 0 && !m_closed) {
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
    (void)ue_openfile();
}

void w_orv_bjd::newDocumentInstead()
{
    // A refused file must never become the target of a later save.
    clearDocumentNames();
    (void)ue_newfile();
}

void w_orv_bjd::endProcess(const QString &extractedFolder)
{
    if (!extractedFolder.isEmpty()) {
        QDir::setCurrent(globals().as_apppath);
        // A write of the working copy under way would put a file back into the folder being removed.
        m_document->waitForWorkingCopy();
        (void)WorkingFolder::remove(extractedFolder);
    }
    m_closed = true;
    (void)m_registry->setTitle({});
    (void)m_folderRegistry->setTitle({});
    m_document->documentClaim().release();
    hide();
    if (processEnd())
        processEnd()(1);
    else
        QCoreApplication::exit(1);
}

int w_orv_bjd::ue_newfile()
{
    m_logState = LogState::None;
    setDocumentTitle(untitledName());
    if (wf_createcache() < 0) {
        endProcess();
        return -1;
    }
    registerWorkingFolder();
    if (m_document->ue_newfile() != 1) {
        endProcess();
        return -1;
    }
    snapshotDocumentTemplates();
    // Logged by its working folder, so that a crash before its first save can be recovered too once it
    // holds an edit (noteChange()).
    PostQueue::post(this, [this] { (void)wf_log(HistoryLog::kUnedited); });
    PostQueue::post(this, [this] { ue_opentools(); });
    PostQueue::post(this, [this] { ue_checkerrfile(); });
    return 0;
}

void w_orv_bjd::postOpenedWork(int logflags)
{
    snapshotDocumentTemplates();
    PostQueue::post(this, [this, logflags] { (void)wf_log(logflags); });
    // Not for an open refused after its first paint, which ends the window first.
    PostQueue::post(this, [this] {
        if (!m_closed)
            ue_opentools();
    });
}

void w_orv_bjd::noteChange()
{
    if (m_closed || m_logState != LogState::Unedited)
        return;
    if (m_document->hasChanges() || templatesChangedOnDisk())
        (void)wf_log(0);
}

int w_orv_bjd::ue_openfile()
{
    closeRecoverWindow();
    m_logState = LogState::None;
    GlobalState &g = globals();
    if (!QFileInfo(g.as_tempname).isDir() && wf_createcache() < 0) {
        endProcess();
        return -1;
    }
    m_unpackedFolder = g.as_tempname;
    if (m_document->ue_openfile() != 1) {
        // The working folder now holds what the failed open unpacked into it.
        endProcess(g.as_tempname);
        return -1;
    }
    setDocumentTitle(ownNameOrCopy());
    postOpenedWork(HistoryLog::kUnedited);
    return 0;
}

QString w_orv_bjd::ownNameOrCopy()
{
    GlobalState &g = globals();
    if (g.as_pathfile.trimmed().isEmpty()) {
        m_document->documentClaim().release();
        return g.as_bjdmc;
    }
    if (m_document->documentClaim().claim(g.as_pathfile))
        return g.as_bjdmc;
    const QString file = g.as_pathfile;
    const QString name = withoutExtension(g.as_filename) + kCopySuffix;
    clearDocumentNames();
    g.as_bjdmc = name;
    m_document->documentClaim().release();
    // Shown once the window carries the copy's title.
    PostQueue::post(this, [file] { MessageService::notice(copyNotice(file)); });
    return name;
}

int w_orv_bjd::ue_opentemp()
{
    closeRecoverWindow();
    m_logState = LogState::None;
    GlobalState &g = globals();
    if (g.as_tempname.trimmed().isEmpty() || !QFileInfo(g.as_tempname).isDir())
        return -1;
    m_unpackedFolder.clear();
    if (m_document->ue_opentemp() != 1) {
        // The folder holds a document left behind by a crash: it stays for a later recovery.
        endProcess();
        return -1;
    }
    // A recovered document is saved where it came from, under its own name.
    if (g.as_pathfile.trimmed().isEmpty()) {
        const HistoryLog::Document known = HistoryLog::documentIn(g.as_tempname);
        if (!known.path.isEmpty()) {
            g.as_pathfile = known.path;
            g.as_filename = known.fileName;
            g.as_bjdmc = withoutExtension(known.fileName);
        }
    }
    // A document that was never saved carries no name of its own.
    const QString name = ownNameOrCopy();
    setDocumentTitle(name.trimmed().isEmpty() ? untitledName() : name);
    // What the folder holds beyond the file is what was recovered.
    postOpenedWork(0);
    return 0;
}

int w_orv_bjd::ue_save()
{
    if (m_document->ue_savefile(0) != 1)
        return -1;
    setDocumentTitle(globals().as_bjdmc);
    m_document->ue_cleardo();
    snapshotDocumentTemplates();
    PostQueue::post(this, [this] { (void)wf_log(HistoryLog::kUnedited); });
    return 0;
}

int w_orv_bjd::ue_saveas()
{
    if (m_document->ue_savefile(1) != 1)
        return -1;
    setDocumentTitle(globals().as_bjdmc);
    m_document->ue_cleardo();
    snapshotDocumentTemplates();
    PostQueue::post(this, [this] { (void)wf_log(HistoryLog::kUnedited); });
    return 0;
}

bool w_orv_bjd::wf_checkmodified()
{
    return m_document->uf_checkmodified() || templatesChangedOnDisk();
}

void w_orv_bjd::wf_datareset()
{
    for (const SharedTable &table :
         {m_document->dw_orv_bjd_data(), m_document->dw_orv_bjd_rc_data(),
          m_document->dw_orv_bjd_rc_jindian_data(), m_document->dw_orv_bjd_sq_data()})
        table->reset();
}

int w_orv_bjd::wf_addrc(int currentrow)
{
    Q_UNUSED(currentrow);
    return 0;
}

void w_orv_bjd::openHereOrElsewhere(const QString &path)
{
    GlobalState &g = globals();
    if (g.as_filename.trimmed().isEmpty() && !wf_checkmodified()) {
        g.as_pathfile = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        g.as_filename = QFileInfo(path).fileName();
        (void)ue_openfile();
        return;
    }
    if (!ProcessStarter::start(QCoreApplication::applicationFilePath(), {path}))
        MessageService::error(openInstanceFailed(path));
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
    openHereOrElsewhere(filename);
}

void w_orv_bjd::openDocument()
{
    const GlobalState &g = globals();
    QString start = g.as_currentpath;
    // The working folder is no place to look for documents.
    if (!QFileInfo(start).isDir() || start == g.as_tempname)
        start = QFileInfo(g.as_mydocuments).isDir() ? g.as_mydocuments : g.as_apppath;
    const QString path = FileDialogService::chooseOpen(kOpenDialogTitle, start, {kOpenDialogFilter},
                                                       docfile::kExtension.mid(1));
    if (path.isEmpty())
        return;

    const QFileInfo info(path);
    if (!info.isFile()) {
        refuse(fileMissing(path));
        return;
    }
    if (!canOpenExclusively(path)) {
        refuse(path + kFileInUse);
        return;
    }
    // A name typed into the dialog may name a file of any kind; only documents are opened.
    const QString fileName = info.fileName();
    if (!isDocumentFileName(fileName)) {
        refuse(path + kNotADocument);
        return;
    }
    const QString title = documentWindowTitle(g.as_appname, withoutExtension(fileName));
    if (InstanceRegistry::find(title) && InstanceRegistry::raise(title))
        return;
    openHereOrElsewhere(path);
}

void w_orv_bjd::ue_opentools()
{
    m_commands->ue_opentools();
    focusTitleBand();
}

void w_orv_bjd::ue_findtext(const QString &finddata)
{
    m_dispatch->ue_findtext(finddata);
}

void w_orv_bjd::ue_showrighthelp()
{
    (void)m_help->showRightHelp();
}

void w_orv_bjd::ue_checkerrfile()
{
    const SharedTable log = globals().ds_log;
    if (!log)
        return;
    // Folders no row can bring back any more are offered for deletion first, so they do not pile up.
    (void)Recovery::offerToDiscard(
        Recovery::abandonedFolders(*log, globals().as_tempname, QDateTime::currentDateTime()));
    if (Recovery::checkErrFile(*log) > 0)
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

void w_orv_bjd::ue_setdostatus(bool undo, bool redo)
{
    const auto apply = [this](const QString &name, QAction *item, bool enabled) {
        QPointer<uo_icobutton> button = m_toolbar->button(name);
        button->setEnabled(enabled);
        PostQueue::post(button, [button, enabled] {
            if (button)
                button->ue_enabled(enabled);
        });
        item->setEnabled(enabled);
    };
    apply(tb::uo_undo, m_menu->m_undo(), undo);
    apply(tb::uo_redo, m_menu->m_redo(), redo);
}

int w_orv_bjd::focusedDayRow() const
{
    auto *days = qobject_cast<SheetView *>(m_sheet->part(QuotationSheet::PartKind::dw_rc));
    const QWidget *focus = QApplication::focusWidget();
    if (!days || !focus || (focus != days && !days->isAncestorOf(focus)))
        return 0;
    return days->currentRow();
}

int w_orv_bjd::wf_createcache()
{
    return WorkingFolder::create(m_clock);
}

int w_orv_bjd::wf_log(int logflags)
{
    // After the close mark, a write posted before it (by a save) must not mark the row open again.
    if (m_closed)
        return -1;
    // A document never saved is logged under the name its window shows.
    const int result = HistoryLog::record(logflags, {}, m_documentName);
    if (result == 0) {
        if (logflags == 0)
            m_logState = LogState::Edited;
        else if (logflags == HistoryLog::kUnedited)
            m_logState = LogState::Unedited;
        wf_getlog();
    }
    return result;
}

void w_orv_bjd::wf_getlog()
{
    m_menu->showRecentFiles(HistoryLog::load());
}

void w_orv_bjd::activated()
{
    GlobalState &g = globals();
    if (!g.as_tempname.isEmpty() && QFileInfo(g.as_tempname).isDir()) {
        QDir::setCurrent(g.as_tempname);
        g.as_currentpath = g.as_tempname;
    }
    // A template edited in Word meanwhile is a change of the document.
    noteChange();
    // Rows written meanwhile by other instances show in the list.
    wf_getlog();
    m_menu->m_undo()->setEnabled(m_toolbar->button(tb::uo_undo)->isEnabled());
    m_menu->m_redo()->setEnabled(m_toolbar->button(tb::uo_redo)->isEnabled());
}

int w_orv_bjd::closequery()
{
    if (m_closed)
        return 0;
    if (wf_checkmodified()) {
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
    (void)m_folderRegistry->setTitle({});
    m_document->documentClaim().release();
    // The working folder must not stay the current folder while it is deleted, nor be written meanwhile.
    QDir::setCurrent(g.as_apppath);
    m_document->waitForWorkingCopy();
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
    if (event->type() == QEvent::WindowActivate && !m_closed)
        activated();
    return QMainWindow::event(event);
}

} // namespace orv
