// The main window's side of the document store: start-up by command line, working folder, history
// log, recent files, closing and the crash check.

#include "app/firstpaint.h"
#include "app/orvanta.h"
#include "logic/control/refreshchain.h"
#include "logic/control/undohistory.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"
#include "logic/document/historylog.h"
#include "logic/document/workingfoldercheck.h"
#include "runtime/filedialogservice.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"
#include "support/testsupport.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/uo_pcibutton.h"
#include "view/mainwin/w_message.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orv;
namespace lc = orv::loglayout;

namespace {

// Expected titles are this prefix followed by the document's name without its .orv ending, or by
// the untitled name 新建. The whole string is also what InstanceRegistry is asked for, so a title
// check and a registry check have to be built from it in the same way.
const QString kTitlePrefix = QStringLiteral("Orvanta澜帆计调︱");

// Several windows in one test process stand for several running instances of the program. They
// share globals(), so as_tempname and as_pathfile speak of the document handled last, and a test
// must copy a working folder's path before it starts another window. Message boxes, file dialogs,
// process starts and the end of the process are recorded instead of carried out.
class MainwinWindowTest : public ::testing::Test
{
protected:
    // The order matters: the old directory, environment value and end handler are kept before they
    // are replaced, so that TearDown can put them back, and resetGlobals() runs before the fields
    // are filled because it would wipe them afterwards.
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test goes on with an
        // unusable temporary folder.
        ASSERT_TRUE(app.isValid() && docs.isValid() && runtimeDir.isValid());
        m_previousCurrent = QDir::currentPath();
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = kAppName;
        g.as_apppath = app.path();
        g.as_mydocuments = docs.path();
        g.as_currentpath = docs.path();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        // A failed open is meant to end the process. Here the exit code is only noted and the call
        // returns, so a test can look at what the open left behind. The lambda holds the fixture's
        // this and must be replaced again before the fixture is gone.
        m_previousEnd = w_orv_bjd::setProcessEnd([this](int code) { endCodes << code; });
    }

    void TearDown() override
    {
        // Windows are destroyed first, while the recorders, folders and end handler they may use
        // still exist. The drain then runs work still in the queue, and only after that are the
        // handler and the globals put back; a late end call would otherwise reach the previous
        // handler.
        windows.clear();
        PostQueue::drain();
        w_orv_bjd::setProcessEnd(m_previousEnd);
        QDir::setCurrent(m_previousCurrent);
        resetGlobals();
        // qgetenv gives an empty array for a variable that is not set, so empty is taken as unset.
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
    }

    // A window started with the command-line argument, its start-up and posted work done. Each window
    // names its working folder one second after the previous one.
    w_orv_bjd *start(const QString &argument = {}, const std::function<void(w_orv_bjd *)> &prepare = {})
    {
        // Set before the window is made, because start-up reads the argument from here. The empty
        // default also wipes the argument of an earlier start().
        globals().as_command = argument;
        auto window = std::make_unique<w_orv_bjd>();
        // Runs between construction and ue_opened(), so that a hook put in here is already in
        // place when the start-up work and what it posts are run.
        if (prepare)
            prepare(window.get());
        // The offset is the number of windows held before this one is added: the first gets
        // 10:00:00, the second 10:00:01. Closed windows still count because they stay in the list,
        // while crash() and windows.clear() lower the number again.
        const QDateTime when = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)).addSecs(qint64(windows.size()));
        // The time is captured by value, so this window's clock stands still while the list grows.
        window->setClock([when] { return when; });
        window->ue_opened();
        // A test that needs the state between ue_opened() and the posted work cannot use start()
        // and builds its window by hand.
        PostQueue::drain();
        windows.push_back(std::move(window));
        // The fixture owns the window. The pointer stays valid when the vector grows, since only
        // the unique_ptr moves, but it is dead after crash() on this window or after
        // windows.clear().
        return windows.back().get();
    }

    // Ends a window as a crash would: nothing of its closing runs.
    void crash(w_orv_bjd *window)
    {
        // Dropping the owner destroys the window without a close(), so its working folder and its
        // log row stay as they were. The pointer passed in must not be used afterwards.
        std::erase_if(windows, [window](const auto &w) { return w.get() == window; });
        forgetDocument();
    }

    // What a fresh process knows of a document: nothing.
    static void forgetDocument()
    {
        // Only the four fields that describe a document are cleared. The folders and gs_logfile
        // stay, so the next window and logMarks() still work on the same log.
        GlobalState &g = globals();
        g.as_pathfile.clear();
        g.as_filename.clear();
        g.as_bjdmc.clear();
        g.as_tempname.clear();
    }

    // A file dialog for which no answer was prepared counts as cancelled, and several tests rely
    // on that.
    void chooseFile(const QString &path) { dialogs.answer(path); }

    QString docPath(const QString &name) const { return QDir(docs.path()).filePath(name); }

    // A document file saved and closed by a window of its own.
    QString savedDocument(const QString &name)
    {
        // The file comes from the program's own save and not from a fixed sample. What stays
        // behind is a log row marked closed, and the closed window in the list, which moves the
        // clock of the next start(). The messages are cleared so that a caller's checks start from
        // none.
        w_orv_bjd *window = start();
        chooseFile(docPath(name));
        EXPECT_EQ(window->ue_save(), 0);
        PostQueue::drain();
        EXPECT_TRUE(window->close());
        forgetDocument();
        messages.clear();
        return docPath(name);
    }

    // A document file in the documents folder packed from the tables (no interfaces) in the current data
    // version; "" when it could not be written.
    QString packedDocument(const QString &name, const Table &header, const Table &days,
                           const Table &items) const
    {
        // The tables are written into a folder that lives only for this call, so the archive has
        // to be complete before the function returns.
        QTemporaryDir packed;
        const QDir dir(packed.path());
        // The chain stops at the first write that fails, and the function then returns the empty
        // string without creating an archive. Callers assert on that before they start a window.
        const bool written = XmlTableFile::write(header, dir.filePath("ORV_BJD_DATA.xml"))
            && XmlTableFile::write(days, dir.filePath("ORV_BJD_RC_DATA.xml"))
            && XmlTableFile::write(items, dir.filePath("ORV_BJD_RC_JINDIAN_DATA.xml"))
            && XmlTableFile::write(doctables::newInterfaces(), dir.filePath("ORV_BJD_SQ_DATA.xml"))
            && testsupport::writeAll(dir.filePath("ORVConfig.ini"), "[Config]\r\nDBversion=202010\r\n");
        QStringList entries;
        // entryList() gives bare file names, so each is joined to the folder again before it goes
        // into the archive.
        for (const QString &each : dir.entryList(QDir::Files))
            entries << dir.filePath(each);
        const QString file = docPath(name);
        return written && ZipArchive::create(file, entries) ? file : QString();
    }

    // A change typed into the title band, through the control's entry for typed values; its posted work
    // done.
    static void modify(w_orv_bjd *window)
    {
        // The edit takes the same way as a typed value, so it makes an undo step and turns the log
        // row's mark to 0. A failed ASSERT in here leaves only this helper, and the calling test
        // goes on.
        uo_bjd *doc = window->uo_bjdview();
        ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Title, doc->titleRow(), QStringLiteral("bjdmc"),
                                   Value(QStringLiteral("改"))),
                  1);
        PostQueue::drain();
    }

    // "name:hadclose" of each row of the log file, newest first; empty when there is no file.
    static QStringList logMarks()
    {
        // The mark is empty for a document without an unsaved edit, 0 once it holds one and 1
        // after it was closed. "Xian.orv:0" is therefore a document whose edit was neither saved
        // nor closed.
        Table log = HistoryLog::newTable();
        // A negative result is a failed read. It gives the same empty list as a log without rows,
        // so an expected empty list does not tell the two apart.
        if (XmlTableFile::read(log, globals().gs_logfile) < 0)
            return {};
        HistoryLog::sortNewestFirst(log);
        QStringList marks;
        // Table rows are numbered from 1, so the loop includes rowCount().
        for (int row = 1; row <= log.rowCount(); ++row)
            marks << log.text(row, lc::orvname) + ":" + log.text(row, lc::hadclose);
        return marks;
    }

    QTemporaryDir app;
    // The error report of a refused open goes to the program folder: a scratch one.
    testsupport::ScratchAppRoot appRoot;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    MessageRecorder messages;
    ProcessStarterRecorder starter;
    FileDialogRecorder dialogs;
    // Holds closed windows too, until TearDown, crash() or an explicit clear(). Standing after the
    // folders and recorders, it is destroyed before them should any window be left.
    std::vector<std::unique_ptr<w_orv_bjd>> windows;
    // Exit codes in the order they were asked for. An open that fails adds a 1; an empty list
    // means that the program never wanted to end.
    QList<int> endCodes;

private:
    w_orv_bjd::ProcessEnd m_previousEnd;
    QString m_previousCurrent;
    QByteArray m_previousRuntimeDir;
};

// The second window has to find the first one's title registered, which is why it becomes 新建1 and
// not a second 新建.
TEST_F(MainwinWindowTest, StartsWithAnUntitledDocumentInAWorkingFolderOfItsOwn)
{
    w_orv_bjd *first = start();

    EXPECT_EQ(first->windowTitle(), kTitlePrefix + "新建");
    EXPECT_TRUE(InstanceRegistry::find(kTitlePrefix + "新建"));
    EXPECT_TRUE(isValidWorkingFolder(globals().as_tempname));
    EXPECT_EQ(globals().gs_logfile, QDir(app.path()).filePath("data/log/202010.xml"));
    EXPECT_TRUE(first->m_lognone()->isVisible());
    // The recent entries are numbered from 1 to 7. The log already holds the row of the untitled
    // document at this point, yet no entry shows: a document that was never saved has no file to
    // offer.
    for (int i = 1; i <= 7; ++i)
        EXPECT_FALSE(first->m_log(i)->isVisible()) << i;
    EXPECT_EQ(first->recoverWindow(), nullptr);
    EXPECT_TRUE(messages.messages().isEmpty());

    // Copied before the second start(), which puts its own folder into as_tempname.
    const QString firstFolder = globals().as_tempname;
    EXPECT_EQ(start()->windowTitle(), kTitlePrefix + "新建1");
    EXPECT_NE(globals().as_tempname, firstFolder);
}

// Records what the window shows when its inside is painted for the first time.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(QMainWindow *window) : m_window(window)
    {
        // The filter sits on the central widget because paint events go to the widget being
        // painted. The window must already have its central widget when the watch is made.
        window->centralWidget()->installEventFilter(this);
    }
    bool painted = false;
    QString titleAtFirstPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first paint counts; a later one would overwrite the title with that of the
        // finished document.
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            titleAtFirstPaint = m_window->windowTitle();
        }
        // Returning false passes the event on, so that the widget still paints itself.
        return false;
    }

private:
    QMainWindow *m_window;
};

// The window comes from w_orv_bjd::open() and not from start(), so the fixture neither owns it nor
// sets its clock. The QPointer turns null if the window is deleted, which is checked after the
// queue has run.
TEST_F(MainwinWindowTest, OpenedWindowIsPaintedBeforeItsDocumentIsMadeAndThenGetsItAll)
{
    const QString icon = "data/resource/Orvanta16.ico";
    // The scratch program folder starts empty and QFile::copy() makes no parent folders, so the
    // path is made first. Without the icon file the later check on windowIcon() would have nothing
    // to find.
    ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/resource")));
    ASSERT_TRUE(QFile::copy(QDir(appRoot.path()).filePath(icon), QDir(app.path()).filePath(icon)));
    FirstPaint::reset();

    QPointer<w_orv_bjd> window = w_orv_bjd::open();
    // Must stand between open() and the drain: the window is there but has not been painted, so
    // the first paint cannot be missed.
    FirstPaintWatch watch(window);
    EXPECT_TRUE(window->isVisible());
    // The bare program name shows that start-up has not run. The document is made by posted work,
    // which the next line lets happen.
    EXPECT_EQ(window->windowTitle(), kAppName) << "no document before the first paint";
    PostQueue::drain();

    ASSERT_TRUE(window);
    EXPECT_TRUE(watch.painted);
    EXPECT_EQ(watch.titleAtFirstPaint, kAppName);
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "新建");
    EXPECT_TRUE(isValidWorkingFolder(globals().as_tempname));
    // Logged by its folder, holding no edit yet.
    EXPECT_EQ(logMarks(), QStringList {"新建:"});
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();

    // The fixture does not hold this window, so it is closed and its posted work is run here and
    // not left to TearDown.
    EXPECT_TRUE(window->close());
    PostQueue::drain();
}

// The name holds an ampersand on purpose: title and log must carry it unchanged, while the menu
// entry has to escape it.
TEST_F(MainwinWindowTest, SavingLogsTheDocumentAndClosingMarksItClosedAndDeletesTheFolder)
{
    w_orv_bjd *window = start();
    // Kept now, since the closing deletes the folder and the test must still know its path.
    const QString folder = globals().as_tempname;
    const QString file = docPath("Guilin & Yangshuo.orv");
    chooseFile(file);

    ASSERT_EQ(window->ue_save(), 0);
    PostQueue::drain();

    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "Guilin & Yangshuo");
    EXPECT_TRUE(InstanceRegistry::find(kTitlePrefix + "Guilin & Yangshuo"));
    EXPECT_EQ(logMarks(), QStringList {"Guilin & Yangshuo.orv:"});
    EXPECT_FALSE(window->m_lognone()->isVisible());
    EXPECT_TRUE(window->m_log(1)->isVisible());
    // Qt reads a single & in an action's text as the mark of a shortcut letter, so it is doubled
    // for display. The full path is kept apart in the action's data, untouched by this.
    EXPECT_EQ(window->m_log(1)->text(), "Guilin && Yangshuo.orv");
    EXPECT_EQ(window->m_log(1)->data().toString(), file);

    EXPECT_TRUE(window->close());

    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(logMarks(), QStringList {"Guilin & Yangshuo.orv:1"});
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(InstanceRegistry::find(kTitlePrefix + "Guilin & Yangshuo"));
}

// Qt treats [*] in a widget's title as the place for the modified mark and takes it out when it
// passes the title to the platform. The check therefore reads the title of the QWindow, which
// exists only once the window has been shown.
TEST_F(MainwinWindowTest, TitleShowsTheDocumentNameAsItIs)
{
    w_orv_bjd *window = start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    chooseFile(docPath("Guilin [*] 5 days.orv"));

    // The queue is not drained after this: the title has to be right as soon as the save returns.
    ASSERT_EQ(window->ue_save(), 0);

    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->title(), kTitlePrefix + "Guilin [*] 5 days");
    EXPECT_TRUE(InstanceRegistry::find(kTitlePrefix + "Guilin [*] 5 days"));
}

TEST_F(MainwinWindowTest, ClosingAChangedDocumentFollowsTheAnswer)
{
    struct Case
    {
        const char *name;
        MessageAnswer answer;
        // When false, the save dialog that follows a "yes" finds no answer and counts as
        // cancelled, which has to keep the window open.
        bool chooseFile;
        // Both the expected result of close() and, turned round, whether the working folder is
        // still there afterwards.
        bool closes;
        QStringList marks;
    };
    // A window left open keeps the row of its never-saved document ("*"); one closed unsaved removes it.
    const Case cases[] = {
        {"cancel", MessageAnswer::Cancel, false, false, {"*:0"}},
        {"no", MessageAnswer::No, false, true, {}},
        {"yes, save dialog cancelled", MessageAnswer::Yes, false, false, {"*:0"}},
        // The save posts its log write; the close mark written after it must stay.
        {"yes, saved", MessageAnswer::Yes, true, true, {"a.orv:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Windows from cases that end without closing stay open and keep their log rows, so each
        // case begins with no log file.
        QFile::remove(HistoryLog::filePath(app.path()));
        w_orv_bjd *window = start();
        const QString folder = globals().as_tempname;
        modify(window);
        messages.clear();
        messages.answer(c.answer);
        if (c.chooseFile)
            chooseFile(docPath("a.orv"));

        // Nothing is drained between the save inside close() and the closing itself, so in the
        // last case the log write of the save is still queued when the closed mark is written.
        EXPECT_EQ(window->close(), c.closes);
        PostQueue::drain();

        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_EQ(messages.messages().first().text, "您要保存文件所作的修改吗？");
        EXPECT_EQ(messages.messages().first().title, "操作提示");
        EXPECT_EQ(messages.messages().first().buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(QFileInfo::exists(folder), !c.closes);
        QStringList marks = c.marks;
        // The number of the untitled name depends on the windows earlier cases left open. The
        // first case keeps 新建; the second uses 新建1 and closes it; the third takes 新建1 again, so
        // its "*:0" becomes "新建1:0".
        marks.replaceInStrings("*", window->windowTitle().mid(kTitlePrefix.size()));
        EXPECT_EQ(logMarks(), marks);
        // Drops a file answer that was not used, so that it cannot reach the next case.
        dialogs.clearAnswers();
    }
}

// An operator may close a window the moment it appears: before its start-up work, between it and what
// that work posted, and after all of it, an untouched new document closes without the question.
TEST_F(MainwinWindowTest, AnUntouchedNewWindowClosesWithoutTheQuestionAtAnyMoment)
{
    enum class Moment { BeforeStartUp, BeforePostedWork, AfterEverything };
    for (const Moment moment : {Moment::BeforeStartUp, Moment::BeforePostedWork, Moment::AfterEverything}) {
        SCOPED_TRACE(int(moment));
        messages.clear();
        globals().as_command.clear();
        // Built by hand because start() would run the start-up and its posted work in one go, and
        // the moments in between could not be reached.
        auto window = std::make_unique<w_orv_bjd>();
        window->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(11, 0, 0)); });
        window->show();
        if (moment != Moment::BeforeStartUp)
            window->ue_opened();
        if (moment == Moment::AfterEverything)
            PostQueue::drain();
        // Has to be false even before ue_opened(), when the window has no document yet.
        EXPECT_FALSE(window->wf_checkmodified());
        EXPECT_TRUE(window->close());
        // Work that start-up posted now runs on a window that is closed but still exists. After
        // reset() the queue is drained once more, with the window gone.
        PostQueue::drain();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
        window.reset();
        PostQueue::drain();
    }
}

TEST_F(MainwinWindowTest, CommandLineFolderThatIsNotAWorkingFolderOfOursIsRefusedAndKept)
{
    // The folder gets the contents of a working folder, so that only its place or its name can be
    // the reason for the refusal.
    auto makeFolder = [](const QString &path) {
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(
            testsupport::writeAll(QDir(path).filePath("ORVConfig.ini"), "[Config]\r\nDBversion=202010\r\n"));
        EXPECT_TRUE(testsupport::writeAll(QDir(path).filePath("ORV_BJD_DATA.xml"), "<d_orv_bjd_data/>"));
        return path;
    };
    QTemporaryDir elsewhere;
    // Each folder breaks one rule. This one has a proper name but lies outside the documents
    // folder; the link has the proper name and place but leads out; the last has the proper place
    // but ten digits in its name instead of twelve.
    const QString outside = makeFolder(QDir(elsewhere.path()).filePath("orv240305090001"));
    const QString link = docPath("Orvanta/Temp/orv240305090002");
    ASSERT_TRUE(QDir().mkpath(docPath("Orvanta/Temp")));
    // The first argument is the target, the second the link to be made, whose parent folder must
    // exist.
    ASSERT_TRUE(QFile::link(outside, link));
    const QString wrongName = makeFolder(docPath("Orvanta/Temp/orv2403050900"));

    for (const QString &folder : {outside, link, wrongName}) {
        SCOPED_TRACE(folder.toStdString());
        messages.clear();
        w_orv_bjd *window = start(folder);

        EXPECT_EQ(messages.texts(), QStringList {"文件缓存目录不存在！"});
        EXPECT_TRUE(window->windowTitle().startsWith(kTitlePrefix + "新建"));
        // The window must get a folder of its own. Had it taken the refused one, the closing below
        // would delete it, which the last two checks look for.
        EXPECT_NE(globals().as_tempname, folder);
        EXPECT_TRUE(isValidWorkingFolder(globals().as_tempname));

        EXPECT_TRUE(window->close());
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath("ORV_BJD_DATA.xml")).isFile());
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath("ORVConfig.ini")).isFile());
    }
}

TEST_F(MainwinWindowTest, CommandLineFileThatGivesNoDocumentStartsAnUntitledOne)
{
    ASSERT_TRUE(testsupport::writeAll(docPath("notes.txt"), "text"));
    // Neither file gets as far as being unpacked. A name ending in lower-case .orv with bad
    // contents would end the process, as FailedOpenEndsTheProcessAndRemovesTheFolderItUnpackedInto
    // shows, while these two only bring a message and an untitled document. A missing file brings
    // no message at all.
    ASSERT_TRUE(testsupport::writeAll(docPath("TRIP.ORV"), "zip"));
    struct Case
    {
        QString argument;
        QStringList messages;
    };
    const Case cases[] = {
        {docPath("notes.txt"), {docPath("notes.txt") + " 不是有效的计调文件！"}},
        {docPath("TRIP.ORV"), {docPath("TRIP.ORV") + " 不是有效的计调文件！"}},
        {docPath("missing.orv"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        messages.clear();
        // As the start-up sets them for a file argument.
        globals().as_pathfile = c.argument;
        globals().as_filename = QFileInfo(c.argument).fileName();

        w_orv_bjd *window = start(c.argument);

        EXPECT_EQ(messages.texts(), c.messages);
        // The missing file has no message, and first() must not be called on an empty list.
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(messages.messages().first().title, kAppName);
        }
        EXPECT_TRUE(window->windowTitle().startsWith(kTitlePrefix + "新建"));
        // Saving must never write over the refused file.
        EXPECT_TRUE(globals().as_pathfile.isEmpty());
        EXPECT_TRUE(globals().as_filename.isEmpty());
    }
}

TEST_F(MainwinWindowTest, DocumentFileOnTheCommandLineOpensAndIsLogged)
{
    const QString file = savedDocument("Beijing.orv");

    w_orv_bjd *window = start(file);

    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "Beijing");
    EXPECT_EQ(globals().as_pathfile, file);
    EXPECT_EQ(globals().as_filename, "Beijing.orv");
    EXPECT_FALSE(window->uo_bjdview()->uf_checkmodified());
    // savedDocument() left this row with the mark 1. Opening the file again clears the mark in the
    // same row and adds no second one.
    EXPECT_EQ(logMarks(), QStringList {"Beijing.orv:"});
}

TEST_F(MainwinWindowTest, CrashedDocumentIsReopenedFromItsFolderAndOfferedOnlyWhileNotShown)
{
    w_orv_bjd *first = start();
    const QString folder = globals().as_tempname;
    chooseFile(docPath("Xian.orv"));
    ASSERT_EQ(first->ue_save(), 0);
    PostQueue::drain();
    modify(first);
    // The order save, edit, crash leaves a file on disk without the edit and a working folder with
    // it, and the row's mark at 0.
    crash(first);
    ASSERT_EQ(logMarks(), QStringList {"Xian.orv:0"});

    w_orv_bjd *reopened = start(folder);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(reopened->windowTitle(), kTitlePrefix + "Xian");
    // The folder is taken over in its canonical form, so a temporary path that contains links can
    // read differently from the path passed in.
    EXPECT_EQ(globals().as_tempname, QFileInfo(folder).canonicalFilePath());
    // Recovered contents differ from the saved file, so the document counts as changed although
    // nothing has been typed in this window.
    EXPECT_TRUE(reopened->uo_bjdview()->uf_checkmodified());
    // Saved where it came from, without a dialog.
    QFile::remove(docPath("Xian.orv"));
    // Forgets the dialog of the first save, so that an empty request list proves the second save
    // asked for nothing. The file was removed just before, so its presence proves that it was
    // written anew.
    dialogs.clear();
    ASSERT_EQ(reopened->ue_save(), 0) << messages.texts().join('|').toStdString();
    PostQueue::drain();
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(docPath("Xian.orv")));
    EXPECT_EQ(reopened->windowTitle(), kTitlePrefix + "Xian");

    // Shown by a running window: not offered.
    modify(reopened);
    forgetDocument();
    // The folder holds an edit and the row is marked 0, yet nothing is offered, because the
    // reopened window still shows the document.
    EXPECT_EQ(start()->recoverWindow(), nullptr);

    crash(reopened);
    // With that window gone the same row qualifies, and it is the only one to be offered.
    w_orv_bjd *next = start();
    ASSERT_NE(next->recoverWindow(), nullptr);
    EXPECT_EQ(next->recoverWindow()->rowCount(), 1);
}

// Only a working folder that holds an edit is offered after a crash: a new window never edited, or a
// document opened or saved and not changed since, leaves nothing to recover.
TEST_F(MainwinWindowTest, ACrashedWindowIsOfferedForRecoveryOnlyWhenItHoldsAnEdit)
{
    const QString file = savedDocument("Dali.orv");
    struct Case
    {
        const char *what;
        QString argument;
        // What is done in the window between its start and the crash.
        std::function<void(w_orv_bjd *)> use;
        bool offered;
    };
    // The six cases form three pairs of new, opened and saved documents, each once without an edit
    // left over and once with one.
    const Case cases[] = {
        {"a new window never edited", {}, [](w_orv_bjd *) {}, false},
        {"a document opened and not changed", file, [](w_orv_bjd *) {}, false},
        {"a document saved and not changed since",
         {},
         [this](w_orv_bjd *w) {
             // The edit comes before the save here, so the save has to take back the state that
             // makes a folder worth recovering.
             modify(w);
             chooseFile(docPath("Saved.orv"));
             ASSERT_EQ(w->ue_save(), 0);
             PostQueue::drain();
         },
         false},
        {"a new window edited", {}, [](w_orv_bjd *w) { modify(w); }, true},
        {"a document opened and changed", file, [](w_orv_bjd *w) { modify(w); }, true},
        {"a document changed after its save",
         {},
         [this](w_orv_bjd *w) {
             chooseFile(docPath("Saved.orv"));
             ASSERT_EQ(w->ue_save(), 0);
             PostQueue::drain();
             // Same steps as the saved case but with the edit last, so the folder is ahead of the
             // file again.
             modify(w);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise rows of earlier cases, and that of Dali.orv, would mix into the check of this
        // one.
        QFile::remove(HistoryLog::filePath(app.path()));
        QFile::remove(docPath("Saved.orv"));
        w_orv_bjd *window = start(c.argument);
        c.use(window);
        // The crash must find the working copy completely written, or the outcome would hang on
        // timing.
        window->uo_bjdview()->waitForWorkingCopy();
        crash(window);

        w_orv_bjd *next = start();
        // An ASSERT, because the next lines use the window that is expected here.
        ASSERT_EQ(next->recoverWindow() != nullptr, c.offered);
        if (c.offered) {
            EXPECT_EQ(next->recoverWindow()->rowCount(), 1);
        }
        windows.clear();
        forgetDocument();
    }
}

// A text within its bound is taken whatever its generated text adds, and every file a save writes opens
// again: a day name near the bound, typed into the day list, makes a day text beyond it; a note of many
// lines is longer in its file than in the document.
TEST_F(MainwinWindowTest, TextsWithinTheirBoundAreTakenSavedAndOpenedAgain)
{
    // The day name is typed through the real editor of the sheet, so the window has to be shown
    // and its posted work done before cells have a place to click on.
    w_orv_bjd *window = start();
    window->show();
    PostQueue::drain();
    uo_bjd *doc = window->uo_bjdview();
    ASSERT_EQ(doc->uf_setvalue(
                  RefreshChain::Part::Days, 1, col::rcsmcode,
                  Value(QStringLiteral("第<orv:所属天数>天：<orv:行程名称>。全天游览，含午餐和晚餐。"))),
              1);
    PostQueue::drain();
    // The name stays 28 characters below the bound, so the entry itself is allowed. The generated
    // day text that contains it ends up above the bound, as the check on rcsmflag shows.
    const QString dayName(doclimits::kMaxTextLength - 28, u'长');
    // Three characters a line make 30,000 in the document, and the line ends have to come back
    // unchanged after the file is read again.
    const QString lines = QStringLiteral("行\r\n").repeated(10000);

    auto *days = qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_rc));
    ASSERT_NE(days, nullptr);
    // An empty rectangle would put the click on no cell, so it is ruled out first.
    const QRect name = days->objectRect(1, col::rcmc);
    ASSERT_FALSE(name.isEmpty());
    QTest::mouseClick(days, Qt::LeftButton, {}, name.center());
    // Drained before the editor is looked for, and again after Return, so the value is checked
    // once the posted work of the entry has run.
    PostQueue::drain();
    ASSERT_TRUE(days->isEditing());
    days->setEditorText(dayName);
    QTest::keyClick(days->editor(), Qt::Key_Return);
    PostQueue::drain();
    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Days, 1, col::tbts, Value(lines)), 1);
    PostQueue::drain();

    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(doc->dw_orv_bjd_rc_data()->text(1, col::rcmc), dayName);
    EXPECT_GT(doc->dw_orv_bjd_rc_data()->text(1, col::rcsmflag).size(), doclimits::kMaxTextLength);

    chooseFile(docPath("Long.orv"));
    // Goes through the toolbar button's signal, so the way from the button to the save is covered
    // as well.
    emit window->toolbar()->button(tb::uo_save)->ue_clicked();
    PostQueue::drain();
    // The title changes only with a successful save, so it stands for the result that the button
    // does not return. The messages tell the reason when it fails.
    ASSERT_EQ(window->windowTitle(), kTitlePrefix + "Long") << messages.texts().join('|').toStdString();
    EXPECT_TRUE(window->close());
    forgetDocument();

    w_orv_bjd *reopened = start(docPath("Long.orv"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_EQ(reopened->uo_bjdview()->dw_orv_bjd_rc_data()->text(1, col::rcmc), dayName);
    EXPECT_EQ(reopened->uo_bjdview()->dw_orv_bjd_rc_data()->text(1, col::tbts), lines);
}

// A document whose texts grow beyond their bound as it opens (an item template that expands to more than
// a generated text may hold) opens with the reason, the text stopped where it passed its bound; its save is
// refused with the field named as the user sees it, and the file stays as it was, opening again.
TEST_F(MainwinWindowTest, ADocumentBeyondItsBoundsAtItsOpenIsNotSavedAndItsFileStillOpens)
{
    Table header = doctables::newHeader();
    // appendRow() returns the number of the new row, which setValue() then fills.
    header.setValue(header.appendRow(), col::bjdmc, QStringLiteral("Wide"));
    Table days = doctables::newDays();
    const int day = days.appendRow();
    days.setValue(day, col::rcid, 1);
    days.setValue(day, col::ssts, 1);
    Table items = doctables::newItems();
    const int item = items.appendRow();
    items.setValue(item, col::jdid, 1);
    items.setValue(item, col::jdmc, QString(30000, u'名'));
    // Fully expanded, ten repeats of the 30,000-character name would make 300,000 characters,
    // while the file holds only the short template and one name.
    items.setValue(item, col::jdsm, QStringLiteral("<orv:项目名称>").repeated(10));
    items.setValue(item, col::ifsx, 0);
    const QString file = packedDocument("Wide.orv", header, days, items);
    ASSERT_FALSE(file.isEmpty());
    // Kept so that the refused save can be checked byte for byte.
    const QByteArray onDisk = testsupport::readAll(file);
    // Nine of the ten names: the ninth takes the text past its bound.
    const QString reason
        = "项目“" + QString(20, u'名') + "…”的“项目说明”有 270000 个字符，超过上限 262144 个。";

    w_orv_bjd *window = start(file);
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_EQ(messages.texts().join('|').toStdString(),
              ("文件超出上限，减少内容后才能保存。\n" + reason).toStdString());

    messages.clear();
    emit window->toolbar()->button(tb::uo_save)->ue_clicked();
    PostQueue::drain();
    EXPECT_EQ(messages.texts().join('|').toStdString(),
              ("文件超出上限，无法保存，请减少内容。\n" + reason).toStdString());
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_EQ(testsupport::readAll(file), onDisk);

    EXPECT_TRUE(window->close());
    forgetDocument();
    messages.clear();
    w_orv_bjd *reopened = start(file);
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_EQ(messages.texts().join('|').toStdString(),
              ("文件超出上限，减少内容后才能保存。\n" + reason).toStdString());
    EXPECT_EQ(reopened->uo_bjdview()->dw_orv_bjd_rc_jindian_data()->rowCount(), 1);
}

// A document of more days than the sheet's first screen shows, as a file of an older program holds it:
// its day texts stale. The open makes the first screen's texts before the sheet is painted and the others
// right after, as one open: no question at closing, one undo step, and the working copy holds them.
TEST_F(MainwinWindowTest, TheDaysBelowTheFirstScreenGetTheirTextsRightAfterThePaint)
{
    // Enough days that the last one lies below the first screen at the window size set further
    // down.
    constexpr int kDays = 31;
    const QString stale = QStringLiteral("旧");
    Table header = doctables::newHeader();
    header.setValue(header.appendRow(), col::bjdmc, QStringLiteral("Long"));
    Table days = doctables::newDays();
    for (int day = 1; day <= kDays; ++day) {
        const int row = days.appendRow();
        days.setValue(row, col::rcid, day);
        days.setValue(row, col::ssts, day);
        days.setValue(row, col::sscs, QStringLiteral("城%1").arg(day));
        days.setValue(row, col::rcsmcode, QStringLiteral("<orv:城市>"));
        // Differs from what the template gives, so each row shows whether its text has been made
        // again: 城1 for the first day, and 旧 for a day not reached yet.
        days.setValue(row, col::rcsm, stale);
    }
    const QString file = packedDocument("Long.orv", header, days, doctables::newItems());
    ASSERT_FALSE(file.isEmpty());

    globals().as_command = file;
    auto window = std::make_unique<w_orv_bjd>();
    // The size decides how many days the first screen holds, so it is fixed before the window is
    // shown.
    window->resize(1200, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Called by hand without a drain, because start() would finish the second part of the open and
    // the pending state could not be seen.
    window->ue_opened();
    uo_bjd &doc = *window->uo_bjdview();
    const Table &live = *doc.dw_orv_bjd_rc_data();
    EXPECT_TRUE(doc.openPending());
    EXPECT_EQ(live.text(1, col::rcsm), "城1");
    // Only the first screen has been worked on so far; the last day still has the text from the
    // file.
    EXPECT_EQ(live.text(kDays, col::rcsm), stale);

    PostQueue::drain();
    EXPECT_FALSE(doc.openPending());
    for (int row = 1; row <= kDays; ++row)
        EXPECT_EQ(live.text(row, col::rcsm), QStringLiteral("城%1").arg(row)) << row;
    // The new texts differ from those in the file, but they belong to the open and not to an edit,
    // so they neither count as a change nor add an undo step.
    EXPECT_FALSE(doc.hasChanges());
    EXPECT_EQ(doc.undoHistory().stepCount(), 1);
    // The tables are read back from the working folder below, so their writing must have ended.
    doc.waitForWorkingCopy();
    Table written = doctables::newDays();
    ASSERT_GE(XmlTableFile::read(written, QDir(globals().as_tempname).filePath("ORV_BJD_RC_DATA.xml")), 0);
    EXPECT_EQ(written.text(kDays, col::rcsm), QStringLiteral("城%1").arg(kDays));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(window->close());
    // Handed to the fixture only at the end. If an ASSERT leaves the test earlier, the local
    // pointer destroys the window.
    windows.push_back(std::move(window));
}

// A document whose texts below the first screen would pass the bound of all texts once made (a long package
// name that forty members' descriptions repeat, on the last day) is refused when the open comes to them
// after the first paint: the refusal is shown, the process ends as after an open that failed, the folder
// the file was unpacked into goes and the history log holds nothing of it.
TEST_F(MainwinWindowTest, AnOpenRefusedAfterItsFirstPaintEndsTheProcessAndRemovesItsFolder)
{
    constexpr int kDays = 31;
    Table header = doctables::newHeader();
    header.setValue(header.appendRow(), col::bjdmc, QStringLiteral("Package"));
    Table days = doctables::newDays();
    for (int day = 1; day <= kDays; ++day) {
        const int row = days.appendRow();
        days.setValue(row, col::rcid, day);
        days.setValue(row, col::ssts, day);
    }
    Table items = doctables::newItems();
    for (int jdid = 1; jdid <= 41; ++jdid) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::sx, jdid);
        // All items lie on day 31, below the first screen, so the first part of the open does not
        // come across their texts.
        items.setValue(row, col::rcid, kDays);
        items.setValue(row, col::jsff, QStringLiteral("<%1>").arg(kDays));
        items.setValue(row, col::ssjdid, 0);
        items.setValue(row, col::tc, jdid == 1 ? 2 : 1);
        items.setValue(row, col::tcid, 1);
        items.setValue(row, col::ifsx, 1);
        items.setValue(row, col::lx, kind::kSight);
        // Only the first item has the long name, and it is stored once, so the file stays small
        // and reading it breaks no bound.
        items.setValue(row, col::jdmc,
                       jdid == 1 ? QString(32000, u'套') : QStringLiteral("成员%1").arg(jdid));
        // Seven repeats of 32,000 characters make 224,000 for one item, still below the 262,144
        // allowed for a single text. Forty such items come to 8,960,000, so it is the bound of all
        // texts together that is passed.
        if (jdid > 1)
            items.setValue(row, col::jdsm, QStringLiteral("<orv:套餐名称>").repeated(7));
    }
    const QString file = packedDocument("Package.orv", header, days, items);
    ASSERT_FALSE(file.isEmpty());

    globals().as_command = file;
    auto window = std::make_unique<w_orv_bjd>();
    window->resize(1200, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->ue_opened();
    // Taken while the open is pending, since the folder is gone once the refusal has run.
    const QString folder = globals().as_tempname;
    // The test depends on this state: the refusal must come in the drain below and not already in
    // ue_opened().
    ASSERT_TRUE(window->uo_bjdview()->openPending()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(endCodes.isEmpty());

    PostQueue::drain();
    EXPECT_EQ(
        messages.texts().join('|'),
        QStringLiteral("打开文件出错！\n文件中的文字合计超过上限 %1 个字符。").arg(doclimits::kMaxTextTotal));
    // The recorded end does not stop the test, so the cleared tables, the hidden window and the
    // empty log can still be checked.
    EXPECT_EQ(endCodes, QList<int> {1});
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(logMarks().isEmpty());
    EXPECT_EQ(window->uo_bjdview()->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
    windows.push_back(std::move(window));
}

TEST_F(MainwinWindowTest, RecentEntryOpensInAnUntouchedWindowElseInANewInstance)
{
    const QString file = savedDocument("Lhasa.orv");

    w_orv_bjd *untouched = start();
    ASSERT_TRUE(untouched->m_log(1)->isVisible());
    ASSERT_EQ(untouched->m_log(1)->data().toString(), file);
    // The window is untitled and unedited, so it takes the document itself and no process is
    // started. The row of its untitled document disappears from the log with that.
    untouched->m_log(1)->trigger();
    PostQueue::drain();
    EXPECT_EQ(untouched->windowTitle(), kTitlePrefix + "Lhasa");
    EXPECT_TRUE(starter.requests().isEmpty());
    EXPECT_EQ(logMarks(), QStringList {"Lhasa.orv:"});

    // Closed so that its title leaves the registry. Otherwise the entry used next would count as
    // shown elsewhere and that window would be raised instead of a process started.
    untouched->close();
    forgetDocument();
    w_orv_bjd *changed = start();
    modify(changed);
    // The edit must not be lost, so the file goes as the only argument to a new process of the
    // same program and this window keeps its document.
    changed->ue_hisopenfile(file);
    ASSERT_EQ(starter.requests().size(), 1);
    EXPECT_EQ(starter.requests().first().program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(starter.requests().first().arguments, QStringList {file});
    EXPECT_EQ(changed->windowTitle(), kTitlePrefix + "新建");
}

TEST_F(MainwinWindowTest, OpenCommandAsksForAFileAndOpensIt)
{
    const QString file = savedDocument("Dali.orv");
    w_orv_bjd *window = start();
    QAction *open = window->findChild<QAction *>("m_open");
    ASSERT_NE(open, nullptr);

    // Drops the request recorded by the save in savedDocument(), so that the two requests counted
    // below are the cancelled and the answered one.
    dialogs.clear();
    open->trigger(); // cancelled
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "新建");

    chooseFile(file);
    open->trigger();
    PostQueue::drain();
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "Dali");
    ASSERT_EQ(dialogs.requests().size(), 2);
    for (const FileDialogRequest &asked : dialogs.requests()) {
        EXPECT_EQ(asked.mode, FileDialogRequest::Mode::Open);
        EXPECT_EQ(asked.title, "打开文件");
        EXPECT_EQ(asked.folder, docs.path());
        EXPECT_EQ(asked.filters, QStringList {"Orvanta澜舟计调(.orv) (*.orv)"});
        EXPECT_EQ(asked.defaultExtension, "orv");
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(MainwinWindowTest, RecentEntryShownElsewhereIsBroughtForwardAndMissingOneReported)
{
    const QString file = savedDocument("Lhasa.orv");
    w_orv_bjd *window = start();
    // A second registry object in the same process plays the other instance that shows the
    // document.
    InstanceRegistry otherInstance;
    ASSERT_TRUE(otherInstance.setTitle(kTitlePrefix + "Lhasa"));
    int raised = 0;
    QObject::connect(&otherInstance, &InstanceRegistry::raiseRequested, [&raised] { ++raised; });

    window->ue_hisopenfile(file);
    // The request to come forward arrives through the event loop, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised == 1; }));
    EXPECT_TRUE(starter.requests().isEmpty());
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "新建");

    // The same call with a path that does not exist gives a message and starts nothing.
    window->ue_hisopenfile(docPath("gone.orv"));
    EXPECT_EQ(messages.texts(), QStringList {"无法找到" + docPath("gone.orv") + "文件！"});
    EXPECT_EQ(messages.messages().first().title, "错误提示");
}

TEST_F(MainwinWindowTest, RecentEntryOfThisWindowsDocumentRestoresItAsItWasBeforeMinimized)
{
    const QString file = savedDocument("Lijiang.orv");
    w_orv_bjd *window = start(file);
    // Maximized before minimized, so that bringing the window back to its normal size would be
    // noticed as wrong.
    window->showMaximized();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());

    window->ue_hisopenfile(file);

    // Changes of the window state may arrive with later events, hence the wait before
    // isMaximized() is checked.
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isMinimized(); }));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "Lijiang");
    EXPECT_TRUE(starter.requests().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
}

// A new window takes the lowest free number and not the next higher one: with 新建 and 新建2 open the
// next is 新建1, and once the first is closed the plain name is free again.
TEST_F(MainwinWindowTest, UntitledNamesReuseTheNumbersOfClosedWindows)
{
    w_orv_bjd *first = start();
    w_orv_bjd *second = start();
    start();
    EXPECT_EQ(first->windowTitle(), kTitlePrefix + "新建");
    EXPECT_EQ(second->windowTitle(), kTitlePrefix + "新建1");
    EXPECT_EQ(windows.back()->windowTitle(), kTitlePrefix + "新建2");

    EXPECT_TRUE(second->close());
    EXPECT_EQ(start()->windowTitle(), kTitlePrefix + "新建1");
    EXPECT_TRUE(first->close());
    EXPECT_EQ(start()->windowTitle(), kTitlePrefix + "新建");
    EXPECT_TRUE(endCodes.isEmpty());
}

TEST_F(MainwinWindowTest, StartUpLoadsTheReferenceDataBeforeTheDocument)
{
    w_orv_bjd *window = start();
    const GlobalState &g = globals();
    // These tables have to be loaded when start-up is over. ds_find has to exist as well, but
    // without rows.
    EXPECT_TRUE(g.ds_config && g.ds_dic_dq && g.ds_dic_ck && g.ds_dic_sq && g.ds_xmlx);
    ASSERT_TRUE(g.ds_find);
    EXPECT_EQ(g.ds_find->rowCount(), 0);
    EXPECT_EQ(g.as_dcmcpath, QDir(app.path()).filePath("data/template"));
    // The sheet sits right below the toolbar band.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The sheet's top edge equals the toolbar's height, so there is neither a gap nor an overlap
    // between them.
    EXPECT_EQ(window->sheet()->y(), 93);
    EXPECT_EQ(window->toolbar()->height(), 93);
}

TEST_F(MainwinWindowTest, FailedOpenEndsTheProcessAndRemovesTheFolderItUnpackedInto)
{
    // The name passes the check for document files and the failure comes only with the unpacking,
    // after a working folder has been made.
    ASSERT_TRUE(testsupport::writeAll(docPath("broken.orv"), "not an archive"));

    // From the command line: a working folder is made for the file.
    w_orv_bjd *window = start(docPath("broken.orv"));
    EXPECT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(endCodes, QList<int> {1});
    EXPECT_FALSE(QFileInfo::exists(globals().as_tempname));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(logMarks().isEmpty());
    // Nothing of the closing runs any more.
    messages.clear();
    // Needs no prepared answer: after the failed end, close() goes through without asking
    // anything.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.messages().isEmpty());

    // From the recent list in an untitled window: the file goes into that window's folder.
    endCodes.clear();
    forgetDocument();
    w_orv_bjd *untitled = start();
    // This folder existed before the open, as the untitled document's own, and the failed open has
    // to remove it all the same. The chosen file itself must stay.
    const QString folder = globals().as_tempname;
    ASSERT_TRUE(QFileInfo(folder).isDir());
    untitled->ue_hisopenfile(docPath("broken.orv"));
    EXPECT_EQ(endCodes, QList<int> {1});
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(docPath("broken.orv")).isFile());
}

TEST_F(MainwinWindowTest, PostedWorkRunsInTheOrderOfTheCommands)
{
    QStringList trace;
    // A toolbox that records what had run before it opened.
    const auto recordingToolbox = [&trace](w_orv_bjd *window) {
        window->commands()->hooks().openToolbox = [&trace, window] {
            trace << QStringLiteral("opentools log=%1 recover=%2")
                         .arg(logMarks().join(','))
                         .arg(window->recoverWindow() != nullptr);
            // The toolbox belongs to the window and also deletes itself when closed, so the hook
            // can return it without keeping it.
            auto *toolbox = new QWidget(window, Qt::Window);
            toolbox->setAttribute(Qt::WA_DeleteOnClose);
            return toolbox;
        };
    };

    // A document left open by a crash, so that the crash check after a new document has work.
    w_orv_bjd *crashed = start();
    chooseFile(docPath("Kunming.orv"));
    ASSERT_EQ(crashed->ue_save(), 0);
    EXPECT_EQ(logMarks(), QStringList {"新建:"}) << "the log write is posted";
    PostQueue::drain();
    EXPECT_EQ(logMarks(), QStringList {"Kunming.orv:"});
    modify(crashed);
    EXPECT_EQ(logMarks(), QStringList {"Kunming.orv:0"});
    crash(crashed);

    // New: the log row of the new document, the toolbox, then the crash check.
    w_orv_bjd *fresh = start({}, recordingToolbox);
    // The row 新建 is already in the log, so its write came before the toolbox. recover=0 here and a
    // recovery window on the next line show that the crash check came after it.
    EXPECT_EQ(trace, QStringList {"opentools log=新建:,Kunming.orv:0 recover=0"});
    EXPECT_NE(fresh->recoverWindow(), nullptr);
    EXPECT_TRUE(fresh->menu()->m_toolswin()->isChecked());
    fresh->recoverWindow()->close();
    fresh->close();

    // Open: the log write, then the toolbox.
    trace.clear();
    forgetDocument();
    const QString file = savedDocument("Dalian.orv");
    // savedDocument() ran without the hook, so the trace holds only the opening of this window.
    start(file, recordingToolbox);
    EXPECT_EQ(trace, QStringList {"opentools log=Dalian.orv:,Kunming.orv:0 recover=0"});
}

TEST_F(MainwinWindowTest, ClosingAsksAlsoWhenATemplateChangedOnDisk)
{
    w_orv_bjd *window = start();
    const QString folder = globals().as_tempname;
    EXPECT_FALSE(window->wf_checkmodified());
    // Written past the program, so no table changes and no undo step is made; only a look at the
    // folder can find it.
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("报价单.docx"), "edited in Word"));
    EXPECT_TRUE(window->wf_checkmodified());

    messages.answer(MessageAnswer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.texts(), QStringList {"您要保存文件所作的修改吗？"});
    // Cancel has to leave the folder with the changed template as it is, or the edit would be lost
    // while the window stays open.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("报价单.docx")).isFile());

    messages.answer(MessageAnswer::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(MainwinWindowTest, ClosingNeverDeletesThroughALink)
{
    QTemporaryDir outside;
    ASSERT_TRUE(testsupport::writeAll(outside.filePath("keep.txt"), "mine"));
    ASSERT_TRUE(QDir().mkpath(outside.filePath("pics.orvc")));
    ASSERT_TRUE(testsupport::writeAll(outside.filePath("pics.orvc/p.jpg"), "jpg"));

    w_orv_bjd *window = start();
    const QDir folder(globals().as_tempname);
    // One link to a file and one to a folder: a recursive delete that followed the second would
    // remove p.jpg outside the working folder.
    ASSERT_TRUE(QFile::link(outside.filePath("keep.txt"), folder.filePath("keep.txt")));
    ASSERT_TRUE(QFile::link(outside.filePath("pics.orvc"), folder.filePath("pics.orvc")));

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(folder.exists());
    EXPECT_TRUE(QFileInfo(outside.filePath("keep.txt")).isFile());
    EXPECT_TRUE(QFileInfo(outside.filePath("pics.orvc/p.jpg")).isFile());
}

TEST_F(MainwinWindowTest, OpeningShowsThePleaseWaitPopUpUntilTheCommandHasEnded)
{
    const QString file = savedDocument("Harbin.orv");
    w_orv_bjd *window = start();
    window->ue_hisopenfile(file);
    // Nothing has been drained yet, so the pop-up is still there. Its removal belongs to the
    // posted work and happens in the drain below.
    ASSERT_NE(w_message::instance(), nullptr);
    EXPECT_EQ(w_message::instance()->st_1()->text(), "正在打开文件，请稍候……");
    PostQueue::drain();
    EXPECT_EQ(w_message::instance(), nullptr);
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "Harbin");
}

TEST_F(MainwinWindowTest, UndoStateShowsOnButtonsAndMenuItems)
{
    w_orv_bjd *window = start();
    // Button and menu item show the same state, so both are checked after each step, the button by
    // its picture as well: wbmundo3.bmp while disabled, wbmundo.bmp once there is something to
    // undo.
    uo_icobutton *undo = window->toolbar()->button(tb::uo_undo);
    QAction *m_undo = window->menu()->m_undo();
    EXPECT_FALSE(window->uo_bjdview()->undoHistory().undoEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(m_undo->isEnabled());
    EXPECT_TRUE(undo->p_1()->picturename().endsWith("wbmundo3.bmp"));

    modify(window);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(m_undo->isEnabled());
    EXPECT_TRUE(undo->p_1()->picturename().endsWith("wbmundo.bmp"));

    // The menu item runs the button's command: back to the first step, nothing left to undo.
    m_undo->trigger();
    PostQueue::drain();
    EXPECT_FALSE(m_undo->isEnabled());
    EXPECT_TRUE(window->menu()->m_redo()->isEnabled());
}

TEST_F(MainwinWindowTest, AfterASaveTheNextChangeUndoesBackToTheSavedState)
{
    w_orv_bjd *window = start();
    uo_bjd *doc = window->uo_bjdview();
    QAction *m_undo = window->menu()->m_undo();
    uo_icobutton *undo = window->toolbar()->button(tb::uo_undo);
    // A reference to the live table, so headCount() sees what an undo puts back.
    Table &header = *doc->dw_orv_bjd_data();
    const auto headCount = [&] { return header.integer(doc->titleRow(), col::renshu); };
    const auto typeHeadCount = [&](int count) {
        // Writes straight into the table, which by itself makes no undo step; ue_savedo() after it
        // records one.
        ASSERT_TRUE(header.setValue(doc->titleRow(), col::renshu, Value(count)));
        doc->ue_savedo();
        PostQueue::drain();
    };
    typeHeadCount(10);
    ASSERT_TRUE(m_undo->isEnabled());

    chooseFile(docPath("Dalian.orv"));
    window->menu()->item("m_save")->trigger();
    PostQueue::drain();
    ASSERT_EQ(window->windowTitle(), kTitlePrefix + "Dalian");
    // Nothing to undo right after the save.
    EXPECT_FALSE(m_undo->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(window->menu()->m_redo()->isEnabled());

    typeHeadCount(20);
    EXPECT_TRUE(m_undo->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    m_undo->trigger();
    PostQueue::drain();
    // The values run 10, save, 20, undo. The undo stops at the saved 10 and cannot reach the state
    // before it, which no longer belongs to the history.
    EXPECT_EQ(headCount(), 10);
    EXPECT_FALSE(m_undo->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(window->menu()->m_redo()->isEnabled());
}

TEST_F(MainwinWindowTest, MenuCommandsReachTheWindowTheItemEditorAndSayWhatIsMissing)
{
    w_orv_bjd *window = start();
    chooseFile(docPath("Qingdao.orv"));
    window->menu()->item("m_saveas")->trigger();
    PostQueue::drain();
    EXPECT_EQ(window->windowTitle(), kTitlePrefix + "Qingdao");
    EXPECT_EQ(logMarks(), QStringList {"Qingdao.orv:"});

    window->menu()->item("m_new")->trigger();
    // "New" starts another process without an argument and leaves this window's document alone.
    ASSERT_EQ(starter.requests().size(), 1);
    EXPECT_TRUE(starter.requests().first().arguments.isEmpty());

    messages.clear();
    // The item editor is installed: its command opens the item dialog (closed again at once here).
    QString opened;
    // The dialog is modal and trigger() does not return while it is open, so the timer has to be
    // set before. It fires inside the dialog's own event loop, notes the name and closes the
    // dialog; without that the test would hang.
    QTimer::singleShot(0, [&opened] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            opened = dialog->objectName();
            dialog->close();
        }
    });
    window->menu()->item("m_addxm")->trigger();
    EXPECT_EQ(opened, QStringLiteral("w_orv_jd_edit"));
    // So is the package editor: "增加套餐" opens the package dialog.
    opened.clear();
    QTimer::singleShot(0, [&opened] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            opened = dialog->objectName();
            dialog->close();
        }
    });
    window->menu()->item("m_addtc")->trigger();
    PostQueue::drain();
    EXPECT_EQ(opened, QStringLiteral("w_orv_tc_edit"));
    EXPECT_TRUE(messages.texts().isEmpty());

    messages.clear();
    // Both dialogs were closed without an entry, so the document is unchanged since its save and
    // the closing asks nothing.
    window->menu()->item("m_close")->trigger();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(logMarks(), QStringList {"Qingdao.orv:1"});
}

TEST_F(MainwinWindowTest, PublishCommandRunsThePublishingRun)
{
    w_orv_bjd *window = start();
    messages.clear();
    // "发布" (Ctrl+B) reaches the publishing run, which finds no template here: its own message, not
    // the notice of a missing command.
    QAction *publish = window->menu()->item("m_makebjd");
    EXPECT_EQ(publish->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    // The document is new and no template was put into the scratch program folder, so the run ends
    // at its first need for one.
    publish->trigger();
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList {"获取模板文件出错！"});
}

} // namespace
