#include "runtime/messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace orv;

namespace {

struct BoxKind
{
    const char *name;
    std::function<void()> ask;
    QString title;
    MessageIcon icon;
    MessageButtons buttons;
    MessageAnswer defaultAnswer;
};

// Every box of the program is one of these kinds: the operator tells an error from a notice or a
// question by its title and icon alone.
TEST(MessageService, EachKindOfBoxHasItsTitleIconAndButtons)
{
    const BoxKind kinds[] = {
        {"error", [] { MessageService::error(QStringLiteral("获取项目数据出错！")); }, kTitleError,
         MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok},
        {"notice", [] { MessageService::notice(QStringLiteral("已完成。")); }, kTitleNotice,
         MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok},
        {"question", [] { (void)MessageService::question(QStringLiteral("您确定要删除该项数据吗？")); },
         kTitleNotice, MessageIcon::Exclamation, MessageButtons::YesNo, MessageAnswer::Yes},
    };
    for (const BoxKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        MessageRecorder recorder;
        kind.ask();
        ASSERT_EQ(recorder.messages().size(), 1);
        const MessageRequest &box = recorder.messages().constFirst();
        EXPECT_EQ(box.title, kind.title);
        EXPECT_EQ(box.icon, kind.icon);
        EXPECT_EQ(box.buttons, kind.buttons);
        EXPECT_EQ(box.defaultAnswer, kind.defaultAnswer);
    }
}

// A real box, answered by clicking: its buttons speak the program's language, and the one clicked is
// the answer.
TEST(MessageService, RealBoxShowsChineseButtonsAndAnswersTheOneClicked)
{
    struct Case
    {
        MessageButtons buttons;
        QStringList captions;
        QString click;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, {QStringLiteral("确定")}, QStringLiteral("确定"), MessageAnswer::Ok},
        {MessageButtons::OkCancel,
         {QStringLiteral("确定"), QStringLiteral("取消")},
         QStringLiteral("取消"),
         MessageAnswer::Cancel},
        {MessageButtons::YesNo,
         {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")},
         QStringLiteral("否(&N)"),
         MessageAnswer::No},
        {MessageButtons::YesNoCancel,
         {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")},
         QStringLiteral("是(&Y)"),
         MessageAnswer::Yes},
    };
    for (const Case &c : cases) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAbstractButton *target = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                shown << button->text();
                if (button->text() == c.click)
                    target = button;
            }
            if (target)
                target->click();
            else
                box->reject();
        });
        const MessageAnswer answer
            = MessageService::show({kTitleNotice, QStringLiteral("您要保存文件所作的修改吗？"),
                                    MessageIcon::Question, c.buttons, MessageAnswer::Ok});
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(answer, c.answer);
    }
}

// However long its text (a final message naming hundreds of interfaces, a list of many lines), a real
// box fits the screen with its button, which a click reaches: it shows its text from the beginning as
// far as it fits. A text that fits is shown whole.
TEST(MessageService, ARealBoxWithAVeryLongTextFitsTheScreen)
{
    QStringList names;
    QStringList lines;
    for (int i = 1; i <= 400; ++i) {
        names << QStringLiteral("行程说明%1_行程安排").arg(i);
        lines << QStringLiteral("第%1天：早餐后游览老街。").arg(i);
    }
    const std::pair<QString, bool> texts[] = {
        {QStringLiteral(
             "报价单已发布到“/home/计调/报价.docx”。\n模板中以下接口的书签不完整（可能是另存模板时被"
             "改动），没有填写：")
             + names.join(QStringLiteral("、")),
         true},
        {lines.join(u'\n'), true},
        {QStringLiteral("已成功发布报价单！\n文件位置：/home/计调/报价.docx"), false},
    };
    for (const auto &[text, cut] : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        QRect area;
        QRect frame;
        QRect button;
        QString shown;
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            area = box->screen()->availableGeometry();
            frame = box->frameGeometry();
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            shown = box->text();
            QTest::mouseClick(ok, Qt::LeftButton);
            clicked = box->clickedButton() == ok;
            if (!clicked)
                box->done(QMessageBox::Ok);
        });
        MessageService::notice(text);
        ASSERT_FALSE(area.isEmpty());
        EXPECT_TRUE(area.contains(frame)) << frame.height() << " px high on a screen of " << area.height();
        EXPECT_TRUE(area.contains(button));
        EXPECT_TRUE(clicked);
        if (!cut) {
            EXPECT_EQ(shown, text);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QStringLiteral("……"))) << shown.right(20).toStdString();
        EXPECT_TRUE(text.startsWith(shown.chopped(2))) << shown.left(60).toStdString();
        EXPECT_GT(shown.size(), 100);
    }
}

// A real box stands with the window that raised it: the modal dialog in front, else the active window
// (a tool window beside the main one); the main window only when no window of the program is active.
// The box's parent is what the window manager keeps it over and gives the focus back to.
TEST(MessageService, ARealBoxStandsWithTheWindowThatRaisedIt)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    MessageService::setParentWindow(&main);
    main.show();
    QWidget tool(&main, Qt::Window);
    tool.setWindowTitle(QStringLiteral("tool"));
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));

    // Notes where the next box stands, then closes it.
    const auto boxParent = [](const std::function<void()> &arrange) {
        QWidget *parent = nullptr;
        QWindow *transientParent = nullptr;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            parent = box->parentWidget();
            transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            box->done(QMessageBox::Ok);
        });
        arrange();
        MessageService::notice(QStringLiteral("已完成。"));
        EXPECT_EQ(transientParent, parent ? parent->windowHandle() : nullptr);
        return parent;
    };

    tool.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&tool] { return QApplication::activeWindow() == &tool; }));
    EXPECT_EQ(boxParent([] {}), &tool);

    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }));
    EXPECT_EQ(boxParent([] {}), &main);

    // A modal dialog of the tool window: its own box comes over it.
    QDialog dialog(&tool);
    QWidget *fromDialog = nullptr;
    QTimer::singleShot(0, [&] {
        fromDialog = boxParent([] {});
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(fromDialog, &dialog);

    // Nothing of the program is active (the operator works in another program).
    tool.hide();
    main.hide();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    main.show();
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(boxParent([] {}), &main);
    MessageService::setParentWindow(nullptr);
}

} // namespace
