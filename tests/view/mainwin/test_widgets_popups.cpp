/*
 * Checks the life of the wait and progress pop-ups around a piece of work. A caller opens one with
 * its close already posted, works on, and the pop-up and the busy pointer go when the post queue
 * is drained. Templates run the same checks on both types, which differ in whether they stay
 * visible behind a message box. The progress bar's position is checked separately, including steps
 * that overshoot its range.
 */
#include "app/orvanta.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/mainwin/w_message.h"
#include "view/mainwin/w_msgpro.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <climits>

using namespace orv;

namespace {

class Popups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        globals().gl_color = QColor(247, 245, 230);
    }
    void TearDown() override
    {
        if (w_message::instance())
            w_message::instance()->wf_close();
        if (w_msgpro::instance())
            w_msgpro::instance()->wf_close();
        PostQueue::drain();
        resetGlobals();
    }
};

// A caller as the program writes one: pop-up first, its close posted, then work that may stop early.
template<typename Popup> void longOperation(const QString &text, bool stopEarly, bool *sawPopup)
{
    // openForWork() shows the pop-up and posts its close, so the close waits for the next drain
    // whichever way this function returns.
    Popup::openForWork(text);
    *sawPopup = Popup::instance() && Popup::instance()->isVisible();
    if (stopEarly)
        return;
    // Only the progress pop-up is advanced. The branch is dropped at compile time for w_message,
    // which therefore needs no advance(). The steps add up to 100.
    if constexpr (std::is_same_v<Popup, w_msgpro>) {
        for (int step : {10, 40, 10, 20, 20})
            Popup::instance()->advance(step);
    }
}

template<typename Popup> void expectClosesOnceTheCallerHasFinished()
{
    for (const bool stopEarly : {false, true}) {
        bool ranEarlier = false;
        // Queued ahead of the pop-up's close. If showing the pop-up ran posted calls, this flag
        // would already be set before the drain.
        PostQueue::post(nullptr, [&] { ranEarlier = true; });
        bool sawPopup = false;
        longOperation<Popup>(QStringLiteral("正在打开文件，请稍候……"), stopEarly, &sawPopup);

        EXPECT_TRUE(sawPopup);
        EXPECT_FALSE(ranEarlier) << "putting the pop-up on screen runs no posted call";
        ASSERT_NE(Popup::instance(), nullptr);
        EXPECT_EQ(Popup::instance()->st_1()->text(), QStringLiteral("正在打开文件，请稍候……"));
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);

        PostQueue::drain();
        EXPECT_TRUE(ranEarlier);
        EXPECT_EQ(Popup::instance(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer ends with the work";
    }
}

TEST_F(Popups, WaitPopupClosesOnceTheCallerHasFinished)
{
    expectClosesOnceTheCallerHasFinished<w_message>();
}

TEST_F(Popups, ProgressPopupClosesOnceTheCallerHasFinished)
{
    expectClosesOnceTheCallerHasFinished<w_msgpro>();
}

// A box during the work: the export's progress pop-up, whose close waits behind the box, is out of
// sight while it shows (and closed afterwards); the please-wait pop-up of opening a file stays in sight
// behind a question such as the one on a newer data version.
template<typename Popup> void expectVisibleDuringABox(bool expected)
{
    MessageRecorder recorder;
    // Starts as the opposite of what is expected, so the test also fails if the box callback does
    // not run.
    bool popupVisibleDuringBox = !expected;
    recorder.setDuringBox([&](const MessageRequest &) {
        popupVisibleDuringBox = Popup::instance() && Popup::instance()->isVisible();
    });
    Popup::openForWork(QStringLiteral("请稍候……"));
    ASSERT_TRUE(Popup::instance() && Popup::instance()->isVisible());
    MessageService::error(QStringLiteral("打开文件出错！"));
    EXPECT_EQ(popupVisibleDuringBox, expected);
    PostQueue::drain();
    EXPECT_EQ(Popup::instance(), nullptr);
}

TEST_F(Popups, WaitPopupStaysInSightDuringABox)
{
    expectVisibleDuringABox<w_message>(true);
}

TEST_F(Popups, ProgressPopupIsOutOfSightDuringABox)
{
    expectVisibleDuringABox<w_msgpro>(false);
}

template<typename Popup> void expectOpenEventLook()
{
    Popup *popup = Popup::open(QString());
    EXPECT_TRUE(popup->st_1()->text().isEmpty()) << "the design text never shows";
    EXPECT_EQ(popup->palette().color(QPalette::Window), QColor(247, 245, 230));
    EXPECT_EQ(popup->st_1()->palette().color(QPalette::Window), QColor(247, 245, 230));
    EXPECT_EQ(popup->st_1()->alignment(), Qt::AlignCenter);

    // One pop-up at a time: opening again gives the open one its new text.
    EXPECT_EQ(Popup::open(QStringLiteral("正在引用文件，请稍候……")), popup);
    EXPECT_EQ(popup->st_1()->text(), QStringLiteral("正在引用文件，请稍候……"));
    Popup::postClose();
    PostQueue::drain();
    EXPECT_EQ(Popup::instance(), nullptr);
}

TEST_F(Popups, OpenEventSetsTextAndColours)
{
    expectOpenEventLook<w_message>();
    expectOpenEventLook<w_msgpro>();
}

TEST_F(Popups, ProgressShowsWithinTheBarsRange)
{
    struct Case
    {
        int start;
        int set;
        int advance;
        int shown;
    };
    // Each row gives start, set, advance and the expected position. With {90, 90, 20, 100} the sum
    // of 110 is held at 100, and {5, 5, -10, 0} stops at 0 instead of -5. The sum 50 + INT_MAX
    // does not fit in an int, yet its row expects 100, so advance() has to allow for overflow.
    const Case cases[] = {
        {0, 55, 0, 55}, {0, 100, 0, 100},       {0, 101, 0, 100},     {0, 32767, 0, 100},
        {0, -10, 0, 0}, {0, INT_MAX, 0, 100},   {90, 90, 20, 100},    {100, 100, 10, 100},
        {5, 5, -10, 0}, {50, 50, INT_MAX, 100}, {50, 50, INT_MIN, 0},
    };
    w_msgpro *popup = w_msgpro::open(QStringLiteral("正在导出，可能需要几分钟时间，请稍候……"));
    EXPECT_EQ(popup->position(), 0) << "the bar opens empty";
    for (const Case &c : cases) {
        popup->setPosition(c.start);
        popup->setPosition(c.set);
        popup->advance(c.advance);
        EXPECT_EQ(popup->position(), c.shown) << c.set << " + " << c.advance;
        EXPECT_EQ(popup->hpb_1()->value(), c.shown);
    }

    // The next opening starts again from an empty bar.
    popup->setPosition(70);
    // Closed and drained first, because open() hands back a pop-up that is still open, and this
    // check needs a new one.
    popup->wf_close();
    PostQueue::drain();
    EXPECT_EQ(w_msgpro::open(QStringLiteral("正在发布，可能需要几分钟时间，请稍候……"))->position(), 0);
}

} // namespace
