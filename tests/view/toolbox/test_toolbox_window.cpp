// The toolbox window: the tree shown from the document, expansion kept across rebuilds, expand and
// collapse all, find with its history, the pop-up menu per node, the working folder of the moment, and
// the window opened from the document window with its width and place kept in the ini.

#include "app/orvanta.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/toolbox/nodecodes.h"
#include "logic/toolbox/toolboxplace.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/testsupport.h"
#include "test_toolbox_support.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/toolbox/treerows.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

class ToolboxWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        globals().as_apppath = app.path();
        globals().as_tempname = folder.path();
        doc = std::make_unique<uo_bjd>();
        Table &header = *doc->dw_orv_bjd_data();
        header.setValue(header.appendRow(), col::bjdmc, QStringLiteral("桂林"));
        doc->setTitleRow(1);
        Table &days = *doc->dw_orv_bjd_rc_data();
        for (int id = 1; id <= 2; ++id) {
            const int row = days.appendRow();
            days.setValue(row, col::rcid, id);
            days.setValue(row, col::ssts, id);
            days.setValue(row, col::rcmc, QStringLiteral("漓江%1日").arg(id));
        }
        Table &items = *doc->dw_orv_bjd_rc_jindian_data();
        for (const auto &[jdid, name, list] :
             QList<std::tuple<int, QString, QString>> {{5, QStringLiteral("漓江"), QStringLiteral("<1>,<2>")},
                                                       {6, QStringLiteral("象山"), QStringLiteral("<2>")}}) {
            const int row = items.appendRow();
            items.setValue(row, col::jdid, jdid);
            items.setValue(row, col::jdmc, name);
            items.setValue(row, col::lx, kind::kSight);
            items.setValue(row, col::ifsx, 1);
            items.setValue(row, col::jsff, list);
        }
        tools = std::make_unique<w_tools>(*doc, toolbox::NodeCommands::Hooks {}, nullptr);
    }

    void TearDown() override
    {
        tools.reset();
        PostQueue::drain();
        doc.reset();
        resetGlobals();
    }

    void rebuild()
    {
        tools->ue_flashdata();
        PostQueue::drain();
    }

    QTreeWidgetItem *node(const QString &data, int nth = 1) const
    {
        for (QTreeWidgetItemIterator it(tools->tv_1()); *it; ++it)
            if (w_tools::dataOf(*it) == data && --nth == 0)
                return *it;
        return nullptr;
    }

    // The tree as a fresh build of the document fills it.
    QStringList freshTree() const
    {
        toolbox::TreeSource source;
        source.header = doc->dw_orv_bjd_data().get();
        source.headerRow = doc->titleRow();
        source.days = doc->dw_orv_bjd_rc_data().get();
        source.items = doc->dw_orv_bjd_rc_jindian_data().get();
        source.interfaces = doc->dw_orv_bjd_sq_data().get();
        source.folder = folder.path();
        source.templateFiles = toolbox::templateFilesOf(folder.path());
        QTreeWidget fresh;
        treerows::fill(fresh, toolbox::documentTree(source).rows, {});
        return toolboxtest::shownTree(fresh);
    }

    QStringList expandedNodes() const
    {
        QStringList open;
        for (QTreeWidgetItemIterator it(tools->tv_1()); *it; ++it)
            if ((*it)->isExpanded())
                open << w_tools::dataOf(*it);
        return open;
    }

    testsupport::ScratchAppRoot app;
    QTemporaryDir folder;
    MessageRecorder messages;
    std::unique_ptr<uo_bjd> doc;
    std::unique_ptr<w_tools> tools;
};

TEST_F(ToolboxWindowTest, TheTreeShowsTheDocument)
{
    EXPECT_EQ(tools->windowTitle(), QStringLiteral("工具箱"));
    EXPECT_EQ(tools->tab_1()->tabText(0), QStringLiteral(" 属性 "));
    rebuild();
    QTreeWidget *tree = tools->tv_1();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("桂林"));
    QStringList top;
    for (int i = 0; i < root->childCount(); ++i)
        top << w_tools::dataOf(root->child(i));
    EXPECT_EQ(top, (QStringList {"CTRS1", "RCID1", "RCID2", "XMLB", "JGBJ", "XTMK"}));
    EXPECT_EQ(node("RCID2")->childCount(), 2);
    EXPECT_EQ(node("RCXM6")->parent(), node("RCID2"));
    EXPECT_EQ(w_tools::pictureOf(node("XMID5")), treepicture::SightItem);
    EXPECT_FALSE(node("XMID5")->icon(0).isNull());
    // The first build opens what the build opens.
    EXPECT_EQ(expandedNodes(), (QStringList {"ORVF", "CTRS1"}));

    // A second build leaves one top-level node.
    rebuild();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(ToolboxWindowTest, ExpandedNodesAreKeptAcrossRebuilds)
{
    rebuild();
    node("XMLB")->setExpanded(true);
    node("XMID5")->setExpanded(true);
    node("RCID2")->setExpanded(true);
    // The user's expand is remembered once the event has run.
    PostQueue::drain();
    EXPECT_TRUE(tools->expansionMemory().contains(QStringLiteral("XMID5")));

    // The day 2 goes: its node is not found again; the others open as before.
    Table &days = *doc->dw_orv_bjd_rc_data();
    days.deleteRow(2);
    rebuild();
    EXPECT_EQ(expandedNodes(), (QStringList {"ORVF", "CTRS1", "XMLB", "XMID5"}));
    // The rebuild's own opening and closing is not remembered as the user's.
    EXPECT_EQ(tools->expansionMemory(), (QStringList {"ORVF", "CTRS1", "RCID2", "XMLB", "XMID5"}));

    // A node opened inside a closed branch comes back open inside it.
    node("XMLB")->setExpanded(false);
    PostQueue::drain();
    rebuild();
    EXPECT_FALSE(node("XMLB")->isExpanded());
    EXPECT_TRUE(node("XMID5")->isExpanded());
}

// After a change the tree shows what a fresh build shows, while the nodes that stay keep their items:
// what the operator opened and selected stays so, a day that moved keeps its open branch.
TEST_F(ToolboxWindowTest, AChangeUpdatesTheNodesInPlace)
{
    const auto shown = [](QTreeWidget &tree) { return toolboxtest::shownTree(tree); };
    tools->show();
    rebuild();
    QTreeWidget *tree = tools->tv_1();
    node("RCID2")->setExpanded(true);
    tree->scrollToItem(node("RCXM6"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node("RCXM6")).center());
    PostQueue::drain();
    ASSERT_EQ(tools->currentData(), QStringLiteral("RCXM6"));

    Table &days = *doc->dw_orv_bjd_rc_data();
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const struct
    {
        const char *change;
        std::function<void()> apply;
    } changes[] = {
        {"an item renamed", [&] { items.setValue(2, col::jdmc, QStringLiteral("象鼻山")); }},
        {"the days swapped", [&] { days.moveRow(1, 2); }},
        {"an item added to a day",
         [&] {
             const int row = items.appendRow();
             items.setValue(row, col::jdid, 7);
             items.setValue(row, col::jdmc, QStringLiteral("遇龙河"));
             items.setValue(row, col::lx, kind::kSight);
             items.setValue(row, col::ifsx, 1);
             items.setValue(row, col::jsff, QStringLiteral("<2>"));
         }},
        {"the other day deleted",
         [&] { days.deleteRow(days.find([](const Record &r) { return r.integer(col::rcid) == 1; })); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.change);
        change.apply();
        rebuild();
        EXPECT_EQ(shown(*tree), freshTree());
        EXPECT_EQ(tools->currentData(), QStringLiteral("RCXM6"));
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_TRUE(tree->currentItem()->isSelected());
        EXPECT_TRUE(node("RCID2")->isExpanded());
    }
}

// The toolbox follows the document's changes by the rows each wrote: afterwards the tree is the one a
// fresh build fills, the nodes that stay keep their items (what was open and current stays so), and new
// nodes open as the expansion memory says. A change that writes nothing the tree shows leaves it alone.
TEST_F(ToolboxWindowTest, TheTreeFollowsTheRowsAChangeWrote)
{
    const auto shown = [](QTreeWidget &tree) { return toolboxtest::shownTree(tree); };
    tools->show();
    rebuild();
    QTreeWidget *tree = tools->tv_1();
    for (const char *open : {"RCID2", "XMLB", "XMID5"})
        node(QString::fromLatin1(open))->setExpanded(true);
    tree->setCurrentItem(node("RCXM6"));
    PostQueue::drain();
    QTreeWidgetItem *itemList = node("XMLB");

    Table &days = *doc->dw_orv_bjd_rc_data();
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const auto itemRow = [&items](qint64 jdid) {
        return items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    };
    const auto addItem = [&items](int jdid, const QString &name, const QString &list) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::jdmc, name);
        items.setValue(row, col::lx, kind::kSight);
        items.setValue(row, col::ifsx, 1);
        items.setValue(row, col::jsff, list);
    };
    const struct
    {
        const char *change;
        std::function<void()> apply;
        QStringList open; // the nodes open afterwards
    } changes[] = {
        {"an item renamed",
         [&] {
             items.setValue(itemRow(6), col::jdmc, QStringLiteral("象鼻山"));
             doc->uf_refresh(DocEvent::Refresh);
         },
         {"ORVF", "CTRS1", "RCID2", "XMLB", "XMID5"}},
        {"the head count typed",
         [&] { ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Title, 1, col::renshu, 12), 1); },
         {"ORVF", "RCID2", "XMLB", "XMID5"}},
        {"an item added to the second day",
         [&] {
             addItem(7, QStringLiteral("遇龙河"), QStringLiteral("<2>"));
             doc->uf_refresh(DocEvent::Refresh);
         },
         {"ORVF", "RCID2", "XMLB", "XMID5"}},
        {"the days swapped",
         [&] {
             days.moveRow(1, 2);
             doc->uf_refresh(DocEvent::DayDown);
         },
         {"ORVF", "RCID2", "XMLB", "XMID5"}},
        // An open node taken away and brought back opens again, as the memory kept it.
        {"an open item deleted",
         [&] {
             items.deleteRow(itemRow(5));
             doc->uf_refresh(DocEvent::ItemsRemoved);
         },
         {"ORVF", "RCID2", "XMLB"}},
        {"the item back",
         [&] {
             addItem(5, QStringLiteral("漓江"), QStringLiteral("<1>,<2>"));
             doc->uf_refresh(DocEvent::Refresh);
         },
         {"ORVF", "RCID2", "XMLB", "XMID5"}},
        {"the first day deleted",
         [&] {
             days.deleteRow(days.find([](const Record &r) { return r.integer(col::rcid) == 1; }));
             doc->uf_refresh(DocEvent::DaysDeleted);
         },
         {"ORVF", "RCID2", "XMLB", "XMID5"}},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.change);
        change.apply();
        tools->followChanges();
        PostQueue::drain();
        EXPECT_EQ(shown(*tree), freshTree());
        EXPECT_EQ(expandedNodes(), change.open);
        EXPECT_EQ(node("XMLB"), itemList);
        EXPECT_EQ(tools->currentData(), QStringLiteral("RCXM6"));
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_TRUE(tree->currentItem()->isSelected());
    }

    // A day's template writes its texts, which the tree does not show: the tree is not touched.
    int touched = 0;
    QAbstractItemModel *model = tree->model();
    const auto touch = [&touched] { ++touched; };
    QObject::connect(model, &QAbstractItemModel::dataChanged, touch);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, touch);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, touch);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, touch);
    const QStringList before = shown(*tree);
    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Days, 1, col::rcsmcode, QStringLiteral("自由活动")), 1);
    tools->followChanges();
    PostQueue::drain();
    EXPECT_EQ(touched, 0);
    EXPECT_EQ(shown(*tree), before);
}

// An open fills the tree afresh, each node open as the expansion memory says.
TEST_F(ToolboxWindowTest, AnOpenFillsTheTree)
{
    rebuild();
    node("XMLB")->setExpanded(true);
    PostQueue::drain();
    QTreeWidgetItem *root = tools->tv_1()->topLevelItem(0);
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    items.setValue(1, col::jdmc, QStringLiteral("阳朔"));
    doc->uf_refresh(DocEvent::Opened);
    tools->followChanges();
    PostQueue::drain();
    EXPECT_NE(tools->tv_1()->topLevelItem(0), root);
    EXPECT_EQ(node("XMID5")->text(0), QStringLiteral("阳朔"));
    EXPECT_EQ(expandedNodes(), (QStringList {"ORVF", "CTRS1", "XMLB"}));
    // The memory is what the filled tree shows open.
    EXPECT_EQ(tools->expansionMemory(), (QStringList {"ORVF", "CTRS1", "XMLB"}));
}

TEST_F(ToolboxWindowTest, ExpandAllAndCollapseAll)
{
    rebuild();
    tools->uo_col()->ue_clicked();
    for (QTreeWidgetItemIterator it(tools->tv_1()); *it; ++it)
        if ((*it)->childCount() > 0) {
            EXPECT_TRUE((*it)->isExpanded()) << w_tools::dataOf(*it).toStdString();
        }
    EXPECT_EQ(tools->tv_1()->currentItem(), tools->tv_1()->topLevelItem(0));
    rebuild();
    EXPECT_TRUE(node("XMID5")->isExpanded());

    // Collapse all leaves the document node open; nodes without children keep their flag.
    tools->uo_exp()->ue_clicked();
    EXPECT_EQ(expandedNodes(), (QStringList {"ORVF"}));
    PostQueue::drain();
    rebuild();
    EXPECT_EQ(expandedNodes(), (QStringList {"ORVF"}));
}

TEST_F(ToolboxWindowTest, FindStepsThroughTheLabelsWithAHistory)
{
    rebuild();
    QTreeWidget *tree = tools->tv_1();
    tools->dw_find()->setEditText(QStringLiteral("漓江"));
    // The root "桂林" matches nothing: after the item the search wraps past the end to the day 1 again.
    const QStringList expected {"RCID1", "RCXM5", "RCID2", "RCXM5", "XMID5", "RCID1"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        tools->uo_find()->ue_clicked();
        visited << w_tools::dataOf(tree->currentItem());
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(tools->findHistory(), QStringList {"漓江"});

    // Enter in the box searches too; a text used again moves to the top; a blank one is not kept.
    tools->dw_find()->setEditText(QStringLiteral("象山"));
    QTest::keyClick(tools->dw_find()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w_tools::dataOf(tree->currentItem()), QStringLiteral("RCXM6"));
    tools->dw_find()->setEditText(QStringLiteral("漓江"));
    tools->ue_find();
    tools->dw_find()->setEditText(QStringLiteral("   "));
    tools->ue_find();
    EXPECT_EQ(tools->findHistory(), (QStringList {"漓江", "象山"}));
    // A text that no label holds leaves the current node as it is.
    tools->dw_find()->setEditText(QStringLiteral("没有"));
    const QTreeWidgetItem *before = tree->currentItem();
    tools->ue_find();
    EXPECT_EQ(tree->currentItem(), before);
}

TEST_F(ToolboxWindowTest, PopUpMenuPerNode)
{
    rebuild();
    const auto shown = [this] {
        QStringList names;
        for (QAction *action : tools->m_popu()->actions())
            if (action->isVisible())
                names << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return names;
    };
    ASSERT_TRUE(tools->prepareMenu(node("RCXM5")));
    EXPECT_EQ(tools->tv_1()->currentItem(), node("RCXM5"));
    EXPECT_EQ(shown(), (QStringList {"编辑", "取消"}));
    ASSERT_TRUE(tools->prepareMenu(node("RCID1")));
    EXPECT_EQ(shown(), (QStringList {"编辑", "删除"}));
    ASSERT_TRUE(tools->prepareMenu(node("HSBB")));
    EXPECT_EQ(shown(), QStringList {"导出"});
    ASSERT_TRUE(tools->prepareMenu(node("DCLB")));
    EXPECT_EQ(shown(), QStringList {"发布"});
    ASSERT_TRUE(tools->prepareMenu(node("XTMB")));
    EXPECT_EQ(shown(), (QStringList {"编辑", "设为默认"}));
    // No menu for the document node; it stays selected.
    EXPECT_FALSE(tools->prepareMenu(node("ORVF")));
    EXPECT_EQ(tools->tv_1()->currentItem(), node("ORVF"));
}

TEST_F(ToolboxWindowTest, CommandsActOnTheCurrentNode)
{
    QStringList calls;
    QObject::connect(doc.get(), &uo_bjd::editJdRequested,
                     [&calls](const st_rcxm &xm) { calls << QStringLiteral("editjd %1").arg(xm.id); });
    rebuild();
    tools->tv_1()->setCurrentItem(node("RCXM6"));
    tools->menuItem(QStringLiteral("m_edit"))->trigger();
    // Taking the item off its day asks with the day of the parent node.
    tools->menuItem(QStringLiteral("m_del"))->trigger();
    EXPECT_EQ(calls, QStringList {"editjd 6"});
    EXPECT_EQ(messages.texts(), QStringList {"您确定要取消“象山”项目在当前行程的应用吗？"});
}

// 删除 on the node of a list interface's field row is refused as the interface manager refuses it.
TEST_F(ToolboxWindowTest, DeleteOnAFieldRowNodeIsRefused)
{
    Table &interfaces = *doc->dw_orv_bjd_sq_data();
    for (const auto &[sqid, sssqid, xt, name] : QList<std::tuple<int, int, int, QString>> {
             {1, 0, 1, QStringLiteral("行程安排")}, {24, 1, 0, QStringLiteral("行程名称_行程安排")}}) {
        const int row = interfaces.appendRow();
        interfaces.setValue(row, col::sqid, sqid);
        interfaces.setValue(row, col::sssqid, sssqid);
        interfaces.setValue(row, col::xt, xt);
        interfaces.setValue(row, col::sqmc, name);
        interfaces.setValue(row, col::sjy, QStringLiteral("行程列表"));
        interfaces.setValue(row, col::xz, 1);
    }
    rebuild();
    QTreeWidgetItem *field = node(QStringLiteral("ZDSQ24"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(tools->prepareMenu(field));
    QAction *del = tools->menuItem(QStringLiteral("m_del"));
    ASSERT_TRUE(del->isVisible() && del->isEnabled());
    del->trigger();
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList {"不能删除数据集中的数据，请在数据集中取消选择该字段。"});
    EXPECT_EQ(interfaces.rowCount(), 2);
}

// Every rebuild reads the working folder of the moment, and a template name with an apostrophe is a
// name like any other.
TEST_F(ToolboxWindowTest, TemplatesOfTheWorkingFolderOfTheMoment)
{
    QTemporaryDir other;
    for (const QString &dir : {folder.path(), other.path()}) {
        QFile f(QDir(dir).filePath(QStringLiteral("Tom's.docx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    rebuild();
    const QString first = QStringLiteral("MBWJ") + QDir(folder.path()).filePath(QStringLiteral("Tom's.docx"));
    ASSERT_TRUE(node(first));
    node(QStringLiteral("XTMK"))->setExpanded(true);
    node(QStringLiteral("DCLB"))->setExpanded(true);
    node(QStringLiteral("MBLB"))->setExpanded(true);
    PostQueue::drain();

    globals().as_tempname = other.path();
    rebuild();
    EXPECT_FALSE(node(first));
    ASSERT_TRUE(node(QStringLiteral("MBWJ") + QDir(other.path()).filePath(QStringLiteral("Tom's.docx"))));
    EXPECT_TRUE(node(QStringLiteral("MBLB"))->isExpanded());

    // The default mark follows the chosen template after the command's own rebuild.
    tools->tv_1()->setCurrentItem(
        node(QStringLiteral("MBWJ") + QDir(other.path()).filePath(QStringLiteral("Tom's.docx"))));
    tools->menuItem(QStringLiteral("m_swmr"))->trigger();
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::scmb), QStringLiteral("Tom's.docx"));
    EXPECT_EQ(w_tools::pictureOf(
                  node(QStringLiteral("MBWJ") + QDir(other.path()).filePath(QStringLiteral("Tom's.docx")))),
              treepicture::DefaultTemplate);
    PostQueue::drain();
    EXPECT_TRUE(node(QStringLiteral("MBLB"))->isExpanded());
}

TEST_F(ToolboxWindowTest, PagesAfterTheStructurePage)
{
    auto *page = new QWidget;
    EXPECT_EQ(tools->addPage(page, QStringLiteral("甲")), 1);
    EXPECT_EQ(tools->tab_1()->count(), 2);
    tools->removePage(tools->tabpage_jg());
    EXPECT_EQ(tools->tab_1()->count(), 2);
    tools->removePage(page);
    EXPECT_EQ(tools->tab_1()->count(), 1);
    delete page;
}

} // namespace
