// The document window hands what it writes, and the manual, to the desktop's opener and never waits
// for it: the window answers at once, the final message names where the file is while the opener is
// still at work, and when the opener gives up, whenever that is, the operator hears it with the file's
// place.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/popupservice.h"
#include "runtime/postqueue.h"
#include "support/desktopopenerstandin.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/toolcommands.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/widgets/uo_icobutton.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

// How long the stand-in of the desktop's opener is given to start or end: generous, for a loaded machine.
constexpr int kWaitMs = 30000;

class MainwinOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid() && runtimeDir.isValid() && out.isValid());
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
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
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

    // A press and release where the toolbar button stands, delivered to whatever lies there.
    void clickToolbar(const QString &name)
    {
        QWidget *button = window->toolbar()->button(name);
        ASSERT_NE(button, nullptr);
        const QPoint centre = button->mapTo(window.get(), button->rect().center());
        QWidget *hit = window->childAt(centre);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window.get(), centre));
    }

    testsupport::ScratchAppRoot app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    QTemporaryDir out;
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    PopupRecorder popups;
    std::unique_ptr<w_orv_bjd> window;

private:
    QByteArray m_previousRuntimeDir;
    w_orv_bjd::ProcessEnd m_previousEnd;
};

TEST_F(MainwinOpenerTest, PublishingExportAndManualNeverWaitForTheDesktopAndSayWhereTheFileIs)
{
    // The document's own template, in its working folder.
    uo_bjd &doc = *window->uo_bjdview();
    ASSERT_TRUE(
        testsupport::writeDocx(QDir(globals().as_tempname).filePath(QStringLiteral("t.docx")),
                               testsupport::wml::para(testsupport::wml::run(QStringLiteral("报价")))));
    doc.dw_orv_bjd_data()->setValue(doc.titleRow(), col::scmb, QStringLiteral("t.docx"));
    const QString manual = QDir(app.path()).filePath(kUserManualFile);
    ASSERT_TRUE(testsupport::writeAll(manual, "%PDF-1.4"));
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    const QString noApplication = QStringLiteral("，请为这类文件设置默认程序。");

    struct Case
    {
        const char *what;
        QString file;
        std::function<void()> command;
        QString done; // the final message; empty: none
        QString late; // the message once the desktop has given up
    };
    const QString published = out.filePath(QStringLiteral("报价.docx"));
    const QString sheet = out.filePath(QStringLiteral("报价核算表.xls"));
    const Case cases[] = {
        {"publish", published, [&] { clickToolbar(tb::uo_word); },
         QStringLiteral("已成功发布报价单！\n文件位置：") + native(published),
         QStringLiteral("报价单已发布到“") + native(published)
             + QStringLiteral("”。\n无法在本机打开它：没有程序能打开“") + native(published)
             + QStringLiteral("”") + noApplication},
        {"cost sheet", sheet, [&] { clickToolbar(tb::uo_hsb); },
         QStringLiteral("已成功导出核算表！\n文件位置：") + native(sheet),
         QStringLiteral("核算表已导出到“") + native(sheet)
             + QStringLiteral("”，但无法在本机打开它。\n没有程序能打开“") + native(sheet)
             + QStringLiteral("”") + noApplication},
        {"F1", manual, [&] { QTest::keyClick(window.get(), Qt::Key_F1); }, QString(),
         QStringLiteral("没有程序能打开“") + native(manual) + QStringLiteral("”") + noApplication},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::DesktopOpenerStandIn standIn("exit 3");
        ASSERT_TRUE(standIn.isValid());
        messages.clear();
        dialogs.answer(c.file);
        c.command();
        PostQueue::drain();

        // The command has ended with the desktop's opener still at work on the file.
        const QStringList done = c.done.isEmpty() ? QStringList() : QStringList {c.done};
        EXPECT_EQ(messages.texts(), done);
        ASSERT_TRUE(QTest::qWaitFor([&standIn] { return !standIn.asked().isEmpty(); }, kWaitMs));
        EXPECT_EQ(standIn.asked(), c.file.toLocal8Bit());
        EXPECT_FALSE(standIn.gone());
        EXPECT_EQ(messages.texts(), done);

        // It gives up: the operator is told, with the file's place.
        standIn.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.messages().size() > done.size(); }, kWaitMs));
        EXPECT_EQ(messages.messages().size(), done.size() + 1);
        EXPECT_EQ(messages.messages().last().title, kTitleError);
        EXPECT_EQ(messages.texts().last(), c.late);
    }
}

} // namespace
