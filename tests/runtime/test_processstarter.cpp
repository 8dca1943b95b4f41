/*
 * The first tests start real programs in a temporary folder and judge the start by the files that
 * appear there, or by the error that comes back. The recorder tests put a ProcessStarterRecorder
 * in place, which takes the requests without running anything and answers as it was told. A
 * recorder works for as long as it lives, so its scope decides which starts it sees.
 */
#include "runtime/processstarter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Waits, within a bound, for a file that a detached program is expected to create.
bool waitForFile(const QString &path)
{
    // Nothing signals that the detached program is done, so the folder is polled every 20 ms for
    // up to ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(ProcessStarter, PassesEachArgumentVerbatimWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Were these read by a shell, "evil" would be created and the names split at the blanks.
    const QStringList names = {QStringLiteral("a b; touch evil"), QStringLiteral("$(touch evil2)"),
                               QStringLiteral("\"quoted\" 'x' `touch evil3`")};
    // The names are relative, so touch creates them in the working directory given here; finding
    // them there also shows that the directory was applied.
    const ProcessStartResult result = ProcessStarter::start(QStringLiteral("touch"), names, dir.path());
    ASSERT_TRUE(result.started) << result.errorString.toStdString();
    EXPECT_GT(result.pid, 0);
    for (const QString &name : names)
        EXPECT_TRUE(waitForFile(QDir(dir.path()).filePath(name))) << name.toStdString();
    // The count catches files beyond the three names, such as pieces of a name split at its
    // blanks.
    const QStringList created = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(created.size(), names.size()) << created.join(u'|').toStdString();
}

TEST(ProcessStarter, ReportsWhatCannotBeStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *what;
        QString program;
        QString workingDirectory;
    };
    // Each case has one cause of failure: "true" is an ordinary program, so only its missing
    // folder can stop it.
    const Case cases[] = {
        {"missing program", QDir(dir.path()).filePath(QStringLiteral("no-such-program")), {}},
        {"missing working folder", QStringLiteral("true"), QDir(dir.path()).filePath(QStringLiteral("gone"))},
        {"no program at all", {}, {}},
    };
    for (const Case &c : cases) {
        const ProcessStartResult result = ProcessStarter::start(c.program, {}, c.workingDirectory);
        EXPECT_FALSE(result.started) << c.what;
        EXPECT_EQ(result.pid, 0) << c.what;
        EXPECT_FALSE(result.errorString.isEmpty()) << c.what;
    }
}

TEST(ProcessStarterRecorder, RecordsRequestsAndAnswersAsTold)
{
    ProcessStarterRecorder recorder;
    const QStringList args = {QStringLiteral("C:\\trips\\Beijing.orv"), QStringLiteral("two words")};
    EXPECT_TRUE(ProcessStarter::start(QStringLiteral("/opt/orvanta/orvanta"), args, QStringLiteral("/tmp")));
    recorder.setStarted(false);
    const ProcessStartResult refused = ProcessStarter::start(QStringLiteral("calc"));
    EXPECT_FALSE(refused.started);
    EXPECT_FALSE(refused.errorString.isEmpty());
    // An empty program never reaches the backend.
    EXPECT_FALSE(ProcessStarter::start(QString()));

    // Two of the three starts are recorded: the refused "calc" counts, the empty program does not.
    ASSERT_EQ(recorder.requests().size(), 2);
    EXPECT_EQ(recorder.requests()[0].program, QStringLiteral("/opt/orvanta/orvanta"));
    EXPECT_EQ(recorder.requests()[0].arguments, args);
    EXPECT_EQ(recorder.requests()[0].workingDirectory, QStringLiteral("/tmp"));
    EXPECT_EQ(recorder.requests()[1].program, QStringLiteral("calc"));
    EXPECT_TRUE(recorder.requests()[1].arguments.isEmpty());
}

TEST(ProcessStarterRecorder, RestoresTheEarlierBackendWhenItEnds)
{
    ProcessStarterRecorder outer;
    {
        ProcessStarterRecorder inner;
        EXPECT_TRUE(ProcessStarter::start(QStringLiteral("first")));
        EXPECT_EQ(inner.requests().size(), 1);
    }
    // With the inner recorder gone the outer one is in force again; it holds "second" alone, as
    // "first" went to the inner one.
    EXPECT_TRUE(ProcessStarter::start(QStringLiteral("second")));
    ASSERT_EQ(outer.requests().size(), 1);
    EXPECT_EQ(outer.requests()[0].program, QStringLiteral("second"));
}
