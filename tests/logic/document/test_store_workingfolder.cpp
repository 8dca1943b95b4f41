// Which folders count as working folders of ours.

#include "test_store_support.h"

#include "logic/document/workingfoldercheck.h"

#include <QFile>

using namespace orv;
using storetest::StoreTest;

namespace {

using StoreWorkingFolderTest = StoreTest;

// Each folder differs from an accepted one in a single trait, so a wrong answer points at the rule
// that failed. Accepted is a direct, real child of the Temp folder, named orv plus 12 or 14
// digits, with an ini file inside.
TEST_F(StoreWorkingFolderTest, OnlyNamedChildrenOfTheTempFolderWithTheirIni)
{
    const QString temp = docPath("Orvanta/Temp");
    const QString twelve = makeWorkingFolder("orv240315093012");
    const QString fourteen = makeWorkingFolder("orv24031509301212");
    const QString lowerIni = makeWorkingFolder("orv240315093013");
    // The ini has to be found whatever its letter case, even where the file system tells cases
    // apart.
    QFile::rename(QDir(lowerIni).filePath("ORVConfig.ini"), QDir(lowerIni).filePath("orvconfig.INI"));
    const QString noIni = makeWorkingFolder("orv240315093014");
    QFile::remove(QDir(noIni).filePath("ORVConfig.ini"));
    QDir().mkpath(QDir(noIni).filePath("ORVConfig.ini")); // a folder of that name is no ini
    // Thirteen digits lie between the two accepted lengths, so a check for a range of 12 to 14
    // would fail here.
    const QString thirteen = makeWorkingFolder("orv2403150930121");
    const QString upper = makeWorkingFolder("ORV240315093015");
    const QString letters = makeWorkingFolder("orv24031509301x");
    // The name is well formed and the folder gets its own ini, so only its depth can rule it out.
    const QString nested = QDir(twelve).filePath("orv240315093016");
    QDir().mkpath(nested);
    (void)IniFile::writeString(QDir(nested).filePath("ORVConfig.ini"), "Config", "DBversion", "202010");
    // The link's name and its target would both pass; being a link is the one thing against it.
    const QString link = QDir(temp).filePath("orv240315093017");
    QFile::link(twelve, link);
    QTemporaryDir elsewhere;
    // Same name as the first accepted folder and with an ini, so only the place differs.
    const QString outside = QDir(elsewhere.path()).filePath("orv240315093012");
    QDir().mkpath(outside);
    (void)IniFile::writeString(QDir(outside).filePath("ORVConfig.ini"), "Config", "DBversion", "202010");
    const QString linkedOutside = QDir(temp).filePath("orv240315093018");
    QFile::link(outside, linkedOutside);

    struct Case
    {
        const char *name;
        QString path;
        bool valid;
    };
    const Case cases[] = {
        {"twelve digits", twelve, true},
        {"fourteen digits", fourteen, true},
        {"trailing separator", twelve + "/", true},
        {"through ..", QDir(temp).filePath("orv240315093013/../orv240315093012"), true},
        {"ini in other letter case", lowerIni, true},
        {"no ini", noIni, false},
        {"thirteen digits", thirteen, false},
        {"upper-case prefix", upper, false},
        {"letters", letters, false},
        {"deeper down", nested, false},
        {"symbolic link to a working folder", link, false},
        {"symbolic link to a folder elsewhere", linkedOutside, false},
        {"outside the documents folder", outside, false},
        {"the Temp folder itself", temp, false},
        {"missing", QDir(temp).filePath("orv240315093019"), false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidWorkingFolder(c.path), c.valid);
    }

    // The folder passed a moment ago; with no documents folder set, there is nothing it could lie
    // under.
    globals().as_mydocuments.clear();
    EXPECT_FALSE(isValidWorkingFolder(twelve));
}

} // namespace
