// Loading the versioned reference-data files and carrying an older version forward.

#include "app/orvanta.h"
#include "logic/document/layoutregistry.h"
#include "logic/settings/refdata.h"
#include "logic/settings/refdataloader.h"
#include "runtime/messageservice.h"
#include "runtime/xmltablefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The settings layout of an imagined older version: no caption column, one column since dropped.
const QString kOlderConfig = QStringLiteral("d_config_data201901");
// Regions of an older version, with the same columns as today.
const QString kOlderRegions = QStringLiteral("d_dq_data201901");

// Builds a settings file whose root element carries the layout's name. Each row also gets a
// "retired" element, which today's layout no longer has, so tests can see it dropped. The values
// go in unescaped, so callers must not pass characters that mean something in XML.
QByteArray configXml(const QString &root, const QList<QPair<QString, QString>> &rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root.toUtf8() + ">\n";
    for (const auto &[id, value] : rows)
        xml += " <row><CONFIGID>" + id.toUtf8() + "</CONFIGID><configvalues>" + value.toUtf8()
            + "</configvalues><retired>x</retired></row>\n";
    return xml + "</" + root.toUtf8() + ">\n";
}

// Builds a regions file with the rows in the order given, which lets a test write them unsorted.
// The texts are not escaped here either.
QByteArray regionXml(const QString &root, const QList<std::tuple<int, QString, QString, QString>> &rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root.toUtf8() + ">\n";
    for (const auto &[id, guo, sheng, shi] : rows)
        xml += " <row><id>" + QByteArray::number(id) + "</id><guo>" + guo.toUtf8() + "</guo><sheng>"
            + sheng.toUtf8() + "</sheng><shi>" + shi.toUtf8() + "</shi><sys>1</sys></row>\n";
    return xml + "</" + root.toUtf8() + ">\n";
}

// The values of one column from top to bottom, as text. Rows count from 1, so the loop includes
// rowCount().
QStringList column(const Table &table, const QString &name)
{
    QStringList values;
    for (int row = 1; row <= table.rowCount(); ++row)
        values << table.text(row, name);
    return values;
}

// Gives each test an empty program folder, fills it through put() and lets RefDataLoader::load()
// work on the files in it. A load is judged on both sides: by the store and result it returns, and
// by what the folder holds afterwards, which reread() reads with today's columns. Two layouts of
// version 201901 are registered for the length of a test, because an older file can only be
// carried forward when its layout is known.
class RefDataLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        LayoutRegistry::add(kOlderConfig,
                            {{refcol::CONFIGID, QStringLiteral("char(40)")},
                             {refcol::configvalues, QStringLiteral("char(32000)")},
                             {QStringLiteral("retired"), QStringLiteral("char(10)")}});
        LayoutRegistry::add(kOlderRegions, refdata::regionColumns());
    }
    void TearDown() override
    {
        // The registry and the globals outlive the fixture, so both are put back here. Otherwise
        // later tests would find the older layouts and paths into a deleted folder.
        LayoutRegistry::remove(kOlderConfig);
        LayoutRegistry::remove(kOlderRegions);
        resetGlobals();
    }

    QString folder(RefStore which) const { return QDir(app.path()).filePath(RefDataLoader::folder(which)); }
    QString file(RefStore which, const QString &name) const { return QDir(folder(which)).filePath(name); }
    // Creates the folder on demand. The ASSERT macros return only from this function, so a failed
    // write is reported but does not end the calling test.
    void put(RefStore which, const QString &name, const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(folder(which)));
        ASSERT_TRUE(testsupport::writeAll(file(which, name), content));
    }
    // The file as the loader would read it again.
    Table reread(RefStore which, const QString &name) const
    {
        // Any store other than Config is read with the regions' columns, so this helper does not
        // fit RefStore::References.
        Table table = which == RefStore::Config ? refdata::newConfig() : refdata::newRegions();
        EXPECT_GE(XmlTableFile::read(table, file(which, name)), 0);
        return table;
    }

    QTemporaryDir app;
};

TEST_F(RefDataLoaderTest, NoDataFileLeavesAnEmptyStoreAndWritesNothing)
{
    // The round without the folder has to come first, since the folder made in the second round
    // stays.
    for (const bool makeFolder : {false, true}) {
        if (makeFolder) {
            ASSERT_TRUE(QDir().mkpath(folder(RefStore::Config)));
        }
        // Nothing to load gives -1, yet the caller still gets a usable empty store with today's
        // layout, and the path under which the current file would be saved.
        const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Config, app.path());
        EXPECT_EQ(out.result, -1);
        ASSERT_TRUE(out.store);
        EXPECT_EQ(out.store->rowCount(), 0);
        EXPECT_EQ(out.store->layout(), layout::kConfig);
        EXPECT_EQ(out.path, file(RefStore::Config, "202010.xml"));
        EXPECT_FALSE(QFileInfo::exists(out.path));
    }
}

TEST_F(RefDataLoaderTest, CurrentFileIsReadSortedAndWrittenBack)
{
    // The ids arrive as 3, 1, 2 and must come out as 1, 2, 3, both in the store and in the file on
    // disk.
    put(RefStore::Regions, "202010.xml",
        regionXml(
            "d_dq_data",
            {{3, "中国", "浙江省", "杭州"}, {1, "中国", "北京市", "北京"}, {2, "中国", "上海市", "上海"}}));

    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Regions, app.path());
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(column(*out.store, refcol::shi), QStringList({"北京", "上海", "杭州"}));
    EXPECT_EQ(column(*out.store, refcol::id), QStringList({"1", "2", "3"}));
    // Sorting and saving leave no pending changes in the store.
    EXPECT_EQ(out.store->modifiedCount(), 0);
    EXPECT_EQ(column(reread(RefStore::Regions, "202010.xml"), refcol::shi),
              QStringList({"北京", "上海", "杭州"}));
    // The exact listing also shows that saving leaves no second file beside the current one.
    EXPECT_EQ(QDir(folder(RefStore::Regions)).entryList(QDir::Files), QStringList({"202010.xml"}));
}

TEST_F(RefDataLoaderTest, OnlyAnOlderVersionIsCarriedForwardAndRemoved)
{
    put(RefStore::Config, "201901.xml",
        configXml("d_config_data201901", {{"DMoBan", "旧模板.docx"}, {"AXCBQ", "x"}}));

    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Config, app.path());
    EXPECT_EQ(out.result, 0);
    // Settings keep the order of the file: sorted by id, AXCBQ would come first.
    EXPECT_EQ(column(*out.store, refcol::CONFIGID), QStringList({"DMoBan", "AXCBQ"}));
    EXPECT_EQ(column(*out.store, refcol::configvalues), QStringList({"旧模板.docx", "x"}));
    EXPECT_FALSE(QFileInfo::exists(file(RefStore::Config, "201901.xml")));
    const Table written = reread(RefStore::Config, "202010.xml");
    EXPECT_EQ(column(written, refcol::configvalues), QStringList({"旧模板.docx", "x"}));
    // The older file had this column in both rows. The new one is written with today's columns
    // only, so not even the element's name may remain.
    EXPECT_FALSE(testsupport::readAll(out.path).contains("retired"));
}

TEST_F(RefDataLoaderTest, SettingsTakeOlderValuesOfTheirOwnIdsOnly)
{
    // A exists only in the current file, B in both and C only in the older one. A keeps a-new, B
    // takes b-old, and C is dropped because the current file decides which ids exist.
    put(RefStore::Config, "202010.xml", configXml("d_config_data", {{"A", "a-new"}, {"B", "b-new"}}));
    put(RefStore::Config, "201901.xml", configXml("d_config_data201901", {{"B", "b-old"}, {"C", "c-old"}}));

    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Config, app.path());
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(column(*out.store, refcol::CONFIGID), QStringList({"A", "B"}));
    EXPECT_EQ(column(*out.store, refcol::configvalues), QStringList({"a-new", "b-old"}));
    EXPECT_EQ(column(reread(RefStore::Config, "202010.xml"), refcol::configvalues),
              QStringList({"a-new", "b-old"}));
    EXPECT_FALSE(QFileInfo::exists(file(RefStore::Config, "201901.xml")));
}

TEST_F(RefDataLoaderTest, RegionsTakeTheOlderRowsInsteadOfTheirOwn)
{
    put(RefStore::Regions, "202010.xml", regionXml("d_dq_data", {{1, "中国", "北京市", "北京"}}));
    put(RefStore::Regions, "201901.xml",
        regionXml("d_dq_data201901", {{7, "日本", "东京都", "东京"}, {8, "日本", "大阪府", "大阪"}}));
    // A still older file waits for a later start.
    put(RefStore::Regions, "201801.xml", regionXml("x", {{9, "韩国", "首尔特别市", "首尔"}}));
    // Names that are no version are never chosen.
    put(RefStore::Regions, "backup.xml", regionXml("x", {{10, "泰国", "曼谷", "曼谷"}}));

    // Of the two older versions the load takes the newer, 201901, and removes only that one. The
    // regions are replaced as a whole: row 1 of the current file goes, and rows 7 and 8 take its
    // place.
    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Regions, app.path());
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(column(*out.store, refcol::shi), QStringList({"东京", "大阪"}));
    EXPECT_EQ(column(reread(RefStore::Regions, "202010.xml"), refcol::shi), QStringList({"东京", "大阪"}));
    EXPECT_FALSE(QFileInfo::exists(file(RefStore::Regions, "201901.xml")));
    EXPECT_TRUE(QFileInfo::exists(file(RefStore::Regions, "201801.xml")));
    EXPECT_TRUE(QFileInfo::exists(file(RefStore::Regions, "backup.xml")));
}

TEST_F(RefDataLoaderTest, CurrentFileWithCapitalExtensionCounts)
{
    // On a file system that tells capitals apart, a search for exactly 202010.xml would miss this
    // file and treat the store as having no current one.
    put(RefStore::Regions, "202010.XML", regionXml("d_dq_data", {{1, "中国", "北京市", "北京"}}));

    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Regions, app.path());
    EXPECT_EQ(out.result, 0);
    // The path keeps the spelling found on disk, so a later save goes to the same file and does
    // not create a second one.
    EXPECT_EQ(out.path, file(RefStore::Regions, "202010.XML"));
    EXPECT_EQ(out.store->rowCount(), 1);
}

TEST_F(RefDataLoaderTest, NamesThatAreNoVersionGiveANewEmptyCurrentFile)
{
    // An XML file whose name is no version is enough to change the outcome: where an empty folder
    // gives -1 and no file, this gives 0 and writes a new current file without rows.
    put(RefStore::Config, "notes.xml", configXml("d_config_data", {{"A", "a"}}));

    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Config, app.path());
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.store->rowCount(), 0);
    EXPECT_EQ(out.path, file(RefStore::Config, "202010.xml"));
    EXPECT_TRUE(QFileInfo(out.path).isFile());
    EXPECT_TRUE(QFileInfo::exists(file(RefStore::Config, "notes.xml")));
}

// Every early stop writes nothing and removes nothing.
TEST_F(RefDataLoaderTest, EarlyStopsLeaveEveryFileAsItWas)
{
    const QByteArray current = configXml("d_config_data", {{"A", "a"}});
    const QByteArray older = configXml("d_config_data201901", {{"A", "old"}});
    struct Case
    {
        const char *name;
        QByteArray current; // empty: no current file
        QString olderName;
        QByteArray older;
        // Rows in the store after the stop: 0 when the current file itself could not be read, 1
        // when it was read and only the older file failed.
        int rowsAfter;
        bool unreadable;
    };
    // The case "older without a layout" uses the same content as the first case's older file, but
    // under version 201802, for which no layout is registered.
    const QList<Case> cases = {
        {"corrupt current", "<d_config_data><row><CONFIGID>A", "201901.xml", older, 0, true},
        {"current not xml", "garbage { not xml", {}, {}, 0, true},
        {"current with a DTD", "<!DOCTYPE x [<!ENTITY e 'x'>]><x/>", {}, {}, 0, true},
        {"older without a layout", current, "201802.xml", older, 1, false},
        {"corrupt older", current, "201901.xml", "<d_config_data201901><row>", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one program folder, so the files of the case before must go first; put()
        // makes the folder again.
        QDir(folder(RefStore::Config)).removeRecursively();
        if (!c.current.isEmpty())
            put(RefStore::Config, "202010.xml", c.current);
        if (!c.olderName.isEmpty())
            put(RefStore::Config, c.olderName, c.older);

        const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Config, app.path());
        EXPECT_EQ(out.result, -1);
        EXPECT_EQ(out.store->rowCount(), c.rowsAfter);
        // The mark speaks of the current file only, so a failure in the older file gives -1
        // without setting it.
        EXPECT_EQ(out.currentUnreadable, c.unreadable);
        EXPECT_EQ(out.path, file(RefStore::Config, "202010.xml"));
        // Compared byte by byte, because even a harmless rewrite of the file would break the
        // promise to leave it alone.
        EXPECT_EQ(testsupport::readAll(out.path), c.current);
        if (!c.olderName.isEmpty()) {
            EXPECT_EQ(testsupport::readAll(file(RefStore::Config, c.olderName)), c.older);
        }
    }
}

// A folder in the place of the current file cannot be read: it is not taken for a missing file (whose
// empty store would be written there), and the older file stays for a later start.
TEST_F(RefDataLoaderTest, AFolderInThePlaceOfTheCurrentFileIsUnreadable)
{
    put(RefStore::Regions, "201901.xml", regionXml("d_dq_data201901", {{7, "日本", "东京都", "东京"}}));
    // mkpath() makes a folder with the current file's name, so the name exists but cannot be read
    // as a file.
    ASSERT_TRUE(QDir().mkpath(file(RefStore::Regions, "202010.xml")));

    const RefDataLoader::Outcome out = RefDataLoader::load(RefStore::Regions, app.path());
    EXPECT_EQ(out.result, -1);
    EXPECT_TRUE(out.currentUnreadable);
    EXPECT_EQ(out.store->rowCount(), 0);
    EXPECT_TRUE(QFileInfo(file(RefStore::Regions, "202010.xml")).isDir());
    EXPECT_TRUE(QFileInfo(file(RefStore::Regions, "201901.xml")).isFile());
}

// The start-up names every damaged reference file once, in one box, and keeps each as it is; missing files
// are no damage.
TEST_F(RefDataLoaderTest, DamagedFilesAreNamedOnceAtStart)
{
    // The global loaders take the program folder from here, not from an argument as
    // RefDataLoader::load() does.
    globals().as_apppath = app.path();
    MessageRecorder messages;
    (void)loadReferenceData();
    // The folder is still empty at this point, so all files are missing, and the report must stay
    // silent.
    EXPECT_TRUE(damagedReferenceFiles().isEmpty());
    reportDamagedReferenceFiles();
    EXPECT_TRUE(messages.messages().isEmpty());

    put(RefStore::Config, "202010.xml", "<d_config_data><row><CONFIGID>A");
    const QString dictionary = QDir(app.path()).filePath(kInterfaceDictionaryFile);
    // The dictionary's path becomes a folder, while the other two files are cut off in the middle
    // of an element, so both kinds of damage end up in one list.
    ASSERT_TRUE(QDir().mkpath(dictionary));
    const QString kinds = QDir(app.path()).filePath(kItemKindsFile);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kinds).path()));
    ASSERT_TRUE(testsupport::writeAll(kinds, "<d_choose_xmlx><r>"));

    EXPECT_EQ(loadReferenceData(), -1);
    // The order matters, since the lists are compared as they stand: settings first, then the
    // dictionary, then the item kinds.
    const QStringList damaged = {file(RefStore::Config, "202010.xml"), dictionary, kinds};
    EXPECT_EQ(damagedReferenceFiles(), damaged);
    reportDamagedReferenceFiles();
    // A single text holds all three paths, one to a line; a box for each file would give three
    // texts.
    EXPECT_EQ(messages.texts(),
              QStringList({"以下设置文件已损坏，无法读取（文件保持原样）：\n" + damaged.join('\n')}));
    EXPECT_EQ(testsupport::readAll(file(RefStore::Config, "202010.xml")),
              QByteArray("<d_config_data><row><CONFIGID>A"));
    EXPECT_EQ(testsupport::readAll(kinds), QByteArray("<d_choose_xmlx><r>"));
    EXPECT_TRUE(QFileInfo(dictionary).isDir());
}

TEST_F(RefDataLoaderTest, GlobalLoadersSetStoresPathsAndTheUnreadableMark)
{
    globals().as_apppath = app.path();
    // The settings are damaged, the regions are missing and the references are good, so one test
    // covers the three outcomes.
    put(RefStore::Config, "202010.xml", "not xml at all <");
    put(RefStore::References, "202010.xml",
        "<d_ck_list><r><id>2</id><cktype>sjdw</cktype><xmtype>全部</xmtype><ckz>小时</ckz></r>"
        "<r><id>1</id><cktype>dw</cktype><xmtype>全部</xmtype><ckz>元</ckz></r></d_ck_list>");

    EXPECT_EQ(wf_config(), -1);
    // A missing file gives the same -1 as a damaged one, so the result alone cannot tell them
    // apart; that is what fileWasUnreadable() is for.
    EXPECT_EQ(wf_dq(), -1);
    EXPECT_EQ(wf_ck(), 0);

    const GlobalState &g = globals();
    // The stores must exist even after a failed load, and the lines below use them through these
    // pointers, so the test stops here if one is null.
    ASSERT_TRUE(g.ds_config && g.ds_dic_dq && g.ds_dic_ck);
    EXPECT_EQ(g.ds_config->rowCount(), 0);
    EXPECT_TRUE(fileWasUnreadable(RefStore::Config));
    EXPECT_FALSE(fileWasUnreadable(RefStore::References));
    // The paths are set whatever the result, including the one for the regions file that does not
    // exist.
    EXPECT_EQ(g.as_configfile, file(RefStore::Config, "202010.xml"));
    EXPECT_EQ(g.as_dqfile, file(RefStore::Regions, "202010.xml"));
    EXPECT_EQ(g.as_ckfile, file(RefStore::References, "202010.xml"));
    // The file lists id 2 before id 1, so this order shows that the references are sorted on
    // loading too.
    EXPECT_EQ(column(*g.ds_dic_ck, refcol::ckz), QStringList({"元", "小时"}));
}

TEST_F(RefDataLoaderTest, FixedFilesMissingOrUnreadableGiveEmptyStores)
{
    globals().as_apppath = app.path();
    // For these two files a missing file counts as success with an empty store, unlike the
    // versioned ones, where it gives -1.
    EXPECT_EQ(loadInterfaceDictionary(), 0);
    EXPECT_EQ(loadItemKinds(), 0);
    ASSERT_TRUE(globals().ds_dic_sq && globals().ds_xmlx);
    EXPECT_EQ(globals().ds_dic_sq->layout(), layout::kInterfaces);
    EXPECT_EQ(globals().ds_xmlx->layout(), layout::kItemKinds);

    const QString kinds = QDir(app.path()).filePath(kItemKindsFile);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kinds).path()));
    ASSERT_TRUE(testsupport::writeAll(kinds, "<d_choose_xmlx><r><xuanxiang>景点"));
    // The file now exists but breaks off inside an element. That is a failure, and the store is
    // empty rather than holding the part that could be read.
    EXPECT_EQ(loadItemKinds(), -1);
    EXPECT_EQ(globals().ds_xmlx->rowCount(), 0);
    // The damaged file must keep its content, so that whatever is left in it can still be
    // recovered by hand.
    EXPECT_EQ(testsupport::readAll(kinds), QByteArray("<d_choose_xmlx><r><xuanxiang>景点"));
}

} // namespace
