#include "runtime/officeconverter.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// A stand-in for LibreOffice: a script that records its arguments, one a line, and answers as told.
class OfficeConverterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { OfficeConverter::setProgram({}); }

    void fakeOffice(const QByteArray &behaviour)
    {
        const QString script = dir.filePath(QStringLiteral("soffice"));
        ASSERT_TRUE(testsupport::writeAll(script,
                                          "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \""
                                              + QFile::encodeName(dir.filePath("args")) + "\"\n"
                                              + behaviour));
        ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        OfficeConverter::setProgram(script);
    }

    QTemporaryDir dir;
};

TEST_F(OfficeConverterTest, RunsLibreOfficeWithAnArgumentListAndFindsItsOutput)
{
    // Writes what LibreOffice would: the input's base name with the new extension in the out folder.
    fakeOffice("eval out=\\${$(($#-1))}\necho converted > \"$out/-x; rm -rf y.doc\"\n");
    const QString input = dir.filePath(QStringLiteral("-x; rm -rf y.docx"));
    ASSERT_TRUE(testsupport::writeAll(input, "x"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    QString error;
    const QString output
        = OfficeConverter::convert(input, QStringLiteral("doc"), dir.filePath(QStringLiteral("out")), &error);
    EXPECT_EQ(output, dir.filePath(QStringLiteral("out/-x; rm -rf y.doc"))) << error.toStdString();
    const QStringList args = QString::fromUtf8(testsupport::readAll(dir.filePath(QStringLiteral("args"))))
                                 .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 8);
    EXPECT_TRUE(args.at(0).startsWith(QStringLiteral("-env:UserInstallation=file://")));
    EXPECT_EQ(args.mid(1, 6),
              (QStringList {"--headless", "--norestore", "--convert-to", "doc:MS Word 97", "--outdir",
                            dir.filePath("out")}));
    // The input goes as one absolute path: a name from a document never reads as an option.
    EXPECT_EQ(args.at(7), input);
}

TEST_F(OfficeConverterTest, MissingSlowOrFailingLibreOfficeGivesNoFile)
{
    OfficeConverter::setProgram(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(OfficeConverter::program().isEmpty());
    QString error;
    EXPECT_TRUE(OfficeConverter::convert(dir.filePath("a.doc"), QStringLiteral("docx"), dir.path(), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // A program that hangs, with a process of its own (as LibreOffice's launcher starts the office):
    // after the time-out neither is left running.
    fakeOffice("sleep 30 &\necho $! > \"" + QFile::encodeName(dir.filePath("child")) + "\"\nwait\n");
    error.clear();
    EXPECT_TRUE(
        OfficeConverter::convert(dir.filePath("a.doc"), QStringLiteral("docx"), dir.path(), &error, 500)
            .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    const pid_t child = pid_t(testsupport::readAll(dir.filePath("child")).trimmed().toLongLong());
    ASSERT_GT(child, 0);
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) {
        const QByteArray status = testsupport::readAll(QStringLiteral("/proc/%1/status").arg(child));
        gone = status.isEmpty() || status.contains("State:\tZ");
        if (!gone)
            QThread::msleep(20);
    }
    EXPECT_TRUE(gone) << "the program's own process still runs";

    fakeOffice("exit 1\n");
    error.clear();
    EXPECT_TRUE(OfficeConverter::convert(dir.filePath("a.doc"), QStringLiteral("docx"), dir.path(), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
