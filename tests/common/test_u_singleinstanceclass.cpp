#include "common/u_singleinstanceclass.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using orv::ProcessInfo;
using orv::u_singleinstanceclass;

namespace {

constexpr qint64 kOwnPid = 4242;

struct CountCase
{
    const char *name;
    QList<ProcessInfo> processes;
    int count;
    bool single;
};

class InstanceCount : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(InstanceCount, CountsProcessesOfTheSameProgramFileName)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(u_singleinstanceclass::hadrunning(c.processes, kOwnPid), c.count);
    EXPECT_EQ(orv::gf_single(c.processes, kOwnPid), c.single);
}

const QString kMain = QStringLiteral("/opt/orvanta/bin/orvanta");

INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceCount,
    ::testing::Values(
        CountCase {"alone", {{1, "/sbin/init"}, {kOwnPid, kMain}}, 1, true},
        // The own entry lies behind the other one; names are compared once the whole list is read.
        CountCase {"startedTwice", {{77, kMain}, {1, "/sbin/init"}, {kOwnPid, kMain}}, 2, false},
        CountCase {"sameNameOtherFolder", {{kOwnPid, kMain}, {78, "/home/u/copy/orvanta"}}, 2, false},
        CountCase {"updaterDoesNotCount", {{kOwnPid, kMain}, {79, "/opt/orvanta/bin/qvupdater"}}, 1, true},
        CountCase {"letterCaseDiffers", {{kOwnPid, kMain}, {80, "/opt/orvanta/bin/Orvanta"}}, 1, true},
        // The program file was replaced by an update while that instance kept running.
        CountCase {
            "replacedProgramFile", {{kOwnPid, kMain}, {81, "/opt/orvanta/bin/orvanta (deleted)"}}, 2, false},
        CountCase {"ownProcessMissing", {{77, kMain}, {78, kMain}}, 0, true},
        // Another user's instance is theirs: it neither stops this user's start nor counts.
        CountCase {
            "otherUsersInstance", {{kOwnPid, kMain, 1000}, {82, kMain, 1001}, {83, kMain, 0}}, 1, true},
        CountCase {"sameUserBesideOthers",
                   {{84, kMain, 1001}, {kOwnPid, kMain, 1001}, {85, kMain, 1000}, {86, kMain, 1001}},
                   3,
                   false},
        CountCase {"emptyList", {}, 0, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SingleInstance, ListThatCannotBeReadCountsAsTheOnlyInstance)
{
    EXPECT_EQ(u_singleinstanceclass::hadrunning(std::nullopt, kOwnPid), -1);
    EXPECT_TRUE(orv::gf_single(std::nullopt, kOwnPid));
    EXPECT_EQ(u_singleinstanceclass::get_exename(std::nullopt, kOwnPid), QString());
    EXPECT_EQ(u_singleinstanceclass::hadrunning(QList<ProcessInfo> {{kOwnPid, kMain}}, 0), -1);
}

TEST(SingleInstance, CountsEveryProcessOfALongList)
{
    QList<ProcessInfo> many;
    for (qint64 pid = 1; pid <= 400; ++pid)
        many.append({pid, pid % 2 ? kMain : QStringLiteral("/usr/bin/other")});
    EXPECT_EQ(u_singleinstanceclass::hadrunning(many, 399), 200);
}

TEST(SingleInstance, ReadsTheRunningProcessList)
{
    u_singleinstanceclass counter;
    EXPECT_EQ(counter.getclassname(), QStringLiteral("NonVisualBaseClass"));
    EXPECT_FALSE(counter.canwork());
    EXPECT_EQ(counter.get_exename(), QFileInfo(orv::ProcessList::currentExecutable()).fileName());
    // Other copies of this suite may run at the same time, so only a lower bound is certain.
    EXPECT_GE(counter.hadrunning(), 1);
}

} // namespace
