// References in the document window: the menu's reference command with the toolbox open and closed,
// the pages opened again with the toolbox, and a node dropped on the sheet taken into the document.

#include "logic/document/test_store_support.h"

#include "logic/references/referencefiles.h"
#include "support/documentwindowtest.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/references/uo_tools_orv.h"
#include "view/toolbox/w_tools.h"

#include <QAction>
#include <QTabWidget>

using namespace orv;

namespace {

class ReferenceMainwinTest : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        startWindow(QSize(1200, 900));
    }

    w_tools *toolbox() const { return qobject_cast<w_tools *>(window->commands()->toolbox()); }

    // A referenced document with a head count of 9, chosen in the next file dialog.
    QString offerDocument(const QString &name)
    {
        storetest::Tables t;
        const int h = t.header.appendRow();
        t.header.setValue(h, col::renshu, 9);
        const int d = t.days.appendRow();
        t.days.setValue(d, col::rcid, 1);
        t.days.setValue(d, col::ssts, 1);
        const QString path = QDir(docs.path()).filePath(name + ".orv");
        storetest::writeDocument(path, t);
        dialogs.answer(path);
        return path;
    }

    MessageRecorder messages;
    FileDialogRecorder dialogs;
};

TEST_F(ReferenceMainwinTest, TheMenuCommandReferencesAFileWithTheToolboxOpenOrClosed)
{
    ASSERT_NE(toolbox(), nullptr);
    QAction *reference = window->menu()->item(QStringLiteral("m_yywj"));
    ASSERT_NE(reference, nullptr);

    offerDocument(QStringLiteral("甲"));
    reference->trigger();
    PostQueue::drain();
    ASSERT_EQ(toolbox()->tab_1()->count(), 2);
    EXPECT_EQ(toolbox()->tab_1()->tabText(1), "甲");
    EXPECT_EQ(window->uo_bjdview()->referenceCaches().references().size(), 1);

    // The toolbox closed: the command opens it (with the page of the first reference) and references.
    window->menu()->item(QStringLiteral("m_toolswin"))->trigger();
    PostQueue::drain();
    ASSERT_EQ(toolbox(), nullptr);
    offerDocument(QStringLiteral("乙"));
    reference->trigger();
    PostQueue::drain();
    ASSERT_NE(toolbox(), nullptr);
    EXPECT_EQ(toolbox()->tab_1()->count(), 3);
    EXPECT_EQ(toolbox()->tab_1()->tabText(1), "甲");
    EXPECT_EQ(toolbox()->tab_1()->tabText(2), "乙");

    // The head count node of a page, handed to the document control as the sheet hands a drop.
    auto *page = qobject_cast<uo_tools_orv *>(toolbox()->tab_1()->widget(1));
    ASSERT_NE(page, nullptr);
    window->uo_bjdview()->ue_dropdata({"CTRS", 9, page->orvid(), 0, page->orvname(), {}, "CTRS9"});
    PostQueue::drain();
    EXPECT_EQ(window->uo_bjdview()->dw_orv_bjd_data()->integer(1, col::renshu), 9);
}

} // namespace
