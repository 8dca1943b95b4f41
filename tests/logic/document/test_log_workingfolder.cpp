// Making and deleting the working folder of a document.

#include "app/orvanta.h"
#include "logic/document/workingfolder.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The fixed time behind the expected names: 2024-03-05 09:07:02 written as two digits each for
// year, month, day, hour, minute and second gives orv240305090702.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 7, 2));

// Points the documents folder at a temporary one, so that the folders made and deleted by
// WorkingFolder stay inside it. Tests pass their own clock to create, which makes folder names
// predictable, and read the outcome from as_tempname, as_orvprofile and the recorded messages.
class LogWorkingFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid());
        resetGlobals();
        // Must follow the reset, which would clear it.
        globals().as_mydocuments = docs.path();
    }
    void TearDown() override { resetGlobals(); }

    QString docPath(const QString &relative) const { return QDir(docs.path()).filePath(relative); }

    // A folder holding the working folder's ini and one document file.
    QString makeFolder(const QString &path)
    {
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(
            IniFile::writeString(QDir(path).filePath("ORVConfig.ini"), "Config", "DBversion", "202010"));
        EXPECT_TRUE(testsupport::writeAll(QDir(path).filePath("ORV_BJD_DATA.xml"), "<x/>"));
        return path;
    }

    QTemporaryDir docs;
    MessageRecorder messages;
};

TEST_F(LogWorkingFolderTest, NamesTheFolderByDateAndTimeWithItsIni)
{
    // On success create returns 0 and leaves the new folder and its ini path in the globals.
    ASSERT_EQ(WorkingFolder::create([] { return kNow; }), 0);

    const QString expected = docPath("Orvanta/Temp/orv240305090702");
    EXPECT_EQ(globals().as_tempname, expected);
    EXPECT_EQ(globals().as_orvprofile, expected + "/ORVConfig.ini");
    EXPECT_EQ(IniFile::readString(globals().as_orvprofile, "Config", "DBversion"), "202010");
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Instances started together (a file manager opening a selection of documents) each get a folder of their
// own: the second in a second gets the seconds again, the next ones the next free two digits.
TEST_F(LogWorkingFolderTest, EveryFolderMadeInTheSameSecondIsAFolderOfItsOwn)
{
    const auto clock = [] { return kNow; };
    QStringList made;
    // Eight rounds are enough to go past 02, the number the second folder has already used.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(WorkingFolder::create(clock), 0) << i;
        made << QFileInfo(globals().as_tempname).fileName();
        EXPECT_TRUE(QFileInfo(QDir(globals().as_tempname).filePath("ORVConfig.ini")).isFile());
        EXPECT_EQ(globals().as_orvprofile, globals().as_tempname + "/ORVConfig.ini");
    }
    // The second folder repeats the seconds, 02. Later ones count up from 00 and take the first
    // free number: 00, 01, then 03, since 02 is taken.
    EXPECT_EQ(
        made,
        QStringList({"orv240305090702", "orv24030509070202", "orv24030509070200", "orv24030509070201",
                     "orv24030509070203", "orv24030509070204", "orv24030509070205", "orv24030509070206"}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(LogWorkingFolderTest, AFolderThatCannotBeMadeIsReportedWithTheGlobalsUnchanged)
{
    // A first success fills the globals, so the failure below has something it could wrongly
    // overwrite.
    ASSERT_EQ(WorkingFolder::create([] { return kNow; }), 0);
    const QString first = globals().as_tempname;
    // A Temp folder in which no folder can be made, whoever asks: the kernel's process folder.
    const QString temp = docPath("Orvanta/Temp");
    // The real Temp folder has to go first, because a link cannot be made where something already
    // exists.
    ASSERT_TRUE(QDir(temp).removeRecursively());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), temp));

    // One second later, so the name asked for differs from that of the first folder.
    EXPECT_EQ(WorkingFolder::create([] { return kNow.addSecs(1); }), -1);
    EXPECT_EQ(messages.texts(), QStringList {"创建文件缓存目录出错！"});
    EXPECT_EQ(messages.messages().first().title, "错误提示");
    EXPECT_EQ(globals().as_tempname, first);
    EXPECT_EQ(globals().as_orvprofile, first + "/ORVConfig.ini");
}

TEST_F(LogWorkingFolderTest, ParentFolderThatCannotBeMadeIsReported)
{
    struct Case
    {
        // A plain file put where a folder is needed. mkpath cannot get past it, even when the
        // tests run with full rights.
        QString blockingFile;
        QString message;
    };
    const Case cases[] = {
        {"Orvanta", "创建程序目录出错！"},
        {"Orvanta/Temp", "创建缓存目录出错！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blockingFile.toStdString());
        // Clears the previous pass: Orvanta may be a folder or, after the first case, a plain
        // file, and each of the two calls handles one of these.
        QDir(docPath("Orvanta")).removeRecursively();
        QFile::remove(docPath("Orvanta"));
        // Makes only the parent of the blocking file. For Orvanta/Temp that is Orvanta, so the
        // first step succeeds and the second one fails.
        QDir().mkpath(QFileInfo(docPath(c.blockingFile)).absolutePath());
        ASSERT_TRUE(testsupport::writeAll(docPath(c.blockingFile), "not a folder"));
        // Marker values that show whether a failed create touched the globals.
        globals().as_tempname = "before";
        globals().as_orvprofile = "before.ini";
        messages.clear();

        EXPECT_EQ(WorkingFolder::create([] { return kNow; }), -1);
        EXPECT_EQ(messages.texts(), QStringList {c.message});
        EXPECT_EQ(globals().as_tempname, "before");
        EXPECT_EQ(globals().as_orvprofile, "before.ini");
    }
}

TEST_F(LogWorkingFolderTest, RemoveDeletesTheFolderWithItsReferenceFoldersButNothingLinked)
{
    ASSERT_EQ(WorkingFolder::create([] { return kNow; }), 0);
    const QDir folder(globals().as_tempname);
    ASSERT_TRUE(testsupport::writeAll(folder.filePath("picture.jpg"), "jpg"));
    // A hidden file, which directory listings in Qt skip unless asked. If the removal missed it,
    // the folder would not be empty and would stay.
    ASSERT_TRUE(testsupport::writeAll(folder.filePath(".~lock.template.docx#"), "lock"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("Guilin.orvc")));
    ASSERT_TRUE(testsupport::writeAll(folder.filePath("Guilin.orvc/ORV_BJD_DATA.xml"), "<x/>"));
    const QString outsideFile = docPath("keep.txt");
    ASSERT_TRUE(testsupport::writeAll(outsideFile, "keep"));
    // Filled like a working folder, so that following the link to it would really destroy files.
    const QString outsideFolder = makeFolder(docPath("keepfolder"));
    ASSERT_TRUE(QFile::link(outsideFile, folder.filePath("linked.txt")));
    // The link must be deleted as a link. Descending into it would empty keepfolder.
    ASSERT_TRUE(QFile::link(outsideFolder, folder.filePath("linked.orvc")));

    EXPECT_TRUE(WorkingFolder::remove(folder.path()));

    EXPECT_FALSE(QFileInfo::exists(folder.path()));
    EXPECT_EQ(testsupport::readAll(outsideFile), "keep");
    EXPECT_TRUE(QFileInfo(QDir(outsideFolder).filePath("ORV_BJD_DATA.xml")).isFile());
}

TEST_F(LogWorkingFolderTest, RemoveLeavesEveryOtherFolderUntouched)
{
    // A proper working folder, used for the path of a file inside it; making it also creates Temp
    // for the link below.
    const QString valid = makeFolder(docPath("Orvanta/Temp/orv240305090702"));
    QTemporaryDir elsewhere;
    // Has a proper name and an ini, so its place outside Temp is the only reason to refuse it.
    const QString outside = makeFolder(QDir(elsewhere.path()).filePath("orv240305090703"));
    const QString link = docPath("Orvanta/Temp/orv240305090704");
    ASSERT_TRUE(QFile::link(outside, link));

    struct Case
    {
        const char *name;
        QString path;
    };
    // Each path breaks one rule and is otherwise as correct as possible, so a refusal can be
    // traced to that rule.
    const Case cases[] = {
        {"outside the Temp folder", outside},
        {"symbolic link in the Temp folder", link},
        {"name not orv and 12 or 14 digits", makeFolder(docPath("Orvanta/Temp/orv2403050907"))},
        {"no ini",
         [&] {
             const QString path = makeFolder(docPath("Orvanta/Temp/orv240305090705"));
             // Only the ini is taken away; the name and the place remain valid.
             QFile::remove(QDir(path).filePath("ORVConfig.ini"));
             return path;
         }()},
        {"a file inside a working folder", QDir(valid).filePath("ORV_BJD_DATA.xml")},
        {"empty", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WorkingFolder::remove(c.path));
        // An empty path names nothing that could still exist, so only the refusal is checked for
        // it.
        if (!c.path.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(c.path));
        }
    }
    // Needed besides the loop: the link could still exist while the files behind it were gone.
    EXPECT_TRUE(QFileInfo(QDir(outside).filePath("ORV_BJD_DATA.xml")).isFile());
    EXPECT_TRUE(QFileInfo(QDir(valid).filePath("ORV_BJD_DATA.xml")).isFile());
}

} // namespace
