#include "runtime/messageservice.h"

#include <gtest/gtest.h>

#include <functional>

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

} // namespace
