#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using orv::MessageRecorder;
using orv::MessageService;
using orv::PostQueue;

namespace {

class PostQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(PostQueue::drain()); }
    void TearDown() override { EXPECT_TRUE(PostQueue::drain()); }

    std::function<void()> record(const QString &what)
    {
        return [this, what] { log.append(what); };
    }

    // Runs a nested event loop the way a modal box does, and closes it once every call that is free
    // to run inside it has run.
    static void spinNestedLoop(const std::function<void()> &inside = {})
    {
        QEventLoop loop;
        if (inside)
            inside();
        PostQueue::post(&loop, [&loop] {
            PostQueue::drain();
            loop.quit();
        });
        loop.exec();
    }

    QObject context;
    QStringList log;
};

TEST_F(PostQueueTest, RunsAfterTheCurrentHandlerInPostingOrder)
{
    PostQueue::post(&context, record("a"));
    PostQueue::post(&context, [this] {
        log.append("b");
        PostQueue::post(&context, record("d")); // queued behind everything posted so far
    });
    PostQueue::post(nullptr, record("c"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(PostQueue::pendingCount(), 3);

    ASSERT_TRUE(PostQueue::drain());
    EXPECT_EQ(log, QStringList({"a", "b", "c", "d"}));
}

TEST_F(PostQueueTest, CallsPostedBeforeABoxWaitUntilItCloses)
{
    MessageRecorder recorder;
    QStringList seenInBox;
    recorder.setDuringBox([&](const orv::MessageRequest &) {
        spinNestedLoop([&] { PostQueue::post(&context, record("posted in box")); });
        seenInBox = log;
    });

    PostQueue::post(&context, record("first"));
    PostQueue::post(&context, record("second"));
    MessageService::error("打开文件出错！");
    EXPECT_EQ(seenInBox, QStringList {"posted in box"});
    EXPECT_EQ(log, QStringList {"posted in box"}); // still inside the handler that showed the box

    ASSERT_TRUE(PostQueue::drain());
    EXPECT_EQ(log, QStringList({"posted in box", "first", "second"}));
}

TEST_F(PostQueueTest, NestedBoxesHoldUntilTheirOwnEnd)
{
    MessageRecorder recorder;
    int depth = 0;
    recorder.setDuringBox([&](const orv::MessageRequest &) {
        ++depth;
        if (depth == 1) {
            spinNestedLoop([&] {
                PostQueue::post(&context, [&] {
                    log.append("in outer box");
                    PostQueue::post(&context, record("before inner box"));
                    MessageService::notice("inner");
                    log.append("inner box closed");
                });
            });
        } else {
            spinNestedLoop();
            log.append("inner box ends");
        }
    });

    PostQueue::post(&context, record("outside"));
    MessageService::question("outer");
    // The call posted inside the outer box waits for the inner box only.
    EXPECT_EQ(log, QStringList({"in outer box", "inner box ends", "inner box closed", "before inner box"}));
    ASSERT_TRUE(PostQueue::drain());
    EXPECT_EQ(log.last(), "outside");
}

TEST_F(PostQueueTest, CallOfADestroyedContextIsDropped)
{
    auto doomed = std::make_unique<QObject>();
    PostQueue::post(doomed.get(), record("doomed"));
    PostQueue::post(&context, record("kept"));
    doomed.reset();
    ASSERT_TRUE(PostQueue::drain());
    EXPECT_EQ(log, QStringList {"kept"});

    // Also when it is destroyed while held by a box.
    auto heldDoomed = std::make_unique<QObject>();
    PostQueue::post(heldDoomed.get(), record("held doomed"));
    {
        PostQueue::NestedLoopGuard hold;
        heldDoomed.reset();
    }
    ASSERT_TRUE(PostQueue::drain());
    EXPECT_EQ(log, QStringList {"kept"});
}

// Stands for a window: records the paints asked of it.
class PaintedWindow : public QObject
{
public:
    explicit PaintedWindow(QStringList &log) : m_log(log) { }
    // As a widget asks for its paint: at a low priority, once until it is delivered.
    void askPaint()
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            m_log.append("paint");
            return true;
        }
        return QObject::event(event);
    }

private:
    QStringList &m_log;
};

TEST_F(PostQueueTest, PaintsAskedForRunBeforeThePostedCalls)
{
    PaintedWindow window(log);
    // An edit posts its follow-up work and then asks for its paint; the screen shows the change first.
    PostQueue::post(&context, [this, &window] {
        log.append("a");
        // A call that changes the window again is painted before the next call.
        window.askPaint();
    });
    PostQueue::post(&context, record("b"));
    window.askPaint();
    ASSERT_TRUE(PostQueue::drain());
    EXPECT_EQ(log, QStringList({"paint", "a", "paint", "b"}));
}

TEST_F(PostQueueTest, DrainReportsCallsStillHeld)
{
    PostQueue::post(&context, record("held"));
    {
        PostQueue::NestedLoopGuard hold;
        EXPECT_FALSE(PostQueue::drain());
        EXPECT_TRUE(log.isEmpty());
    }
    EXPECT_TRUE(PostQueue::drain());
    EXPECT_EQ(log, QStringList {"held"});
}

} // namespace
