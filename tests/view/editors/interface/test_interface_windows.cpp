// The interface manager and the interface dialog as windows: their buttons reach the logic, the list
// follows the saved interface, and the dialog saves what was typed.

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/editors/interface/interfacemanager.h"
#include "logic/settings/refdataloader.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"
#include "support/testsupport.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/editors/interface/w_orv_sq_edit.h"
#include "view/mainwin/extensions.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace orv;

class InterfaceWindowsTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        orv::resetGlobals();
        globals().as_apppath = app.path();
        ASSERT_EQ(loadInterfaceDictionary(), 1);
        const SharedTable dictionary = globals().ds_dic_sq;
        NewDocumentTest::SetUp();
        globals().as_apppath = app.path();
        globals().ds_dic_sq = dictionary;
        doc->ue_newfile();
        PostQueue::drain();
        doc->ue_resetupdate();
    }

    Table &interfaces() { return *doc->dw_orv_bjd_sq_data(); }

    testsupport::ScratchAppRoot app;
    MessageRecorder messages;
};

TEST_F(InterfaceWindowsTest, ManagerListsDeletesAndFollowsTheSavedInterface)
{
    w_dic_sq manager(*doc);
    EXPECT_EQ(manager.windowTitle(), "接口管理");
    EXPECT_EQ(manager.dw_sq()->model()->rowCount(), interfaces().rowCount());
    EXPECT_EQ(manager.currentRow(), 1);

    // The copy cells put the row's bookmark and template bookmark on the clipboard.
    QTableView *list = manager.dw_sq();
    const auto clickCell = [list](int row, int column) {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    manager.show();
    clickCell(0, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), interfaces().text(1, col::sqmc));
    clickCell(0, 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), interfaces().text(1, col::mbsq));
    EXPECT_EQ(list->model()->data(list->model()->index(0, 1)).toString(), "复制");

    // A built-in interface is not deleted.
    manager.setCurrentRow(manager.manager().rowOfSqid(2));
    QTest::mouseClick(manager.uo_del()->p_1(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList {"不能删除系统内置接口。"});

    // The editor saves a new interface: the list shows it as the current row, the toolbox is told.
    int flashes = 0;
    QObject::connect(doc.get(), &uo_bjd::flashDataRequested, [&flashes] { ++flashes; });
    QList<st_editsq> opened;
    manager.setEditorOpener([&](const st_editsq &p, w_dic_sq &) -> std::optional<int> {
        opened << p;
        const int row = interfaces().appendRow();
        interfaces().setValue(row, col::sqid, 500);
        interfaces().setValue(row, col::sqmc, "新接口");
        return 500;
    });
    manager.uo_add_clicked();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), (st_editsq {0, "sqlb"}));
    EXPECT_EQ(manager.currentRow(), interfaces().rowCount());
    EXPECT_EQ(flashes, 1);

    // Edit: after the sort the edited interface is selected again by its id.
    manager.setCurrentRow(1);
    manager.setEditorOpener([&](const st_editsq &p, w_dic_sq &) -> std::optional<int> {
        opened << p;
        // The edit moves the row: the sort puts it back, and the selection must follow the id.
        interfaces().moveRow(1, interfaces().rowCount());
        return int(p.id);
    });
    const qint64 firstId = interfaces().integer(1, col::sqid);
    manager.uo_edit_clicked();
    EXPECT_EQ(opened.last().id, firstId);
    EXPECT_EQ(interfaces().integer(manager.currentRow(), col::sqid), firstId);

    // Delete of the user interface after Yes.
    manager.setCurrentRow(manager.manager().rowOfSqid(500));
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    manager.uo_del_clicked();
    EXPECT_EQ(messages.texts(), QStringList {"您确定要删除“新接口”接口吗？"});
    EXPECT_EQ(manager.manager().rowOfSqid(500), 0);

    // A change made elsewhere (the dialog opened from the sheet) shows once the document says so.
    interfaces().appendRow();
    doc->ue_flashdata();
    EXPECT_EQ(list->model()->rowCount(), interfaces().rowCount());

    // Enter in the find box searches.
    manager.dw_find2()->setEditText("项目清单");
    QTest::keyClick(manager.dw_find2()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(interfaces().text(manager.currentRow(), col::sqmc), "项目清单");
}

// The manager as the operator meets it: opened by the document window's command at its opening size,
// each button clicked where it stands on the screen.
TEST_F(InterfaceWindowsTest, ManagerButtonsAreClickedWhereTheyStand)
{
    const Extensions extensions = programExtensions(*doc, nullptr);
    auto *manager = qobject_cast<w_dic_sq *>(extensions.openInterfaceManager());
    ASSERT_TRUE(manager);
    const std::unique_ptr<QWidget> owner(manager);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    EXPECT_EQ(manager->size(), QSize(xPixels(3003), yPixels(2052)));
    QList<st_editsq> opened;
    manager->setEditorOpener([&opened](const st_editsq &p, w_dic_sq &) -> std::optional<int> {
        opened << p;
        return std::nullopt;
    });
    manager->dw_find2()->setEditText("项目清单");

    // Whatever lies on top at the button's centre takes the click, as the pointer would deliver it.
    const auto clickWhereItStands = [manager](uo_icobutton *button) {
        const QPoint centre = button->mapTo(manager, button->rect().center());
        QWidget *hit = manager->childAt(centre);
        if (!hit)
            return false;
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(manager, centre));
        PostQueue::drain();
        return true;
    };
    const qint64 firstId = interfaces().integer(manager->currentRow(), col::sqid);
    struct Case
    {
        const char *tip;
        uo_icobutton *button;
        std::function<void()> check;
    };
    const QList<Case> cases {
        {"增加接口", manager->uo_add(),
         [&] {
             ASSERT_EQ(opened.size(), 1);
             EXPECT_EQ(opened.last(), (st_editsq {0, "sqlb"}));
         }},
        {"编辑接口", manager->uo_edit(),
         [&] {
             ASSERT_EQ(opened.size(), 2);
             EXPECT_EQ(opened.last(), (st_editsq {firstId, "sqlb"}));
         }},
        {"删除接口", manager->uo_del(),
         [&] { EXPECT_EQ(messages.texts(), QStringList {"不能删除系统内置接口。"}); }},
        {"搜索", manager->uo_find2(),
         [&] { EXPECT_EQ(interfaces().text(manager->currentRow(), col::sqmc), "项目清单"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(c.button->names().s_tag, QString::fromUtf8(c.tip));
        const QRect place(c.button->mapTo(manager, QPoint(0, 0)), c.button->size());
        EXPECT_TRUE(manager->rect().contains(place)) << "the button lies inside the window";
        EXPECT_FALSE(place.intersects(manager->dw_sq()->geometry())) << "the list leaves the band free";
        ASSERT_TRUE(clickWhereItStands(c.button));
        c.check();
    }

    // Dragged smaller than its least size, the window keeps the list inside it.
    manager->resize(100, 100);
    EXPECT_EQ(manager->size(), QSize(xPixels(1300), yPixels(800)));
    EXPECT_TRUE(manager->rect().contains(manager->dw_sq()->geometry()));
}

TEST_F(InterfaceWindowsTest, DialogSavesWhatWasTypedAndAsksBeforeLosingIt)
{
    w_orv_sq_edit dialog(doc->dw_orv_bjd_sq_data(), st_editsq {0, "sqlb"});
    ASSERT_TRUE(dialog.isReady());
    EXPECT_EQ(dialog.windowTitle(), "新建接口");
    dialog.sqmc()->setText("我的行程");
    emit dialog.sqmc()->editingFinished();
    dialog.sjy()->setCurrentText("行程列表");
    emit dialog.sjy()->activated(dialog.sjy()->currentIndex());
    EXPECT_EQ(dialog.dw_zdlb()->rowCount(), 15);
    QTest::keyClick(dialog.sjy(), Qt::Key_PageDown);
    EXPECT_EQ(dialog.sjy()->currentText(), "行程列表") << "Page Down does not step the source";
    QTest::mouseClick(dialog.t_zd(), Qt::LeftButton);
    EXPECT_EQ(dialog.shownPanel(), 1);

    // Without the template bookmark OK is refused and the dialog stays.
    QTest::mouseClick(dialog.cb_1(), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList {"列表模板不能为空！"});
    EXPECT_FALSE(dialog.closeValue());

    // Cancel with changes asks; Cancel in the question keeps the dialog.
    messages.clear();
    messages.answer(MessageAnswer::Cancel);
    dialog.reject();
    EXPECT_EQ(messages.texts(), QStringList {"您对数据已作了修改，是否保存？"});

    dialog.mbsq()->setText("行程模板2");
    const int before = interfaces().rowCount();
    QTest::mouseClick(dialog.cb_1(), Qt::LeftButton);
    ASSERT_TRUE(dialog.closeValue());
    const int sqid = *dialog.closeValue();
    EXPECT_EQ(interfaces().rowCount(), before + 1 + 15);
    EXPECT_EQ(interfaces().text(InterfaceManager(doc->dw_orv_bjd_sq_data()).rowOfSqid(sqid), col::mbsq),
              "行程模板2");
    EXPECT_TRUE(doc->uf_checkmodified());
}

// The document window gets both windows through its extensions: the manager for the toolbar and the
// menu, the dialog for the document control's edit requests.
TEST_F(InterfaceWindowsTest, TheWindowsArePartOfTheProgram)
{
    const Extensions extensions = programExtensions(*doc, nullptr);
    ASSERT_TRUE(extensions.openInterfaceManager);
    QWidget *window = extensions.openInterfaceManager();
    ASSERT_TRUE(qobject_cast<w_dic_sq *>(window));
    window->close();
    PostQueue::drain();

    ASSERT_TRUE(extensions.interfaceEditor);
    EXPECT_EQ(extensions.interfaceEditor(st_editsq {777, "bjd"}), std::nullopt);
    EXPECT_EQ(messages.texts(), QStringList {"获取接口出错！"});
}

} // namespace
