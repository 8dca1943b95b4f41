// The interface manager beside the document window keeps its message boxes: a box it raises stands
// with the manager (its parent, the window it is transient for), so the window manager keeps the
// manager in front of the document window with the box and after it.

#include "app/firstpaint.h"
#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/documentwindowtest.h"
#include "support/testsupport.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/widgets/uo_icobutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// What a box showed and where it stood.
struct SeenBox
{
    QString text;
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
};

class InterfaceManagerBoxesTest : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        FirstPaint::reset();
        // The document window as the program opens it, with the boxes' window of last resort.
        window.reset(w_orv_bjd::open());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        PostQueue::drain();
    }

    void TearDown() override
    {
        DocumentWindowTest::TearDown();
        MessageService::setParentWindow(nullptr);
    }

    // Notes the next message box once it is up and answers it with a click on `answer`.
    static void onBox(SeenBox &seen, QMessageBox::StandardButton answer)
    {
        testsupport::onModalDialog<QMessageBox>([&seen, answer](QMessageBox &box) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
            seen.text = box.text();
            seen.parent = box.parentWidget();
            seen.transientParent = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
            QAbstractButton *button = box.button(answer);
            if (!button) {
                ADD_FAILURE() << "the box has no such button";
                box.done(QMessageBox::Cancel);
                return;
            }
            QTest::mouseClick(button, Qt::LeftButton);
        });
    }
};

TEST_F(InterfaceManagerBoxesTest, TheManagersBoxesStandWithTheManager)
{
    // An interface of the operator's own beside the built-in ones.
    Table &interfaces = *window->uo_bjdview()->dw_orv_bjd_sq_data();
    const int own = interfaces.appendRow();
    interfaces.setValue(own, col::sqid, 9001);
    interfaces.setValue(own, col::sqmc, QStringLiteral("我的接口"));
    interfaces.setValue(own, col::sjy, QStringLiteral("出团人数"));

    clickOn(window->toolbar()->button(tb::uo_sq));
    PostQueue::drain();
    auto *manager = qobject_cast<w_dic_sq *>(window->commands()->interfaceManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));

    struct Case
    {
        const char *what;
        QString row; // the interface chosen in the list
        QString text;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"a built-in interface cannot go", QStringLiteral("行程安排"),
         QStringLiteral("不能删除系统内置接口。"), QMessageBox::Ok},
        {"the operator's own is asked for", QStringLiteral("我的接口"),
         QStringLiteral("您确定要删除“我的接口”接口吗？"), QMessageBox::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The operator works in the manager: the window manager has made it the active window.
        manager->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([manager] { return QApplication::activeWindow() == manager; }));
        QTableView *list = manager->dw_sq();
        int row = -1;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (list->model()->index(r, 0).data().toString() == c.row)
                row = r;
        }
        ASSERT_GE(row, 0);
        list->scrollTo(list->model()->index(row, 0));
        clickOn(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
        ASSERT_EQ(manager->currentRow(), row + 1);

        SeenBox seen;
        onBox(seen, c.answer);
        clickOn(manager->uo_del());
        PostQueue::drain();
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.parent, manager);
        EXPECT_EQ(seen.transientParent, manager->windowHandle());

        EXPECT_TRUE(manager->isVisible());
    }
    EXPECT_EQ(interfaces.text(interfaces.rowCount(), col::sqmc), QStringLiteral("我的接口"));
}

} // namespace
