/*
 * Checks the error report that gf_apperror writes and the question it then shows. The fixture
 * gives each test a scratch program folder, a recorder that answers message boxes, and a quit
 * action that counts calls instead of ending the test program. A test queues its answers first,
 * calls gf_apperror with the fixed error, then reads back the report file and the recorded box.
 */
#include "common/apperror.h"

#include "runtime/messageservice.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

const QString kRule = QStringLiteral("//") + QString(78, QLatin1Char('='));
const QString kThinRule = QStringLiteral("//") + QString(78, QLatin1Char('-'));

class AppErrorReport : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against an invalid
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The action captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previousQuit = setAppErrorQuitAction([this] { ++quits; });
    }
    void TearDown() override { setAppErrorQuitAction(previousQuit); }

    // Reads the file afresh at each call, so a test can also look at it while the box is still
    // open.
    QString report() const { return QString::fromUtf8(testsupport::readAll(appErrorFilePath())); }

    testsupport::ScratchAppRoot root;
    MessageRecorder messages;
    AppErrorQuitAction previousQuit;
    int quits = 0;
    // The fields follow the order of the report's six numbered lines: code, message, object,
    // control, script and line.
    const AppErrorRecord error {13,
                                QStringLiteral("Null object reference"),
                                QStringLiteral("w_orv_bjd"),
                                QStringLiteral("uo_bjdview"),
                                QStringLiteral("ue_savefile"),
                                0};
};

TEST_F(AppErrorReport, WritesTheBlockIntoTheProgramFolder)
{
    // While a document is open the current folder is its working folder; the report stays out of it.
    QTemporaryDir working;
    const QString previousCurrent = QDir::currentPath();
    QDir::setCurrent(working.path());
    // The answer has to be queued before the call, because the box is answered inside gf_apperror.
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(gf_apperror(error), 1);
    QDir::setCurrent(previousCurrent);

    EXPECT_EQ(appErrorFilePath(), QDir(root.path()).filePath(QStringLiteral("AppError.txt")));
    EXPECT_FALSE(QFile::exists(QDir(working.path()).filePath(QStringLiteral("AppError.txt"))));

    const QStringList lines = report().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12); // 11 lines, each ended by CRLF
    // The block begins with a line break of its own, which sets it off from text already in the
    // file.
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], kRule);
    // The time differs from run to run, so the pattern checks just its shape.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^// \d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2}$)"))
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], kThinRule);
    EXPECT_EQ(lines[4], QStringLiteral("   1.代号：13"));
    EXPECT_EQ(lines[5], QStringLiteral("   2.信息：Null object reference"));
    EXPECT_EQ(lines[6], QStringLiteral("   3.对象：w_orv_bjd"));
    EXPECT_EQ(lines[7], QStringLiteral("   4.控件：uo_bjdview"));
    EXPECT_EQ(lines[8], QStringLiteral("   5.脚本：ue_savefile"));
    EXPECT_EQ(lines[9], QStringLiteral("   6.行号：第 0 行"));
    EXPECT_EQ(lines[10], kRule);
    EXPECT_EQ(lines[11], QString());
}

TEST_F(AppErrorReport, AsksWhetherToQuitWithTheSameFacts)
{
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(gf_apperror(error), 1);
    EXPECT_EQ(quits, 0);

    ASSERT_EQ(messages.messages().size(), 1);
    const MessageRequest &box = messages.messages().first();
    EXPECT_EQ(box.title, QStringLiteral("提示信息"));
    EXPECT_EQ(box.buttons, MessageButtons::YesNo);
    EXPECT_EQ(box.defaultAnswer, MessageAnswer::Yes);
    // The box carries the same six facts as the file, but with plain line feeds and without the
    // three leading spaces.
    EXPECT_EQ(box.text,
              QStringLiteral("\n系统发生错误，请记录以下错误信息后联系在线客服处理。\n\n"
                             "1.代号：13\n2.信息：Null object reference\n3.对象：w_orv_bjd\n"
                             "4.控件：uo_bjdview\n5.脚本：ue_savefile\n6.行号：第 0 行"
                             "\n\n是否退出系统?"));
}

TEST_F(AppErrorReport, YesQuitsWithTheReportAlreadyWritten)
{
    QString reportAtQuestion;
    // The hook runs while the box is up, which proves that the report is on disk before the user
    // can choose to quit.
    messages.setDuringBox([&](const MessageRequest &) { reportAtQuestion = report(); });
    messages.answer(MessageAnswer::Yes);
    gf_apperror(error);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(reportAtQuestion.contains(QStringLiteral("6.行号：第 0 行")));
}

TEST_F(AppErrorReport, AppendsBehindWhatIsThere)
{
    ASSERT_TRUE(testsupport::writeAll(appErrorFilePath(), "earlier report\r\n"));
    // Two calls follow, and each one asks, so two answers are queued.
    messages.answer(MessageAnswer::No);
    messages.answer(MessageAnswer::No);
    gf_apperror(error);
    AppErrorRecord second = error;
    second.line = 27;
    gf_apperror(second);

    const QString text = report();
    EXPECT_TRUE(text.startsWith(QStringLiteral("earlier report\r\n\r\n") + kRule));
    // Only a block's opening rule is followed by a line starting with "// " and a space; the
    // closing rule is followed by an empty line or the end. Two matches therefore mean two blocks.
    EXPECT_EQ(text.count(QStringLiteral("\r\n") + kRule + QStringLiteral("\r\n// ")), 2);
    EXPECT_LT(text.indexOf(QStringLiteral("第 0 行")), text.indexOf(QStringLiteral("第 27 行")));
}

TEST_F(AppErrorReport, UnwritableReportStillAsks)
{
    // A folder in the report's place makes the write fail.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("AppError.txt")));
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(gf_apperror(error), 1);
    EXPECT_EQ(messages.messages().size(), 1);
}

} // namespace
