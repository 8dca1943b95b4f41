#include "runtime/atomicsave.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using orv::WriteError;
using orv::writeFileAtomically;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

class AtomicSaveTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("target.txt")) const
    {
        return QDir(dir.path()).filePath(name);
    }
    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
};

TEST_F(AtomicSaveTest, WritesANewFileAndReplacesAnOldOneWhole)
{
    WriteError error;
    ASSERT_TRUE(writeFileAtomically(path(), QByteArray("a longer first content"), &error))
        << error.text.toStdString();
    EXPECT_EQ(readAll(path()), QByteArray("a longer first content"));

    ASSERT_TRUE(writeFileAtomically(path(), QByteArray("short"), &error)) << error.text.toStdString();
    EXPECT_EQ(readAll(path()), QByteArray("short"));

    const bool streamed = writeFileAtomically(path(), [](QIODevice &out, QString *) {
        return out.write("part one, ") == 10 && out.write("part two") == 8;
    });
    ASSERT_TRUE(streamed);
    EXPECT_EQ(readAll(path()), QByteArray("part one, part two"));
    EXPECT_EQ(folderEntries(), QStringList {QStringLiteral("target.txt")});
}

// The writer may go back to fill in what it knows only later (an archive's headers do).
TEST_F(AtomicSaveTest, TheWriterMayGoBackInTheFile)
{
    ASSERT_TRUE(writeFileAtomically(path(), [](QIODevice &out, QString *) {
        return out.write("xxxx, then more") == 15 && out.size() == 15 && out.seek(0) && out.write("head") == 4
            && out.pos() == 4;
    }));
    EXPECT_EQ(readAll(path()), QByteArray("head, then more"));
}

// A file replaced keeps its permissions; a link is followed, so that the file it leads to is replaced
// and the link stays a link.
TEST_F(AtomicSaveTest, AReplacedFileKeepsItsPermissionsAndItsLinks)
{
    ASSERT_TRUE(writeAll(path(), "old"));
    const QFileDevice::Permissions own
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path(), own));
    ASSERT_TRUE(QFile::link(path(), path(QStringLiteral("link.txt"))));

    ASSERT_TRUE(writeFileAtomically(path(QStringLiteral("link.txt")), QByteArray("new")));
    EXPECT_EQ(readAll(path()), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(QFile::permissions(path()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), own);
}

// A writer that gives up half-way, with or without a reason of its own, and a target the system refuses:
// each reports why and leaves the earlier file as it was, with no temporary file beside it.
TEST_F(AtomicSaveTest, FailureKeepsTheOldFileAndSaysWhy)
{
    ASSERT_TRUE(writeAll(path(), "old content"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    struct Case
    {
        const char *name;
        QString target;
        orv::AtomicWriter writer;
        QString expectedError; // empty: any reason
        int expectedCode;
    };
    const Case cases[] = {
        {"writer gives a reason", path(),
         [](QIODevice &out, QString *why) {
             out.write("new cont");
             *why = QStringLiteral("source went away");
             return false;
         },
         QStringLiteral("source went away"), 0},
        {"writer gives none", path(), [](QIODevice &out, QString *) { return out.write("new") < 0; }, {}, 0},
        {"target is a folder",
         path(QStringLiteral("folder")),
         [](QIODevice &, QString *) { return true; },
         {},
         EISDIR},
    };
    for (const Case &c : cases) {
        WriteError error;
        EXPECT_FALSE(writeFileAtomically(c.target, c.writer, &error)) << c.name;
        if (c.expectedError.isEmpty())
            EXPECT_FALSE(error.text.isEmpty()) << c.name;
        else
            EXPECT_EQ(error.text, c.expectedError) << c.name;
        EXPECT_EQ(error.code, c.expectedCode) << c.name;
        EXPECT_EQ(readAll(path()), QByteArray("old content")) << c.name;
        EXPECT_EQ(folderEntries(), (QStringList {QStringLiteral("folder"), QStringLiteral("target.txt")}))
            << c.name;
    }
}

TEST_F(AtomicSaveTest, AMissingFolderIsReportedAndNothingIsCreated)
{
    WriteError error;
    EXPECT_FALSE(writeFileAtomically(path(QStringLiteral("missing/target.txt")), QByteArray("x"), &error));
    EXPECT_FALSE(error.text.isEmpty());
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_TRUE(folderEntries().isEmpty());
}

// The system's error number of the step that failed is kept, whatever the writer makes of the failed
// write: a disk that fills while the file is written, one that is read-only, a folder the user may not
// write. The earlier file stays whole and no temporary file is left.
TEST_F(AtomicSaveTest, TheSystemsCauseIsKeptAndTheOldFileStays)
{
    ASSERT_TRUE(writeAll(path(), "old content"));
    const QByteArray large(256 * 1024, 'x');
    const orv::AtomicWriter careless = [&large](QIODevice &out, QString *) {
        out.write(large);
        return true;
    };
    const orv::AtomicWriter careful = [&large](QIODevice &out, QString *why) {
        if (out.write(large) == large.size())
            return true;
        *why = QStringLiteral("the archive library's own words");
        return false;
    };
    for (const int code : {ENOSPC, EROFS, EACCES}) {
        for (const orv::AtomicWriter &writer : {careless, careful}) {
            SCOPED_TRACE(code);
            const testsupport::SimulatedWriteFailure full(dir.path(), code);
            WriteError error;
            EXPECT_FALSE(writeFileAtomically(path(), writer, &error));
            EXPECT_EQ(error.code, code);
            EXPECT_EQ(readAll(path()), QByteArray("old content"));
            EXPECT_EQ(folderEntries(), QStringList {QStringLiteral("target.txt")});
        }
    }
    // Another folder's saves go on.
    const testsupport::SimulatedWriteFailure elsewhere(path(QStringLiteral("other")), ENOSPC);
    EXPECT_TRUE(writeFileAtomically(path(), QByteArray("new")));
}

// A file larger than the system lets the process write fails with the system's own error number (the
// limit applies to root as well).
TEST_F(AtomicSaveTest, AFileBeyondTheSystemsLimitKeepsItsCause)
{
    ASSERT_TRUE(writeAll(path(), "old content"));
    rlimit before = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    WriteError error;
    const bool written = writeFileAtomically(path(), QByteArray(64 * 1024, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(readAll(path()), QByteArray("old content"));
    EXPECT_EQ(folderEntries(), QStringList {QStringLiteral("target.txt")});
}

// The cause in the operator's words: what happened and what to change, on a line after the message.
TEST(WriteErrorCause, NamesWhatToChange)
{
    struct Case
    {
        int code;
        const char *says;
    };
    const Case cases[] = {
        {ENOSPC, "磁盘空间已满"},        {EDQUOT, "配额已用完"},           {EACCES, "没有在这里写入的权限"},
        {EPERM, "没有在这里写入的权限"}, {EISDIR, "这个名称是一个文件夹"}, {EROFS, "只读文件系统"},
        {ENOENT, "文件夹不存在"},        {EFBIG, "最大文件大小"},          {EIO, "读写磁盘时出错"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString cause = orv::writeErrorCause(c.code);
        EXPECT_TRUE(cause.contains(QString::fromUtf8(c.says))) << cause.toStdString();
        EXPECT_EQ(orv::withWriteCause(QStringLiteral("保存文件出错！"), c.code),
                  QStringLiteral("保存文件出错！\n") + cause);
    }
    // Any other error is named by the system's description and number; none leaves the message alone.
    const QString other = orv::writeErrorCause(EXDEV);
    EXPECT_TRUE(other.contains(QString::fromLocal8Bit(std::strerror(EXDEV)))) << other.toStdString();
    EXPECT_TRUE(other.contains(QString::number(EXDEV))) << other.toStdString();
    EXPECT_TRUE(orv::writeErrorCause(0).isEmpty());
    EXPECT_EQ(orv::withWriteCause(QStringLiteral("保存文件出错！"), 0), QStringLiteral("保存文件出错！"));
}

} // namespace
