// The office check: default applications for documents and sheets, and LibreOffice, found on a search
// path that the test builds from stub programs.

#include "runtime/messageservice.h"
#include "support/testsupport.h"
#include "view/settings/officecheck.h"
#include "view/settings/w_mstest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Answers "xdg-mime query default <type>" for the two types the check asks about.
QByteArray queryTool(const QByteArray &docxAnswer, const QByteArray &xlsAnswer, int exitCode = 0)
{
    return "#!/bin/sh\n"
           "[ \"$1\" = query ] && [ \"$2\" = default ] || exit 9\n"
           "case \"$3\" in\n"
           "  application/vnd.openxmlformats-officedocument.wordprocessingml.document) echo '"
        + docxAnswer + "' ;;\n  application/vnd.ms-excel) echo '" + xlsAnswer + "' ;;\nesac\nexit "
        + QByteArray::number(exitCode) + "\n";
}

class OfficeCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bin.isValid()); }

    void stub(const QString &name, const QByteArray &script = "#!/bin/sh\nexit 0\n")
    {
        const QString path = QDir(bin.path()).filePath(name);
        ASSERT_TRUE(testsupport::writeAll(path, script));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    OfficeCheck check() const { return OfficeCheck({bin.path()}); }

    QTemporaryDir bin;
};

TEST_F(OfficeCheckTest, DocumentTestReportsTheDefaultApplicationAndLibreOffice)
{
    const QString started = mstest::kWordStarted;
    const QString failed = mstest::kWordFailed;
    const QString hint = mstest::kWordFailedHint;
    struct Case
    {
        const char *name;
        QByteArray tool; // empty: no xdg-mime on the path
        const char *office; // program name of LibreOffice on the path, or nullptr
        bool ok;
        QString text;
    };
    const QList<Case> cases = {
        {"default application and soffice", queryTool("writer.desktop", ""), "soffice", true, started},
        {"default application and libreoffice", queryTool("writer.desktop", ""), "libreoffice", true,
         started},
        {"default application without LibreOffice", queryTool("writer.desktop", ""), nullptr, true,
         started + '\n' + mstest::kNoLibreOffice},
        {"no default application", queryTool("", "calc.desktop"), "soffice", false, failed + "1" + hint},
        {"no query tool", {}, "soffice", false, failed + "2" + hint},
        {"query tool fails", queryTool("writer.desktop", "", 4), "soffice", false, failed + "3" + hint},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(bin.path()).entryList(QDir::Files))
            QFile::remove(QDir(bin.path()).filePath(name));
        if (!c.tool.isEmpty())
            stub(QStringLiteral("xdg-mime"), c.tool);
        if (c.office)
            stub(QString::fromLatin1(c.office));

        const OfficeCheck::Report report = check().wordTest();
        EXPECT_EQ(report.ok, c.ok);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(check().libreOffice().isEmpty(), c.office == nullptr);
    }
}

TEST_F(OfficeCheckTest, SheetTestAsksForTheSheetType)
{
    stub(QStringLiteral("xdg-mime"), queryTool("", "calc.desktop\n"));
    const OfficeCheck::Result sheet = check().defaultApplication(mstest::kXlsType);
    EXPECT_EQ(sheet.code, OfficeCheck::Ok);
    EXPECT_EQ(sheet.application, QStringLiteral("calc.desktop"));
    EXPECT_TRUE(check().excelTest().ok);
    EXPECT_EQ(check().excelTest().text, mstest::kExcelStarted);

    stub(QStringLiteral("xdg-mime"), queryTool("writer.desktop", ""));
    EXPECT_EQ(check().excelTest().text, mstest::kExcelFailed + "1" + mstest::kExcelFailedHint);
}

TEST_F(OfficeCheckTest, AnEmptySearchPathFindsNothing)
{
    const OfficeCheck none(QStringList {});
    EXPECT_TRUE(none.libreOffice().isEmpty());
    EXPECT_EQ(none.defaultApplication(mstest::kDocxType).code, OfficeCheck::NoQueryTool);
}

TEST_F(OfficeCheckTest, WindowReportsEachTestInAMessageBox)
{
    stub(QStringLiteral("xdg-mime"), queryTool("writer.desktop", ""));
    stub(QStringLiteral("soffice"));
    MessageRecorder recorder;
    auto *window = new w_mstest(nullptr, check());
    window->show();
    EXPECT_EQ(window->windowTitle(), mstest::kTitle);
    EXPECT_EQ(window->st_1()->text(), mstest::kNotice);
    EXPECT_LT(window->st_1()->geometry().bottom(), window->cb_1()->y());
    EXPECT_LT(window->cb_1()->geometry().bottom(), window->cb_2()->y());

    QTest::mouseClick(window->cb_1(), Qt::LeftButton);
    QTest::mouseClick(window->cb_2(), Qt::LeftButton);
    ASSERT_EQ(recorder.messages().size(), 2);
    EXPECT_EQ(recorder.messages().at(0).title, kTitleNotice);
    EXPECT_EQ(recorder.messages().at(0).text, mstest::kWordStarted);
    EXPECT_EQ(recorder.messages().at(1).title, kTitleError);
    EXPECT_EQ(recorder.messages().at(1).text, mstest::kExcelFailed + "1" + mstest::kExcelFailedHint);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
