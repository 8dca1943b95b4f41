// The template manager's window: the list shows the tick and the names, ticking writes the
// document's default, and a double click opens the template once the click has been handled.

#include "logic/document/doctables.h"
#include "logic/settings/templatelistmodel.h"
#include "logic/settings/test_config_support.h"
#include "runtime/opener.h"
#include "view/settings/w_out_mb.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orv;

namespace {

// The fixture puts the window on a work folder with two template files and a header of one row, so
// that ticking has a place to write to.
class TemplateWindowTest : public configtest::ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The current folder belongs to the whole process and the window changes it, so it is kept
        // here and put back in TearDown for the tests that follow.
        previousFolder = QDir::currentPath();
        globals().as_tempname = appFile("work");
        QDir().mkpath(globals().as_tempname);
        for (const char *name : {"a.docx", "b.doc"})
            ASSERT_TRUE(testsupport::writeAll(appFile("work/") + QString::fromUtf8(name), name));
        *header = doctables::newHeader();
        header->appendRow();
        header->resetUpdate();
    }

    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        ConfigFixture::TearDown();
    }

    SharedTable header = std::make_shared<Table>();
    QString previousFolder;
};

TEST_F(TemplateWindowTest, TickAndDoubleClickGoThroughTheList)
{
    OpenerRecorder opener;
    w_out_mb window(header);
    window.show();
    window.ue_opened();
    TemplateListModel *model = window.listModel();
    // One row for the built-in default, then the two files by name: a.docx at model index 1, b.doc
    // at index 2.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, TemplateListModel::kNameColumn).data().toString(), "系统默认模板");
    EXPECT_EQ(model->index(2, TemplateListModel::kNameColumn).data().toString(), "b.doc");
    // The new header names no template yet, and the built-in default then carries the tick.
    EXPECT_EQ(model->index(0, TemplateListModel::kTickColumn).data(Qt::CheckStateRole), Qt::Checked);

    EXPECT_TRUE(
        model->setData(model->index(2, TemplateListModel::kTickColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(header->text(1, col::scmb), "b.doc");
    // The ticks exclude each other: choosing b.doc takes the tick off the default without a second
    // call.
    EXPECT_EQ(model->index(0, TemplateListModel::kTickColumn).data(Qt::CheckStateRole), Qt::Unchecked);

    QTableView *view = window.dw_1();
    const QRect cell = view->visualRect(model->index(1, TemplateListModel::kNameColumn));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // Model rows count from 0 and the manager's rows from 1, so the click on model row 1 makes row
    // 2 current.
    EXPECT_EQ(window.manager().currentRow(), 2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click only posts the opening. Nothing reaches the opener until the queue is
    // drained, after the mouse event has returned.
    EXPECT_TRUE(opener.urls().isEmpty());
    PostQueue::drain();
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls()[0].toLocalFile(), appFile("work/a.docx"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // Closing moves the current folder back to the working folder.
    window.cb_2()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(globals().as_currentpath, globals().as_tempname);
}

TEST_F(TemplateWindowTest, WindowWithoutHeaderClosesItself)
{
    // This header table has its columns but no row, so no document exists for a tick to be written
    // to.
    w_out_mb window(std::make_shared<Table>(doctables::newHeader()));
    window.show();
    window.ue_opened();
    // The window reports the error and closes itself from within ue_opened.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages.texts(), QStringList({"设置数据缓存出错！"}));
}

} // namespace
