// Referencing other document files: the import into the reference caches, cancelling, re-referencing,
// refused and hostile files, and the drag record of a reference page's nodes.

#include "logic/document/test_store_support.h"

#include "logic/control/controlruns.h"
#include "logic/document/calc_base.h"
#include "logic/document/documentlimits.h"
#include "logic/document/layoutregistry.h"
#include "logic/editors/item/itemedit.h"
#include "logic/references/dragrecord.h"
#include "logic/references/dropimport.h"
#include "logic/references/itemtakeover.h"
#include "logic/references/referencefiles.h"
#include "runtime/opener.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>
#include <zip.h>

using namespace orv;
using storetest::StoreTest;
using storetest::Tables;

namespace {

// Midnight is chosen on purpose: the same value must survive a header layout that keeps the column
// as a plain date, which has no room for a time. A time other than 00:00 would make the
// older-version test fail on the time part alone.
const QString kReferenceDay = QStringLiteral("2024-03-15T00:00:00");

// A referenced document with every kind of value: a header with a date, a discount and a text with a
// line break; two days and their stale own ids; items including one without an item number; an
// interface with its field row.
Tables referencedTables(const QString &name = QStringLiteral("桂林五日游"))
{
    // Several tests change single cells of these tables by row number before writing them, so the
    // order in which rows are appended here is part of what they rely on. Adding or moving a row
    // shifts the ids the import gives out and breaks the fixed numbers in the assertions.
    Tables t;
    const int h = t.header.appendRow();
    t.header.setValue(h, col::bjdmc, name);
    t.header.setValue(h, col::ksrq, QDateTime::fromString(kReferenceDay, Qt::ISODate));
    t.header.setValue(h, col::zk, Decimal::fromString(u"0.95").value());
    t.header.setValue(h, col::wxts, "第一行\r\n第二行");
    // A leftover id that the import has to replace: the first reference must come out with header
    // id 1, not 77. The day ids 501 and 502, the item ids from 901 and the drmbid values 9 and 3
    // below serve the same purpose.
    t.header.setValue(h, col::id, 77);
    for (int d = 1; d <= 2; ++d) {
        const int r = t.days.appendRow();
        // The first file row gets rcid 11 with ssts 2, the second rcid 12 with ssts 1. Sorted by
        // ssts the cache reads 12, 11, while ids given in file order read 2, 1, so a test can tell
        // whether numbering happens before sorting.
        t.days.setValue(r, col::rcid, 10 + d);
        t.days.setValue(r, col::ssts, 3 - d); // file order is not day order
        t.days.setValue(r, col::rcmc, QStringLiteral("第%1天").arg(d));
        t.days.setValue(r, col::id, 500 + d);
        t.days.setValue(r, col::drmbid, 9);
    }
    struct Item
    {
        int jdid, ssjdid;
        const char *name;
    };
    // The middle row has jdid 0 and is dropped by the import. 漓江 is therefore table row 1 and
    // cache id 1, but 竹筏 is table row 3 and cache id 2. It is a sub-item of 漓江 because its ssjdid
    // 4 is that item's jdid.
    for (const Item &i : {Item {4, 0, "漓江"}, Item {0, 0, "无编号"}, Item {5, 4, "竹筏"}}) {
        const int r = t.items.appendRow();
        t.items.setValue(r, col::jdid, i.jdid);
        t.items.setValue(r, col::ssjdid, i.ssjdid);
        t.items.setValue(r, col::rcid, 11);
        t.items.setValue(r, col::sx, r);
        t.items.setValue(r, col::jdmc, i.name);
        // The list of days the item belongs to, in the token form that calc::tok builds. It names
        // day 11 only, so dropping day 11 brings 漓江 along with it.
        t.items.setValue(r, col::jsff, "<11>");
        t.items.setValue(r, col::mpjg, Decimal::fromString(u"210.5").value());
        t.items.setValue(r, col::id, 900 + r);
        t.items.setValue(r, col::drmbid, 3);
    }
    for (int s = 1; s <= 2; ++s) {
        const int r = t.interfaces.appendRow();
        t.interfaces.setValue(r, col::sqid, 20 + s);
        // The second interface is the field row of the first: s = 1 gives sqid 21 with no parent,
        // s = 2 gives sqid 22 whose sssqid is 21.
        t.interfaces.setValue(r, col::sssqid, s == 2 ? 21 : 0);
        t.interfaces.setValue(r, col::sqmc, QStringLiteral("书签%1").arg(s));
    }
    return t;
}

// One entry for buildArchive. With the default kind, a pair of name and data is enough for a plain
// file. A Folder uses only the name, and for a Symlink the data is the path the link points to.
struct TestEntry
{
    enum Kind { File, Folder, Symlink };
    QByteArray name;
    QByteArray data;
    Kind kind = File;
};

// An archive built with libzip directly, so that it can hold what our own writer never would.
bool buildArchive(const QString &path, const QList<TestEntry> &entries)
{
    int code = 0;
    // ZIP_TRUNCATE drops whatever an existing file at this path holds, so the archive contains
    // exactly the given entries. The name goes through encodeName because libzip takes a path in
    // the file system's encoding.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const TestEntry &e : entries) {
        zip_int64_t index;
        if (e.kind == TestEntry::Folder) {
            index = zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_GUESS);
        } else {
            // The last argument 0 tells libzip not to free the buffer. It reads the bytes only
            // when the archive is closed, so the entries must stay alive and unchanged until
            // zip_close below; the caller's list does that for the length of the call.
            zip_source_t *src = zip_source_buffer(za, e.data.constData(), e.data.size(), 0);
            index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_GUESS);
            // A successful zip_file_add hands the source over to the archive, which then frees it.
            // Only after a failure does it still belong to this function, so freeing it in the
            // other case would release it twice.
            if (index < 0)
                zip_source_free(src);
        }
        if (index < 0)
            return zip_discard(za), false;
        // In a ZIP made on Unix the file mode sits in the upper 16 bits of the external
        // attributes, hence the shift: S_IFLNK | 0777 is 0xA1FF and is stored as 0xA1FF0000.
        // Without it the entry would be an ordinary file holding a path as its text.
        if (e.kind == TestEntry::Symlink
            && zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16) != 0)
            return zip_discard(za), false;
    }
    // Nothing reaches the disk before this call, so write errors show up here and not when an
    // entry is added.
    return zip_close(za) == 0;
}

// Hidden and System entries are included so that dot files and links with a missing target are
// listed too; a leftover of those kinds would otherwise go unnoticed. The order by name lets two
// listings be compared directly as lists.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// Rows count from 1. All values come back as text, so numbers, decimals and strings are compared
// with plain string literals. Rows hidden by a filter are outside rowCount and do not appear.
QStringList column(const Table &t, const QString &name)
{
    QStringList out;
    for (int r = 1; r <= t.rowCount(); ++r)
        out << t.value(r, name).toString();
    return out;
}

// Gives each test a new document and a ReferenceFiles working on that document's bundle and
// working folder. Imports run through refs, and their results are read back through the document's
// own caches, so a test also shows that both share the same tables. Messages and answers go
// through the messages recorder: a test queues answers before the call that asks.
class ReferencesTest : public StoreTest
{
protected:
    // The largest item number among the document's first `rows` item rows.
    qint64 largest(int rows) const
    {
        // Starting at 0 makes the result 0 for no rows. The limit on rows lets a test ask for the
        // largest number as it was before a drop appended its own rows, which the new numbers are
        // measured against.
        qint64 out = 0;
        for (int r = 1; r <= rows; ++r)
            out = std::max(out, doc->dw_orv_bjd_rc_jindian_data()->integer(r, col::jdid));
        return out;
    }

    void SetUp() override
    {
        StoreTest::SetUp();
        doc->ue_newfile();
        // Runs what ue_newfile posted before the test begins. Left in the queue, it would run at
        // the first drain inside a test and change the document in the middle of it.
        PostQueue::drain();
        refs = std::make_unique<ReferenceFiles>(doc->bundle(), globals().as_tempname);
        // Stands in for closing a reference's page and records the name. Tests use the list to see
        // whether and how often a cancel got as far as closing the page.
        refs->setPageCloser([this](const QString &name) { closedPages << name; });
        // Another folder of the documents folder, for files of the same name in two places.
        QDir().mkpath(docPath("other"));
    }

    void TearDown() override
    {
        // The layout registry is shared by the whole process, so a layout left in it would be
        // visible to later tests, where a version without layouts is expected to be refused.
        for (const QString &name : std::as_const(m_registered))
            LayoutRegistry::remove(name);
        // Released before the base class tears down, because it was built from the document's
        // bundle and its page closer captures this fixture.
        refs.reset();
        StoreTest::TearDown();
    }

    QString workingFolder() const { return globals().as_tempname; }
    const ReferenceCaches &caches() const { return doc->referenceCaches(); }

    // The file name matters more than the tables: without its suffix it becomes the name of the
    // reference and of its folder. The version decides through which layouts the file is read;
    // 202010 is the one the current layouts answer to in these tests.
    QString writeReference(const QString &fileName, const Tables &tables = referencedTables(),
                           const QString &version = QStringLiteral("202010"))
    {
        const QString path = docPath(fileName);
        storetest::writeDocument(path, tables, version);
        return path;
    }

    // Use this in place of LayoutRegistry::add, since only names noted here are removed again in
    // TearDown.
    void registerLayout(const QString &name, const QList<ColumnDef> &columns)
    {
        LayoutRegistry::add(name, columns);
        m_registered << name;
    }

    // Filtered rows are counted as well, so 0 means the caches hold nothing at all and not merely
    // that a filter hides it. One reference made from the unchanged referencedTables counts 7: one
    // header, two days, two items and two interfaces.
    int cacheRows() const
    {
        int rows = 0;
        for (const SharedTable &cache : caches().all())
            rows += cache->rowCount() + cache->filteredCount();
        return rows;
    }

    std::unique_ptr<ReferenceFiles> refs;
    // The page names in the order of the close requests; a name appears twice if its page was
    // closed twice.
    QStringList closedPages;

private:
    QStringList m_registered;
};

TEST_F(ReferencesTest, ImportCopiesEveryColumnAndRenumbersOnlyIdAndReference)
{
    // The file is called 五日游 while the header inside says 桂林五日游. The two differ so that the header
    // assertion below can show which of them the cache takes.
    const qint64 id = refs->uf_yyorvfile(writeReference("五日游.orv"));
    ASSERT_EQ(id, 1) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());

    const Table &header = *caches().header();
    ASSERT_EQ(header.rowCount(), 1);
    EXPECT_EQ(header.integer(1, col::id), 1);
    EXPECT_EQ(header.text(1, col::bjdmc), "五日游"); // the file's name, not the stored one
    EXPECT_EQ(header.dateTime(1, col::ksrq), QDateTime::fromString(kReferenceDay, Qt::ISODate));
    EXPECT_EQ(header.value(1, col::zk).toString(), "0.95");
    EXPECT_EQ(header.text(1, col::wxts), "第一行\r\n第二行");

    const Table &days = *caches().days();
    EXPECT_EQ(column(days, col::rcid), (QStringList {"12", "11"})); // in day order
    EXPECT_EQ(column(days, col::id), (QStringList {"2", "1"})); // ids in file order
    // The file carries drmbid 9 here; the import overwrites it with the id of the reference, which
    // is how rows in the caches shared by all references are told apart.
    EXPECT_EQ(column(days, col::drmbid), (QStringList {"1", "1"}));

    const Table &items = *caches().items();
    EXPECT_EQ(column(items, col::jdmc), (QStringList {"漓江", "竹筏"})); // no row without a jdid
    EXPECT_EQ(column(items, col::id), (QStringList {"1", "2"}));
    // The link still says 4, the jdid of 漓江 as stored in the file. Links between items use the
    // file's own jdid numbers, which stay as they are; only id and drmbid are given anew. New
    // numbers for jdid come later, when an item is dropped into the document.
    EXPECT_EQ(column(items, col::ssjdid), (QStringList {"0", "4"}));
    EXPECT_EQ(column(items, col::jsff), (QStringList {"<11>", "<11>"}));
    EXPECT_EQ(column(items, col::mpjg), (QStringList {"210.5", "210.5"}));

    const Table &interfaces = *caches().interfaces();
    EXPECT_EQ(column(interfaces, col::sqid), (QStringList {"21", "22"}));
    EXPECT_EQ(column(interfaces, col::sssqid), (QStringList {"0", "21"}));
    EXPECT_EQ(column(interfaces, col::id), (QStringList {"1", "2"}));

    EXPECT_TRUE(QFileInfo(refs->folderOf("五日游")).isDir());
    EXPECT_TRUE(listing(refs->folderOf("五日游")).contains("ORV_BJD_DATA.xml"));
    EXPECT_EQ(globals().as_currentpath, workingFolder());
    EXPECT_EQ(doc->dw_orv_bjd_rc_data()->rowCount(), 1); // the open document is untouched

    // A second reference continues every cache's ids and carries its own reference id.
    const qint64 second = refs->uf_yyorvfile(writeReference("三日游.orv", referencedTables("x")));
    ASSERT_EQ(second, 2);
    EXPECT_EQ(column(*caches().interfaces(), col::id), (QStringList {"1", "2", "3", "4"}));
    EXPECT_EQ(column(*caches().interfaces(), col::drmbid), (QStringList {"1", "1", "2", "2"}));
    EXPECT_EQ(caches().references(), (QList<ReferenceEntry> {{1, "五日游"}, {2, "三日游"}}));

    // The rows of one reference, as its page gets them.
    const DocumentBundle page = caches().rowsOf(2);
    EXPECT_EQ(page.header->rowCount(), 1);
    EXPECT_EQ(column(*page.days, col::id), (QStringList {"4", "3"}));
    EXPECT_EQ(column(*page.items, col::drmbid), (QStringList {"2", "2"}));
    // Looks for reference 2 and id 4. Ids run on across references, so the two items of the second
    // one have ids 3 and 4, and the last of them is row 4 of the cache.
    EXPECT_EQ(ReferenceCaches::rowOf(*caches().items(), 2, 4), 4);
    // Collecting the rows of one reference must not leave a filter on the shared caches, since the
    // rows of the other references would then be missing for the next reader.
    for (const SharedTable &cache : caches().all())
        EXPECT_FALSE(cache->hasFilter());
}

TEST_F(ReferencesTest, OlderVersionsReadThroughTheirLayoutsDatesIncluded)
{
    // An older header layout that keeps its start date as a plain date and lacks a current column.
    QList<ColumnDef> header = doctables::headerColumns();
    // Works on a copy of the current columns and changes just two things, the type of ksrq and the
    // absence of zk. Whatever differs in the cache afterwards comes from these.
    for (ColumnDef &c : header) {
        if (c.name == col::ksrq)
            c.typeText = "date";
    }
    header.removeIf([](const ColumnDef &c) { return c.name == col::zk; });
    // A layout is found by the table's name with the file's version appended, so version 201912
    // needs all four names. A name that finds no layout makes the import refuse the file, as the
    // version test below shows for the header.
    registerLayout("d_orv_bjd_data201912", header);
    registerLayout("d_orv_bjd_rc_data201912", doctables::dayColumns());
    registerLayout("d_orv_bjd_rc_jindian_data201912", doctables::itemColumns());
    registerLayout("d_sq_data201912", doctables::interfaceColumns());

    ASSERT_EQ(refs->uf_yyorvfile(writeReference("旧版.orv", referencedTables(), "201912")), 1)
        << messages.texts().join('|').toStdString();
    const Table &cached = *caches().header();
    EXPECT_EQ(cached.dateTime(1, col::ksrq), QDateTime::fromString(kReferenceDay, Qt::ISODate));
    // The file does hold 0.95, but the layout it is read through has no such column, so the value
    // stays null instead of taking the stored one or a zero.
    EXPECT_TRUE(cached.value(1, col::zk).isNull());
    EXPECT_EQ(caches().items()->rowCount(), 2);

    // The next file of the current version is read through the current layouts again.
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("新版.orv")), 2);
    // `cached` refers to the live header cache, so the second reference appears as row 2 without
    // fetching the table again.
    EXPECT_EQ(cached.value(2, col::zk).toString(), "0.95");
}

TEST_F(ReferencesTest, VersionsWithoutLayoutsAndNewerVersionsAreRefused)
{
    // Collects the addresses the code asks to open, so the test can count them. It has to exist
    // before the call that may ask for a download.
    OpenerRecorder opened;
    const QString noLayout = writeReference("无模型.orv", referencedTables(), "abc");
    EXPECT_EQ(refs->uf_yyorvfile(noLayout), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"程序无法匹配到d_orv_bjd_dataabc数据模型，无法引用文件！"}));

    messages.clear();
    messages.answer(MessageAnswer::Yes);
    // Answering Yes opens one address but does not let the file in: the call still gives -1 and no
    // cache receives a row.
    EXPECT_EQ(refs->uf_yyorvfile(writeReference("较新.orv", referencedTables(), "202512")), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"无法引用较高版本的文件，是否下载最新版本的软件？"}));
    EXPECT_EQ(opened.urls().size(), 1);
    EXPECT_EQ(cacheRows(), 0);
}

TEST_F(ReferencesTest, ReferenceNameIsASinglePlainName)
{
    const struct
    {
        QString path;
        // A null string stands for a refusal, and the loop tests isNull, so an empty name would
        // not pass for one. The name is what follows the last slash or backslash, less its last
        // suffix: tour.v2.orv gives tour.v2, ..orv gives a single dot and ...orv gives two. Dots
        // alone, blanks, a colon, a NUL and an empty rest are all refused.
        QString name; // null: refused
    } cases[] = {
        {"/a/b/五日游.orv", "五日游"},
        {"C:\\docs\\tour.v2.orv", "tour.v2"},
        {"/a/noext", "noext"},
        {"/a/.orv", QString()},
        {"/a/..orv", QString()},
        {"/a/...orv", QString()},
        {"/a/c:d.orv", QString()},
        {"/a/x\\", QString()},
        {"/a/", QString()},
        {QStringLiteral("/a/n") + QChar(0) + "ul.orv", QString()},
        {"/a/   .orv", QString()},
    };
    for (const auto &c : cases) {
        const QString name = ReferenceFiles::referenceName(c.path);
        EXPECT_EQ(name.isNull(), c.name.isNull()) << c.path.toStdString();
        if (!c.name.isNull()) {
            EXPECT_EQ(name, c.name);
        }
    }

    // Refused before anything is unpacked.
    const QString dotted = docPath("..orv");
    // The name of this file comes out as a single dot, which means a folder itself and not an
    // entry in it. The equal listings before and after show that the check comes ahead of any
    // unpacking.
    storetest::writeDocument(dotted, referencedTables());
    doc->waitForWorkingCopy(); // the document's own tables are in the listing before the reference
    const QStringList before = listing(workingFolder());
    EXPECT_EQ(refs->uf_yyorvfile(dotted), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"获取引用文件名称出错！"}));
    EXPECT_EQ(listing(workingFolder()), before);
}

TEST_F(ReferencesTest, TheOpenDocumentIsRefusedByAnyPath)
{
    const QString own = writeReference("本文件.orv");
    globals().as_pathfile = own;
    // Three spellings of one file are tried: its own path, a link in another folder, and a
    // relative path through `..`. Comparing the strings would catch only the first, so the refusal
    // has to compare the files the paths lead to.
    ASSERT_TRUE(QFile::link(own, docPath("other/链接.orv")));
    // Needed for the third path, which is relative and must be resolved from the documents folder.
    QDir::setCurrent(docs.path());
    for (const QString &path : {own, docPath("other/链接.orv"), QStringLiteral("other/../本文件.orv")}) {
        messages.clear();
        EXPECT_EQ(refs->uf_yyorvfile(path), -1) << path.toStdString();
        EXPECT_EQ(messages.texts(), (QStringList {"不能引用当前文件！"}));
    }
    EXPECT_EQ(cacheRows(), 0);

    // An untitled document refuses nothing as its own.
    globals().as_pathfile.clear();
    // The very file that was refused three times is now taken with id 1. That shows the refusals
    // came from as_pathfile alone and used up no id.
    EXPECT_EQ(refs->uf_yyorvfile(own), 1);
}

TEST_F(ReferencesTest, BadFilesGiveTheirMessageAndLeaveTheDocumentAlone)
{
    // The next two files are opposites: one has a valid configuration but no table, the other a
    // table but no configuration. Each is stopped by a different check and so has a message of its
    // own.
    const QString configOnly = docPath("仅配置.orv");
    storetest::writeArchive(configOnly, {{"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"}});
    const QString noConfig = docPath("无配置.orv");
    storetest::writeArchive(noConfig, {{"ORV_BJD_DATA.xml", "<d_orv_bjd_data/>"}});
    const QString notArchive = docPath("非压缩.orv");
    ASSERT_TRUE(testsupport::writeAll(notArchive, "this is no zip archive"));
    const QString badDays = docPath("坏行程.orv");
    {
        // Takes the files of a good document and swaps the content of just the days table. The
        // header before it is readable, so the import gets as far as the days and fails there,
        // with one header row already in the cache.
        Tables t = referencedTables();
        QTemporaryDir dir;
        t.write(dir.path());
        QList<QPair<QString, QByteArray>> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            files.append({name, testsupport::readAll(QDir(dir.path()).filePath(name))});
        files.append({QStringLiteral("ORVConfig.ini"), QByteArray("[Config]\r\nDBversion=202010\r\n")});
        for (auto &[name, content] : files) {
            if (name == "ORV_BJD_RC_DATA.xml")
                content = "<d_orv_bjd_rc_data><row><rcid>not a number</rcid></row></d_orv_bjd_rc_data>";
        }
        storetest::writeArchive(badDays, files);
    }
    // Bytes that are no text: refused as the items table inflates, before anything is written or taken.
    const QString badBytes = docPath("坏字节.orv");
    {
        QTemporaryDir dir;
        referencedTables().write(dir.path());
        QList<QPair<QString, QByteArray>> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            QByteArray content = testsupport::readAll(QDir(dir.path()).filePath(name));
            // A lone 0x80 byte is not valid UTF-8. The row goes in front of the last closing tag,
            // so the markup stays well formed and the bytes are the only thing wrong with the
            // table.
            if (name == "ORV_BJD_RC_JINDIAN_DATA.xml")
                content.insert(content.lastIndexOf("</"),
                               "<row><bz>" + QByteArray(1024 * 1024, '\x80') + "</bz></row>");
            files.append({name, content});
        }
        files.append({QStringLiteral("ORVConfig.ini"), QByteArray("[Config]\r\nDBversion=202010\r\n")});
        storetest::writeArchive(badBytes, files);
    }

    const struct
    {
        QString path;
        QString message;
        bool folderStays;
    } cases[] = {
        {docPath("不存在.orv"), "找不到文件，请确定文件是否存在！", false},
        {notArchive, "获取引用数据出错！\n文件不是压缩包，或已损坏。", false},
        {noConfig, "获取引用文件配置信息出错，无法引用文件！", false},
        {configOnly, "找不到文件数据！", false},
        {badDays, "获取行程数据错误！\n第 1 天的“行程编号”不是有效的数字：“not a number”。", false},
        {badBytes,
         "获取行程项目数据错误！\n表 ORV_BJD_RC_JINDIAN_DATA.xml 不是有效的表文件："
         "其中有不能按文件的编码读出的字节，或 XML 不允许的字符。",
         false},
    };
    for (const auto &c : cases) {
        messages.clear();
        EXPECT_EQ(refs->uf_yyorvfile(c.path), -1) << c.path.toStdString();
        EXPECT_EQ(messages.texts(), (QStringList {c.message})) << c.path.toStdString();
        const QString name = ReferenceFiles::referenceName(c.path);
        // Looks at the folder on disk after each refusal; with false in every case, no failure may
        // leave an unpacked folder behind, not even the one that had already taken a header row.
        EXPECT_EQ(QFileInfo(refs->folderOf(name)).isDir(), c.folderStays) << c.path.toStdString();
    }
    // Only the failed days table left a reference behind: its header row, which a cancel removes.
    EXPECT_EQ(caches().references(), (QList<ReferenceEntry> {{1, "坏行程"}}));
    EXPECT_EQ(caches().days()->rowCount(), 0);
    EXPECT_EQ(doc->dw_orv_bjd_data()->rowCount(), 1);
    EXPECT_EQ(doc->dw_orv_bjd_rc_data()->rowCount(), 1);
}

TEST_F(ReferencesTest, AReferenceHoldsToTheBoundsOfAnOpenWithItsReasons)
{
    Tables manyDays = referencedTables();
    // The loop goes on while the count is still at the limit, so it ends with one day too many: 32
    // rows against a limit of 31.
    while (manyDays.days.rowCount() <= doclimits::kMaxDays)
        manyDays.days.setValue(manyDays.days.appendRow(), col::rcid, manyDays.days.rowCount());
    // One character beyond: measured exactly as it inflates.
    Tables longText = referencedTables();
    // Here the name itself is the text that is too long, so the message names the item by its
    // position. In the next table the note is too long and the name is short, so that message
    // quotes the name. Both are one character over, 32769 against 32768.
    longText.items.setValue(1, col::jdmc, QString(doclimits::kMaxTextLength + 1, u'字'));
    Tables longNote = referencedTables();
    longNote.items.setValue(1, col::bz, QString(doclimits::kMaxTextLength + 1, u'字'));
    // Every text within its own bound, three to an item, beyond the bound of the texts together.
    Tables manyTexts = referencedTables();
    // Each turn adds one item with three texts of exactly the permitted length, 3 × 32768 = 98304
    // characters. The loop ends once the sum has passed kMaxTextTotal, so only the bound on all
    // texts together can refuse this file.
    for (qint64 total = 0; total <= doclimits::kMaxTextTotal; total += 3 * doclimits::kMaxTextLength) {
        const int row = manyTexts.items.appendRow();
        manyTexts.items.setValue(row, col::jdid, 100 + row);
        for (const QString &column : {col::jdmc, col::sscs, col::bz})
            manyTexts.items.setValue(row, column, QString(doclimits::kMaxTextLength, u'a'));
    }
    const QString firstItem = referencedTables().items.text(1, col::jdmc);
    const struct
    {
        const char *name;
        Tables tables;
        QString message;
        bool whileInflating; // refused before any table was read
    } cases[] = {
        {"多天", manyDays, "获取行程数据错误！\n行程超过上限 31 天。", true},
        {"长文字", longText, "获取行程项目数据错误！\n第 1 个项目的“项目名称”超过上限 32768 个字符。", true},
        {"长备注", longNote, "获取行程项目数据错误！\n项目“" + firstItem + "”的“备注”超过上限 32768 个字符。",
         true},
        {"合计", manyTexts,
         QStringLiteral("获取引用数据出错！\n文件中的文字合计超过上限 %1 个字符。")
             .arg(doclimits::kMaxTextTotal),
         true},
    };
    for (const auto &c : cases) {
        messages.clear();
        EXPECT_EQ(refs->uf_yyorvfile(writeReference(QString::fromUtf8(c.name) + ".orv", c.tables)), -1)
            << c.name;
        EXPECT_EQ(messages.texts(), QStringList {c.message}) << c.name;
        // No folder stays, whenever it was refused; refused as it inflated, nothing of it was taken.
        EXPECT_FALSE(QFileInfo::exists(refs->folderOf(QString::fromUtf8(c.name)))) << c.name;
        if (c.whileInflating) {
            EXPECT_EQ(cacheRows(), 0) << c.name;
        }
        // caches() hands out a const reference, so a copy is needed to call clear. The copy shares
        // its tables with the original, which is why clearing it empties the document's caches;
        // without that, rows of one case would be counted in the next.
        ReferenceCaches shared = caches(); // the document's caches, emptied for the next case
        shared.clear();
    }

    // A table padded far beyond the markup around its values, refused the same way.
    {
        QTemporaryDir dir;
        referencedTables().write(dir.path());
        QList<QPair<QString, QByteArray>> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            QByteArray content = testsupport::readAll(QDir(dir.path()).filePath(name));
            // Eight MiB of line breaks before the last closing tag are legal XML and change no
            // value. The count of days and the length of texts stay within their bounds, so only
            // the limit on what surrounds the data can refuse the table.
            if (name == u"ORV_BJD_RC_DATA.xml")
                content.insert(content.lastIndexOf("</"), QByteArray(8 * 1024 * 1024, '\n'));
            files.append({name, content});
        }
        files.append({QStringLiteral("ORVConfig.ini"), QByteArray("[Config]\r\nDBversion=202010\r\n")});
        storetest::writeArchive(docPath("填充.orv"), files);
    }
    messages.clear();
    EXPECT_EQ(refs->uf_yyorvfile(docPath("填充.orv")), -1);
    EXPECT_EQ(messages.texts(),
              QStringList {"获取行程数据错误！\n表 ORV_BJD_RC_DATA.xml "
                           "中数据以外的空白、注释等超过上限，不是有效的表文件。"});
    EXPECT_FALSE(QFileInfo::exists(refs->folderOf("填充")));

    // An entry a document does not keep stays in the archive, as on an open.
    {
        QTemporaryDir dir;
        referencedTables().write(dir.path());
        QList<QPair<QString, QByteArray>> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            files.append({name, testsupport::readAll(QDir(dir.path()).filePath(name))});
        files.append({QStringLiteral("ORVConfig.ini"), QByteArray("[Config]\r\nDBversion=202010\r\n")});
        files.append({QStringLiteral("junk.bin"), QByteArray(1024, 'x')});
        storetest::writeArchive(docPath("杂项.orv"), files);
    }
    messages.clear();
    // In contrast to the cases above, an unknown entry is no reason to refuse the file: the import
    // succeeds, and only junk.bin is missing from the folder.
    EXPECT_GE(refs->uf_yyorvfile(docPath("杂项.orv")), 1) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(refs->folderOf("杂项")).filePath("junk.bin")));
}

TEST_F(ReferencesTest, HostileArchivesAreRefusedWholeAndLeaveNothing)
{
    // What a good archive holds, so that only the hostile entry makes the difference.
    QList<TestEntry> good;
    {
        QTemporaryDir dir;
        referencedTables().write(dir.path());
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            good.append({name.toUtf8(), testsupport::readAll(QDir(dir.path()).filePath(name))});
        good.append(TestEntry {"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"});
    }
    const QString outside = docPath("outside.txt");
    const struct
    {
        const char *name;
        TestEntry entry;
    } cases[] = {
        {"traversal", {"../../../../outside.txt", "evil"}},
        {"absolute", {QFile::encodeName(outside), "evil"}},
        {"folder", {"sub/", "", TestEntry::Folder}},
        {"nested", {"sub/inner.doc", "evil"}},
        {"link", {"templ.doc", QFile::encodeName(outside), TestEntry::Symlink}},
        {"bomb", {"big.doc", QByteArray(4 * 1024 * 1024, '\0')}},
    };
    ZipLimits limits;
    // Four MiB of zeros compress to a few KiB, so the size of the archive file gives nothing away.
    // Only the inflated size, 4 MiB against this limit of 2 MiB, exceeds it.
    limits.maxTotalSize = 2 * 1024 * 1024;
    refs->setZipLimits(limits);
    doc->waitForWorkingCopy(); // the document's own tables are in the listing before the references
    const QStringList workingBefore = listing(workingFolder());
    const QStringList docsBefore = listing(docs.path());
    for (const auto &c : cases) {
        // The archives go into the subfolder `other`, because the test compares the listing of the
        // documents folder itself, which is not recursive. Built directly in that folder, each
        // archive would change the listing by its own presence.
        const QString path = QDir(docPath("other")).filePath(QString::fromUtf8(c.name) + ".orv");
        // The bad entry comes last, after a complete good document. An import that unpacked entry
        // by entry without a check beforehand or a clean-up afterwards would leave the good files
        // behind, and the listings below would show them.
        ASSERT_TRUE(buildArchive(path, QList<TestEntry>(good) << c.entry)) << c.name;
        messages.clear();
        EXPECT_EQ(refs->uf_yyorvfile(path), -1) << c.name;
        ASSERT_EQ(messages.texts().size(), 1) << c.name;
        const QStringList lines = messages.texts().first().split(u'\n');
        EXPECT_EQ(lines.first(), "获取引用数据出错！") << c.name;
        EXPECT_EQ(lines.size(), 2) << c.name; // and why

        EXPECT_EQ(listing(workingFolder()), workingBefore) << c.name;
        EXPECT_EQ(listing(docs.path()), docsBefore) << c.name;
        EXPECT_EQ(cacheRows(), 0) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(ReferencesTest, CancelAsksThenClosesThePageDeletesTheFolderAndDropsTheRows)
{
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv")), 1);
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("乙.orv")), 2);
    messages.clear();

    // Refusals before the question change nothing.
    EXPECT_EQ(refs->uf_clearyy(0), -1);
    EXPECT_EQ(refs->uf_clearyy(9), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"获取引用文件ID出错！", "获取引用文件名称出错！"}));

    messages.clear();
    messages.answer(MessageAnswer::No);
    // Declining gives 0, the same value as a completed cancel further down; only a failure gives
    // -1. Whether anything was cancelled has to be read from the pages, the folder and the rows.
    EXPECT_EQ(refs->uf_clearyy(1), 0);
    EXPECT_EQ(messages.texts(), (QStringList {"您确定要取消甲文件的引用吗？"}));
    EXPECT_TRUE(closedPages.isEmpty());
    EXPECT_TRUE(QFileInfo(refs->folderOf("甲")).isDir());

    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(refs->uf_clearyy(1), 0);
    EXPECT_EQ(closedPages, (QStringList {"甲"}));
    EXPECT_FALSE(QFileInfo::exists(refs->folderOf("甲")));
    EXPECT_EQ(caches().references(), (QList<ReferenceEntry> {{2, "乙"}}));
    EXPECT_EQ(cacheRows(), 7); // the other reference's header, two days, two items, two interfaces
    for (const SharedTable &cache : caches().all()) {
        // The header cache keeps the reference's id in its own id column, while the other caches
        // refer to it through drmbid. The check must pick the column by cache, since id 1 in
        // another cache is merely the first row's number.
        for (int r = 1; r <= cache->rowCount(); ++r)
            EXPECT_NE(cache->integer(r, cache == caches().header() ? col::id : col::drmbid), 1);
    }

    // The highest id is free again for the next reference.
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(refs->uf_clearyy(2), 0);
    // Both references are gone by now and the caches are empty, so numbering starts at 1 again.
    EXPECT_EQ(refs->uf_yyorvfile(writeReference("丙.orv")), 1);
}

TEST_F(ReferencesTest, CancelDeletesOnlyPlainFilesOfItsFolderAndReportsAFailure)
{
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv")), 1);
    const QString folder = refs->folderOf("甲");
    const QString outside = docPath("keep.doc");
    ASSERT_TRUE(testsupport::writeAll(outside, "keep"));
    // The link lies inside the reference's folder but leads to a file outside it. Following it
    // while deleting would destroy keep.doc, which the check of its content below would reveal.
    ASSERT_TRUE(QFile::link(outside, QDir(folder).filePath("link.doc")));
    ASSERT_TRUE(QDir(folder).mkdir("sub"));
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("sub/inner.doc"), "inner"));

    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(refs->uf_clearyy(1), 0);
    // The cancel still counts as a success and drops the rows, although the folder itself has to
    // stay because of these two entries.
    EXPECT_EQ(listing(folder), (QStringList {"link.doc", "sub"})); // links and subfolders stay
    EXPECT_EQ(testsupport::readAll(outside), "keep");
    EXPECT_EQ(cacheRows(), 0);

    // A file that cannot be deleted: the cancel stops, says so and keeps the rows.
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("乙.orv")), 1);
    // Fails for exactly one file and really deletes the others, so the cancel stops part of the
    // way through. The reference must still be listed afterwards, even though some of its files
    // may be gone.
    refs->setFileRemover(
        [](const QString &path) { return !path.endsWith("ORV_BJD_RC_DATA.xml") && QFile::remove(path); });
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(refs->uf_clearyy(1), -1);
    EXPECT_EQ(messages.texts().last(), "删除引用文件缓存出错，引用未能取消！");
    EXPECT_EQ(caches().references(), (QList<ReferenceEntry> {{1, "乙"}}));
}

TEST_F(ReferencesTest, ReReferencingNeverLeavesTwoReferencesOfOneName)
{
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("同名.orv")), 1);
    // Same file name, different folder and different content. The clash is decided by the
    // reference's name, so the other path does not make it a separate reference.
    const QString again = QDir(docPath("other")).filePath("同名.orv");
    storetest::writeDocument(again, referencedTables("另一个"));

    // No to the re-reference question: nothing changes.
    messages.clear();
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(refs->uf_yyorvfile(again), 0);
    EXPECT_EQ(messages.texts(), (QStringList {"“同名”文件已经存在，是否重新引用？"}));

    // Yes, then No to the cancel's own question: the old reference stays, and no second one comes.
    messages.answer(MessageAnswer::Yes);
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(refs->uf_yyorvfile(again), 0);
    EXPECT_EQ(caches().references().size(), 1);

    // A cancel that fails stops the referencing too.
    refs->setFileRemover([](const QString &) { return false; });
    messages.answer(MessageAnswer::Yes);
    messages.answer(MessageAnswer::Yes);
    // A failed cancel gives -1, unlike a declined one. The new file must not be taken in this
    // state, or two references would carry the same name.
    EXPECT_EQ(refs->uf_yyorvfile(again), -1);
    EXPECT_EQ(caches().references().size(), 1);
    // An empty function brings back the normal deleting, which the successful re-referencing below
    // depends on.
    refs->setFileRemover({});

    // Yes twice: the old reference goes, the new one takes its place (and its id).
    messages.answer(MessageAnswer::Yes);
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(refs->uf_yyorvfile(again), 1);
    EXPECT_EQ(caches().references(), (QList<ReferenceEntry> {{1, "同名"}}));
    EXPECT_EQ(caches().header()->text(1, col::wxts), "第一行\r\n第二行");
    EXPECT_EQ(closedPages, (QStringList {"同名", "同名"})); // the failed cancel had closed it too
}

TEST_F(ReferencesTest, AReusedFolderIsEmptiedFirst)
{
    const QString folder = refs->folderOf("旧目录");
    // The folder exists before any reference uses it, as after a cancel that left entries behind.
    // The import has to clear the old file out, or stale.doc would appear to belong to the new
    // reference.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("stale.doc"), "stale"));
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("旧目录.orv")), 1);
    EXPECT_FALSE(listing(folder).contains("stale.doc"));
    EXPECT_TRUE(listing(folder).contains("ORVConfig.ini"));
}

TEST_F(ReferencesTest, DroppedFiguresTakeTheReferencedHeadCountDiscountAndTotal)
{
    Tables t = referencedTables();
    t.header.setValue(1, col::renshu, 12);
    t.header.setValue(1, col::zbj, Decimal::fromString(u"-5").value());
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    messages.clear();
    Table &header = *doc->dw_orv_bjd_data();
    header.setValue(1, col::zbj, Decimal::fromString(u"300").value());

    // Checks that fail end the drop silently.
    for (const char *code : {"CTRS", "ZKYH", "ZBJE", "DCLB", "RCIX"})
        doc->ue_dropdata({code, 0, 0, 0, "甲", {}, code});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(header.value(1, col::zbj).toString(), "300");

    // The figure is looked up in the referenced header through the reference id. For the discount
    // the number field holds 0 and yet 0.95 arrives, so the value cannot come from that field.
    doc->ue_dropdata({"CTRS", 12, 1, 0, "甲", {}, "CTRS12"});
    doc->ue_dropdata({"ZKYH", 0, 1, 0, "甲", {}, "ZKYH0.95"});
    doc->ue_dropdata({"ZBJE", 0, 1, 0, "甲", {}, "ZBJE-5"});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(header.integer(1, col::renshu), 12);
    EXPECT_EQ(doc->headCount(), 12); // the full refresh ran
    EXPECT_EQ(header.value(1, col::zk).toString(), "0.95");
    // The total was 300 before and the reference holds -5. The result is 0, neither the old value
    // nor the negative one.
    EXPECT_EQ(header.value(1, col::zbj).toString(), "0"); // a negative total counts as none

    DropImport import = dropImportOf(*doc);
    EXPECT_EQ(import.uf_yyrenshu(0), -1);
    EXPECT_EQ(import.uf_yyzk(9), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"获取引用文件ID出错！", "获取引用文件数据出错！"}));
    for (const SharedTable &cache : caches().all())
        EXPECT_FALSE(cache->hasFilter());
}

TEST_F(ReferencesTest, DroppedTemplatesComeOnlyFromAReferenceFolderAndReplaceAfterAsking)
{
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv")), 1);
    const QString folder = refs->folderOf("甲");
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("报价.doc"), "new"));
    const QString outside = docPath("outside.doc");
    ASSERT_TRUE(testsupport::writeAll(outside, "outside"));
    ASSERT_TRUE(QFile::link(outside, QDir(folder).filePath("link.doc")));
    const QString target = QDir(workingFolder()).filePath("报价.doc");
    messages.clear();

    DropImport import = dropImportOf(*doc);
    // The path follows the four letters of the type directly, and the template is copied into the
    // working folder under its own file name.
    doc->ue_dropdata({"MBWJ", 0, 1, 0, "甲", {}, "MBWJ" + QDir(folder).filePath("报价.doc")});
    EXPECT_EQ(testsupport::readAll(target), "new");
    EXPECT_TRUE(messages.texts().isEmpty());

    // The same name again: No keeps the document's file, Yes replaces it.
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("报价.doc"), "newer"));
    // Declining gives 0 for nothing changed and accepting gives 1. The content of the target,
    // first `new` and then `newer`, shows which version is in use.
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(import.uf_yymb(QDir(folder).filePath("报价.doc")), 0);
    EXPECT_EQ(messages.texts(), (QStringList {"文件已包含有名称为“报价.doc”的模板，是否要覆盖？"}));
    EXPECT_EQ(testsupport::readAll(target), "new");
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(import.uf_yymb(QDir(folder).filePath("报价.doc")), 1);
    EXPECT_EQ(testsupport::readAll(target), "newer");

    // Files outside a reference's folder, links and nameless paths are never copied.
    messages.clear();
    // These paths give 1 just like a copied file, so the return value does not tell the two apart;
    // the checks for missing files below do. The third path begins with the reference's folder but
    // climbs out of it, so comparing the beginning of the unresolved text would let it through.
    for (const QString &path :
         {outside, QDir(folder).filePath("link.doc"), QDir(folder).filePath("sub/../../outside.doc")})
        EXPECT_EQ(import.uf_yymb(path), 1) << path.toStdString();
    EXPECT_EQ(import.uf_yymb(QStringLiteral("报价.doc")), -1);
    EXPECT_EQ(import.uf_yymb(folder + "/"), -1);
    EXPECT_EQ(import.uf_yymb("  "), -1);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(workingFolder()).filePath("outside.doc")));
    EXPECT_FALSE(QFileInfo::exists(QDir(workingFolder()).filePath("link.doc")));
}

TEST_F(ReferencesTest, DroppedItemsComeWithTheirSubItemsNewNumbersAndTheirPictures)
{
    Tables t = referencedTables();
    t.items.setValue(1, col::jdtp, "p.jpg");
    // Row 3 of the tables is 竹筏, which becomes cache id 2 because the row without a number is
    // dropped. Its picture name contains a folder part, so it must arrive empty, while the plain
    // name on row 1 is carried over.
    t.items.setValue(3, col::jdtp, "../p.jpg");
    t.items.setValue(1, col::tc, 1); // a package member comes as a plain item
    t.items.setValue(1, col::tcid, 8);
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    ASSERT_TRUE(testsupport::writeAll(QDir(refs->folderOf("甲")).filePath("p.jpg"), "picture"));
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const int before = items.rowCount();
    messages.clear();

    DropImport import = dropImportOf(*doc);
    // Three refusals that append nothing: cache id 2 is a sub-item, reference id 0 is no
    // reference, and id 9 matches no row.
    EXPECT_EQ(import.uf_yyxm({"XMID", 2, 1, 0, "甲", {}, "XMID2"}), -1); // a sub-item alone
    EXPECT_EQ(import.uf_yyxm({"XMID", 1, 0, 0, "甲", {}, "XMID1"}), -1);
    EXPECT_EQ(import.uf_yyxm({"XMID", 9, 1, 0, "甲", {}, "XMID9"}), -1);
    EXPECT_EQ(items.rowCount(), before);

    ASSERT_EQ(import.uf_yyxm({"RCXM", 1, 1, 4, "甲", "<4>", "RCXM1"}), 1);
    ASSERT_EQ(items.rowCount(), before + 2);
    const int main = before + 1, sub = before + 2;
    // The main item gets the number after the largest one the document had. The sub-item's link, 4
    // in the file, is rewritten to that new number; kept as it was, it could point to an unrelated
    // item of the document.
    EXPECT_EQ(items.integer(main, col::jdid), largest(before) + 1);
    EXPECT_EQ(items.integer(sub, col::ssjdid), items.integer(main, col::jdid));
    // The main item takes its day list from the drop, `<4>`, and not the `<11>` stored in the
    // reference. The sub-item gets none of its own.
    EXPECT_EQ(items.text(main, col::jsff), "<4>");
    EXPECT_EQ(items.text(sub, col::jsff), "");
    EXPECT_EQ(items.integer(main, col::tc), 0);
    EXPECT_EQ(items.integer(main, col::tcid), 0);
    EXPECT_EQ(items.integer(main, col::id), 1);
    EXPECT_EQ(items.integer(sub, col::drmbid), 1);
    const QString picture = items.text(main, col::jdtp);
    // The copy gets a generated name of twelve digits, with an underscore and a counter where
    // needed, and keeps the suffix. The original name is not reused, so p.jpg of the reference
    // cannot clash with a picture of the document.
    EXPECT_TRUE(QRegularExpression("^\\d{12}(_\\d+)?\\.jpg$").match(picture).hasMatch())
        << picture.toStdString();
    EXPECT_EQ(testsupport::readAll(QDir(workingFolder()).filePath(picture)), "picture");
    EXPECT_EQ(items.text(sub, col::jdtp), ""); // a name with a folder part is not carried

    // The same item again, after the question: new ids that keep every pair unique, a picture of its own.
    messages.answer(MessageAnswer::Yes);
    doc->ue_dropdata({"XMID", 1, 1, 0, "甲", {}, "XMID1"});
    EXPECT_EQ(messages.texts(), (QStringList {"该项目已经被本文件引用，是否重复引用？"}));
    // Collects drmbid and id of every row taken from reference 1. Two drops of an item with one
    // sub-item make four rows, and a set of four means no pair occurs twice, so the second copy
    // cannot have kept ids 1 and 2.
    QSet<QPair<qint64, qint64>> pairs;
    QStringList pictures;
    for (int r = 1; r <= items.rowCount(); ++r) {
        if (items.integer(r, col::drmbid) == 1) {
            pairs.insert({1, items.integer(r, col::id)});
            if (!items.text(r, col::jdtp).isEmpty())
                pictures << items.text(r, col::jdtp);
        }
    }
    EXPECT_EQ(pairs.size(), 4);
    // Only the main items have a picture, one for each copy. The two names must differ, or
    // deleting or changing one picture would affect both items.
    EXPECT_EQ(pictures.size(), 2);
    EXPECT_NE(pictures.first(), pictures.last());

    // No to the question changes nothing.
    const int rows = items.rowCount();
    messages.answer(MessageAnswer::No);
    doc->ue_dropdata({"XMID", 1, 1, 0, "甲", {}, "XMID1"});
    EXPECT_EQ(items.rowCount(), rows);
}

TEST_F(ReferencesTest, TheItemEditorTakesOverAReferencedItemWithItsSubItems)
{
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv")), 1);
    const Table &cache = *caches().items();
    ASSERT_GT(doc->uf_addrc(0, 1), 0); // two days: one of them is not the whole trip
    PostQueue::drain();
    const qint64 day = doc->dw_orv_bjd_rc_data()->integer(1, col::rcid);
    const DocumentBundle tables = doc->bundle();
    ItemEdit edit;
    edit.setTakeOver(itemtakeover::hook(workingFolder()));
    st_editxm parameter;
    parameter.pwname = "bjd";
    parameter.rcid = day;
    ASSERT_EQ(edit.open(parameter, tables), 1) << messages.texts().join('|').toStdString();
    messages.clear();

    // The name list offers the main items only; a sub-item picked anyway is refused with its message.
    EXPECT_EQ(edit.nameChoices(), (QList<int> {1}));
    EXPECT_EQ(edit.ue_drxm(2), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"在项目中不能引用子项目！"}));

    messages.clear();
    EXPECT_EQ(edit.ue_drxm(1), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const Table &form = *edit.form();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.text(1, col::jdmc), cache.text(1, col::jdmc));
    EXPECT_EQ(form.integer(1, col::drmbid), 1);
    EXPECT_EQ(form.integer(1, col::id), 1);
    // The day list becomes that of the day being edited; the `<11>` in the reference refers to a
    // day of the other document.
    EXPECT_EQ(form.text(1, col::jsff), calc::tok(day));
    ASSERT_EQ(edit.subItems()->rowCount(), 1);
    EXPECT_EQ(edit.subItems()->integer(1, col::ssjdid), form.integer(1, col::jdid));
    EXPECT_EQ(edit.subItems()->text(1, col::jdmc), "竹筏");

    // Picking the item the form already shows does nothing.
    EXPECT_EQ(edit.ue_drxm(1), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ReferencesTest, DroppedInterfacesComeWithTheirFieldRowsUnderNewNumbersAndUniqueNames)
{
    // Interfaces of the reference: a built-in one, a list interface with a field row stored before it,
    // and a plain one whose bookmark name the document has already in another letter case.
    Tables t = referencedTables();
    t.interfaces.reset();
    struct Sq
    {
        int sqid, sssqid, xt;
        const char *name;
    };
    // The field row (sqid 6) is stored ahead of its interface (sqid 5) on purpose. Cache ids
    // follow this order, 系统 1, 字段 2, 列表 3 and Mark 4, and the drops below name these ids and not
    // the sqid values.
    for (const Sq &q :
         {Sq {1, 0, 1, "系统"}, Sq {6, 5, 0, "字段"}, Sq {5, 0, 0, "列表"}, Sq {7, 0, 0, "Mark"}}) {
        const int r = t.interfaces.appendRow();
        t.interfaces.setValue(r, col::sqid, q.sqid);
        t.interfaces.setValue(r, col::sssqid, q.sssqid);
        t.interfaces.setValue(r, col::xt, q.xt);
        t.interfaces.setValue(r, col::sqmc, q.name);
    }
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    Table &interfaces = *doc->dw_orv_bjd_sq_data();
    const int mark = interfaces.appendRow();
    interfaces.setValue(mark, col::sqid, 40);
    // Differs from `Mark` only in the case of its letters, so the refusal below shows that
    // bookmark names are compared without regard to case.
    interfaces.setValue(mark, col::sqmc, "MARK");
    const int before = interfaces.rowCount();
    const qint64 n = 41; // one above the document's largest sqid
    messages.clear();

    DropImport import = dropImportOf(*doc);
    EXPECT_EQ(import.uf_yysq({"ZDSQ", 0, 1, 0, "甲", {}, "ZDSQ"}), -1);
    EXPECT_EQ(import.uf_yysq({"ZDSQ", 9, 1, 0, "甲", {}, "ZDSQ9"}), -1);
    EXPECT_EQ(import.uf_yysq({"ZDSQ", 4, 1, 0, "甲", {}, "ZDSQ4"}), 0); // "Mark" is taken
    EXPECT_EQ(messages.texts(), (QStringList {"定位书签“Mark”在文件中已存在！"}));
    EXPECT_EQ(interfaces.rowCount(), before);

    // The list interface (cache id 3) with its field row (cache id 2), linked to the new number: the
    // interface comes first, whatever the order of the cache.
    messages.clear();
    doc->ue_dropdata({"ZDSQ", 3, 1, 0, "甲", {}, "ZDSQ3"});
    ASSERT_EQ(interfaces.rowCount(), before + 2);
    EXPECT_EQ(interfaces.text(before + 1, col::sqmc), "列表");
    // The numbers are translated together: sqid 5 becomes 41, its field row 6 becomes 42, and the
    // field row's link 5 becomes 41. The interface has to be numbered first, as the link needs its
    // new number.
    EXPECT_EQ(interfaces.integer(before + 1, col::sqid), n);
    EXPECT_EQ(interfaces.integer(before + 2, col::sqid), n + 1);
    EXPECT_EQ(interfaces.integer(before + 2, col::sssqid), n);
    // The copy keeps the cache id and the reference id of its source. The next drop of the same
    // interface is recognised as already taken although its sqid is now a different one.
    EXPECT_EQ(interfaces.integer(before + 1, col::id), 3);
    EXPECT_EQ(interfaces.integer(before + 1, col::drmbid), 1);
    EXPECT_EQ(import.uf_yysq({"ZDSQ", 3, 1, 0, "甲", {}, "ZDSQ3"}), 0);
    EXPECT_EQ(messages.texts(), (QStringList {"该接口已被文件引用，不能重复引用！"}));

    // All interfaces: asked first; the built-in one never comes, nothing is copied twice. Nothing
    // copied is no change of the document (0).
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    // Nothing is left to copy: 系统 is built in, 列表 and its field row are already in the document,
    // and Mark is refused for its name. Only the last of these gives a message; the others are
    // passed over silently.
    EXPECT_EQ(import.uf_yysqlb({"SJLB", 0, 1, 0, "甲", {}, "SJLB"}), 0);
    EXPECT_EQ(messages.texts(),
              (QStringList {"您确定要引用文件的所有接口吗？", "定位书签“Mark”在文件中已存在！"}));
    EXPECT_EQ(interfaces.rowCount(), before + 2);
    for (const SharedTable &cache : caches().all())
        EXPECT_FALSE(cache->hasFilter());
}

TEST_F(ReferencesTest, DroppedPackagesAndAllItemsBringTheirMembersOnce)
{
    // A package (10) with a member (11) that has a sub-item (12), and a plain item (13).
    Tables t = referencedTables();
    t.items.reset();
    struct Item
    {
        int jdid, tc, tcid, ssjdid;
        const char *name;
    };
    // tc is 2 for the package, 1 for a member and 0 otherwise, and tcid holds the jdid of the
    // package. The sub-item 12 has tcid 0 and belongs to the package only by way of its parent 11.
    for (const Item &i : {Item {10, 2, 10, 0, "套餐"}, Item {11, 1, 10, 0, "成员"},
                          Item {12, 0, 0, 11, "子项"}, Item {13, 0, 0, 0, "单项"}}) {
        const int r = t.items.appendRow();
        t.items.setValue(r, col::jdid, i.jdid);
        t.items.setValue(r, col::tc, i.tc);
        t.items.setValue(r, col::tcid, i.tcid);
        t.items.setValue(r, col::ssjdid, i.ssjdid);
        t.items.setValue(r, col::jdmc, i.name);
        t.items.setValue(r, col::sx, r);
    }
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("乙.orv", t)), 2);
    const Table &cache = *caches().items();
    // Both references hold the same jdid numbers, so a jdid alone is ambiguous. The pair of
    // reference and jdid finds the row whose id the drop needs.
    const auto cacheId = [&cache](qint64 ref, qint64 jdid) {
        const int row = cache.find(
            [&](const Record &r) { return r.integer(col::drmbid) == ref && r.integer(col::jdid) == jdid; });
        return cache.integer(row, col::id);
    };
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const auto rowNamed = [&items](qint64 ref, const QString &name) {
        return items.find(
            [&](const Record &r) { return r.integer(col::drmbid) == ref && r.text(col::jdmc) == name; });
    };
    messages.clear();

    DropImport import = dropImportOf(*doc);
    EXPECT_EQ(import.uf_yytc({"TCID", cacheId(1, 13), 1, 0, "甲", {}, {}}), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"引用项目并非套餐！"}));

    // One package: its row under a new number (also in tcid), its member and the member's sub-item.
    messages.clear();
    const st_tools_drop package {"TCID", cacheId(1, 10), 1, 0, "甲", {}, "TCID"};
    doc->ue_dropdata(package);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const int pkg = rowNamed(1, "套餐"), member = rowNamed(1, "成员"), sub = rowNamed(1, "子项");
    ASSERT_TRUE(pkg > 0 && member > 0 && sub > 0);
    const qint64 number = items.integer(pkg, col::jdid);
    EXPECT_EQ(items.integer(pkg, col::tc), 2);
    EXPECT_EQ(items.integer(pkg, col::tcid), number);
    EXPECT_EQ(items.integer(member, col::tc), 1);
    EXPECT_EQ(items.integer(member, col::tcid), number);
    // The sub-item had tcid 0 in the reference and gets the package's new number here, so all rows
    // that came with the package can be found by that one number.
    EXPECT_EQ(items.integer(sub, col::tcid), number);
    EXPECT_EQ(items.integer(sub, col::ssjdid), items.integer(member, col::jdid));
    EXPECT_EQ(rowNamed(1, "单项"), 0);
    doc->ue_dropdata(package);
    EXPECT_EQ(messages.texts(), (QStringList {"该套餐项目已经被本文件引用，不能重复引用！"}));

    // All items of the second reference: every row once, the member joined to the copied package.
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    doc->ue_dropdata({"XMLB", 0, 2, 0, "乙", {}, "XMLB"});
    EXPECT_EQ(messages.texts(), (QStringList {"您确定要引用报价表的所有项目吗？"}));
    int copies = 0;
    for (int r = 1; r <= items.rowCount(); ++r)
        copies += items.integer(r, col::drmbid) == 2 ? 1 : 0;
    EXPECT_EQ(copies, 4);
    // The member must point to the package copied from reference 2, not to the one already taken
    // from reference 1, although both had the number 10 in their files.
    EXPECT_EQ(items.integer(rowNamed(2, "成员"), col::tcid), items.integer(rowNamed(2, "套餐"), col::jdid));
    EXPECT_EQ(items.integer(rowNamed(2, "成员"), col::tc), 1);
}

TEST_F(ReferencesTest, DroppedDaysComeWithTheirItemsInPlaceOfADayOrAppended)
{
    Tables t = referencedTables();
    t.days.setValue(1, col::rctp, "day.jpg");
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    ASSERT_TRUE(testsupport::writeAll(QDir(refs->folderOf("甲")).filePath("day.jpg"), "day"));
    const Table &cacheDays = *caches().days();
    // The cache is sorted by day, so the row order says nothing about which day is which. Looking
    // it up by rcid finds the right row: 11 gives id 1 and 12 gives id 2.
    const auto cacheDay = [&cacheDays](qint64 rcid) {
        return cacheDays.integer(
            cacheDays.find([rcid](const Record &r) { return r.integer(col::rcid) == rcid; }), col::id);
    };
    Table &days = *doc->dw_orv_bjd_rc_data();
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    // Resets the record of changes, so that the edit of the first day further down is what makes
    // the row count as changed and brings up the question.
    doc->ue_resetupdate();
    const qint64 firstDay = days.integer(1, col::rcid);
    messages.clear();

    // Appended: a new day id, the day's item with the new day in its list, the picture copied.
    const st_tools_drop day11 {"RCID", cacheDay(11), 1, 0, "甲", {}, "RCID"};
    doc->ue_dropdata(day11);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(days.rowCount(), 2);
    const qint64 newDay = days.integer(2, col::rcid);
    EXPECT_EQ(newDay, firstDay + 1);
    EXPECT_EQ(days.text(2, col::rcmc), "第1天");
    EXPECT_EQ(testsupport::readAll(QDir(workingFolder()).filePath(days.text(2, col::rctp))), "day");
    const int item = items.find([](const Record &r) { return r.text(col::jdmc) == "漓江"; });
    ASSERT_GT(item, 0);
    EXPECT_EQ(items.text(item, col::jsff), calc::tok(newDay));

    // The same day again is refused; another day dropped on the first day row replaces it after the
    // question (the row changed since the last save), and the day count stays.
    doc->ue_dropdata(day11);
    EXPECT_EQ(messages.texts(), (QStringList {"该行程已被本文件引用，不能重复引用！"}));
    messages.clear();
    days.setValue(1, col::rcmc, "改过");
    messages.answer(MessageAnswer::No);
    const st_tools_drop day12 {"RCID", cacheDay(12), 1, firstDay, "甲", calc::tok(firstDay), "RCID"};
    doc->ue_dropdata(day12);
    EXPECT_EQ(messages.texts(), (QStringList {"您确定要用覆盖当前行程吗？"}));
    EXPECT_EQ(days.text(1, col::rcmc), "改过");
    messages.answer(MessageAnswer::Yes);
    doc->ue_dropdata(day12);
    ASSERT_EQ(days.rowCount(), 2);
    EXPECT_EQ(days.text(1, col::rcmc), "第2天");
    // The replaced day does not keep its old id but gets the next free one. The appended day has
    // firstDay + 1, so this one has firstDay + 2.
    EXPECT_EQ(days.integer(1, col::rcid), newDay + 1);

    // A full trip takes no appended day.
    ASSERT_GT(doc->uf_addrc(0, 29), 0);
    PostQueue::drain();
    ASSERT_EQ(days.rowCount(), 31);
    messages.clear();
    doc->ue_dropdata({"RCID", cacheDay(11), 1, 0, "甲", {}, "RCID"});
    EXPECT_EQ(days.rowCount(), 31);
}

TEST_F(ReferencesTest, ANewDayIdNeverTakesTheWholeTripToken)
{
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv")), 1);
    Table &days = *doc->dw_orv_bjd_rc_data();
    days.setValue(1, col::rcid, 99);
    DropImport import = dropImportOf(*doc);
    const Table &cacheDays = *caches().days();
    // The next id after 99 would be 100. The new day must skip that number and get 101, or its
    // token in an item's day list would read as the whole trip.
    ASSERT_EQ(import.uf_yyrc({"RCID", cacheDays.integer(1, col::id), 1, 0, "甲", {}, "RCID"}), 2);
    EXPECT_EQ(days.integer(2, col::rcid), 101);
}

TEST_F(ReferencesTest, TheWholeDocumentReplacesTheTablesAfterAskingAndBringsItsPictures)
{
    Tables t = referencedTables();
    t.days.setValue(1, col::rctp, "a.jpg");
    t.days.setValue(2, col::rctp, "../../a.jpg");
    t.header.setValue(1, col::scmb, "C:\\模板.doc");
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    const QString folder = refs->folderOf("甲");
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("a.jpg"), "referenced"));
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath("b.png"), "png"));
    // Same name as the referenced picture but different content, so the test can see whether the
    // copy overwrites the document's file or moves to another name.
    ASSERT_TRUE(testsupport::writeAll(QDir(workingFolder()).filePath("a.jpg"), "own"));
    Table &days = *doc->dw_orv_bjd_rc_data();
    days.setValue(1, col::rcmc, "自己的");
    messages.clear();

    DropImport import = dropImportOf(*doc);
    EXPECT_EQ(import.uf_yybjd(0), -1);
    EXPECT_EQ(import.uf_yybjd(9), -1);
    EXPECT_EQ(messages.texts(), (QStringList {"获取引用文件ID出错！", "获取引用文件数据出错！"}));

    messages.clear();
    messages.answer(MessageAnswer::No);
    doc->ue_dropdata({"ORVF", 0, 1, 0, "甲", {}, "ORVF"});
    EXPECT_EQ(messages.texts(), (QStringList {"引用文件将覆盖当前的所有内容，是否继续？"}));
    EXPECT_EQ(days.text(1, col::rcmc), "自己的");

    messages.answer(MessageAnswer::Yes);
    doc->ue_dropdata({"ORVF", 0, 1, 0, "甲", {}, "ORVF"});
    EXPECT_EQ(doc->dw_orv_bjd_data()->rowCount(), 1);
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::bjdmc), "甲");
    EXPECT_EQ(days.rowCount(), 2);
    EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 2);
    EXPECT_EQ(doc->dw_orv_bjd_sq_data()->rowCount(), 2);
    EXPECT_EQ(days.integer(1, col::drmbid), 1);
    // A name with a folder part is dropped; the working folder's own a.jpg (which an undo brings back
    // into use) is not overwritten: the copy takes a name of its own.
    const int named = days.text(1, col::rctp).isEmpty() ? 2 : 1;
    EXPECT_EQ(days.text(3 - named, col::rctp), "");
    EXPECT_NE(days.text(named, col::rctp), "a.jpg");
    EXPECT_EQ(testsupport::readAll(QDir(workingFolder()).filePath(days.text(named, col::rctp))),
              "referenced");
    EXPECT_EQ(testsupport::readAll(QDir(workingFolder()).filePath("a.jpg")), "own");
    // The stored template was a full path from another machine; it is emptied, as the file name
    // would mean nothing in this working folder.
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::scmb), "");
    // b.png lies in the reference's folder, but no table names it, so it is not copied along.
    EXPECT_FALSE(QFileInfo::exists(QDir(workingFolder()).filePath("b.png")));

    // An item of that reference is now one the document has taken.
    messages.clear();
    messages.answer(MessageAnswer::No);
    doc->ue_dropdata({"XMID", 1, 1, 0, "甲", {}, "XMID1"});
    EXPECT_EQ(messages.texts(), (QStringList {"该项目已经被本文件引用，是否重复引用？"}));
}

// A whole document dropped from an older program brings its built-in lists with the fields the
// program chooses now, as an open does: the field it left unchosen is chosen, the one it lacked comes.
TEST_F(ReferencesTest, AWholeDocumentTakesTheBuiltInListsFieldsOfTheProgram)
{
    Tables t = referencedTables();
    t.interfaces.setValue(1, col::xt, 1);
    t.interfaces.setValue(2, col::xz, 0);
    // Starts with the same rows as the referenced document and then departs from them in two ways:
    // field 22 is chosen, and there is an additional field 23 under interface 21. These are the
    // two differences the drop has to bring into the document.
    auto dictionary = std::make_shared<Table>(t.interfaces);
    dictionary->setValue(2, col::xz, 1);
    const int added = dictionary->appendRow();
    dictionary->setValue(added, col::sqid, 23);
    dictionary->setValue(added, col::sssqid, 21);
    dictionary->setValue(added, col::sqmc, QStringLiteral("图片_书签1"));
    dictionary->setValue(added, col::xz, 1);
    globals().ds_dic_sq = dictionary;
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    messages.answer(MessageAnswer::Yes);
    doc->ue_dropdata({"ORVF", 0, 1, 0, "甲", {}, "ORVF"});
    const Table &interfaces = *doc->dw_orv_bjd_sq_data();
    EXPECT_EQ(column(interfaces, col::sqmc), (QStringList {"书签1", "书签2", "图片_书签1"}));
    // The first row is the list itself and stays unset. The second goes from 0 in the file to 1 as
    // in the dictionary, and the third is the field the file did not have.
    EXPECT_EQ(column(interfaces, col::xz), (QStringList {"", "1", "1"}));
    EXPECT_EQ(interfaces.integer(3, col::sssqid), 21);
    EXPECT_GT(interfaces.integer(3, col::sqid), 22);
}

TEST_F(ReferencesTest, UndoAfterADrop)
{
    Tables t = referencedTables();
    t.header.setValue(1, col::renshu, 12);
    ASSERT_EQ(refs->uf_yyorvfile(writeReference("甲.orv", t)), 1);
    Table &header = *doc->dw_orv_bjd_data();
    header.setValue(1, col::renshu, 3);
    // Empties the history and then stores the current state, with a head count of 3, as its first
    // entry. This is the state the first undo must return to.
    doc->ue_cleardo();
    doc->ue_savedo();
    doc->ue_dropdata({"CTRS", 12, 1, 0, "甲", {}, "CTRS12"});
    ASSERT_EQ(header.integer(1, col::renshu), 12);
    // A drop that changed the document is one step of its own: undo takes it back, redo brings it again.
    EXPECT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(header.integer(1, col::renshu), 3);
    EXPECT_EQ(doc->ue_redo(), 0);
    PostQueue::drain();
    EXPECT_EQ(header.integer(1, col::renshu), 12);

    // The next edit is a step of its own after it.
    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Title, 1, col::bjdmc, Value("新名字")), 1);
    PostQueue::drain();
    EXPECT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(header.integer(1, col::renshu), 12);
    EXPECT_NE(header.text(1, col::bjdmc), "新名字");
}

TEST(DragRecord, EveryNodeKindFillsTheSevenFieldsAndDecidesTheDrag)
{
    const struct
    {
        QString data;
        // The id of the reference whose page shows the node. With 0 nothing may be dragged, though
        // the type and the number are still filled in, as the CTRS16 case shows.
        qint64 orvid;
        QString droptype;
        qint64 dropid;
        // The expected return value. Besides a reference id, RCID, ZDSQ and the like need a number
        // above 0, while whole lists, ZKYH and MBWJ drag with 0. XTSQ9, the lower-case rcid12 and
        // the unknown HSBJ never drag, whatever their number.
        bool drags;
    } cases[] = {
        {"ORVF", 3, "ORVF", 0, true},
        {"ORVF", 0, "ORVF", 0, false},
        {"CTRS16", 3, "CTRS", 16, true},
        {"CTRS16", 0, "CTRS", 16, false},
        {"RCID12", 3, "RCID", 12, true},
        {"RCID0", 3, "RCID", 0, false},
        {"XMLB", 3, "XMLB", 0, true},
        {"TCID7", 3, "TCID", 7, true},
        {"XMID40000", 3, "XMID", 40000, true}, // beyond 16 bits: still exactly that row
        {"RCXM5", 3, "RCXM", 5, true},
        {"TCXM-2", 3, "TCXM", -2, false},
        {"ZKYH0.95", 3, "ZKYH", 0, true},
        {"ZBJE1200", 3, "ZBJE", 1200, true},
        {"MBWJ/tmp/w/甲.orvc/模板.doc", 3, "MBWJ", 0, true},
        {"SJLB", 3, "SJLB", 0, true},
        {"ZDSQ9", 3, "ZDSQ", 9, true},
        {"ZDSQx", 3, "ZDSQ", 0, false},
        {"XTSQ9", 3, "XTSQ", 9, false},
        {"HSBJ_FZF100", 3, "HSBJ", 0, false},
        {"rcid12", 3, "rcid", 12, false},
        {"RC", 3, "RC", 0, false},
    };
    for (const auto &c : cases) {
        st_tools_drop record;
        // These two fields are set beforehand because fillDragRecord must leave them as they are;
        // the comparison with the expected record includes them.
        record.rcid = 4;
        record.jsff = "<4>";
        const bool drags = fillDragRecord(c.data, c.orvid, "甲", record);
        EXPECT_EQ(drags, c.drags) << c.data.toStdString();
        // The type is the first four characters and the number is read from the rest: XMID40000
        // gives 40000 and TCXM-2 gives -2. A rest that is not a whole number, such as 0.95, x or a
        // path, gives 0, and the complete text remains in the last field.
        st_tools_drop expected {c.droptype, c.dropid, c.orvid, 4, "甲", "<4>", c.data};
        EXPECT_EQ(record, expected) << c.data.toStdString();
    }
}

} // namespace
