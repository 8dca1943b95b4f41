/*
 * Registers tips for plain widgets and reads them back by id, by control and position, and through
 * Qt's own tooltip. A registration stores the text and the control's area at that moment, so a
 * test has to size a control before it registers it. Looking up by id reaches older entries too,
 * whereas looking up by control gives the latest one.
 */
#include "view/widgets/uo_tooltip.h"

#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using orv::uo_tooltip;

namespace {

class Tooltip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These sizes become the tip areas: picture is registered as 40 x 34 unless a test resizes
        // it.
        picture.resize(40, 34);
        other.resize(20, 20);
    }

    QWidget picture;
    QWidget other;
    uo_tooltip tips;
};

TEST_F(Tooltip, IdsCountFromOneAndRefusalsUseThemUp)
{
    EXPECT_EQ(tips.controlregister(&picture, QStringLiteral("打开"), 0), 1);
    EXPECT_EQ(tips.controlregister(&other, QStringLiteral("保存"), 0), 2);
    EXPECT_EQ(tips.controlregister(nullptr, QStringLiteral("无"), 0), -1);
    EXPECT_EQ(tips.controlregister(&picture, QStringLiteral("   "), 0), -1);
    EXPECT_EQ(tips.controlregister(&picture, QString(), 0), -1);
    // The three refusals above returned -1 but used up ids 3, 4 and 5, so the next one is 6.
    EXPECT_EQ(tips.controlregister(&other, QStringLiteral("关闭"), 0), 6);

    EXPECT_EQ(tips.tipText(1), QStringLiteral("打开"));
    EXPECT_EQ(tips.tipText(2), QStringLiteral("保存"));
    EXPECT_TRUE(tips.tipText(3).isNull());
    EXPECT_TRUE(tips.tipText(4).isNull());
    EXPECT_EQ(tips.tipText(6), QStringLiteral("关闭"));
    EXPECT_TRUE(tips.tipText(7).isNull());

    // Each instance counts on its own.
    uo_tooltip second;
    // tips has already reached 6 here, yet the new instance starts at 1.
    EXPECT_EQ(second.controlregister(&picture, QStringLiteral("打开"), 0), 1);
}

TEST_F(Tooltip, LongTipsAreCutTo79Characters)
{
    // The limit counts characters, not bytes: 79 of them pass whole, and the 81 of the longer text
    // lose their last two.
    const QString exact(79, QChar(0x5B57));
    const QString longer = QString(79, QChar(0x5B57)) + QStringLiteral("尾巴");
    const QString tagged = QStringLiteral(" 前后有空格 ");
    EXPECT_EQ(tips.tipText(tips.controlregister(&picture, exact, 0)), exact);
    EXPECT_EQ(tips.tipText(tips.controlregister(&picture, longer, 0)), exact);
    // Only the blank test trims; the tip keeps its blanks.
    EXPECT_EQ(tips.tipText(tips.controlregister(&picture, tagged, 0)), tagged);
}

TEST_F(Tooltip, AreaIsMeasuredAtRegistration)
{
    const int id = tips.controlregister(&picture, QStringLiteral("打开"), 0);
    EXPECT_EQ(tips.tipRect(id), QRect(0, 0, 40, 34));
    picture.resize(80, 34);
    EXPECT_EQ(tips.tipAt(&picture, QPoint(39, 10)), QStringLiteral("打开"));
    // x = 60 is inside the widened control but outside the 40 pixels measured at registration.
    EXPECT_TRUE(tips.tipAt(&picture, QPoint(60, 10)).isNull());

    // Registering again, even with the same text, measures the control anew at 80 x 34, so x = 60
    // now has a tip.
    tips.controlregister(&picture, QStringLiteral("打开"), 0);
    EXPECT_EQ(tips.tipAt(&picture, QPoint(60, 10)), QStringLiteral("打开"));
}

TEST_F(Tooltip, LatestRegistrationOfAControlIsShown)
{
    EXPECT_EQ(tips.controlregister(&picture, QStringLiteral("旧"), 0), 1);
    // A repeated text is not merged with the earlier entry; it gets an id of its own.
    EXPECT_EQ(tips.controlregister(&picture, QStringLiteral("旧"), 0), 2);
    EXPECT_EQ(tips.controlregister(&picture, QStringLiteral("新"), 0), 3);
    EXPECT_EQ(tips.tipText(1), QStringLiteral("旧"));
    EXPECT_EQ(tips.tipText(2), QStringLiteral("旧"));
    EXPECT_EQ(tips.tipAt(&picture, QPoint(5, 5)), QStringLiteral("新"));
    EXPECT_TRUE(tips.tipAt(&other, QPoint(5, 5)).isNull());
}

TEST_F(Tooltip, ShowtipShowsTheRegisteredTip)
{
    picture.show();
    other.show();
    tips.controlregister(&picture, QStringLiteral("打开文件"), 0);

    // The control without a tip goes first, because QToolTip is shared by the whole process and a
    // tip already up would spoil the check.
    tips.showtip(&other, QPoint(5, 5));
    EXPECT_FALSE(QToolTip::isVisible());

    tips.showtip(&picture, QPoint(5, 5));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("打开文件"));
}

TEST_F(Tooltip, DestroyedControlShowsNothing)
{
    auto button = std::make_unique<QWidget>();
    button->resize(30, 30);
    QWidget *gone = button.get();
    tips.controlregister(gone, QStringLiteral("打开"), 0);
    button.reset();
    // The new widget may be given the address of the destroyed one; the old registration must not
    // answer for it even then.
    auto replacement = std::make_unique<QWidget>();
    replacement->resize(30, 30);
    EXPECT_TRUE(tips.tipAt(replacement.get(), QPoint(5, 5)).isNull());
}

} // namespace
