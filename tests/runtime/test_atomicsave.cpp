#include "runtime/atomicsave.h"
#include "support/testsupport.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    QString error;
    ASSERT_TRUE(writeFileAtomically(path(), QByteArray("a longer first content"), &error))
        << error.toStdString();
    EXPECT_EQ(readAll(path()), QByteArray("a longer first content"));

    ASSERT_TRUE(writeFileAtomically(path(), QByteArray("short"), &error)) << error.toStdString();
    EXPECT_EQ(readAll(path()), QByteArray("short"));

    const bool streamed = writeFileAtomically(path(), [](QIODevice &out, QString *) {
        return out.write("part one, ") == 10 && out.write("part two") == 8;
    });
    ASSERT_TRUE(streamed);
    EXPECT_EQ(readAll(path()), QByteArray("part one, part two"));
    EXPECT_EQ(folderEntries(), QStringList {QStringLiteral("target.txt")});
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
    };
    const Case cases[] = {
        {"writer gives a reason", path(),
         [](QIODevice &out, QString *why) {
             out.write("new cont");
             *why = QStringLiteral("source went away");
             return false;
         },
         QStringLiteral("source went away")},
        {"writer gives none", path(), [](QIODevice &out, QString *) { return out.write("new") < 0; }, {}},
        {"target is a folder",
         path(QStringLiteral("folder")),
         [](QIODevice &, QString *) { return true; },
         {}},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(writeFileAtomically(c.target, c.writer, &error)) << c.name;
        if (c.expectedError.isEmpty())
            EXPECT_FALSE(error.isEmpty()) << c.name;
        else
            EXPECT_EQ(error, c.expectedError) << c.name;
        EXPECT_EQ(readAll(path()), QByteArray("old content")) << c.name;
        EXPECT_EQ(folderEntries(), (QStringList {QStringLiteral("folder"), QStringLiteral("target.txt")}))
            << c.name;
    }
}

TEST_F(AtomicSaveTest, AMissingFolderIsReportedAndNothingIsCreated)
{
    QString error;
    EXPECT_FALSE(writeFileAtomically(path(QStringLiteral("missing/target.txt")), QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

} // namespace
