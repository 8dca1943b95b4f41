// The one window that writes a document file: claims of document files among the windows of every
// instance.

#include "logic/document/documentclaim.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

class StoreDocumentClaimTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(docs.isValid() && runtimeDir.isValid()); }

    QString docPath(const QString &name) const { return QDir(docs.path()).filePath(name); }

    QTemporaryDir docs;
    testsupport::ScratchRuntimeDir runtimeDir;
};

TEST_F(StoreDocumentClaimTest, AFileHasOneWindowThatWritesIt)
{
    const QString guilin = docPath("Guilin.orv");
    const QString xian = docPath("Xian.orv");
    ASSERT_TRUE(testsupport::writeAll(guilin, "zip"));
    // The same file under another name is the same file.
    const QString link = docPath("link.orv");
    ASSERT_TRUE(QFile::link(guilin, link));
    EXPECT_EQ(DocumentClaim::key(link), DocumentClaim::key(guilin));

    auto first = std::make_unique<DocumentClaim>();
    DocumentClaim second;
    ASSERT_TRUE(first->claim(guilin));
    EXPECT_TRUE(first->claim(guilin));
    EXPECT_FALSE(second.claim(guilin));
    EXPECT_FALSE(second.claim(link));
    EXPECT_TRUE(second.path().isEmpty());

    // A file not yet written is claimed by its path; a refused claim keeps the one held before.
    ASSERT_TRUE(second.claim(xian));
    EXPECT_FALSE(first->claim(xian));
    EXPECT_EQ(first->path(), guilin);
    EXPECT_FALSE(second.claim(guilin));

    // Let go, or gone with its window, the file is free for another.
    first->release();
    EXPECT_TRUE(second.claim(guilin));
    EXPECT_FALSE(first->claim(guilin));
    first.reset();
    DocumentClaim third;
    EXPECT_FALSE(third.claim(guilin));
    second.release();
    EXPECT_TRUE(third.claim(link));
}

} // namespace
