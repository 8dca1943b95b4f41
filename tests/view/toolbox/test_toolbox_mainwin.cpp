// The toolbox in the document window: opened for a new document, toggled by its menu item and button,
// rebuilt after the document's changes, and placed by what the program's ini keeps.

#include "logic/text/test_text_support.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/toolbox/toolboxplace.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/documentwindowtest.h"
#include "support/testsupport.h"
#include "test_toolbox_support.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/text/dw_bq_rcxm.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;
using Kind = QuotationSheet::PartKind;

namespace {

// Notes each paint of the object it filters.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QStringList &order) : m_order(order) { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_order << "sheet";
        return false;
    }

private:
    QStringList &m_order;
};

class ToolboxMainwinTest : public testsupport::DocumentWindowTest
{
protected:
    void start() { startWindow(QSize(1200, 900)); }

    w_tools *toolbox() const { return qobject_cast<w_tools *>(window->commands()->toolbox()); }

    QStringList nodes() const
    {
        QStringList data;
        for (QTreeWidgetItemIterator it(toolbox()->tv_1()); *it; ++it)
            data << w_tools::dataOf(*it);
        return data;
    }

    // The toolbox's tree as the operator reads it (which nodes stand open is the operator's own).
    QStringList shownTree() const { return toolboxtest::shownTree(*toolbox()->tv_1()); }

    SheetView &part(Kind kind) const { return *qobject_cast<SheetView *>(window->sheet()->part(kind)); }

    // A click on an object of a sheet part's row, and what it posted run.
    void clickObject(Kind kind, int row, const QString &object)
    {
        SheetView &view = part(kind);
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString();
        QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
        PostQueue::drain();
    }

    // A value typed into a field of the sheet and committed as the operator commits it.
    void typeOnSheet(Kind kind, int row, const QString &object, const QString &text)
    {
        clickObject(kind, row, object);
        SheetView &view = part(kind);
        ASSERT_TRUE(view.isEditing()) << object.toStdString();
        ASSERT_EQ(view.editColumn(), object);
        view.setEditorText(text);
        QTest::keyClick(view.editor(), Qt::Key_Return, Qt::ControlModifier);
        PostQueue::drain();
    }

    MessageRecorder messages;
};

TEST_F(ToolboxMainwinTest, ANewDocumentGetsTheToolboxWhichFollowsItsChanges)
{
    start();
    ASSERT_NE(toolbox(), nullptr);
    EXPECT_TRUE(toolbox()->isVisible());
    EXPECT_TRUE(window->menu()->item(QStringLiteral("m_toolswin"))->isChecked());
    EXPECT_EQ(nodes().mid(0, 3), (QStringList {"ORVF", "CTRS1", "RCID1"}));

    // A day added through the document control: the relay rebuilds the tree.
    ASSERT_GT(window->uo_bjdview()->uf_addrc(0, 1), 0);
    PostQueue::drain();
    EXPECT_TRUE(nodes().contains(QStringLiteral("RCID2")));

    // The menu item (Ctrl+T) closes it and opens it again.
    QAction *item = window->menu()->item(QStringLiteral("m_toolswin"));
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    item->trigger();
    PostQueue::drain();
    EXPECT_EQ(toolbox(), nullptr);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    PostQueue::drain();
    ASSERT_NE(toolbox(), nullptr);
    EXPECT_TRUE(nodes().contains(QStringLiteral("RCID2")));
}

// Whatever the operator changes, the toolbox then shows what a toolbox opened afresh shows.
TEST_F(ToolboxMainwinTest, AfterEveryEditTheToolboxShowsWhatAFreshToolboxShows)
{
    start();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    uo_bjd &doc = *window->uo_bjdview();
    ASSERT_GT(doc.uf_addrc(0, 1), 0);
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    texttest::addRow(items, texttest::item(1, "漓江", "<2>", {{col::lx, kind::kSight}}));
    texttest::addRow(items, texttest::item(2, "象山", "<2>", {{col::lx, kind::kSight}}));
    texttest::addRow(items, texttest::item(3, "日月双塔", "<2>", {{col::lx, kind::kSight}}));
    doc.uf_flash();
    PostQueue::drain();
    ASSERT_NE(toolbox(), nullptr);

    const auto dayPalette = [this] { return window->findChild<dw_bq_rcxm *>(); };
    const auto clickPalette = [&](const QString &object, int row) {
        ASSERT_NE(dayPalette(), nullptr);
        if (!dayPalette()->isVisible())
            clickObject(Kind::dw_rc, 2, QStringLiteral("b_menu"));
        ASSERT_TRUE(dayPalette()->isVisible());
        QAbstractButton *button = dayPalette()->object(object, row);
        ASSERT_NE(button, nullptr) << object.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        PostQueue::drain();
    };
    const struct
    {
        const char *name;
        std::function<void()> run;
    } edits[] = {
        {"title typed on the sheet",
         [&] { typeOnSheet(Kind::dw_title, doc.titleRow(), col::bjdmc, QStringLiteral("桂林两日游")); }},
        {"title typed again",
         [&] { typeOnSheet(Kind::dw_title, doc.titleRow(), col::bjdmc, QStringLiteral("阳朔")); }},
        {"a day's first item moved down with the day palette",
         [&] { clickPalette(QStringLiteral("b_down"), 1); }},
        {"a day's last item moved up with the day palette", [&] { clickPalette(QStringLiteral("b_up"), 3); }},
        {"head count typed",
         [&] { typeOnSheet(Kind::dw_title, doc.titleRow(), col::renshu, QStringLiteral("16")); }},
        {"day name typed", [&] { typeOnSheet(Kind::dw_rc, 2, col::rcmc, QStringLiteral("漓江精华")); }},
        {"discount typed", [&] { typeOnSheet(Kind::dw_orv_bjd_jdbzsm, 1, col::zk, QStringLiteral("200")); }},
        {"day moved up on the sheet", [&] { clickObject(Kind::dw_rc, 2, QStringLiteral("p_up")); }},
        {"undone with the toolbar",
         [&] {
             QTest::mouseClick(window->toolbar()->button(tb::uo_undo)->p_1(), Qt::LeftButton);
             PostQueue::drain();
         }},
    };
    QAction *toolboxItem = window->menu()->item(QStringLiteral("m_toolswin"));
    QStringList before = shownTree();
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.run();
        const QStringList followed = shownTree();
        toolboxItem->trigger();
        PostQueue::drain();
        ASSERT_EQ(toolbox(), nullptr);
        toolboxItem->trigger();
        PostQueue::drain();
        ASSERT_NE(toolbox(), nullptr);
        const QStringList fresh = shownTree();
        // Every edit of the table shows in the tree.
        EXPECT_NE(fresh, before);
        EXPECT_EQ(followed, fresh);
        before = fresh;
    }
}

// After an edit the sheet shows it first: the toolbox's update waits for the sheet's paint.
TEST_F(ToolboxMainwinTest, TheSheetPaintsAnEditBeforeTheToolboxFollowsIt)
{
    start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(toolbox(), nullptr);
    PostQueue::drain();
    QApplication::processEvents();

    QStringList order;
    PaintRecorder painted(order);
    window->sheet()->part(QuotationSheet::PartKind::dw_title)->installEventFilter(&painted);
    QAbstractItemModel *tree = toolbox()->tv_1()->model();
    // The toolbox changes labels in place and puts new nodes in.
    QObject::connect(tree, &QAbstractItemModel::dataChanged, [&order] { order << "toolbox"; });
    QObject::connect(tree, &QAbstractItemModel::rowsInserted, [&order] { order << "toolbox"; });

    // The head count is the label of a node.
    ASSERT_EQ(window->uo_bjdview()->uf_setvalue(RefreshChain::Part::Title, window->uo_bjdview()->titleRow(),
                                                col::renshu, 12),
              1);
    PostQueue::drain();
    QApplication::processEvents();
    ASSERT_TRUE(order.contains("toolbox"));
    ASSERT_TRUE(order.contains("sheet"));
    EXPECT_EQ(order.first(), "sheet");
}

// The head count and the figures put the caret into their field of the sheet.
TEST_F(ToolboxMainwinTest, FigureNodesGoToTheirFieldOnTheSheet)
{
    start();
    w_tools *tools = toolbox();
    ASSERT_NE(tools, nullptr);
    const auto column = [this](QuotationSheet::PartKind kind) {
        return qobject_cast<SheetView *>(window->sheet()->part(kind))->currentColumn();
    };
    const auto edit = [tools](const QString &prefix) {
        for (QTreeWidgetItemIterator it(tools->tv_1()); *it; ++it) {
            if (w_tools::dataOf(*it).startsWith(prefix)) {
                tools->tv_1()->setCurrentItem(*it);
                break;
            }
        }
        tools->ue_jgedit();
        PostQueue::drain();
    };
    edit(QStringLiteral("CTRS"));
    EXPECT_EQ(column(QuotationSheet::PartKind::dw_title), col::renshu);
    for (const QString &code : {QStringLiteral("HSBJ"), QStringLiteral("ZKYH"), QStringLiteral("ZBJE")}) {
        edit(code);
        EXPECT_EQ(column(QuotationSheet::PartKind::dw_orv_bjd_jdbzsm),
                  code == QStringLiteral("HSBJ") ? col::hsbj
                                                 : (code == QStringLiteral("ZKYH") ? col::zk : col::zbj));
    }
}

TEST_F(ToolboxMainwinTest, WidthAndPlaceKeptInTheIni)
{
    // Unset: 1980 wide at the right edge of the document window, 380 down.
    start();
    w_tools *tools = toolbox();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->width(), xPixels(1980));
    const QPoint offset = tools->geometry().topLeft() - window->geometry().topLeft();
    EXPECT_EQ(offset, QPoint(xPixels(xUnits(window->width()) - 1980 - 160), yPixels(380)));

    // Closed narrower and lower: the ini keeps width and place, the next toolbox opens so.
    tools->setGeometry(QRect(window->geometry().topLeft() + QPoint(xPixels(800), yPixels(600)),
                             QSize(xPixels(1500), tools->height())));
    tools->close();
    PostQueue::drain();
    const QString ini = globals().as_profile;
    EXPECT_EQ(IniFile::readString(ini, QStringLiteral("Config"), QStringLiteral("TOOLWinWidth")),
              QString::number(xUnits(xPixels(1500))));
    window->commands()->uo_tools();
    PostQueue::drain();
    ASSERT_NE(toolbox(), nullptr);
    EXPECT_EQ(toolbox()->width(), xPixels(xUnits(xPixels(1500))));
    EXPECT_EQ(toolbox()->geometry().topLeft() - window->geometry().topLeft(),
              QPoint(xPixels(xUnits(xPixels(800))), yPixels(yUnits(yPixels(600)))));

    // Ended with the document window: the place is kept as well.
    toolbox()->setGeometry(
        QRect(window->geometry().topLeft() + QPoint(xPixels(320), yPixels(400)), toolbox()->size()));
    window.reset();
    EXPECT_EQ(IniFile::readString(ini, QStringLiteral("Config"), QStringLiteral("TOOLWinX")),
              QString::number(xUnits(xPixels(320))));
    EXPECT_EQ(IniFile::readString(ini, QStringLiteral("Config"), QStringLiteral("TOOLWinY")),
              QString::number(yUnits(yPixels(400))));
}

TEST_F(ToolboxMainwinTest, ReopenedAtTheVeryPixelsItWasClosedAtWhereverTheyAreKept)
{
    const struct
    {
        const char *name;
        bool programIniWritable;
        QRect place; // relative to the document window, in pixels
    } cases[] = {
        {"odd width", true, QRect(101, 57, 333, 0)},
        {"another odd width", true, QRect(5, 10, 401, 0)},
        // A program folder the user cannot write: the user's own settings keep the place.
        {"program folder read-only", false, QRect(77, 33, 350, 0)},
    };
    const QString programIni = globals().as_profile;
    start();
    ASSERT_NE(toolbox(), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A path through a file stands for a program ini nobody may write.
        globals().as_profile = c.programIniWritable
            ? programIni
            : QDir(app.path()).filePath(QStringLiteral("Orvanta.ini/x.ini"));
        for (int round = 0; round < 3; ++round) {
            toolbox()->setGeometry(QRect(window->geometry().topLeft() + c.place.topLeft(),
                                         QSize(c.place.width(), toolbox()->height())));
            toolbox()->close();
            PostQueue::drain();
            window->commands()->uo_tools();
            PostQueue::drain();
            ASSERT_NE(toolbox(), nullptr);
            EXPECT_EQ(toolbox()->width(), c.place.width()) << round;
            EXPECT_EQ(toolbox()->geometry().topLeft() - window->geometry().topLeft(), c.place.topLeft())
                << round;
        }
    }
    EXPECT_TRUE(QFileInfo(QDir(docs.path()).filePath("Orvanta/Orvanta.ini")).isFile());
}

} // namespace
