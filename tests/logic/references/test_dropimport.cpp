// Dropping nodes of a referenced document into the open one: figures, an item with its sub-items, a
// day (replacing and appending), all items, a package, interfaces, the whole document and a template,
// through a real referenced file and the saved document; refusals, undo, and the item editor's
// take-over of a referenced item.

#include "logic/document/test_store_support.h"

#include "logic/control/controlruns.h"
#include "logic/control/undohistory.h"
#include "logic/document/calc_base.h"
#include "logic/document/documentlimits.h"
#include "logic/editors/item/itemedit.h"
#include "logic/references/dragrecord.h"
#include "logic/references/dropimport.h"
#include "logic/references/itemcopy.h"
#include "logic/references/itemtakeover.h"
#include "logic/references/referencefiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace orv;
using itemcopy::pairIs;
using storetest::StoreTest;
using storetest::Tables;

namespace {

// Drives the import of referenced data from both ends: dragNode goes through the drag record of a
// reference page's node, while record and drop hand a finished record straight to the document.
// The fixture opens a new document and loads the file built from guilin() as reference 1, so its
// rows sit in the reference caches, where tests look up the ids to drop. Copied rows are then
// checked for new numbers, day lists, links and picture names. Posted work has to be drained
// before results are read, and answers to questions have to be queued before the drop that asks
// them.
const QString kName = QStringLiteral("桂林");

// An item as guilin() writes it. The day list of a main item stands in jsff and that of a sub-item
// in jsffz, each day as its id in angle brackets. ssjdid links a sub-item to its main item and
// tcid a member to its package; 0 means no link.
struct ItemRow
{
    int jdid, ssjdid, tc, tcid;
    const char *name;
    const char *jsff;
    const char *jsffz;
    const char *jdtp;
};

// 漓江 (4) with two sub-items on day 5; a package 9 with the member 象山 (10) and its sub-item on day 6; a
// whole-trip item; interfaces: a built-in one, a list interface stored after its field row, a plain
// one, and one whose bookmark name the document's dictionary already uses.
Tables guilin()
{
    Tables t;
    const int h = t.header.appendRow();
    // The name in the header differs from the file's name, so a test can tell which of the two an
    // import takes.
    t.header.setValue(h, col::bjdmc, "原名");
    t.header.setValue(h, col::renshu, 12);
    t.header.setValue(h, col::zk, Decimal::fromString(u"0.95").value());
    // A negative amount, for the check that the imported figure stops at 0.
    t.header.setValue(h, col::zbj, Decimal::fromString(u"-3").value());
    // Days 5 and 6 become days 1 and 2 of the trip. The second picture name leads out of the
    // folder and must not be followed.
    for (const auto &[rcid, picture] : {std::pair {5, "day.jpg"}, std::pair {6, "../day.jpg"}}) {
        const int r = t.days.appendRow();
        t.days.setValue(r, col::rcid, rcid);
        t.days.setValue(r, col::ssts, rcid - 4);
        t.days.setValue(r, col::rcmc, QStringLiteral("桂林第%1天").arg(rcid));
        t.days.setValue(r, col::rctp, picture);
    }
    // 漓江 and 竹筏 share one picture, so a copy has to give each its own file. The picture of 导游 is
    // not packed into the archive. The package row itself has tcid 0; only its member and that
    // member's sub-item carry its number 9.
    const ItemRow rows[] = {
        {4, 0, 0, 0, "漓江", "<5>", "", "pic.jpg"},
        {7, 4, 0, 0, "竹筏", "", "<5>", "pic.jpg"},
        {8, 4, 0, 0, "午餐", "", "", "C:evil.jpg"},
        {9, 0, 2, 0, "桂林套餐", "<6>", "", ""},
        {10, 0, 1, 9, "象山", "<6>", "", ""},
        {11, 10, 0, 9, "门票", "", "<6>", ""},
        {12, 0, 0, 0, "导游", "<100>", "", "missing.jpg"},
    };
    for (const ItemRow &i : rows) {
        const int r = t.items.appendRow();
        t.items.setValue(r, col::jdid, i.jdid);
        t.items.setValue(r, col::ssjdid, i.ssjdid);
        t.items.setValue(r, col::tc, i.tc);
        t.items.setValue(r, col::tcid, i.tcid);
        t.items.setValue(r, col::sx, r);
        t.items.setValue(r, col::jdmc, i.name);
        t.items.setValue(r, col::lx, i.tc == 2 ? kind::kPackage : kind::kSight);
        t.items.setValue(r, col::jsff, i.jsff);
        t.items.setValue(r, col::jsffz, i.jsffz);
        t.items.setValue(r, col::jdtp, i.jdtp);
    }
    struct Sq
    {
        // sssqid is the sqid of the list interface a field row belongs to, and xt 1 marks a
        // built-in row.
        int sqid, sssqid, xt;
        const char *name;
    };
    // Field row 6 stands before its list interface 5, so an import that simply kept the stored
    // order would put the field first.
    for (const Sq &s : {Sq {1, 0, 1, "书签1"}, Sq {6, 5, 0, "行程列表_日期"}, Sq {5, 0, 0, "行程"},
                        Sq {7, 0, 0, "报价"}, Sq {8, 0, 0, "书签2"}}) {
        const int r = t.interfaces.appendRow();
        t.interfaces.setValue(r, col::sqid, s.sqid);
        t.interfaces.setValue(r, col::sssqid, s.sssqid);
        t.interfaces.setValue(r, col::xt, s.xt);
        t.interfaces.setValue(r, col::sx, r);
        t.interfaces.setValue(r, col::sqmc, s.name);
    }
    return t;
}

// Returns the cells of all rows in table order, so comparing the result checks the number and
// order of rows as well as their texts.
QStringList column(const Table &t, const QString &name)
{
    QStringList out;
    for (int r = 1; r <= t.rowCount(); ++r)
        out << t.value(r, name).toString();
    return out;
}

// Keeps one open document with the guilin() file referenced. `refs` works on the tables of `doc`,
// so the two have to be replaced together, `refs` being given up first.
class DropImportTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        doc->ue_newfile();
        // ue_newfile may leave work posted to the queue; it has to run before the reference is
        // loaded, so that it cannot change the tables in the middle of a test.
        PostQueue::drain();
        refs = std::make_unique<ReferenceFiles>(doc->bundle(), globals().as_tempname);
        orvid = refs->uf_yyorvfile(writeGuilin(kName));
        // The first reference is number 1. Tests that load a second file expect 2.
        ASSERT_EQ(orvid, 1) << messages.texts().join('|').toStdString();
        messages.clear();
    }

    // docs/<name>.orv holding the tables of guilin() with its pictures and a template.
    QString writeGuilin(const QString &name) const { return writeReference(name, guilin()); }

    // docs/<name>.orv holding `tables` with the pictures and the template of guilin().
    QString writeReference(const QString &name, storetest::Tables tables) const
    {
        const QString path = docPath(name + ".orv");
        QTemporaryDir dir;
        tables.write(dir.path());
        QList<QPair<QString, QByteArray>> files;
        // Whatever table files the writer produced go into the archive as they are, followed by
        // the fixed entries below. missing.jpg is not among them, so the item naming it has no
        // picture to copy.
        for (const QString &file : QDir(dir.path()).entryList(QDir::Files))
            files.append({file, testsupport::readAll(QDir(dir.path()).filePath(file))});
        files.append({QStringLiteral("ORVConfig.ini"), QByteArray("[Config]\r\nDBversion=202010\r\n")});
        files.append({QStringLiteral("day.jpg"), QByteArray("DAY")});
        files.append({QStringLiteral("pic.jpg"), QByteArray("PIC")});
        files.append({QStringLiteral("模板.docx"), QByteArray("TEMPLATE")});
        storetest::writeArchive(path, files);
        return path;
    }

    // The record a reference page's node of that data gives its drag, handed over as the sheet's drop
    // hands it; a day row of the sheet adds its day.
    void dragNode(const QString &nodeData, qint64 reference, const QString &name, qint64 onDayId = 0)
    {
        // A node that gives no record ends the helper here, before anything is dropped.
        st_tools_drop r;
        ASSERT_TRUE(fillDragRecord(nodeData, reference, name, r)) << nodeData.toStdString();
        // Unlike drop(), this enters through dragdrop, the way a real drag does, and the drain
        // that follows lets the posted import run.
        doc->dragdrop(onDayId > 0 ? onDay(r, onDayId) : r);
        PostQueue::drain();
    }

    // Opens docs/<file> in a new document control, as the program does on the next start.
    void reopen(const QString &file)
    {
        // The references were built on the tables of the old document, so they go before it. The
        // new document gets a working folder of its own, and the path and name have to be set
        // before ue_openfile reads them.
        refs.reset();
        doc = std::make_unique<uo_bjd>();
        useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240315093099")));
        globals().as_pathfile = docPath(file);
        globals().as_filename = file;
        ASSERT_EQ(doc->ue_openfile(), 1) << messages.texts().join('|').toStdString();
        PostQueue::drain();
        refs = std::make_unique<ReferenceFiles>(doc->bundle(), globals().as_tempname);
    }

    void TearDown() override
    {
        // The references are released while the document they were built on still exists; the base
        // class ends the rest.
        refs.reset();
        StoreTest::TearDown();
    }

    // Read from the globals at each call, so after reopen() it names the new working folder.
    QString folder() const { return globals().as_tempname; }
    Table &items() const { return *doc->dw_orv_bjd_rc_jindian_data(); }
    Table &days() const { return *doc->dw_orv_bjd_rc_data(); }
    Table &interfaces() const { return *doc->dw_orv_bjd_sq_data(); }

    // The cache id of the reference's row whose `key` column holds `value`.
    qint64 cacheId(const SharedTable &cache, const QString &key, qint64 value) const
    {
        // The search covers the rows of all loaded references and stops at the first match. Where
        // two files hold the same number, a test has to compare drmbid as well.
        const int row = cache->find([&](const Record &r) { return r.integer(key) == value; });
        EXPECT_GT(row, 0) << key.toStdString() << "=" << value;
        return cache->integer(row, col::id);
    }
    qint64 itemId(qint64 jdid) const { return cacheId(doc->dw_yy_bjd_rc_jindian_data(), col::jdid, jdid); }

    // A record written by hand, without the node it would come from. `data` is the code followed
    // by the id, so XMID with id 12 gives XMID12.
    st_tools_drop record(const QString &code, qint64 dropid = 0) const
    {
        st_tools_drop r;
        r.droptype = code;
        r.dropid = dropid;
        r.orvid = orvid;
        r.orvname = kName;
        r.data = code + QString::number(dropid);
        return r;
    }
    // As the day list hands a drop on its row over.
    static st_tools_drop onDay(st_tools_drop r, qint64 rcid)
    {
        // Both the day's id and its day list are set: the first says which day was dropped on, the
        // second is what the item receives as its list.
        r.rcid = rcid;
        r.jsff = calc::tok(rcid);
        return r;
    }
    void drop(const st_tools_drop &r)
    {
        // Goes straight to the import; the drain makes the posted part of it finish before the
        // caller looks at the tables.
        doc->ue_dropdata(r);
        PostQueue::drain();
    }
    int row(const Table &t, const QString &name) const
    {
        // Looks in the name columns of items and interfaces alike and gives the first match, or 0
        // if there is none. With two copies of an item, only the first is found.
        return t.find(
            [&](const Record &r) { return r.text(col::jdmc) == name || r.text(col::sqmc) == name; });
    }
    bool hasFile(const QString &name) const { return QFileInfo(QDir(folder()).filePath(name)).isFile(); }

    // Saves the document and reads the table file back out of the archive.
    Table savedTable(const QString &fileName, Table table)
    {
        // The target has to be chosen before saving, since ue_savefile asks for it.
        chooseFile(docPath("saved.orv"));
        EXPECT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();
        QTemporaryDir out;
        const ZipArchive::ExtractResult r = ZipArchive::extractAll(docPath("saved.orv"), out.path());
        // The entry names are kept, so that a test can also ask which pictures and templates went
        // into the archive.
        m_savedEntries = r.extracted;
        // `table` comes in empty and by value: it supplies the columns to read, and the filled
        // copy is returned.
        EXPECT_GE(XmlTableFile::read(table, QDir(out.path()).filePath(fileName)), 0);
        return table;
    }

    std::unique_ptr<ReferenceFiles> refs;
    qint64 orvid = 0;
    QStringList m_savedEntries;
};

// ---------------------------------------------------------------- items

TEST_F(DropImportTest, ItemComesWithItsSubItemsOntoADayOrTheList)
{
    const qint64 day = days().integer(1, col::rcid);
    struct Case
    {
        const char *name;
        bool onDay;
        QString mainList;
    };
    for (const Case &c : {Case {"on the list", false, ""}, Case {"on a day", true, calc::tok(day)}}) {
        SCOPED_TRACE(c.name);
        // Emptying the table makes both cases start alike: the copy gets item number 1 again, and
        // no earlier copy raises the duplicate question.
        items().reset();
        const st_tools_drop r = record(QStringLiteral("XMID"), itemId(4));
        drop(c.onDay ? onDay(r, day) : r);
        ASSERT_EQ(items().rowCount(), 3) << messages.texts().join('|').toStdString();
        const int main = row(items(), "漓江");
        const qint64 jdid = items().integer(main, col::jdid);
        // The referenced item had number 4. The copy is numbered from the document's own items, of
        // which there are none.
        EXPECT_EQ(jdid, 1);
        for (const char *sub : {"竹筏", "午餐"}) {
            const int s = row(items(), sub);
            EXPECT_EQ(items().integer(s, col::ssjdid), jdid) << sub;
            // 竹筏 ran on day 5 of the reference, which does not come along, so its list is emptied.
            // This holds for a drop on a day too: only the main item takes that day.
            EXPECT_EQ(items().text(s, col::jsffz), "") << sub;
            EXPECT_EQ(items().integer(s, col::drmbid), orvid);
        }
        EXPECT_EQ(items().text(main, col::jsff), c.mainList);
        // The id together with drmbid remembers which row of which reference the copy came from;
        // the duplicate checks of other tests rest on this pair.
        EXPECT_EQ(items().integer(main, col::id), itemId(4));
        EXPECT_EQ(items().integer(main, col::tc), 0);
        // Both rows named one picture: each has a copy of its own; a name with a drive part is cleared.
        const QString mainPicture = items().text(main, col::jdtp);
        const QString subPicture = items().text(row(items(), "竹筏"), col::jdtp);
        // Copied pictures get a name of twelve digits, with a counter after an underscore where
        // one is needed to tell two apart.
        EXPECT_TRUE(mainPicture.contains(QRegularExpression("^\\d{12}(_\\d+)?\\.jpg$")))
            << mainPicture.toStdString();
        EXPECT_NE(mainPicture, subPicture);
        EXPECT_TRUE(hasFile(mainPicture) && hasFile(subPicture));
        EXPECT_EQ(items().text(row(items(), "午餐"), col::jdtp), "");
    }

    // Through the saved file: the rows and their pictures travel in the archive.
    const Table saved = savedTable("ORV_BJD_RC_JINDIAN_DATA.xml", doctables::newItems());
    EXPECT_EQ(column(saved, col::jdmc).size(), 3);
    EXPECT_TRUE(m_savedEntries.contains(items().text(row(items(), "漓江"), col::jdtp)));
}

TEST_F(DropImportTest, ItemTakenAgainAsksAndKeepsEveryPairUnique)
{
    const st_tools_drop r = record(QStringLiteral("RCXM"), itemId(4));
    drop(r);
    ASSERT_EQ(items().rowCount(), 3);

    // The answer is queued first, because the question comes during the drop.
    messages.answer(MessageAnswer::No);
    drop(r);
    EXPECT_EQ(messages.texts(), QStringList {"该项目已经被本文件引用，是否重复引用？"});
    EXPECT_EQ(items().rowCount(), 3);

    messages.answer(MessageAnswer::Yes);
    drop(r);
    ASSERT_EQ(items().rowCount(), 6);
    // The pair of reference and source id has to stay unique within the document. The second copy
    // of the same three rows therefore cannot keep the source ids of the first: six rows must give
    // six different pairs.
    QSet<QString> pairs;
    for (int i = 1; i <= items().rowCount(); ++i)
        pairs.insert(items().text(i, col::drmbid) + "/" + items().text(i, col::id));
    EXPECT_EQ(pairs.size(), 6);
    EXPECT_EQ(column(items(), col::jdid).size(), 6);
}

TEST_F(DropImportTest, AnItemTakenTwiceLeavesEveryItemOfALaterDayToCome)
{
    // One answer is enough: the first drop finds no copy and asks nothing, the second asks once.
    messages.answer(MessageAnswer::Yes);
    for (int i = 0; i < 2; ++i)
        dragNode(QStringLiteral("XMID%1").arg(itemId(4)), orvid, kName);
    ASSERT_EQ(items().rowCount(), 6);
    // The day is dropped on no row and so lands at the end, where its id is read below.
    dragNode(QStringLiteral("RCID%1").arg(cacheId(doc->dw_yy_bjd_rc_data(), col::rcid, 6)), orvid, kName);
    EXPECT_TRUE(messages.texts().size() == 1) << messages.texts().join('|').toStdString();
    const qint64 day = days().integer(days().rowCount(), col::rcid);
    for (const char *name : {"象山", "门票"}) {
        const int r = row(items(), name);
        ASSERT_GT(r, 0) << name;
        // The day stands in a different column for a main item and a sub-item, so the column is
        // chosen from the row itself.
        EXPECT_EQ(items().text(r, calc::isSub(items().record(r)) ? col::jsffz : col::jsff), calc::tok(day))
            << name;
    }
    // No copy carries the pair of another row of the reference.
    const Table &cache = *doc->dw_yy_bjd_rc_jindian_data();
    // The second copy of 漓江 needs other ids than the first. If one of them were the id of 象山 in
    // the cache, that item would look already taken and stay away when its day is dropped. A copy
    // whose pair does match a cached row must therefore bear that row's name.
    for (int i = 1; i <= items().rowCount(); ++i) {
        const int same = cache.find(pairIs(orvid, items().integer(i, col::id)));
        if (same > 0) {
            EXPECT_EQ(cache.text(same, col::jdmc), items().text(i, col::jdmc)) << i;
        }
    }
}

TEST_F(DropImportTest, SubItemsOfAMainItemWithoutASubItemNumberFollowTheCopy)
{
    // The referenced main item leaves ssjdid empty.
    Table &cache = *doc->dw_yy_bjd_rc_jindian_data();
    cache.setValue(row(cache, "漓江"), col::ssjdid, Value());
    const auto dropped = [this] {
        // Main items and sub-items share the document's item table, so the same table is returned
        // for both.
        dragNode(QStringLiteral("XMID%1").arg(itemId(4)), orvid, kName);
        return std::pair {*doc->dw_orv_bjd_rc_jindian_data(), *doc->dw_orv_bjd_rc_jindian_data()};
    };
    // The editor holds the main item in its form and the sub-items in a table of their own.
    // Returning both as a pair lets one set of checks serve the two ways.
    const auto takenOver = [this, &cache] {
        ItemEdit edit;
        st_editxm parameter;
        parameter.pwname = QStringLiteral("bjd");
        const DocumentBundle tables = doc->bundle();
        EXPECT_EQ(edit.open(parameter, tables), 1);
        edit.setTakeOver(itemtakeover::hook(folder()));
        EXPECT_EQ(edit.ue_drxm(row(cache, "漓江")), 0);
        return std::pair {*edit.form(), *edit.subItems()};
    };
    const std::pair<const char *, std::function<std::pair<Table, Table>()>> ways[]
        = {{"dropped", dropped}, {"taken over", takenOver}};
    for (const auto &[name, take] : ways) {
        SCOPED_TRACE(name);
        // A document item already numbered as the referenced main item.
        items().reset();
        // This item already uses number 4, so the copy has to take another. A sub-item left with
        // the old link of 4 would silently belong to 自己的 instead.
        const int own = items().appendRow();
        items().setValue(own, col::jdid, 4);
        items().setValue(own, col::jdmc, "自己的");
        const auto [mains, subs] = take();
        const qint64 copy = mains.integer(row(mains, "漓江"), col::jdid);
        EXPECT_NE(copy, 4);
        for (const char *sub : {"竹筏", "午餐"}) {
            const int s = row(subs, sub);
            ASSERT_GT(s, 0) << sub;
            EXPECT_EQ(subs.integer(s, col::ssjdid), copy) << sub;
        }
    }
}

TEST_F(DropImportTest, ASaveCarriesOnlyThePicturesRowsNameBesideTemplatesAndTables)
{
    // One picture that a day will name and one template that no row names. Both have to be saved,
    // the template because templates are kept whatever the rows say.
    ASSERT_TRUE(testsupport::writeAll(QDir(folder()).filePath("mine.jpg"), "MINE"));
    ASSERT_TRUE(testsupport::writeAll(QDir(folder()).filePath("自己的.docx"), "TEMPLATE"));
    days().setValue(1, col::rctp, "mine.jpg");
    // Records the state with the picture in place, so that the undo below goes back to it and not
    // past it.
    doc->ue_savedo();
    PostQueue::drain();
    drop(record(QStringLiteral("XMID"), itemId(4)));
    const QString copied = items().text(row(items(), "漓江"), col::jdtp);
    ASSERT_TRUE(hasFile(copied));
    // After the undo no row names the copied picture, which is why the archive must leave it out.
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();

    (void)savedTable("ORV_BJD_RC_DATA.xml", doctables::newDays());
    for (const QString &kept : {QStringLiteral("mine.jpg"), QStringLiteral("自己的.docx"),
                                QStringLiteral("ORV_BJD_RC_DATA.xml"), QStringLiteral("ORVConfig.ini")})
        EXPECT_TRUE(m_savedEntries.contains(kept)) << kept.toStdString();
    EXPECT_FALSE(m_savedEntries.contains(copied)) << m_savedEntries.join('|').toStdString();
}

TEST_F(DropImportTest, UndoTakesADropBackAsOneStep)
{
    // Without a recorded state before the drop, the undo would have nothing to return to.
    doc->ue_savedo();
    PostQueue::drain();
    const int before = items().rowCount();
    drop(record(QStringLiteral("XMID"), itemId(4)));
    // The main item and its two sub-items arrive together and also leave together: one undo takes
    // all three back and one redo restores them.
    ASSERT_EQ(items().rowCount(), before + 3);
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(items().rowCount(), before);
    ASSERT_EQ(doc->ue_redo(), 0);
    PostQueue::drain();
    EXPECT_EQ(items().rowCount(), before + 3);
}

// ---------------------------------------------------------------- refusals

// A drop that would take the document's texts together beyond their bound is taken back with its reason,
// as any change is: the document stays as it was, at its bound.
TEST_F(DropImportTest, ADropBeyondTheBoundOfTheTextsTogetherIsTakenBack)
{
    // Measures the four tables at the moment of the call, so it can be used before and after each
    // change.
    const auto documentTotal = [this] {
        return doclimits::textTotal(*doc->dw_orv_bjd_data(), *doc->dw_orv_bjd_rc_data(), items(),
                                    interfaces());
    };
    // Remarks of items of the list (a text no other text is made from) fill the document, with the texts
    // the refresh makes, to a character short of its bound: the last remark takes up what the texts made.
    const qint64 room = 10000;
    // Leaves twice `room` free: once for a last remark of 10000 characters, once for the texts
    // that the refresh will make out of the new rows.
    qint64 left = doclimits::kMaxTextTotal - 1 - documentTotal() - 2 * room;
    int last = 0;
    // Remarks of at most kMaxTextLength use up `left`. At exactly 0 the loop runs once more, adds
    // a remark of `room` characters and ends with `left` at -10000. The total is then 10000 below
    // the target, not counting texts made by the refresh.
    for (int jdid = 100; left > -room; ++jdid) {
        last = items().appendRow();
        items().setValue(last, col::jdid, jdid);
        const qint64 length = std::min<qint64>(left > 0 ? left : room, doclimits::kMaxTextLength);
        items().setValue(last, col::bz, QString(qsizetype(length), u'a'));
        left -= length;
    }
    (void)doc->uf_refresh(DocEvent::Refresh);
    PostQueue::drain();
    // Corrects the last remark by the distance to the target. If the refresh made 300 characters,
    // the total is 9700 short, and the remark grows from 10000 to 19700.
    const qint64 length = items().text(last, col::bz).size() + doclimits::kMaxTextTotal - 1 - documentTotal();
    items().setValue(last, col::bz, QString(qsizetype(length), u'a'));
    (void)doc->uf_refresh(DocEvent::Refresh);
    // Records the filled document as the state to fall back to. No message so far shows that one
    // character below the bound is still accepted.
    doc->ue_savedo();
    PostQueue::drain();
    ASSERT_EQ(messages.texts(), QStringList());
    ASSERT_EQ(documentTotal(), doclimits::kMaxTextTotal - 1);
    const int before = items().rowCount();

    // The three copied items bring more than the one character left.
    drop(record(QStringLiteral("XMID"), itemId(4)));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(
        QStringLiteral("修改后文件超出上限，此修改已撤销。\n文件中的文字合计有 ")))
        << messages.texts().first().toStdString();
    EXPECT_EQ(items().rowCount(), before);
    EXPECT_EQ(documentTotal(), doclimits::kMaxTextTotal - 1);
}

TEST_F(DropImportTest, RecordsThatNameNothingChangeNothing)
{
    // Taken before the drops, so that an undo step recorded for a drop without effect would show
    // as well.
    const qint64 step = doc->undoHistory().lastStep();
    const QStringList before = storetest::cells(items()) + storetest::cells(days());
    st_tools_drop foreign = record(QStringLiteral("XMID"), itemId(4));
    foreign.orvid = 99; // no such reference
    // An item drop takes neither a package nor a sub-item, although both ids exist in the cache.
    // The other records have an unknown code, an id that is 0 or not there, or no path.
    st_tools_drop package = record(QStringLiteral("XMID"), itemId(9));
    st_tools_drop sub = record(QStringLiteral("XMID"), itemId(7));
    for (const st_tools_drop &r : {record("DCLB"), record("ABCD", itemId(4)), record("XMID", 0), foreign,
                                   package, sub, record("RCID", 999), record("ZDSQ", 0), record("MBWJ")}) {
        SCOPED_TRACE(r.droptype.toStdString());
        drop(r);
    }
    EXPECT_EQ(storetest::cells(items()) + storetest::cells(days()), before);
    EXPECT_EQ(doc->undoHistory().lastStep(), step);
    // These refusals are silent, unlike those for rows that are already referenced.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// ---------------------------------------------------------------- figures

TEST_F(DropImportTest, FiguresTakeTheReferencedValueWithTheFloor)
{
    struct Case
    {
        const char *code;
        QString column;
        QString value;
    };
    for (const Case &c :
         {Case {"CTRS", col::renshu, "12"}, Case {"ZKYH", col::zk, "0.95"}, Case {"ZBJE", col::zbj, "0"}}) {
        SCOPED_TRACE(c.code);
        // The figure starts at 7, which no case expects, so each value checked below must have
        // been written by the drop.
        doc->dw_orv_bjd_data()->setValue(1, c.column, Value(7));
        drop(record(c.code));
        EXPECT_EQ(doc->dw_orv_bjd_data()->value(1, c.column).toString(), c.value);
    }
    // Unlike item and day drops of an unknown reference, a figure that cannot be read is reported.
    st_tools_drop missing = record("CTRS");
    missing.orvid = 5;
    drop(missing);
    EXPECT_EQ(messages.texts(), QStringList {"获取引用文件数据出错！"});
}

// ---------------------------------------------------------------- days

TEST_F(DropImportTest, DayReplacesTheDayDroppedOnOrIsAppended)
{
    const qint64 first = days().integer(1, col::rcid);
    const qint64 dayId = cacheId(doc->dw_yy_bjd_rc_data(), col::rcid, 5);
    // Dropped on the unchanged first day: replaced without a question, with a new day id.
    drop(onDay(record(QStringLiteral("RCID"), dayId), first));
    ASSERT_EQ(days().rowCount(), 1) << messages.texts().join('|').toStdString();
    const qint64 newDay = days().integer(1, col::rcid);
    // The replacement does not take over the id of the day it replaces, nor the 5 it had in the
    // reference; it gets the next free one.
    EXPECT_EQ(newDay, first + 1);
    EXPECT_EQ(days().text(1, col::rcmc), "桂林第5天");
    EXPECT_TRUE(hasFile(days().text(1, col::rctp)));
    EXPECT_NE(days().text(1, col::rctp), "day.jpg");
    // The day's item came with its sub-items and runs on the new day; the whole-trip item stays away.
    EXPECT_EQ(items().text(row(items(), "漓江"), col::jsff), calc::tok(newDay));
    EXPECT_EQ(items().text(row(items(), "竹筏"), col::jsffz), calc::tok(newDay));
    EXPECT_EQ(row(items(), "导游"), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // The same day again is refused.
    drop(record(QStringLiteral("RCID"), dayId));
    EXPECT_EQ(messages.texts(), QStringList {"该行程已被本文件引用，不能重复引用！"});
    EXPECT_EQ(days().rowCount(), 1);

    // Another day dropped beside the list is appended; its picture name led out of the folder: none.
    messages.clear();
    drop(record(QStringLiteral("RCID"), cacheId(doc->dw_yy_bjd_rc_data(), col::rcid, 6)));
    ASSERT_EQ(days().rowCount(), 2);
    EXPECT_EQ(days().text(2, col::rctp), "");
    // 象山 is a package member in the reference. Its day comes without the package, so the copy
    // becomes an ordinary item with tc 0.
    EXPECT_EQ(items().integer(row(items(), "象山"), col::tc), 0);
    EXPECT_EQ(items().text(row(items(), "象山"), col::jsff), calc::tok(days().integer(2, col::rcid)));

    const Table saved = savedTable("ORV_BJD_RC_DATA.xml", doctables::newDays());
    EXPECT_EQ(column(saved, col::rcmc), (QStringList {"桂林第5天", "桂林第6天"}));
}

TEST_F(DropImportTest, AFileReferencedAfterAReopenNeverSharesTheIdOfRowsCopiedBefore)
{
    const auto dayNode = [this](qint64 ref, qint64 rcid) {
        // Both references hold a day 5, so the search needs the reference number too; the key
        // column alone would find the first file's day.
        const int found = doc->dw_yy_bjd_rc_data()->find(
            [&](const Record &r) { return r.integer(col::drmbid) == ref && r.integer(col::rcid) == rcid; });
        EXPECT_GT(found, 0);
        return QStringLiteral("RCID") + doc->dw_yy_bjd_rc_data()->text(found, col::id);
    };
    // Dropped beside the list, so the document's own first day stays and the copy becomes row 2.
    dragNode(dayNode(orvid, 5), orvid, kName);
    ASSERT_EQ(days().rowCount(), 2) << messages.texts().join('|').toStdString();
    const qint64 firstCopy = days().integer(2, col::rcid);
    chooseFile(docPath("saved.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();

    reopen("saved.orv");
    // A second file with the same contents under another name, loaded into the reopened document.
    const qint64 other = refs->uf_yyorvfile(writeGuilin(QStringLiteral("阳朔")));
    // The rows saved earlier still carry reference 1, so the new file must not get that number. If
    // it did, its day 5 would pass for the one already copied and be refused.
    ASSERT_EQ(other, 2) << messages.texts().join('|').toStdString();
    dragNode(dayNode(other, 5), other, QStringLiteral("阳朔"));
    dragNode(dayNode(other, 6), other, QStringLiteral("阳朔"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // The own first day, the copy from before the save, and two days of the second file.
    ASSERT_EQ(days().rowCount(), 4);
    const qint64 day5 = days().integer(3, col::rcid);
    const qint64 day6 = days().integer(4, col::rcid);

    // Each copy of the file's items runs on its own copy of the day.
    struct Expected
    {
        const char *name;
        qint64 reference;
        QString list;
        const char *column;
    };
    // The rows are compared as sorted texts of name, reference and both day lists, so the order in
    // the table does not matter but a missing or extra row still shows.
    QStringList got, wanted;
    for (int i = 1; i <= items().rowCount(); ++i)
        got << items().text(i, col::jdmc) + "/" + items().text(i, col::drmbid) + "/"
                + items().text(i, col::jsff) + "/" + items().text(i, col::jsffz);
    for (const Expected &e :
         {Expected {"漓江", 1, calc::tok(firstCopy), "jsff"},
          Expected {"竹筏", 1, calc::tok(firstCopy), "jsffz"}, Expected {"午餐", 1, "", "jsffz"},
          Expected {"漓江", 2, calc::tok(day5), "jsff"}, Expected {"竹筏", 2, calc::tok(day5), "jsffz"},
          Expected {"午餐", 2, "", "jsffz"}, Expected {"象山", 2, calc::tok(day6), "jsff"},
          Expected {"门票", 2, calc::tok(day6), "jsffz"}}) {
        // A main item has its list in jsff and a sub-item in jsffz; the other column has to be
        // empty.
        const bool main = QString(e.column) == "jsff";
        wanted << QString(e.name) + "/" + QString::number(e.reference) + "/" + (main ? e.list : "") + "/"
                + (main ? "" : e.list);
    }
    got.sort();
    wanted.sort();
    EXPECT_EQ(got, wanted);
}

TEST_F(DropImportTest, AppendedDaysStopAt31AndNeverTakeTheWholeTripId)
{
    const qint64 dayId = cacheId(doc->dw_yy_bjd_rc_data(), col::rcid, 6);
    // The next id after 99 would be 100, which stands for the whole trip in a day list, so the new
    // day has to skip to 101.
    days().setValue(1, col::rcid, 99);
    drop(record(QStringLiteral("RCID"), dayId));
    ASSERT_EQ(days().rowCount(), 2);
    EXPECT_EQ(days().integer(2, col::rcid), 101);

    // Fills the list up to its limit, so that the next drop would make a 32nd day.
    while (days().rowCount() < 31)
        days().setValue(days().appendRow(), col::rcid, 200 + days().rowCount());
    drop(record(QStringLiteral("RCID"), cacheId(doc->dw_yy_bjd_rc_data(), col::rcid, 5)));
    EXPECT_EQ(days().rowCount(), 31);
    EXPECT_EQ(messages.texts(), QStringList {"行程最大天数不能超过31天！"});
}

TEST_F(DropImportTest, ChangedDayIsReplacedOnlyAfterYes)
{
    const qint64 first = days().integer(1, col::rcid);
    // Any change of its own makes the first day worth asking about; an unchanged one is replaced
    // without a question, as the test above shows.
    days().setValue(1, col::rcmc, "我的第一天");
    messages.answer(MessageAnswer::No);
    const st_tools_drop r
        = onDay(record(QStringLiteral("RCID"), cacheId(doc->dw_yy_bjd_rc_data(), col::rcid, 5)), first);
    drop(r);
    EXPECT_EQ(messages.texts(), QStringList {"您确定要用覆盖当前行程吗？"});
    EXPECT_EQ(days().text(1, col::rcmc), "我的第一天");
    // A refused replacement stops before the day's items are copied.
    EXPECT_EQ(items().rowCount(), 0);
}

// ---------------------------------------------------------------- packages and all items

TEST_F(DropImportTest, PackageGetsANewNumberInJdidAndTcidLikeItsMembers)
{
    drop(record(QStringLiteral("TCID"), itemId(9)));
    // The package, its member 象山 and that member's sub-item 门票.
    ASSERT_EQ(items().rowCount(), 3) << messages.texts().join('|').toStdString();
    const int package = row(items(), "桂林套餐");
    const qint64 number = items().integer(package, col::jdid);
    EXPECT_EQ(items().integer(package, col::tc), 2);
    // In the reference the package row had tcid 0. Its copy carries its own new number there, the
    // same one its members get.
    EXPECT_EQ(items().integer(package, col::tcid), number);
    const int member = row(items(), "象山");
    EXPECT_EQ(items().integer(member, col::tc), 1);
    EXPECT_EQ(items().integer(member, col::tcid), number);
    EXPECT_EQ(items().integer(row(items(), "门票"), col::tcid), number);
    // The package is ordered before its members in sx.
    EXPECT_LT(items().integer(package, col::sx), items().integer(member, col::sx));

    // A package taken again is refused outright, whereas a single item may be repeated after a
    // question.
    drop(record(QStringLiteral("TCID"), itemId(9)));
    EXPECT_EQ(messages.texts(), QStringList {"该套餐项目已经被本文件引用，不能重复引用！"});
    EXPECT_EQ(items().rowCount(), 3);
}

// A package whose document holds none of its members brings nothing: the drop refreshes nothing and
// records no undo step, and the document holds what the sheet shows. Taken with all items, the package
// row comes along as it is.
TEST_F(DropImportTest, APackageWithoutMembersIsNotTakenByItsDrop)
{
    const QString name = QStringLiteral("空套餐");
    Tables t;
    t.header.setValue(t.header.appendRow(), col::bjdmc, name);
    const int r = t.items.appendRow();
    // A package row with number 3 and no other row pointing to it.
    for (const auto &[column, value] : {std::pair {col::jdid, Value(3)}, std::pair {col::tc, Value(2)},
                                        std::pair {col::lx, Value(kind::kPackage)},
                                        std::pair {col::jdmc, Value(QStringLiteral("空的套餐"))}})
        t.items.setValue(r, column, value);
    const qint64 reference = refs->uf_yyorvfile(writeReference(name, t));
    ASSERT_EQ(reference, 2) << messages.texts().join('|').toStdString();
    const Table &cache = *doc->dw_yy_bjd_rc_jindian_data();
    const int cached = cache.find([reference](const Record &rec) {
        return rec.integer(col::drmbid) == reference && rec.integer(col::jdid) == 3;
    });
    ASSERT_GT(cached, 0);
    const qint64 package = cache.integer(cached, col::id);

    // Fixes the undo step and row count against which the drop without effect is measured.
    doc->ue_savedo();
    PostQueue::drain();
    const qint64 step = doc->undoHistory().lastStep();
    const int before = items().rowCount();
    int changes = 0;
    // Counts the document's change signals. The counter is captured by reference and starts at 0
    // after the setup, so only the drops below can raise it.
    QObject::connect(doc.get(), &uo_bjd::changed, [&changes] { ++changes; });
    dragNode(QStringLiteral("TCID%1").arg(package), reference, name);
    EXPECT_EQ(items().rowCount(), before);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(doc->undoHistory().lastStep(), step);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    DropImport import = dropImportOf(*doc);
    st_tools_drop record;
    ASSERT_TRUE(fillDragRecord(QStringLiteral("TCID%1").arg(package), reference, name, record));
    // Called on its own, the package import returns 0 and still leaves the package row in the
    // table. The drop above, which left none, therefore has to deal with that row itself.
    EXPECT_EQ(import.uf_yytc(record), 0);
    ASSERT_EQ(items().rowCount(), before + 1);
    EXPECT_EQ(items().text(before + 1, col::jdmc), "空的套餐");
    // Removes the row again: otherwise the package would count as already referenced when all
    // items are dropped.
    items().deleteRow(before + 1);

    messages.answer(MessageAnswer::Yes);
    dragNode(QStringLiteral("XMLB"), reference, name);
    EXPECT_EQ(column(items(), col::jdmc), QStringList {"空的套餐"});
    // The drop of all items is the first one to change anything, so there is one signal and one
    // new undo step.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc->undoHistory().lastStep(), step + 1);
}

TEST_F(DropImportTest, AllItemsBringsEachRowOnceWithPackagesJoined)
{
    messages.answer(MessageAnswer::Yes);
    drop(record(QStringLiteral("XMLB")));
    EXPECT_EQ(messages.texts(), QStringList {"您确定要引用报价表的所有项目吗？"});
    // Seven is the number of item rows in the reference. The members of the package could be
    // reached through it and through the list, but must come only once.
    ASSERT_EQ(items().rowCount(), 7);
    const qint64 number = items().integer(row(items(), "桂林套餐"), col::jdid);
    EXPECT_EQ(items().integer(row(items(), "象山"), col::tcid), number);
    EXPECT_EQ(items().integer(row(items(), "象山"), col::tc), 1);

    // Everything is in: the question comes again, nothing is copied and nothing is recorded.
    const qint64 step = doc->undoHistory().lastStep();
    // The question is asked before looking for anything to copy, so an answer is needed even
    // though every row is already here.
    messages.answer(MessageAnswer::Yes);
    drop(record(QStringLiteral("XMLB")));
    EXPECT_EQ(items().rowCount(), 7);
    EXPECT_EQ(doc->undoHistory().lastStep(), step);
    // The imports read the caches through predicates: whoever shares them still sees every row.
    for (const SharedTable &cache : doc->referenceCaches().all())
        EXPECT_FALSE(cache->hasFilter());
}

// ---------------------------------------------------------------- interfaces

TEST_F(DropImportTest, ListInterfaceComesBeforeItsRelinkedFieldRows)
{
    const qint64 largest = 2; // the dictionary's two built-in interfaces
    drop(record(QStringLiteral("ZDSQ"), cacheId(doc->dw_yy_bjd_sq_data(), col::sqid, 5)));
    ASSERT_EQ(interfaces().rowCount(), 4) << messages.texts().join('|').toStdString();
    // The list interface comes first although the reference stores its field row before it.
    EXPECT_EQ(interfaces().text(3, col::sqmc), "行程");
    EXPECT_EQ(interfaces().integer(3, col::sqid), largest + 1);
    EXPECT_EQ(interfaces().text(4, col::sqmc), "行程列表_日期");
    EXPECT_EQ(interfaces().integer(4, col::sqid), largest + 2);
    // The field row pointed at 5 in the reference. Both rows got new ids counted on from the
    // largest, so the link has to become 3 with them.
    EXPECT_EQ(interfaces().integer(4, col::sssqid), largest + 1);

    drop(record(QStringLiteral("ZDSQ"), cacheId(doc->dw_yy_bjd_sq_data(), col::sqid, 5)));
    EXPECT_EQ(messages.texts(), QStringList {"该接口已被文件引用，不能重复引用！"});
    EXPECT_EQ(interfaces().rowCount(), 4);
}

TEST_F(DropImportTest, AllInterfacesRefuseABookmarkNameTheDocumentUses)
{
    messages.answer(MessageAnswer::Yes);
    drop(record(QStringLiteral("SJLB")));
    // The question comes first. The clash over 书签2 then leaves out that interface alone, and the
    // others are still taken.
    EXPECT_EQ(messages.texts(),
              (QStringList {"您确定要引用文件的所有接口吗？", "定位书签“书签2”在文件中已存在！"}));
    // 行程 with its field row and 报价; neither the built-in row nor the clashing name.
    EXPECT_EQ(column(interfaces(), col::sqmc),
              (QStringList {"书签1", "书签2", "行程", "行程列表_日期", "报价"}));
    // The link is compared with the new id of the list interface, since the ids of the reference
    // are not kept.
    EXPECT_EQ(interfaces().integer(4, col::sssqid), interfaces().integer(3, col::sqid));
}

// ---------------------------------------------------------------- the whole document

TEST_F(DropImportTest, WholeDocumentReplacesTheTablesAsOneUndoStep)
{
    doc->ue_savedo();
    PostQueue::drain();
    // The time of creation belongs to the open document and has to survive the replacement of its
    // header.
    const Value created = doc->dw_orv_bjd_data()->value(1, col::CJSJ);
    const QString ownDay = days().text(1, col::rcmc);

    messages.answer(MessageAnswer::No);
    drop(record(QStringLiteral("ORVF")));
    EXPECT_EQ(days().text(1, col::rcmc), ownDay);

    messages.answer(MessageAnswer::Yes);
    drop(record(QStringLiteral("ORVF")));
    EXPECT_EQ(messages.texts().last(), "引用文件将覆盖当前的所有内容，是否继续？");
    // The document is named after the referenced file, not after the 原名 in that file's header.
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::bjdmc), kName);
    EXPECT_EQ(doc->dw_orv_bjd_data()->value(1, col::CJSJ), created);
    EXPECT_EQ(column(days(), col::rcmc), (QStringList {"桂林第5天", "桂林第6天"}));
    // The working folder has no file of that name yet, so the picture keeps it.
    EXPECT_EQ(days().text(1, col::rctp), "day.jpg");
    EXPECT_TRUE(hasFile("day.jpg"));
    EXPECT_EQ(days().text(2, col::rctp), "");
    EXPECT_EQ(items().rowCount(), 7);
    // The five rows of the reference replace the document's own two, so nothing is added up and no
    // name can clash.
    EXPECT_EQ(interfaces().rowCount(), 5);

    // The dropped item is the one the document took with it: the duplicate question comes.
    messages.clear();
    messages.answer(MessageAnswer::No);
    // Answered with No, this drop changes nothing, so the undo below still meets the import of the
    // whole document as the last step.
    drop(record(QStringLiteral("XMID"), itemId(4)));
    EXPECT_EQ(messages.texts(), QStringList {"该项目已经被本文件引用，是否重复引用？"});

    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(days().text(1, col::rcmc), ownDay);
    // One undo brings back days and items together, since the whole import is a single step.
    EXPECT_EQ(items().rowCount(), 0);
}

TEST_F(DropImportTest, WholeDocumentNeverOverwritesAPictureOfTheWorkingFolder)
{
    // The document's own picture of that name stays for its rows (and for an undo).
    ASSERT_TRUE(testsupport::writeAll(QDir(folder()).filePath("day.jpg"), "MINE"));
    messages.answer(MessageAnswer::Yes);
    drop(record(QStringLiteral("ORVF")));
    const QString copied = days().text(1, col::rctp);
    // The name is taken by a file with other contents, so the copy gets a new one and the day row
    // is made to follow it.
    EXPECT_NE(copied, "day.jpg");
    EXPECT_EQ(testsupport::readAll(QDir(folder()).filePath(copied)), "DAY");
    EXPECT_EQ(testsupport::readAll(QDir(folder()).filePath("day.jpg")), "MINE");
}

TEST_F(DropImportTest, ItemNumbersCountOnFromTheDocumentsLargest)
{
    const int own = items().appendRow();
    // The two largest values differ on purpose: jdid counts on from 10 and sx from 7, each for
    // itself, which gives 11/8 for the first copied row.
    items().setValue(own, col::jdid, 10);
    items().setValue(own, col::sx, 7);
    items().setValue(own, col::jdmc, "自己的");
    drop(record(QStringLiteral("XMID"), itemId(4)));
    ASSERT_EQ(items().rowCount(), 4);
    QStringList numbers;
    for (const char *name : {"漓江", "竹筏", "午餐"})
        numbers << items().text(row(items(), name), col::jdid) + "/"
                + items().text(row(items(), name), col::sx);
    EXPECT_EQ(numbers, (QStringList {"11/8", "12/9", "13/10"}));
}

// ---------------------------------------------------------------- templates

TEST_F(DropImportTest, TemplateOnlyFromAReferenceFolderAndReplacedAfterYes)
{
    const QString source = refs->folderOf(kName) + "/模板.docx";
    // The copy is a real template, so it can only be refused for where it lies.
    ASSERT_TRUE(QFile::copy(source, docPath("外来.docx")));
    const qint64 step = doc->undoHistory().lastStep();
    // A file outside every reference folder, a path through a file, none: nothing to say. A template of
    // the reference that is not there says so.
    const struct
    {
        // The path that follows the code in the record, and the messages expected for it.
        QString path;
        QStringList said;
    } cases[] = {
        {docPath("外来.docx"), {}},
        {refs->folderOf(kName) + "/ORVConfig.ini/x", {}},
        {QString(), {}},
        {refs->folderOf(kName) + "/../" + kName + ".orvc/缺少.docx",
         {"引用“缺少.docx”模板文件出错！\n模板文件不存在：缺少.docx"}},
    };
    // The last path leaves the reference folder and comes back into it. It is judged by where it
    // ends, so it counts as inside and gets as far as the message about the missing file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        st_tools_drop r = record(QStringLiteral("MBWJ"));
        // A template is named by its path instead of an id, so the text after the code is
        // replaced.
        r.data = QStringLiteral("MBWJ") + c.path;
        drop(r);
        EXPECT_EQ(messages.texts(), c.said);
    }
    messages.clear();
    EXPECT_FALSE(hasFile("外来.docx"));
    EXPECT_FALSE(hasFile("缺少.docx"));

    st_tools_drop r = record(QStringLiteral("MBWJ"));
    r.data = QStringLiteral("MBWJ") + source;
    // The working folder has no template of that name yet, so it is copied without a question.
    drop(r);
    EXPECT_EQ(testsupport::readAll(QDir(folder()).filePath("模板.docx")), "TEMPLATE");
    EXPECT_EQ(doc->undoHistory().lastStep(), step); // no table changed

    // Other contents under the same name show whether the file was really left alone after No and
    // replaced after Yes.
    ASSERT_TRUE(testsupport::writeAll(QDir(folder()).filePath("模板.docx"), "MINE"));
    messages.answer(MessageAnswer::No);
    drop(r);
    EXPECT_EQ(testsupport::readAll(QDir(folder()).filePath("模板.docx")), "MINE");
    messages.answer(MessageAnswer::Yes);
    drop(r);
    EXPECT_EQ(testsupport::readAll(QDir(folder()).filePath("模板.docx")), "TEMPLATE");
    EXPECT_EQ(messages.texts(), (QStringList(2, "文件已包含有名称为“模板.docx”的模板，是否要覆盖？")));
}

// ---------------------------------------------------------------- the item editor's take-over

TEST_F(DropImportTest, ItemEditorTakesOverAReferencedItemWithTheDialogsDay)
{
    const qint64 day = days().integer(1, col::rcid);
    ItemEdit edit;
    st_editxm parameter;
    parameter.pwname = QStringLiteral("bjd");
    // The day for which the dialog is opened; the item taken over is expected to run on it.
    parameter.rcid = day;
    const DocumentBundle tables = doc->bundle();
    ASSERT_EQ(edit.open(parameter, tables), 1);
    // The hook does the copying and has to be set before ue_drxm is called. It gets the working
    // folder because the pictures are copied there.
    edit.setTakeOver(itemtakeover::hook(folder()));
    const Table &cache = *doc->dw_yy_bjd_rc_jindian_data();
    const auto cacheRow = [&](const char *name) { return row(cache, name); };

    struct Refusal
    {
        const char *name;
        const char *message;
    };
    for (const Refusal &c :
         {Refusal {"桂林套餐", "在项目中不能引用套餐！"}, Refusal {"竹筏", "在项目中不能引用子项目！"}}) {
        messages.clear();
        // ue_drxm takes the row of the cache, not an item id, and returns -1 when the item is
        // refused.
        EXPECT_EQ(edit.ue_drxm(cacheRow(c.name)), -1);
        EXPECT_EQ(messages.texts(), QStringList {c.message});
    }

    messages.clear();
    EXPECT_EQ(edit.ue_drxm(cacheRow("漓江")), 0);
    const Table &form = *edit.form();
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.text(1, col::jdmc), "漓江");
    // The item ran on day 5 of the reference; that list gives way to the day of the dialog.
    EXPECT_EQ(form.text(1, col::jsff), calc::tok(day));
    EXPECT_EQ(form.integer(1, col::zxsl), 1);
    EXPECT_EQ(form.integer(1, col::drmbid), orvid);
    EXPECT_TRUE(hasFile(form.text(1, col::jdtp)));
    const Table &subs = *edit.subItems();
    ASSERT_EQ(subs.rowCount(), 2);
    // Both sub-items point to the number the item has in the form, not to the 4 of the reference.
    EXPECT_EQ(column(subs, col::ssjdid), QStringList(2, form.text(1, col::jdid)));
    EXPECT_NE(subs.text(1, col::jdtp), form.text(1, col::jdtp));
    EXPECT_TRUE(edit.hasChanges());
    EXPECT_EQ(items().rowCount(), 0); // nothing reaches the document before OK

    // The same item again while the form shows it: nothing happens.
    EXPECT_EQ(edit.ue_drxm(cacheRow("漓江")), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
