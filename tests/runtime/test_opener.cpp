#include "runtime/opener.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

const QStringList kDocumentKinds = {"docx", "doc", "dot", "dotx", "xls", "xlsx", "chm", "pdf", "html"};

class OpenerFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *name : {"plan.pdf", "Offer.DOCX", "noext", "run.sh", "sheet.xls.sh"})
            ASSERT_TRUE(testsupport::writeAll(path(name), "x"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("folder.pdf"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("real"));
        ASSERT_TRUE(testsupport::writeAll(path("real/inside.pdf"), "x"));
        ASSERT_TRUE(QFile::link(path("plan.pdf"), path("link.pdf")));
        ASSERT_TRUE(QFile::link(path("run.sh"), path("disguised.pdf")));
        ASSERT_TRUE(QFile::link(path("real"), path("linkedfolder")));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OpenerFiles, OpensOnlyRegularFilesOfTheAllowedKinds)
{
    struct Case
    {
        const char *name;
        QStringList allowed;
        bool opens;
    };
    const Case cases[] = {
        {"plan.pdf", kDocumentKinds, true},
        {"Offer.DOCX", kDocumentKinds, true},
        {"plan.pdf", {".PDF"}, true},
        // Only the file itself must not be a link; the folders above it may be.
        {"linkedfolder/inside.pdf", kDocumentKinds, true},
        {"plan.pdf", {}, false},
        {"plan.pdf", {"doc"}, false},
        {"noext", kDocumentKinds, false},
        {"run.sh", kDocumentKinds, false},
        {"sheet.xls.sh", kDocumentKinds, false},
        {"folder.pdf", kDocumentKinds, false},
        {"missing.pdf", kDocumentKinds, false},
        {"link.pdf", kDocumentKinds, false},
        {"disguised.pdf", kDocumentKinds, false},
        {"", kDocumentKinds, false},
    };
    for (const Case &c : cases) {
        OpenerRecorder recorder;
        const QString file = *c.name ? path(c.name) : QString();
        QString error;
        EXPECT_EQ(Opener::openFile(file, c.allowed, &error), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(recorder.urls(), QList<QUrl> {QUrl::fromLocalFile(file)}) << c.name;
            EXPECT_TRUE(error.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(recorder.urls().isEmpty()) << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
        }
    }
}

TEST_F(OpenerFiles, ReportsWhenNoApplicationOpensTheFile)
{
    OpenerRecorder recorder;
    recorder.setOpened(false);
    QString error;
    EXPECT_FALSE(Opener::openFile(path("plan.pdf"), kDocumentKinds, &error));
    EXPECT_EQ(recorder.urls().size(), 1);
    EXPECT_FALSE(error.isEmpty());
}

TEST(Opener, OpensOnlyHttpAndHttpsAddresses)
{
    struct Case
    {
        QString address;
        QString opened; // empty: refused
    };
    const Case cases[] = {
        {"http://www.example.com", "http://www.example.com"},
        {"https://www.example.com/download?v=2020.02", "https://www.example.com/download?v=2020.02"},
        {"  https://example.com/  ", "https://example.com/"},
        {"HTTPS://Example.com/x", "https://example.com/x"},
        {"file:///etc/passwd", {}},
        {"javascript:alert(1)", {}},
        {"ftp://example.com/f", {}},
        {"mailto:someone@example.com", {}},
        {"www.example.com", {}},
        {"http:///nohost", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        OpenerRecorder recorder;
        QString error;
        const bool opened = Opener::openWebAddress(c.address, &error);
        EXPECT_EQ(opened, !c.opened.isEmpty()) << c.address.toStdString();
        if (opened) {
            EXPECT_EQ(recorder.urls(), QList<QUrl> {QUrl(c.opened)}) << c.address.toStdString();
        } else {
            EXPECT_TRUE(recorder.urls().isEmpty()) << c.address.toStdString();
            EXPECT_FALSE(error.isEmpty()) << c.address.toStdString();
        }
    }
}

TEST(Opener, ReportsWhenNoApplicationOpensTheAddress)
{
    OpenerRecorder recorder;
    recorder.setOpened(false);
    QString error;
    EXPECT_FALSE(Opener::openWebAddress("https://example.com", &error));
    EXPECT_FALSE(error.isEmpty());
}
