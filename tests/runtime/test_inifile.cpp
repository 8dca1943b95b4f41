/*
 * Exercises IniFile against real files, both through the static one-shot calls readString and
 * writeString and through an object that is loaded, changed and saved. Plain reads run as a table
 * of cases through one test body, while writing, refusal and failure have tests of their own.
 * After a write the whole file is mostly compared byte for byte, so line ends, untouched lines and
 * a byte order mark count as much as the value.
 */
#include "runtime/inifile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using orv::IniFile;
using orv::WriteError;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Only builds the name and creates nothing, so a test that has not written yet starts with a
    // missing file.
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return QDir(dir.path()).filePath(name);
    }
    // GoogleTest builds a new fixture for each test, so no test sees another's files; the folder
    // goes when the fixture does.
    QTemporaryDir dir;
};

struct ReadCase
{
    // Becomes the end of the test's name, so it must be unique and hold no blanks or punctuation.
    const char *name;
    QByteArray content;
    QString section;
    QString key;
    // "<def>" here means the key was not found; an empty string means it was found with an empty
    // value.
    QString expected;
};

class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReadTest, Reads)
{
    const ReadCase &c = GetParam();
    ASSERT_TRUE(writeAll(path(), c.content));
    EXPECT_EQ(IniFile::readString(path(), c.section, c.key, QStringLiteral("<def>")), c.expected);
}

// Names match without regard to case and the first match wins, for sections too: with [a] holding
// x and a later [A] holding y, asking for y gives the default, as the search does not go on into
// the second section. The UTF-8 and GBK cases must give the same text from different bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(ReadCase {"SectionAndKeyIgnoreCase", "[Config]\r\nDBversion=202010\r\n", "config",
                                "DBVERSION", "202010"},
                      ReadCase {"BlanksAroundNamesAndValue", "  [ update ]  \n  version =  2020.02  \n",
                                "update", "version", "2020.02"},
                      ReadCase {"LfOnlyLineEnds", "[a]\nx=1\n[b]\nx=2\n", "b", "x", "2"},
                      ReadCase {"NoFinalLineBreak", "[a]\nx=last", "a", "x", "last"},
                      ReadCase {"Utf8Bom", "\xEF\xBB\xBF[Config]\r\nname=行程\r\n", "Config", "name", "行程"},
                      ReadCase {"GbkFile", "[Config]\r\nname=\xD0\xD0\xB3\xCC\r\n", "Config", "name", "行程"},
                      ReadCase {"QuotesTakenOff", "[a]\nx=\" padded \"\n", "a", "x", " padded "},
                      ReadCase {"OnlyFirstEqualsSplits", "[a]\nurl=http://h/p?a=b\n", "a", "url",
                                "http://h/p?a=b"},
                      ReadCase {"EmptyValue", "[a]\nx=\n", "a", "x", ""},
                      ReadCase {"FirstDuplicateKeyWins", "[a]\nx=1\nX=2\n", "a", "x", "1"},
                      ReadCase {"FirstDuplicateSectionWins", "[a]\nx=1\n[A]\nx=2\ny=3\n", "a", "x", "1"},
                      ReadCase {"KeyOnlyInLaterDuplicateSection", "[a]\nx=1\n[A]\ny=3\n", "a", "y", "<def>"},
                      ReadCase {"KeyOfOtherSection", "[a]\nx=1\n[b]\n", "b", "x", "<def>"},
                      ReadCase {"KeyBeforeAnySection", "x=1\n[a]\n", "a", "x", "<def>"},
                      ReadCase {"CommentIsNoKey", "[a]\n;x=1\n#x=2\n", "a", "x", "<def>"},
                      ReadCase {"MissingSection", "[a]\nx=1\n", "b", "x", "<def>"}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileReadsDefault)
{
    EXPECT_EQ(IniFile::readString(path(), "update", "version", "none"), "none");
    // Reading must not create the file.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, WriteCreatesMissingFileWithCrlf)
{
    ASSERT_TRUE(IniFile::writeString(path(), "Config", "DBversion", "202010"));
    EXPECT_EQ(readAll(path()), "[Config]\r\nDBversion=202010\r\n");
}

TEST_F(IniFileTest, WriteKeepsOtherLinesAndAddsKeyInsideItsSection)
{
    ASSERT_TRUE(writeAll(path(),
                         "; program settings\n"
                         "[config]\n"
                         "version=2019.01\n"
                         "\n"
                         "; set by the updater\n"
                         "[update]\n"
                         "version=2020.02\n"
                         "odd line\n"));
    // Replaces the value only: the file's own spelling "version" stays, and [update]'s key of the
    // same name is untouched.
    ASSERT_TRUE(IniFile::writeString(path(), "CONFIG", "Version", "2020.01"));
    // The new key goes after the section's last entry, before the blank line and the comment that
    // lead to [update].
    ASSERT_TRUE(IniFile::writeString(path(), "config", "extra", "1"));
    ASSERT_TRUE(IniFile::writeString(path(), "update", "file", "pkg.run"));
    ASSERT_TRUE(IniFile::writeString(path(), "New", "k", "v"));
    // The input had bare LF line ends; a write turns them all into CRLF, and keeps even the line
    // without an equals sign.
    EXPECT_EQ(readAll(path()),
              "; program settings\r\n"
              "[config]\r\n"
              "version=2020.01\r\n"
              "extra=1\r\n"
              "\r\n"
              "; set by the updater\r\n"
              "[update]\r\n"
              "version=2020.02\r\n"
              "odd line\r\n"
              "file=pkg.run\r\n"
              "[New]\r\n"
              "k=v\r\n");
}

TEST_F(IniFileTest, KeyGoesRightAfterEmptySectionHeader)
{
    // The program ini starts out as just its two section lines.
    ASSERT_TRUE(writeAll(path(), "[config]\r\n[update]\r\n"));
    // Added at the end of the file instead, the key would belong to [update].
    ASSERT_TRUE(IniFile::writeString(path(), "config", "version", "2020.01"));
    EXPECT_EQ(readAll(path()), "[config]\r\nversion=2020.01\r\n[update]\r\n");
}

TEST_F(IniFileTest, RewriteChangesFirstDuplicateOnly)
{
    ASSERT_TRUE(writeAll(path(), "[a]\r\nx=1\r\nx=2\r\n"));
    // Reads take the first duplicate, so changing the second would leave them returning 1.
    ASSERT_TRUE(IniFile::writeString(path(), "A", "X", "9"));
    EXPECT_EQ(readAll(path()), "[a]\r\nx=9\r\nx=2\r\n");
}

TEST_F(IniFileTest, ByteOrderMarkIsKept)
{
    ASSERT_TRUE(writeAll(path(), "\xEF\xBB\xBF[a]\r\nx=1\r\n"));
    // The header must be recognised behind the mark, or a second [a] would be appended.
    ASSERT_TRUE(IniFile::writeString(path(), "a", "x", "2"));
    EXPECT_EQ(readAll(path()), "\xEF\xBB\xBF[a]\r\nx=2\r\n");
}

TEST_F(IniFileTest, ValueThatWouldBreakTheFileIsRefused)
{
    ASSERT_TRUE(writeAll(path(), "[update]\r\nversion=1\r\n"));
    const QByteArray before = readAll(path());
    // A value from outside (an update description) must not add lines or sections of its own.
    WriteError error;
    // Written as it stands, this value would put a line "file=evil" into [update].
    EXPECT_FALSE(IniFile::writeString(path(), "update", "version", "2\r\nfile=evil", &error));
    EXPECT_FALSE(error.text.isEmpty());
    EXPECT_EQ(error.code, 0) << "the system refused nothing";
    // The line would be "a=b=1", which reads back as key "a" with value "b=1".
    EXPECT_FALSE(IniFile::writeString(path(), "update", "a=b", "1"));
    // The line would read back as a comment.
    EXPECT_FALSE(IniFile::writeString(path(), "update", ";k", "1"));
    EXPECT_FALSE(IniFile::writeString(path(), "", "k", "1"));
    EXPECT_FALSE(IniFile::writeString(path(), "up\ndate", "k", "1"));
    EXPECT_EQ(readAll(path()), before);
}

TEST_F(IniFileTest, ObjectRoundTrip)
{
    IniFile ini(path());
    // A missing file loads as an empty one and is no failure.
    ASSERT_TRUE(ini.load());
    ASSERT_TRUE(ini.setValue("Config", "TOOLWinWidth", "1980"));
    ASSERT_TRUE(ini.setValue("Config", "名称", "澜帆"));
    EXPECT_TRUE(ini.contains("config", "toolwinwidth"));
    ASSERT_TRUE(ini.save());

    // A second object, so that the values come from the file and not from the first one's memory.
    IniFile again(path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("CONFIG", "名称"), "澜帆");
    EXPECT_EQ(again.value("config", "TOOLWINWIDTH"), "1980");
    EXPECT_FALSE(again.contains("config", "missing"));
}

TEST_F(IniFileTest, FailuresAreReportedAndLeaveNoFile)
{
    const QString inMissingFolder = QDir(dir.path()).filePath("no/such/folder/x.ini");
    WriteError error;
    EXPECT_FALSE(IniFile::writeString(inMissingFolder, "a", "b", "c", &error));
    EXPECT_FALSE(error.text.isEmpty());
    // A refusal by the system carries its error code, where a refused value leaves 0.
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // A folder where the file should be cannot be read as an ini.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    IniFile ini(path("folder.ini"));
    EXPECT_FALSE(ini.load());
    EXPECT_FALSE(ini.errorString().isEmpty());
    // The static read gives the default here as well, so its caller cannot tell an unreadable file
    // from a missing key; load() can.
    EXPECT_EQ(IniFile::readString(path("folder.ini"), "a", "b", "def"), "def");
    EXPECT_FALSE(IniFile::writeString(path("folder.ini"), "a", "b", "c"));
}

} // namespace
