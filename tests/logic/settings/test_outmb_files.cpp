// Template files of a folder: names from documents kept inside the folder, the listing, the copy
// and the record of what the templates looked like.

#include "logic/settings/templatefiles.h"
#include "logic/settings/templatesnapshot.h"
#include "test_config_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;

namespace {

// Each test gets a fresh temporary directory with a working folder inside it. The folder holds one
// real template and a link named out.doc that leads to secret.doc one level up, so the tests can
// tell a name that looks inside from a file that really is.
class TemplateFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder());
        ASSERT_TRUE(testsupport::writeAll(inFolder("a.doc"), "a"));
        ASSERT_TRUE(testsupport::writeAll(dir.filePath("secret.doc"), "s"));
        QFile::link(dir.filePath("secret.doc"), inFolder("out.doc"));
    }

    QString folder() const { return dir.filePath("work"); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }

    QTemporaryDir dir;
};

TEST_F(TemplateFilesTest, NamesFromDocumentsStayInsideTheFolder)
{
    // The check judges the name and not whether the file exists, so new.docx passes. The link
    // fails although its name is plain, because its target lies outside the folder.
    const struct
    {
        const char *name;
        bool inside;
    } cases[] = {{"a.doc", true},      {"new.docx", true},    {"../secret.doc", false},
                 {"sub/a.doc", false}, {"sub\\a.doc", false}, {"..", false},
                 {"", false},          {"out.doc", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = templatefiles::pathInFolder(folder(), QString::fromUtf8(c.name));
        EXPECT_EQ(path, c.inside ? inFolder(QString::fromUtf8(c.name)) : QString());
    }
    EXPECT_EQ(templatefiles::pathInFolder(QString(), "a.doc"), QString());
}

TEST_F(TemplateFilesTest, CopyReplacesTheTargetOnlyWhenComplete)
{
    WriteError error;
    EXPECT_TRUE(templatefiles::copyOver(dir.filePath("secret.doc"), inFolder("a.doc"), &error));
    EXPECT_EQ(testsupport::readAll(inFolder("a.doc")), "s");
    // A missing source must fail before the target is touched: a.doc still holds the "s" of the
    // copy before.
    EXPECT_FALSE(templatefiles::copyOver(dir.filePath("missing.doc"), inFolder("a.doc"), &error));
    EXPECT_FALSE(error.text.isEmpty());
    EXPECT_EQ(testsupport::readAll(inFolder("a.doc")), "s");
    // Source and target are one file here, so emptying the target first would lose the content.
    EXPECT_TRUE(templatefiles::copyOver(inFolder("a.doc"), inFolder("a.doc")));
    EXPECT_EQ(testsupport::readAll(inFolder("a.doc")), "s");
    // Hidden files are listed too, so a temporary file left behind by either copy would show up.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.doc", "out.doc"}));
}

TEST_F(TemplateFilesTest, SnapshotSeesTemplatesChangedOnDisk)
{
    resetGlobals();
    globals().as_tempname = folder();
    EXPECT_FALSE(templatesChangedOnDisk()); // no snapshot yet
    snapshotDocumentTemplates();
    EXPECT_FALSE(templatesChangedOnDisk());

    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"edited in place", [this] { testsupport::writeAll(inFolder("a.doc"), "edited"); }},
        {"touched",
         [this] {
             QFile f(inFolder("a.doc"));
             f.open(QIODevice::ReadWrite);
             // Only the time moves, an hour back, so a comparison of names and sizes alone would
             // miss this case.
             f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
         }},
        {"added", [this] { testsupport::writeAll(inFolder("B.DOTX"), "b"); }},
        {"removed", [this] { QFile::remove(inFolder("B.DOTX")); }},
    };
    // The cases build on each other: "removed" deletes the file that "added" made, and the new
    // snapshot at the end of each round is the starting point of the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(templatesChangedOnDisk());
        snapshotDocumentTemplates(); // the document was saved
        EXPECT_FALSE(templatesChangedOnDisk());
    }
    // Other files of the working folder are no templates.
    testsupport::writeAll(inFolder("ORV_BJD_DATA.xml"), "<x/>");
    EXPECT_FALSE(templatesChangedOnDisk());
    resetGlobals();
}

} // namespace
