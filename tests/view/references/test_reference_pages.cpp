// The toolbox's reference pages: opening, selecting and closing them, their read-only tree and the drag
// record their nodes give.

#include "logic/document/test_store_support.h"

#include "common/windowunits.h"
#include "logic/references/referencefiles.h"
#include "view/references/referencepages.h"
#include "view/references/referencetree.h"
#include "view/references/uo_tools_orv.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QFocusEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>

using namespace orv;
using storetest::StoreTest;
using storetest::Tables;

namespace {

Tables referencedTables()
{
    Tables t;
    const int h = t.header.appendRow();
    t.header.setValue(h, col::bjdmc, QStringLiteral("存的名字"));
    for (int d = 1; d <= 2; ++d) {
        const int r = t.days.appendRow();
        t.days.setValue(r, col::rcid, d);
        t.days.setValue(r, col::ssts, d);
    }
    const int i = t.items.appendRow();
    t.items.setValue(i, col::jdid, 7);
    t.items.setValue(i, col::rcid, 2);
    t.items.setValue(i, col::lx, QStringLiteral("景点"));
    t.items.setValue(i, col::jdmc, QStringLiteral("漓江"));
    t.items.setValue(i, col::jsff, QStringLiteral("<2>"));
    const int s = t.interfaces.appendRow();
    t.interfaces.setValue(s, col::sqid, 30);
    t.interfaces.setValue(s, col::sqmc, QStringLiteral("自定义"));
    const int f = t.interfaces.appendRow(); // a field row of it
    t.interfaces.setValue(f, col::sqid, 31);
    t.interfaces.setValue(f, col::sssqid, 30);
    t.interfaces.setValue(f, col::sqmc, QStringLiteral("自定义_日期"));
    return t;
}

QTreeWidgetItem *itemWithData(QTreeWidget *tree, const QString &data)
{
    QList<QTreeWidgetItem *> stack;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        stack.append(tree->topLevelItem(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        if (item->data(0, Qt::UserRole).toString() == data)
            return item;
        for (int c = item->childCount() - 1; c >= 0; --c)
            stack.append(item->child(c));
    }
    return nullptr;
}

class ReferencePagesTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        doc->ue_newfile();
        PostQueue::drain();
        files = std::make_shared<ReferenceFiles>(doc->bundle(), globals().as_tempname);
        tabs = std::make_unique<QTabWidget>();
        tabs->resize(400, 500);
        tabs->addTab(new QWidget, QStringLiteral("结构"));
        pages = std::make_unique<ReferencePages>(*tabs, files, app.path());
    }

    void TearDown() override
    {
        pages.reset();
        tabs.reset();
        files.reset();
        StoreTest::TearDown();
    }

    // References docs/<name>.orv through the reference button.
    qint64 reference(const QString &name)
    {
        const QString path = docPath(name + ".orv");
        storetest::writeDocument(path, referencedTables());
        dialogs.answer(path);
        return pages->ue_linkclicked();
    }

    std::shared_ptr<ReferenceFiles> files;
    std::unique_ptr<QTabWidget> tabs;
    std::unique_ptr<ReferencePages> pages;
};

TEST_F(ReferencePagesTest, TheButtonReferencesAFileOpensItsPageAndRefreshesTheTree)
{
    QSignalSpy flashes(pages.get(), &ReferencePages::flashRequested);
    ASSERT_EQ(reference("甲"), 1) << messages.texts().join('|').toStdString();
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().title, "引用文件");
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "甲");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(flashes.count(), 0); // posted: after the click
    PostQueue::drain();
    EXPECT_EQ(flashes.count(), 1);

    uo_tools_orv *page = pages->pageNamed("甲");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->orvid(), 1);
    EXPECT_EQ(page->temppath(), files->folderOf("甲"));
    EXPECT_EQ(page->tables().days->rowCount(), 2);
    EXPECT_FALSE(page->dw_find()->isHidden());
    // The tree: the referenced document as its root, its days and items by their cached ids.
    ReferenceTree *tree = page->tv_1();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "甲");
    EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole).toString(), "ORVF");
    EXPECT_TRUE(itemWithData(tree, "RCID1"));
    EXPECT_TRUE(itemWithData(tree, "RCID2"));
    EXPECT_TRUE(itemWithData(tree, "XMID1"));

    // A second reference adds its own page; opening the first again only selects it.
    dialogs.answer(QString()); // a cancelled dialog references nothing
    EXPECT_EQ(pages->ue_linkclicked(), 0);
    // The dialog starts where the user keeps documents, never in the working folder the referencing
    // made current: the documents folder for an untitled document, else the open document's folder.
    ASSERT_TRUE(QDir(docs.path()).mkpath("行程"));
    globals().as_pathfile = docPath("行程/我的.orv");
    ASSERT_EQ(reference("乙"), 2);
    ASSERT_EQ(dialogs.requests().size(), 3);
    EXPECT_EQ(dialogs.requests().at(1).folder, docs.path());
    EXPECT_EQ(dialogs.requests().at(2).folder, docPath("行程"));
    globals().as_pathfile.clear();
    EXPECT_EQ(pages->ue_opentab(1), page);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(pages->ue_opentab(0), nullptr);
    EXPECT_EQ(pages->ue_opentab(9), nullptr);
    EXPECT_EQ(tabs->count(), 3);
}

TEST_F(ReferencePagesTest, PagesOpenAgainFromTheCachesAndCloseByCancelling)
{
    ASSERT_EQ(reference("甲"), 1);
    ASSERT_EQ(reference("乙"), 2);
    ASSERT_EQ(reference("丙"), 3);

    // A new toolbox opens every page again, in the order of the caches, the last one selected.
    QTabWidget again;
    again.addTab(new QWidget, QStringLiteral("结构"));
    ReferencePages reopened(again, files, app.path());
    reopened.ue_opentabs();
    EXPECT_EQ(again.count(), 4);
    EXPECT_EQ(again.tabText(3), "丙");
    EXPECT_EQ(again.currentIndex(), 3);

    // The close button of the first page: cancelled after Yes, and the last page is selected.
    QSignalSpy flashes(&reopened, &ReferencePages::flashRequested);
    messages.answer(MessageAnswer::Yes);
    emit reopened.pageNamed("甲")->uo_close()->ue_clicked();
    EXPECT_EQ(messages.texts().last(), "您确定要取消甲文件的引用吗？");
    EXPECT_EQ(again.count(), 3);
    EXPECT_EQ(again.currentIndex(), 2);
    EXPECT_FALSE(reopened.pageNamed("甲"));
    EXPECT_FALSE(QFileInfo::exists(files->folderOf("甲")));
    PostQueue::drain();
    EXPECT_EQ(flashes.count(), 1);

    // No keeps the page, yet the last page is selected.
    again.setCurrentIndex(1);
    messages.answer(MessageAnswer::No);
    reopened.ue_closetab(2);
    EXPECT_EQ(again.count(), 3);
    EXPECT_EQ(again.currentIndex(), 2);
}

TEST_F(ReferencePagesTest, NodesGiveTheirDragRecordAndOnlyDraggableOnesAPayload)
{
    ASSERT_EQ(reference("甲"), 1);
    ReferenceTree *tree = pages->pageNamed("甲")->tv_1();

    ASSERT_TRUE(tree->nodeClicked(itemWithData(tree, "RCID2")));
    EXPECT_EQ(tree->st_dropdata(), (st_tools_drop {"RCID", 2, 1, 0, "甲", {}, "RCID2"}));
    std::unique_ptr<QMimeData> payload(tree->dragPayload());
    auto *record = dynamic_cast<ToolsDropMimeData *>(payload.get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->record(), tree->st_dropdata());

    // An interface is dragged, a field row comes only with its interface.
    ASSERT_TRUE(itemWithData(tree, "ZDSQ1") && itemWithData(tree, "ZDSQ2"));
    EXPECT_TRUE(tree->nodeClicked(itemWithData(tree, "ZDSQ1")));
    EXPECT_FALSE(tree->nodeClicked(itemWithData(tree, "ZDSQ2")));
    EXPECT_EQ(tree->dragPayload(), nullptr);

    // The price block's cost node is no drag source, yet its click still fills the record.
    QTreeWidgetItem *cost = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString().startsWith("HSBJ"))
            cost = *it;
    }
    ASSERT_TRUE(cost);
    EXPECT_FALSE(tree->nodeClicked(cost));
    EXPECT_EQ(tree->st_dropdata().droptype, "HSBJ");
    EXPECT_EQ(tree->dragPayload(), nullptr);
}

// Pressing a node and moving the pointer on drags it as the operator does: the drag carries the node's
// record and shows the program's own drag picture beside the pointer.
TEST_F(ReferencePagesTest, ADraggedNodeShowsTheProgramsDragPicture)
{
    ASSERT_EQ(reference("甲"), 1);
    tabs->show();
    tabs->setCurrentWidget(pages->pageNamed("甲"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
    ReferenceTree *tree = pages->pageNamed("甲")->tv_1();
    tree->expandAll();
    QTreeWidgetItem *day = itemWithData(tree, "RCID2");
    ASSERT_TRUE(day);
    const QPoint press = tree->visualItemRect(day).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(tree->viewport(), press + QPoint(QApplication::startDragDistance() + 10, 4));

    auto *drag = tree->findChild<QDrag *>();
    ASSERT_NE(drag, nullptr);
    auto *record = dynamic_cast<const ToolsDropMimeData *>(drag->mimeData());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->record().data, "RCID2");
    const QImage shown = drag->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(32, 32));
    const QImage drawn
        = QIcon(app.path() + QStringLiteral("/data/resource/dragicon.ico")).pixmap(QSize(32, 32)).toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    // The picture stands beside the pointer, not under its tip.
    EXPECT_LT(drag->hotSpot().x(), 0);
    EXPECT_LT(drag->hotSpot().y(), 0);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, press);
}

TEST_F(ReferencePagesTest, ThePageLaysItselfOutToItsSize)
{
    ASSERT_EQ(reference("甲"), 1);
    uo_tools_orv *page = pages->pageNamed("甲");
    page->ue_resize(2000, 1500);
    EXPECT_EQ(page->tv_1()->geometry(), QRect(0, yPixels(248), xPixels(1990), yPixels(1192)));
    // The close button stands whole inside the page, at its right edge in the band (120 units high),
    // whatever the page's size.
    for (const QSize size : {QSize(2000, 1500), QSize(1723, 1248), QSize(900, 700)}) {
        page->ue_resize(size.width(), size.height());
        const QRect close = page->uo_close()->geometry();
        EXPECT_TRUE(QRect(0, 0, xPixels(size.width()), yPixels(120)).contains(close))
            << size.width() << ": " << close.x() << "+" << close.width();
        EXPECT_GE(close.right(), xPixels(size.width()) - 2) << size.width();
    }
    page->ue_resize(2000, 1500);

    // Finding walks the tree by label and keeps the text in the page's own history.
    page->dw_find()->setEditText(QStringLiteral("漓江"));
    EXPECT_TRUE(page->uf_find());
    EXPECT_EQ(page->tv_1()->currentItem()->text(0).contains("漓江"), true);
    EXPECT_EQ(page->dw_find()->count(), 1);
}

TEST_F(ReferencePagesTest, EveryPictureOfThePageIsShown)
{
    ASSERT_EQ(reference("甲"), 1);
    uo_tools_orv *page = pages->pageNamed("甲");
    for (uo_icobutton *button : {page->uo_col(), page->uo_exp(), page->uo_find(), page->uo_close()}) {
        SCOPED_TRACE(button->p_1()->picturename().toStdString());
        EXPECT_FALSE(button->p_1()->pixmap().isNull());
        // The picture under the mouse as well.
        (void)button->p_1()->mousemove(0, 2, 2);
        EXPECT_FALSE(button->p_1()->pixmap().isNull()) << button->p_1()->picturename().toStdString();
    }
    for (QLabel *band : {page->p_1(), page->p_2()}) {
        ASSERT_TRUE(band);
        EXPECT_FALSE(band->pixmap().isNull());
    }
}

// The close button's mark stands out from what is behind it, without the pointer over it.
TEST_F(ReferencePagesTest, TheCloseButtonIsSeenWithoutHovering)
{
    ASSERT_EQ(reference("甲"), 1);
    uo_tools_orv *page = pages->pageNamed("甲");
    page->ue_resize(2000, 1500);
    const QImage shown = page->uo_close()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    QHash<QRgb, int> counts;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ++counts[shown.pixel(x, y)];
    QRgb behind = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(behind))
            behind = it.key();
    int marked = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            const int distance = qAbs(qRed(p) - qRed(behind)) + qAbs(qGreen(p) - qGreen(behind))
                + qAbs(qBlue(p) - qBlue(behind));
            marked += distance > 150 ? 1 : 0;
        }
    }
    EXPECT_GE(marked, 30);
}

TEST_F(ReferencePagesTest, ExpandCollapseAndFindWorkAsOnTheStructurePage)
{
    ASSERT_EQ(reference("甲"), 1);
    uo_tools_orv *page = pages->pageNamed("甲");
    ReferenceTree *tree = page->tv_1();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    const auto openNodes = [tree] {
        int open = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            open += (*it)->isExpanded() && (*it)->childCount() > 0 ? 1 : 0;
        return open;
    };

    emit page->uo_exp()->ue_clicked(); // collapse all
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(openNodes(), 1);
    tree->setCurrentItem(itemWithData(tree, "RCID2"));
    emit page->uo_col()->ue_clicked(); // expand all
    EXPECT_GT(openNodes(), 1);
    EXPECT_EQ(tree->currentItem(), root);

    // The box lists what was searched, latest first; a text searched again moves up, a blank one is not
    // kept, and leaving the box keeps what it holds.
    const auto history = [page] {
        QStringList texts;
        for (int i = 0; i < page->dw_find()->count(); ++i)
            texts << page->dw_find()->itemText(i);
        return texts;
    };
    for (const char *text : {"漓江", "自定义", "漓江", "   "}) {
        page->dw_find()->setEditText(QString::fromUtf8(text));
        (void)page->uf_find();
    }
    EXPECT_EQ(history(), (QStringList {"漓江", "自定义"}));
    page->show();
    page->dw_find()->setFocus();
    page->dw_find()->setEditText(QStringLiteral("第1天"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(page->dw_find(), &out);
    EXPECT_EQ(history(), (QStringList {"第1天", "漓江", "自定义"}));
}

TEST_F(ReferencePagesTest, TheToolboxReferencesListsOpensAndCancelsThroughItsButtonAndNodes)
{
    w_tools tools(*doc, toolbox::NodeCommands::Hooks {}, nullptr);
    ReferencePages *attached = attachReferencePages(tools, *doc);
    ASSERT_TRUE(attached);
    const auto node = [&tools](const QString &data) -> QTreeWidgetItem * {
        for (QTreeWidgetItemIterator it(tools.tv_1()); *it; ++it) {
            if (w_tools::dataOf(*it) == data)
                return *it;
        }
        return nullptr;
    };

    const QString path = docPath("甲.orv");
    storetest::writeDocument(path, referencedTables());
    dialogs.answer(path);
    emit tools.uo_link()->ue_clicked();
    EXPECT_EQ(tools.tab_1()->count(), 2);
    EXPECT_EQ(tools.tab_1()->currentIndex(), 1);
    PostQueue::drain();
    ASSERT_TRUE(node("YYFF1")); // the reference is listed in the structure tree

    // The reference node's open command selects its page; its cancel command closes it after Yes.
    tools.tab_1()->setCurrentIndex(0);
    tools.tv_1()->setCurrentItem(node("YYFF1"));
    tools.ue_jgedit();
    EXPECT_EQ(tools.tab_1()->currentIndex(), 1);
    tools.tv_1()->setCurrentItem(node("YYFF1"));
    messages.answer(MessageAnswer::Yes);
    tools.ue_jgdel();
    EXPECT_EQ(tools.tab_1()->count(), 1);
    PostQueue::drain();
    EXPECT_FALSE(node("YYFF1"));
    EXPECT_EQ(doc->referenceCaches().references().size(), 0);
}

} // namespace
