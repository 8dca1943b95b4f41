// The commands behind the toolbar buttons, and the Tools and Help commands that act on their own.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "support/testsupport.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/toolcommands.h"
#include "view/mainwin/uo_pcibutton.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// A real main window is put together by hand here: toolbar, menu, document and a MainCommands that
// ties them to each other. Tests send a click or a menu trigger in at one end and read the result
// from the recorders, the document or a hook at the other. Some commands act at once and others
// are posted, so a test drains the queue before it checks a posted effect.
class MainwinCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        resetGlobals();
        // Set after resetGlobals() so that the values hold for the test. The path is the temporary
        // directory, which is where the tests put the ini file and the manual.
        globals().as_appname = kAppName;
        globals().as_apppath = app.path();
        window = std::make_unique<QMainWindow>();
        toolbar = new MainToolbar(window.get());
        menu = new m_main(window.get());
        window->setMenuBar(menu);
        menu->setToolbar(toolbar);
        doc = new uo_bjd(window.get());
        commands = new MainCommands(*doc, *toolbar, *menu, window.get());
        commands->connectButtons();
        // The new file gives the document the header row, the day and the itinerary row that the
        // tests address as row 1. Calls posted on the way are drained next, so each test starts
        // with an empty queue.
        ASSERT_EQ(doc->ue_newfile(), 1);
        PostQueue::drain();
    }

    void TearDown() override
    {
        // The raw pointers are not deleted one by one, because their objects were created with the
        // window as parent and go with it. The recorders outlive the window, being destroyed with
        // the fixture itself.
        window.reset();
        PostQueue::drain();
        resetGlobals();
    }

    // Emits the signal directly instead of imitating the mouse, so nothing the button might check
    // before emitting can hold the click back.
    void click(const QString &button) { emit toolbar->button(button)->ue_clicked(); }
    // Runs the posted calls and the deletion of closed windows.
    static void settle()
    {
        // No event loop runs in these tests, so deletions requested with deleteLater() happen only
        // when DeferredDelete events are sent explicitly. The first drain comes before them
        // because a posted call may close a window, the second after them because a deletion may
        // post calls.
        PostQueue::drain();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PostQueue::drain();
    }
    QString headerName() const { return doc->dw_orv_bjd_data()->text(1, QStringLiteral("bjdmc")); }
    void setHeaderName(const QString &name)
    {
        ASSERT_TRUE(doc->dw_orv_bjd_data()->setValue(1, QStringLiteral("bjdmc"), name));
    }

    QTemporaryDir app;
    MessageRecorder messages;
    ProcessStarterRecorder starter;
    OpenerRecorder opener;
    std::unique_ptr<QMainWindow> window;
    MainToolbar *toolbar = nullptr;
    m_main *menu = nullptr;
    uo_bjd *doc = nullptr;
    MainCommands *commands = nullptr;
};

TEST_F(MainwinCommandsTest, NewAlwaysStartsAnotherProcessWithoutArgument)
{
    // An edited document must not matter: the command neither asks about the change nor reuses
    // this window.
    setHeaderName("changed");
    click(tb::uo_mbnew);
    ASSERT_EQ(starter.requests().size(), 1);
    // The program asked for is the running executable itself, which in this case is the test
    // binary.
    EXPECT_EQ(starter.requests().first().program, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(starter.requests().first().arguments.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());

    // From here the recorder answers that the start failed. The first click left no message, so
    // the list holds exactly the one from the second click.
    starter.setStarted(false);
    click(tb::uo_mbnew);
    EXPECT_EQ(messages.texts(), QStringList {"新建Orvanta澜帆计调文件出错！"});
    EXPECT_EQ(messages.messages().first().title, "错误提示");
}

TEST_F(MainwinCommandsTest, CommandsWithoutTheirWindowSayTheyAreNotAvailable)
{
    // Pairs a button with the caption that its notice must contain. No hook is set in this test,
    // so there is no window any of these commands could open.
    struct Case
    {
        QString button;
        QString caption;
    };
    const Case cases[] = {
        {tb::uo_find, "查找内容"}, {tb::uo_addxc, "增加行程"}, {tb::uo_clearjg, "清除价格"},
        {tb::uo_tools, "工具箱"},  {tb::uo_sq, "接口管理"},    {tb::uo_mbopen, "打开"},
        {tb::uo_mb, "模板管理"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        messages.clear();
        click(c.button);
        PostQueue::drain();
        EXPECT_EQ(messages.texts(), QStringList {notYetAvailableText(c.caption)});
        EXPECT_EQ(messages.messages().first().title, "操作提示");
    }
    // Nothing opened: the look and the check marks stay as they were.
    EXPECT_TRUE(toolbar->button(tb::uo_tools)->p_1()->enabledLook());
    EXPECT_FALSE(menu->m_toolswin()->isChecked());
    EXPECT_FALSE(menu->m_sjgl()->isChecked());
}

// The same sequence runs for both tool windows: open by button, close by button, open by menu,
// close by the window itself. After each step the check mark and the button picture must both tell
// whether the window exists.
TEST_F(MainwinCommandsTest, ToolWindowToggleKeepsButtonLookAndCheckMarkInStep)
{
    struct Toggle
    {
        QString button;
        QString item;
        // A pointer to member lets one loop fill either hook. The widget the hook returns is the
        // one whose closing the command has to notice.
        std::function<QWidget *()> MainCommands::Hooks::*hook;
        QString disabledPicture;
    };
    const Toggle toggles[] = {
        {tb::uo_tools, "m_toolswin", &MainCommands::Hooks::openToolbox, "wbtool3.bmp"},
        {tb::uo_sq, "m_sjgl", &MainCommands::Hooks::openInterfaceManager, "wbmsjedit3.bmp"},
    };
    for (const Toggle &t : toggles) {
        SCOPED_TRACE(t.button.toStdString());
        int opened = 0;
        // Becomes null when the widget is deleted, which is how the test tells a window that is
        // gone from one that is merely hidden.
        QPointer<QWidget> tool;
        commands->hooks().*t.hook = [&] {
            ++opened;
            tool = new QWidget(window.get(), Qt::Window);
            // Closing then deletes the widget, but only through a deferred event, so settle() must
            // follow each close.
            tool->setAttribute(Qt::WA_DeleteOnClose);
            tool->show();
            return tool.data();
        };
        uo_icobutton *button = toolbar->button(t.button);
        QAction *item = menu->item(t.item);
        // The look is read from the picture name: for the toolbox, a name ending in wbtool3.bmp
        // means the window is open.
        const auto isOpenLook = [&] { return button->p_1()->picturename().endsWith(t.disabledPicture); };

        click(t.button);
        EXPECT_TRUE(item->isChecked());
        EXPECT_FALSE(isOpenLook()) << "the look changes once the click has ended";
        settle();
        EXPECT_TRUE(isOpenLook());

        // A second click closes it, although the button shows its disabled look.
        click(t.button);
        settle();
        EXPECT_TRUE(tool.isNull());
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(isOpenLook());

        // Through the menu item, and closed by its own close box.
        item->trigger();
        settle();
        EXPECT_TRUE(item->isChecked());
        ASSERT_FALSE(tool.isNull());
        // This close does not pass through the command, so mark and look can only follow from the
        // window going away.
        tool->close();
        settle();
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(isOpenLook());
        // The first click and the menu item opened a window. The second click only closed one, so
        // the count is 2 and not 3.
        EXPECT_EQ(opened, 2);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(MainwinCommandsTest, OpenToolsOpensTheToolboxOnlyWhenClosed)
{
    int opened = 0;
    commands->hooks().openToolbox = [&] {
        ++opened;
        auto *tool = new QWidget(window.get(), Qt::Window);
        tool->setAttribute(Qt::WA_DeleteOnClose);
        // The tool is never shown, yet it counts as open from the moment it is returned, so the
        // second call does not reach the hook.
        return tool;
    };
    commands->ue_opentools();
    commands->ue_opentools();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(menu->m_toolswin()->isChecked());

    // Without a toolbox, a new document shows nothing.
    commands->toolbox()->close();
    settle();
    // An empty hook means there is no toolbox. The toolbar button answers that with a notice,
    // while this call stays silent.
    commands->hooks().openToolbox = {};
    commands->ue_opentools();
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(MainwinCommandsTest, UndoAndRedoArePostedToTheDocument)
{
    setHeaderName("A");
    // Each call records a state, here A and then B, so one undo leads from B to A and one redo
    // back to B.
    doc->ue_savedo();
    setHeaderName("B");
    doc->ue_savedo();
    PostQueue::drain();

    click(tb::uo_undo);
    // The click has only posted the undo, so the header still reads B until the queue is drained.
    EXPECT_EQ(headerName(), "B");
    PostQueue::drain();
    EXPECT_EQ(headerName(), "A");

    menu->m_redo()->trigger();
    EXPECT_EQ(headerName(), "A");
    PostQueue::drain();
    EXPECT_EQ(headerName(), "B");
}

TEST_F(MainwinCommandsTest, PublishAndExportCheckTheDocumentFirst)
{
    int published = 0;
    int exported = 0;
    doc->setOutputWord([&published] {
        ++published;
        return 1;
    });
    doc->setOutputExcel([&exported] {
        ++exported;
        return 1;
    });

    click(tb::uo_word);
    click(tb::uo_hsb);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(exported, 1);
    EXPECT_TRUE(messages.messages().isEmpty());

    // The new document has a single itinerary row, so deleting row 1 leaves none. Both counters
    // then stay at 1 because the check comes before the output function, and each command reports
    // the same text once.
    ASSERT_TRUE(doc->dw_orv_bjd_rc_data()->deleteRow(1));
    click(tb::uo_word);
    click(tb::uo_hsb);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(exported, 1);
    EXPECT_EQ(messages.texts(), QStringList(2, "文件没有任何行程！"));
}

TEST_F(MainwinCommandsTest, NewItemGoesToTheFocusedDay)
{
    QList<st_rcxm> requests;
    QObject::connect(doc, &uo_bjd::editJdRequested, [&requests](const st_rcxm &xm) { requests << xm; });
    const qint64 rcid = doc->dw_rc()->integer(1, QStringLiteral("rcid"));
    ASSERT_GT(rcid, 0);

    struct Case
    {
        int focusedRow;
        bool opens;
        qint64 rcid;
    };
    // Focus elsewhere (0), on the first day, on a row the day list does not have.
    const Case cases[] = {{0, true, 0}, {1, true, rcid}, {2, false, 0}};
    // Row 0 opens an item with day id 0, row 1 passes on that day's id, and row 2 is refused
    // because the list has one day. The new item itself carries id 0 whenever a request is made.
    for (const Case &c : cases) {
        requests.clear();
        commands->hooks().focusedDayRow = [&c] { return c.focusedRow; };
        click(tb::uo_addxm);
        ASSERT_EQ(requests.size(), c.opens ? 1 : 0) << c.focusedRow;
        if (c.opens) {
            EXPECT_EQ(requests.first().rcid, c.rcid) << c.focusedRow;
            EXPECT_EQ(requests.first().id, 0);
        }
    }

    // A focused day whose id is not a day's id opens nothing.
    ASSERT_TRUE(doc->dw_rc()->setValue(1, QStringLiteral("rcid"), 0));
    requests.clear();
    commands->hooks().focusedDayRow = [] { return 1; };
    click(tb::uo_addxm);
    EXPECT_EQ(requests.size(), 0);
}

TEST_F(MainwinCommandsTest, SaveAndCloseGoToTheWindow)
{
    QStringList trace;
    // The comma expression appends to the trace and then yields 0 as the hook's result.
    commands->hooks().save = [&trace] { return trace << "save", 0; };
    commands->hooks().saveAs = [&trace] { return trace << "saveas", 0; };
    commands->hooks().closeWindow = [&trace] { trace << "close"; };
    click(tb::uo_save);
    menu->item("m_saveas")->trigger();
    click(tb::uo_exit);
    EXPECT_EQ(trace, (QStringList {"save", "saveas", "close"}));
}

TEST_F(MainwinCommandsTest, CalculatorIsTheSettingElseTheFirstFoundOnThePath)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // Both programs lie in the same directory and xcalc is created first, so finding galculator
    // shows that the command's own order of preference decides.
    for (const char *name : {"xcalc", "galculator"}) {
        const QString path = bin.filePath(QLatin1String(name));
        ASSERT_TRUE(testsupport::writeAll(path, "#!/bin/sh\n"));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray previousPath = qgetenv("PATH");
    // PATH is reduced to this one directory so that calculators installed on the machine cannot
    // change the result. The variable belongs to the whole process, hence the saved value put back
    // at the end.
    qputenv("PATH", bin.path().toLocal8Bit());

    EXPECT_EQ(calculatorProgram(), bin.filePath("galculator"));
    menu->item("m_jsq")->trigger();
    ASSERT_EQ(starter.requests().size(), 1);
    EXPECT_EQ(starter.requests().first().program, bin.filePath("galculator"));
    EXPECT_TRUE(starter.requests().first().arguments.isEmpty());

    // The setting is read anew on each call and wins over the search. It is returned as written,
    // although the test creates no such file.
    ASSERT_TRUE(
        IniFile::writeString(app.filePath("Orvanta.ini"), "config", "calculator", "/opt/tools/qalculate"));
    EXPECT_EQ(calculatorProgram(), "/opt/tools/qalculate");

    // A setting of blanks counts as none, and with an empty PATH the search finds nothing either.
    // The start then returns false without a message or a request.
    ASSERT_TRUE(IniFile::writeString(app.filePath("Orvanta.ini"), "config", "calculator", "  "));
    qputenv("PATH", QByteArray());
    EXPECT_EQ(calculatorProgram(), QString());
    starter.clear();
    EXPECT_FALSE(startCalculator());
    EXPECT_TRUE(starter.requests().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());

    qputenv("PATH", previousPath);
}

TEST_F(MainwinCommandsTest, ManualAndUpdatePageGoOnlyToTheOpener)
{
    const QString manual = app.filePath(kUserManualFile);
    menu->item("m_helpbook")->trigger();
    EXPECT_EQ(messages.texts(), QStringList {"无法找到“Orvanta澜帆计调用户手册.pdf”文件！"});
    EXPECT_EQ(messages.messages().first().title, "错误提示");
    EXPECT_TRUE(opener.urls().isEmpty());

    // A link is never handed on, not even to a real manual.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(testsupport::writeAll(elsewhere.filePath("real.pdf"), "%PDF-1.4"));
    // The link bears the manual's name and leads to an existing file, so a plain existence test
    // would accept it. Unlike a missing manual, it is refused without a message.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("real.pdf"), manual));
    messages.clear();
    openUserManual();
    EXPECT_TRUE(opener.urls().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());

    // Removes the link and not its target, making room for a regular file under the same name.
    ASSERT_TRUE(QFile::remove(manual));
    ASSERT_TRUE(testsupport::writeAll(manual, "%PDF-1.4"));
    openUserManual();
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls().first().toLocalFile(), manual);

    const struct
    {
        const char *address;
        bool opens;
    } addresses[] = {
        {"https://orvanta.example/update.html", true},
        {"http://orvanta.example/update.html", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto &a : addresses) {
        opener.clear();
        // The address is read when the item is triggered, so each case takes effect without
        // rebuilding the menu. Only http and https reach the opener; other schemes and an empty
        // address are dropped silently.
        globals().mrwz_update = QString::fromLatin1(a.address);
        menu->item("m_update")->trigger();
        EXPECT_EQ(opener.urls().size(), a.opens ? 1 : 0) << a.address;
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace

namespace {

TEST_F(MainwinCommandsTest, ManualAndUpdatePageThatTheDesktopCannotOpenAreReported)
{
    // Manual and address are both acceptable here, so a message can come only from the answer the
    // opener gives.
    ASSERT_TRUE(testsupport::writeAll(app.filePath(kUserManualFile), "%PDF-1.4"));
    globals().mrwz_update = "https://orvanta.example/update.html";
    const QStringList commands = {"m_helpbook", "m_update"};
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        // With no opener on the system, the text has to name the missing command and the package
        // that brings it.
        opener.setAnswer(OpenResult::NoOpener);
        messages.clear();
        menu->item(command)->trigger();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().title, kTitleError);
        EXPECT_TRUE(messages.texts().first().contains("xdg-open"));
        EXPECT_TRUE(messages.texts().first().contains("xdg-utils"));

        // Here an opener exists but did not open the target, so the text differs. Only its
        // beginning is compared.
        opener.setAnswer(OpenResult::NotOpened);
        messages.clear();
        menu->item(command)->trigger();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.texts().first().startsWith("没有程序能打开"));
    }
}

} // namespace
