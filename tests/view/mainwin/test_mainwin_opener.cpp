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
#include "support/documentwindowtest.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/toolcommands.h"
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

class MainwinOpenerTest : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        DocumentWindowTest::SetUp();
        showWindow();
    }

    QTemporaryDir out;
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    PopupRecorder popups;
};

TEST_F(MainwinOpenerTest, PublishingExportAndManualNeverWaitForTheDesktopAndSayWhereTheFileIs)
{
    // The document's own template, in its working folder, holding one of the document's interfaces.
    uo_bjd &doc = *window->uo_bjdview();
    const Table &interfaces = *doc.dw_orv_bjd_sq_data();
    QString bookmark;
    for (int row = 1; row <= interfaces.rowCount() && bookmark.isEmpty(); ++row) {
        if (interfaces.integer(row, col::sssqid) == 0
            && interfaces.text(row, col::sjy) != QStringLiteral("行程列表")
            && interfaces.text(row, col::sjy) != QStringLiteral("项目列表"))
            bookmark = interfaces.text(row, col::sqmc);
    }
    ASSERT_FALSE(bookmark.isEmpty());
    ASSERT_TRUE(testsupport::writeDocx(
        QDir(globals().as_tempname).filePath(QStringLiteral("t.docx")),
        testsupport::wml::para(
            testsupport::wml::run(QStringLiteral("报价"))
            + testsupport::wml::marked(1, bookmark, testsupport::wml::run(QStringLiteral("名称"))))));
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
        {"publish", published, [&] { clickOn(window->toolbar()->button(tb::uo_word)); },
         QStringLiteral("已成功发布报价单！\n文件位置：") + native(published),
         QStringLiteral("报价单已发布到“") + native(published)
             + QStringLiteral("”。\n无法在本机打开它：没有程序能打开“") + native(published)
             + QStringLiteral("”") + noApplication},
        {"cost sheet", sheet, [&] { clickOn(window->toolbar()->button(tb::uo_hsb)); },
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
