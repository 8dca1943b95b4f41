/*
 * Checks that an exception nobody caught still produces a report, once for a guarded call that
 * returns normally and once for a process that terminates. The first test reads the recorded
 * message box, the second the error file left on disk.
 */
#include "app/errorhook.h"
#include "common/apperror.h"
#include "runtime/messageservice.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orv;

namespace {

TEST(ErrorHook, EscapingExceptionIsReportedWithItsWindowAndControl)
{
    testsupport::ScratchAppRoot root;
    MessageRecorder messages;
    messages.answer(MessageAnswer::No);
    QDialog window;
    auto *button = new QPushButton(&window);
    button->setObjectName(QStringLiteral("cb_save"));

    // The button has no handler of its own here; it is passed so that the report can name the
    // control and the window that contains it.
    const bool result = callGuarded([]() -> bool { throw std::runtime_error("保存失败"); },
                                    QStringLiteral("clicked"), button);

    EXPECT_FALSE(result);
    ASSERT_EQ(messages.messages().size(), 1);
    const QString text = messages.messages().first().text;
    for (const QString &line :
         {QStringLiteral("2.信息：保存失败"), QStringLiteral("3.对象：QDialog"),
          QStringLiteral("4.控件：QPushButton cb_save"), QStringLiteral("5.脚本：clicked")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();
}

TEST(ErrorHookDeathTest, TerminationIsReportedBeforeTheProcessEnds)
{
    testsupport::ScratchAppRoot root;
    MessageRecorder messages;
    messages.answer(MessageAnswer::No);

    // The statement runs in a child process, whose recorded messages are lost with it, so the
    // report file is what the parent can examine.
    EXPECT_DEATH(
        {
            installTerminateHook();
            try {
                throw std::runtime_error("未处理的异常");
            } catch (...) {
                // Terminating inside the catch block keeps the exception current, so its text is
                // still available to the hook.
                std::terminate();
            }
        },
        "");

    const QString report = QString::fromUtf8(testsupport::readAll(appErrorFilePath()));
    EXPECT_TRUE(report.contains(QStringLiteral("2.信息：未处理的异常"))) << report.toStdString();
}

} // namespace
