// References in the document window: the menu's reference command with the toolbox open and closed,
// the pages opened again with the toolbox, and a node dropped on the sheet taken into the document.

#include "logic/document/test_store_support.h"

#include "logic/references/referencefiles.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/references/uo_tools_orv.h"
#include "view/toolbox/w_tools.h"

#include <QAction>
#include <QTabWidget>

using namespace orv;

namespace {

class ReferenceMainwinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid() && runtimeDir.isValid());
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = kAppName;
        g.as_apppath = app.path();
        g.as_profile = QDir(app.path()).filePath(QStringLiteral("Orvanta.ini"));
        g.as_mydocuments = docs.path();
        g.as_currentpath = docs.path();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        m_previousEnd = w_orv_bjd::setProcessEnd([](int) {});
        window = std::make_unique<w_orv_bjd>();
        window->resize(1200, 900);
        window->ue_opened();
        PostQueue::drain();
    }

    void TearDown() override
    {
        window.reset();
        PostQueue::drain();
        w_orv_bjd::setProcessEnd(m_previousEnd);
        resetGlobals();
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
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

    testsupport::ScratchAppRoot app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    std::unique_ptr<w_orv_bjd> window;

private:
    QByteArray m_previousRuntimeDir;
    w_orv_bjd::ProcessEnd m_previousEnd;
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
