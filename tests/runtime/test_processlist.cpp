/*
 * The tests take a snapshot of the running processes and look up a known pid in it, first this
 * process and then a child started for the purpose. The paths are compared in canonical form, so a
 * program reached through a symbolic link still matches.
 */
#include "runtime/processlist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <QStandardPaths>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Gives the first entry with the pid, or nullopt, so that a missing process fails an assertion of
// its own.
std::optional<ProcessInfo> entryOf(const QList<ProcessInfo> &list, qint64 pid)
{
    for (const ProcessInfo &info : list) {
        if (info.pid == pid)
            return info;
    }
    return std::nullopt;
}

} // namespace

TEST(ProcessList, NamesThisProcessAndItsProgramFile)
{
    EXPECT_EQ(ProcessList::currentPid(), QCoreApplication::applicationPid());
    EXPECT_EQ(ProcessList::currentExecutable(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());

    const std::optional<QList<ProcessInfo>> snapshot = ProcessList::snapshot();
    ASSERT_TRUE(snapshot.has_value());
    const std::optional<ProcessInfo> self = entryOf(*snapshot, ProcessList::currentPid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->executable, ProcessList::currentExecutable());
    EXPECT_EQ(self->owner, ::getuid());
}

TEST(ProcessList, SeesOtherRunningProgramsWithTheirFullPath)
{
    const QString sleepProgram = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleepProgram.isEmpty());
    QProcess child;
    child.start(sleepProgram, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));

    const qint64 pid = child.processId();
    const std::optional<QList<ProcessInfo>> snapshot = ProcessList::snapshot();
    // The child has to live until the snapshot is taken. It is stopped before the assertions,
    // since a failing one leaves the test at once.
    child.kill();
    child.waitForFinished(5000);
    ASSERT_TRUE(snapshot.has_value());
    const std::optional<ProcessInfo> entry = entryOf(*snapshot, pid);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->executable, QFileInfo(sleepProgram).canonicalFilePath());
}
