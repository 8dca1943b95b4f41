#include "runtime/opener.h"

#include "runtime/messageservice.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
        const OpenResult result = Opener::openFile(file, c.allowed);
        EXPECT_EQ(bool(result), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(recorder.urls(), QList<QUrl> {QUrl::fromLocalFile(file)}) << c.name;
            EXPECT_TRUE(result.errorString.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(recorder.urls().isEmpty()) << c.name;
            EXPECT_EQ(result.failure, OpenResult::Refused) << c.name;
            EXPECT_FALSE(result.errorString.isEmpty()) << c.name;
            EXPECT_TRUE(result.message.isEmpty()) << c.name;
        }
    }
}

TEST_F(OpenerFiles, ReportsWhenNoApplicationOpensTheFile)
{
    OpenerRecorder recorder;
    recorder.setOpened(false);
    const OpenResult result = Opener::openFile(path("plan.pdf"), kDocumentKinds);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, OpenResult::NotOpened);
    EXPECT_EQ(recorder.urls().size(), 1);
    EXPECT_FALSE(result.errorString.isEmpty());
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path("plan.pdf"))));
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
        const OpenResult result = Opener::openWebAddress(c.address);
        const bool opened = bool(result);
        EXPECT_EQ(opened, !c.opened.isEmpty()) << c.address.toStdString();
        if (opened) {
            EXPECT_EQ(recorder.urls(), QList<QUrl> {QUrl(c.opened)}) << c.address.toStdString();
        } else {
            EXPECT_TRUE(recorder.urls().isEmpty()) << c.address.toStdString();
            EXPECT_EQ(result.failure, OpenResult::Refused) << c.address.toStdString();
            EXPECT_FALSE(result.errorString.isEmpty()) << c.address.toStdString();
        }
    }
}

TEST(Opener, ReportsWhenNoApplicationOpensTheAddress)
{
    OpenerRecorder recorder;
    recorder.setOpened(false);
    const OpenResult result = Opener::openWebAddress("https://example.com");
    EXPECT_EQ(result.failure, OpenResult::NotOpened);
    EXPECT_FALSE(result.errorString.isEmpty());
    EXPECT_TRUE(result.message.contains("https://example.com"));
}

TEST(Opener, AMissingDesktopOpenerIsNamedWithItsPackage)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("plan.pdf");
    ASSERT_TRUE(testsupport::writeAll(file, "x"));
    OpenerRecorder recorder;
    recorder.setAnswer(OpenResult::NoOpener);
    const OpenResult results[]
        = {Opener::openFile(file, {"pdf"}), Opener::openWebAddress("https://example.com")};
    for (const OpenResult &result : results) {
        EXPECT_FALSE(result);
        EXPECT_EQ(result.failure, OpenResult::NoOpener);
        EXPECT_TRUE(result.message.contains("xdg-open")) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains("xdg-utils")) << result.message.toStdString();
    }
    EXPECT_TRUE(results[0].message.contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(results[1].message.contains("https://example.com"));
}

TEST(Opener, ReportShowsWhatTheDesktopCouldNotOpenAndOnlyLogsARefusal)
{
    MessageRecorder messages;
    OpenerRecorder recorder;
    Opener::report(Opener::openWebAddress("https://example.com"));
    Opener::report(Opener::openWebAddress("file:///etc/passwd"));
    EXPECT_TRUE(messages.messages().isEmpty());

    for (const OpenResult::Failure answer : {OpenResult::NoOpener, OpenResult::NotOpened}) {
        recorder.setAnswer(answer);
        messages.clear();
        const OpenResult result = Opener::openWebAddress("https://example.com");
        Opener::report(result);
        EXPECT_EQ(messages.texts(), QStringList {result.message});
        EXPECT_EQ(messages.messages().first().title, kTitleError);
    }
}

TEST(Opener, SetupInstallsThePackageOfTheDesktopOpener)
{
    const QString script = QString::fromUtf8(testsupport::readAll(ORVANTA_SOURCE_DIR "/scripts/setup"));
    const qsizetype start = script.indexOf("packages=(");
    ASSERT_GE(start, 0);
    const qsizetype end = script.indexOf(')', start);
    ASSERT_GT(end, start);
    const QStringList packages
        = script.mid(start + 10, end - start - 10).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_TRUE(packages.contains(kDesktopOpenerPackage)) << packages.join(' ').toStdString();
}

// The desktop's own opener, stood in for by a script on the PATH: its exit status decides.
TEST_F(OpenerFiles, TheDesktopOpenersExitStatusDecidesWhetherTheFileWasOpened)
{
    struct Case
    {
        const char *what;
        const char *script; // empty: no xdg-open on the PATH
        OpenResult::Failure expected;
    };
    const Case cases[] = {
        {"opened", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/asked\"\nexit 0\n", OpenResult::None},
        {"no application for the type", "#!/bin/sh\nexit 3\n", OpenResult::NotOpened},
        {"failed", "#!/bin/sh\nexit 4\n", OpenResult::NotOpened},
        {"killed", "#!/bin/sh\nkill -9 $$\n", OpenResult::NotOpened},
    };
    const QByteArray oldPath = qgetenv("PATH");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        const QString opener = QDir(bin.path()).filePath(kDesktopOpener);
        ASSERT_TRUE(testsupport::writeAll(opener, c.script));
        ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Only the stand-in is found: the PATH holds its folder and the shell's.
        qputenv("PATH", (bin.path() + QStringLiteral(":/bin:/usr/bin")).toLocal8Bit());
        const OpenResult result = Opener::openFile(path("plan.pdf"), kDocumentKinds);
        qputenv("PATH", oldPath);
        EXPECT_EQ(result.failure, c.expected);
        if (c.expected == OpenResult::None)
            EXPECT_EQ(testsupport::readAll(QDir(bin.path()).filePath("asked")),
                      path("plan.pdf").toLocal8Bit());
        else
            EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path("plan.pdf"))));
    }
}
