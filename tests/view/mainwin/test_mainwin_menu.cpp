// The menu bar and the toolbar band: every command item reaches its button once, whatever the button's
// look; shortcuts, captions and micro-help; the recent-files entries from the history log.

#include "app/orvanta.h"
#include "logic/document/historylog.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "support/testsupport.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/toolcommands.h"
#include "view/mainwin/uo_pcibutton.h"
#include "view/settings/w_mstest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace orv;
namespace lc = orv::loglayout;

namespace {

// Builds a real MainToolbar and m_main in a bare QMainWindow, with no document behind them. Each
// button's ue_clicked signal is counted under the button's object name, so a test can tell which
// button a menu item reached and how often.
class MainwinMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the program path is set, so that it cannot undo that setting.
        resetGlobals();
        globals().as_apppath = QStringLiteral(ORVANTA_BIN_DIR);
        window = std::make_unique<QMainWindow>();
        toolbar = new MainToolbar(window.get());
        window->setCentralWidget(toolbar);
        menu = new m_main(window.get());
        window->setMenuBar(menu);
        // The menu can forward its items only after it knows the toolbar, so this link follows the
        // creation of both.
        menu->setToolbar(toolbar);
        for (uo_icobutton *button : toolbar->buttons()) {
            const QString name = button->objectName();
            // The name is captured by value because the handler outlives the loop pass. A button's
            // first click creates its map entry at 0 and raises it to 1; buttons never clicked get
            // no entry.
            QObject::connect(button, &uo_icobutton::ue_clicked, [this, name] { ++clicks[name]; });
        }
    }

    // Destroying the window also deletes the toolbar and the menu. The queue is drained after that
    // and before the globals are reset, so no posted work is left over for the next test.
    void TearDown() override
    {
        window.reset();
        PostQueue::drain();
        resetGlobals();
    }

    // Hands over the counts and leaves an empty map, so each check sees just the clicks since the
    // previous call.
    std::map<QString, int> takeClicks() { return std::exchange(clicks, {}); }

    std::unique_ptr<QMainWindow> window;
    // Both raw pointers belong to the window, which takes ownership in setCentralWidget() and
    // setMenuBar(). They dangle once TearDown() has reset it.
    MainToolbar *toolbar = nullptr;
    m_main *menu = nullptr;
    std::map<QString, int> clicks;
};

// Object name of a menu item and of the toolbar button that its trigger must click.
struct Forwarding
{
    const char *item;
    const char *button;
};

// Two items may share a button: m_clearjg1 and m_clearjg both lead to uo_clearjg. m_clearjg is a
// hidden item, as the captions test checks, yet its trigger is still expected to arrive.
const Forwarding kForwarding[] = {
    {"m_new", "uo_mbnew"},       {"m_open", "uo_mbopen"},     {"m_save", "uo_save"},
    {"m_saveas", "uo_mbsaveas"}, {"m_undo", "uo_undo"},       {"m_redo", "uo_redo"},
    {"m_flash", "uo_flash"},     {"m_find", "uo_find"},       {"m_addrc", "uo_addxc"},
    {"m_addxm", "uo_addxm"},     {"m_addtc", "uo_addtc"},     {"m_makebjd", "uo_word"},
    {"m_mbgl", "uo_mb"},         {"m_sjgl", "uo_sq"},         {"m_clearjg1", "uo_clearjg"},
    {"m_makehsb", "uo_hsb"},     {"m_clearjg", "uo_clearjg"}, {"m_toolswin", "uo_tools"},
};

TEST_F(MainwinMenuTest, EachCommandItemClicksItsButtonOnceWhateverTheButtonsLook)
{
    // ue_enabled() is applied to all buttons before the items are tried, first with the enabled
    // look and then with the disabled one. A menu item must get through in both cases.
    for (const bool enabledLook : {true, false}) {
        for (uo_icobutton *button : toolbar->buttons())
            button->ue_enabled(enabledLook);
        for (const Forwarding &f : kForwarding) {
            SCOPED_TRACE(std::string(f.item) + (enabledLook ? "" : " (disabled look)"));
            QAction *item = menu->item(QString::fromLatin1(f.item));
            ASSERT_NE(item, nullptr);
            item->trigger();
            // The whole map is compared, not one counter. For m_save it must be exactly {uo_save:
            // 1}, so a double click or a click on a second button fails too.
            EXPECT_EQ(takeClicks(), (std::map<QString, int> {{QString::fromLatin1(f.button), 1}}));
        }
    }
}

// A checkable QAction normally flips its own mark when triggered. Triggering each item once
// unmarked and once marked shows that neither state changes by itself.
TEST_F(MainwinMenuTest, CheckMarksAreSetByTheCommandsOnly)
{
    // The toggles set the marks once their tool window really opens; choosing the item alone does not.
    for (const char *name : {"m_sjgl", "m_toolswin"}) {
        QAction *item = menu->item(QString::fromLatin1(name));
        item->trigger();
        EXPECT_FALSE(item->isChecked()) << name;
        item->setChecked(true);
        item->trigger();
        EXPECT_TRUE(item->isChecked()) << name;
    }
}

TEST_F(MainwinMenuTest, ItemsWithoutButtonClickNone)
{
    for (const char *name : {"m_lognone", "m_log1", "m_history", "m_l11", "m_bjd", "m_hsd"}) {
        menu->item(QString::fromLatin1(name))->trigger();
        EXPECT_TRUE(takeClicks().empty()) << name;
    }
}

// setToolbox() receives two callables: one tells whether the toolbox is open, the other carries
// out the reference click. The test records in a trace when the second one runs in relation to the
// toolbox's own posted work.
TEST_F(MainwinMenuTest, ReferenceItemGoesThroughTheToolbox)
{
    // Closed toolbox: its button opens it, then the reference click follows once the opening's posted
    // work has run.
    bool open = false;
    QStringList trace;
    menu->setToolbox([&open] { return open; }, [&trace] { trace << "reference"; });
    // Plays the part of the toolbox command: the click marks the toolbox as open and posts its
    // set-up. The handlers hold references to locals of this test, so the posted work must be
    // drained before the test ends.
    QObject::connect(toolbar->button(tb::uo_tools), &uo_icobutton::ue_clicked, [&] {
        open = true;
        PostQueue::post(nullptr, [&trace] { trace << "toolbox set-up"; });
    });
    menu->item("m_yywj")->trigger();
    EXPECT_EQ(takeClicks(), (std::map<QString, int> {{tb::uo_tools, 1}}));
    // Nothing has run yet, so the reference click was posted and not called directly. It must be
    // queued behind the set-up, which requires the menu to click the button first and post
    // afterwards.
    EXPECT_TRUE(trace.isEmpty());
    PostQueue::drain();
    EXPECT_EQ(trace, (QStringList {"toolbox set-up", "reference"}));

    // Open toolbox: the reference click at once, no toggle.
    trace.clear();
    menu->item("m_yywj")->trigger();
    // There is no drain before this check, so a reference click that was merely posted would fail
    // here.
    EXPECT_EQ(trace, QStringList {"reference"});
    EXPECT_TRUE(takeClicks().empty());
}

// The window is looked up among the main window's children, so it must be created with that
// parent. A second choice has to reuse the open window and not add another.
TEST_F(MainwinMenuTest, OfficeCheckItemKeepsOneWindowOpen)
{
    QAction *item = menu->item("m_checkms");
    item->trigger();
    item->trigger();
    const QList<w_mstest *> open = window->findChildren<w_mstest *>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.first()->isVisible());

    // Closed, the next choice opens it anew.
    const QPointer<w_mstest> closed = open.first();
    closed->close();
    // Closing must also destroy the window, and the QPointer turns null when that happens. The
    // wait keeps events running for a deferred deletion; without it the closed window could still
    // be counted as a child below.
    EXPECT_TRUE(QTest::qWaitFor([&closed] { return closed.isNull(); }));
    item->trigger();
    EXPECT_EQ(window->findChildren<w_mstest *>().size(), 1);
}

// Captions are compared literally, including padding spaces and the tab before the key text. The
// shortcut is checked separately because the caption need not show it: m_toolswin has Ctrl+T but
// no key in its caption.
TEST_F(MainwinMenuTest, CaptionsShortcutsAndMicroHelpAreThoseOfTheProgram)
{
    struct Item
    {
        const char *name;
        const char *caption;
        const char *shortcut;
        const char *microhelp;
    };
    const Item items[] = {
        {"m_file", " 文件(&F) ", "", "文件"},
        {"m_edit", " 编辑(&E)", "", "编辑"},
        {"m_model", " 模块(&M)", "", "模块"},
        {"m_tools", " 工具(&T)", "", "工具"},
        {"m_help", " 帮助(&H) ", "", "帮助"},
        {"m_new", "新建        \tCtrl+N", "Ctrl+N", "新建"},
        {"m_open", "打开\tCtrl+O", "Ctrl+O", "打开"},
        {"m_save", "保存\tCtrl+S", "Ctrl+S", "保存"},
        {"m_saveas", "另存为", "", ""},
        {"m_history", "最近使用列表", "", ""},
        {"m_close", "关闭\tCtrl+Q", "Ctrl+Q", "关闭"},
        {"m_undo", "撤消        ", "", "撤消"},
        {"m_find", "查找\tCtrl+F", "Ctrl+F", "查找"},
        {"m_bjd", "报价单        ", "", "报价单"},
        {"m_hsd", "核算表        ", "", "核算表"},
        {"m_makebjd", "发布             \tCtrl+B", "Ctrl+B", "发布"},
        {"m_mbgl", "模板管理", "", "报价单模板管理"},
        {"m_makehsb", "导出     \tCtrl+D", "Ctrl+D", "导出"},
        {"m_toolswin", "工具箱  ", "Ctrl+T", "工具箱"},
        {"m_checkms", "测试环境", "", "检试环境"},
        {"m_helpbook", "用户手册        \tF1", "F1", "用户手册"},
        {"m_update", "升级", "", "软件升级"},
    };
    for (const Item &i : items) {
        SCOPED_TRACE(i.name);
        QAction *item = menu->item(QString::fromLatin1(i.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(i.caption));
        // An empty string gives an empty key sequence, so rows with "" require that the item has
        // no shortcut.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut)));
        EXPECT_EQ(item->statusTip(), QString::fromUtf8(i.microhelp));
    }

    // No other item carries a shortcut (the tooltip's Ctrl+A has none behind it).
    const QStringList withShortcut = {"m_new",     "m_open",    "m_save",     "m_close",   "m_find",
                                      "m_makebjd", "m_makehsb", "m_toolswin", "m_helpbook"};
    // The comparison works both ways: a listed item without a shortcut fails, and so does an
    // unlisted item that has one. A new shortcut therefore has to be added to the list.
    for (const QString &name : menu->itemNames())
        EXPECT_EQ(menu->item(name)->shortcut().isEmpty(), !withShortcut.contains(name)) << qPrintable(name);

    // The bar's order and the fixed places of the recent-files list.
    QStringList bar;
    for (QAction *action : menu->actions())
        bar << action->objectName();
    EXPECT_EQ(bar, (QStringList {"m_file", "m_edit", "m_model", "m_tools", "m_help"}));
    const QList<QAction *> file = menu->menu("m_file")->actions();
    // The index counts all actions of the menu, separators included, so anything inserted ahead of
    // m_history shifts it and fails this check.
    EXPECT_EQ(file.value(5)->objectName(), "m_history");
    EXPECT_EQ(menu->menu("m_history")->actions().value(0)->objectName(), "m_lognone");
    EXPECT_FALSE(menu->item("m_l33")->isVisible());
    EXPECT_FALSE(menu->item("m_clearjg")->isVisible());
}

// The keys are sent to the window itself, and Qt matches such shortcuts only in an active window,
// hence the wait for activation before the first key.
TEST_F(MainwinMenuTest, ShortcutKeysRunTheirItems)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct
    {
        QKeyCombination key;
        const char *button;
    } keys[] = {
        {Qt::CTRL | Qt::Key_N, "uo_mbnew"}, {Qt::CTRL | Qt::Key_O, "uo_mbopen"},
        {Qt::CTRL | Qt::Key_S, "uo_save"},  {Qt::CTRL | Qt::Key_F, "uo_find"},
        {Qt::CTRL | Qt::Key_B, "uo_word"},  {Qt::CTRL | Qt::Key_D, "uo_hsb"},
    };
    for (const auto &k : keys) {
        QTest::keyClick(window.get(), k.key.key(), k.key.keyboardModifiers());
        EXPECT_EQ(takeClicks(), (std::map<QString, int> {{QString::fromLatin1(k.button), 1}})) << k.button;
    }
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(takeClicks().empty());

    // Ctrl+Q comes last because it closes the window, after which no further shortcut could be
    // tried.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

// The build puts the manual into the program folder; F1 and the Help item hand that file to the opener.
TEST_F(MainwinMenuTest, F1AndHelpItemOpenTheManualOfTheProgramFolder)
{
    const QString manual = QDir(QStringLiteral(ORVANTA_BIN_DIR)).filePath(kUserManualFile);
    QFile pdf(manual);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << qPrintable(manual);
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    // Chapters with their pictures, not an empty page.
    EXPECT_GT(pdf.size(), 100 * 1024);

    MessageRecorder messages;
    OpenerRecorder opener;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    menu->item("m_helpbook")->trigger();
    // One URL comes from the key and one from the menu item, so the two routes must each call the
    // opener exactly once.
    ASSERT_EQ(opener.urls().size(), 2);
    for (const QUrl &url : opener.urls())
        EXPECT_EQ(url.toLocalFile(), manual);
    EXPECT_TRUE(messages.messages().isEmpty());

    // No application for PDF files: the operator learns where the manual is and that it did not open.
    opener.setOpened(false);
    // The recorder was still empty after the two successful openings, so the single message
    // expected next stems from this failed one.
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QDir::toNativeSeparators(manual)));
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("没有程序能打开")));
}

TEST_F(MainwinMenuTest, RecentEntriesFollowTheHistoryLog)
{
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid() && QDir().mkpath(app.filePath("data/log")));
    // Points the history log at the temporary folder, so that load() and save(), which take no
    // path here, work on the test's own file. TearDown() resets the globals again.
    globals().gs_logfile = HistoryLog::filePath(app.path());

    // No log: only "无".
    menu->showRecentFiles(HistoryLog::load());
    EXPECT_TRUE(menu->m_lognone()->isVisible());
    // QAction::isVisible() is the action's own flag, so it can be checked although the menu is
    // never opened.
    for (int i = 1; i <= 7; ++i)
        EXPECT_FALSE(menu->m_log(i)->isVisible()) << i;

    // Nine rows, unsorted in the file; the third newest has a blank name and keeps its place empty.
    Table log = HistoryLog::newTable();
    const QDateTime base(QDate(2024, 5, 1), QTime(8, 0));
    // Row n is stamped n minutes after 8:00, so d1 has 8:01 and d9 has 8:09. The rows are stored
    // oldest first, the reverse of the order the menu must show.
    for (int n = 1; n <= 9; ++n) {
        const int row = log.appendRow();
        const QString name = n == 7 ? QStringLiteral("  ") : QStringLiteral("d%1 & co.orv").arg(n);
        ASSERT_TRUE(log.setValue(row, lc::orvname, name));
        ASSERT_TRUE(log.setValue(row, lc::pathname, QStringLiteral("/trips/d%1.orv").arg(n)));
        ASSERT_TRUE(log.setValue(row, lc::mtime, base.addSecs(n * 60)));
    }
    ASSERT_TRUE(HistoryLog::save(log));

    menu->showRecentFiles(HistoryLog::load());

    EXPECT_FALSE(menu->m_lognone()->isVisible());
    // Nine rows meet seven places: d9 down to d3 appear, while d2 and d1 drop out. The third place
    // belongs to row 7 with its blank name. A single "&" would mark a mnemonic in a Qt menu, so it
    // has to be doubled in the caption.
    const QStringList expected = {"d9 && co.orv", "d8 && co.orv", "", "d6 && co.orv", "d5 && co.orv",
                                  "d4 && co.orv", "d3 && co.orv"};
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->m_log(i)->text(), expected.at(i - 1));
        EXPECT_EQ(menu->m_log(i)->isVisible(), !expected.at(i - 1).isEmpty());
    }

    // Choosing an entry hands on its stored path, not its caption.
    QSignalSpy chosen(menu, &m_main::ue_hisopenfile);
    // Place 4 is d6 because the blank row 7 still occupies place 3. If the list closed that gap,
    // d5 would be here and the path would differ.
    menu->m_log(4)->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), "/trips/d6.orv");
    EXPECT_TRUE(takeClicks().empty());
}

TEST_F(MainwinMenuTest, ToolbarHasTwentyButtonsInFiveFramedGroups)
{
    ASSERT_EQ(toolbar->buttons().size(), 20);
    // Forty lines over five groups make eight a frame on average; half of them are dark and the
    // other half light.
    EXPECT_EQ(toolbarFrameLines().size(), 40);
    int dark = 0;
    for (const FrameLine &line : toolbarFrameLines())
        dark += line.dark ? 1 : 0;
    EXPECT_EQ(dark, 20);

    struct Look
    {
        const char *name;
        const char *caption;
        const char *tooltip;
        const char *disabledPicture;
        bool visible;
    };
    // The last two rows are buttons that exist and carry full texts and pictures but stay hidden.
    const Look looks[] = {
        {"uo_hsb", "核算表", "导出核算表 Ctrl+D", "wbexcel.bmp", true},
        {"uo_tools", "工具箱", "打开/关闭工具箱窗口", "wbtool3.bmp", true},
        {"uo_undo", "撤消操作", "撤消操作", "wbmundo3.bmp", true},
        {"uo_redo", "重复操作", "重复操作", "wbmredo3.bmp", true},
        {"uo_sq", "接口管理", "接口管理", "wbmsjedit3.bmp", true},
        {"uo_addxm", "增加项目", "增加项目 Ctrl+A", "wbmaddxm.bmp", true},
        {"uo_jsq", "计算器", "打开计算器", "wbjsq.bmp", false},
        {"uo_dwnmb", "下载模板", "下载当前报价单的输出模板", "wbmwmbs.bmp", false},
    };
    for (const Look &l : looks) {
        SCOPED_TRACE(l.name);
        uo_icobutton *button = toolbar->button(QString::fromLatin1(l.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->names().s_text, QString::fromUtf8(l.caption));
        EXPECT_EQ(button->names().s_tag, QString::fromUtf8(l.tooltip));
        EXPECT_EQ(button->names().s_up3, QStringLiteral("Resource\\") + QLatin1String(l.disabledPicture));
        // The window is never shown in this test, so isVisible() would be false for every button.
        // isVisibleTo() tells whether the button would appear if the toolbar were shown.
        EXPECT_EQ(button->isVisibleTo(toolbar), l.visible);
        button->ue_enabled(false);
        // The disabled look must switch the picture to the third name, and the pixmap check shows
        // that an image was really loaded for it.
        EXPECT_TRUE(button->p_1()->picturename().endsWith(QLatin1String(l.disabledPicture)));
        EXPECT_FALSE(button->p_1()->pixmap().isNull());
    }

    // Every visible button lies inside the frame of one group.
    for (uo_icobutton *button : toolbar->buttons()) {
        if (!button->isVisibleTo(toolbar))
            continue;
        EXPECT_GE(button->y(), 5) << qPrintable(button->objectName());
        // QRect::bottom() is y + height - 1, so a button at y 5 may be at most 84 high: 5 + 84 - 1
        // = 88.
        EXPECT_LE(button->geometry().bottom(), 88) << qPrintable(button->objectName());
        // The limit is sizeHint(), the width the toolbar asks for, since its current width means
        // little while the window is not shown.
        EXPECT_LE(button->geometry().right(), toolbar->sizeHint().width())
            << qPrintable(button->objectName());
    }
}

} // namespace
