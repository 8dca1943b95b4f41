// The interface manager and the interface dialog's logic on a new document with the shipped interface
// dictionary: find, delete, set-up, source change, checks, save, and a saved interface read back.

#include "logic/document/test_store_support.h"
#include "logic/editors/interface/bookmarkname.h"
#include "logic/editors/interface/interfaceedit.h"
#include "logic/editors/interface/interfacemanager.h"
#include "logic/publish/sqfilter.h"
#include "logic/settings/refdata.h"
#include "logic/settings/refdataloader.h"

#include <limits>

namespace {

using namespace orv;

// Sets up what the interface dialog and manager read: the interface dictionary, a small region
// table and the item kinds, all placed in the globals, and a new document without pending changes.
// Interfaces and their fields are rows of one table; a field row names its owner in sssqid. The
// dialog works on its own values until uf_save writes them to that table, so most tests change a
// form, save it and then look at the table's rows.
class InterfaceEditorsTest : public storetest::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Loaded before ue_newfile, so the new document is made with the built-in interfaces that
        // the tests address by the ids 1, 2 and 3.
        ASSERT_EQ(loadInterfaceDictionary(), 1);
        Table regions = refdata::newRegions();
        // The order matters to the region test: the cities become entries 1 to 3, and the two
        // provinces entries 1 and 2.
        for (const auto &[guo, sheng, shi] :
             {std::tuple("中国", "云南", "昆明"), std::tuple("中国", "云南", "大理"),
              std::tuple("中国", "广西", "桂林")}) {
            const int row = regions.appendRow();
            regions.setValue(row, refcol::guo, guo);
            regions.setValue(row, refcol::sheng, sheng);
            regions.setValue(row, refcol::shi, shi);
        }
        globals().ds_dic_dq = std::make_shared<Table>(regions);
        Table kinds = refdata::newItemKinds();
        for (const char *kind : {"景点", "住宿"})
            kinds.setValue(kinds.appendRow(), refcol::xuanxiang, kind);
        globals().ds_xmlx = std::make_shared<Table>(kinds);
        doc->ue_newfile();
        // Posted work of the new document runs before the change flags are cleared; otherwise it
        // could mark the document as changed after the clearing.
        PostQueue::drain();
        doc->ue_resetupdate();
    }

    Table &interfaces() { return *doc->dw_orv_bjd_sq_data(); }

    // Opens the dialog's logic on an interface; 0 or a negative id starts a new one. The lists are
    // taken from the globals at the time of the call.
    std::unique_ptr<InterfaceEdit> edit(qint64 id)
    {
        const GlobalState &g = globals();
        auto form = std::make_unique<InterfaceEdit>(
            doc->dw_orv_bjd_sq_data(), InterfaceEdit::RefData {g.ds_dic_sq, g.ds_dic_dq, g.ds_xmlx});
        // An EXPECT because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(form->open(st_editsq {id, "sqlb"}), 1);
        return form;
    }

    // A saved user list interface of the item list with the fields ticked as the template has them.
    int addItemList(const QString &name)
    {
        auto form = edit(0);
        EXPECT_TRUE(form->setValue(col::sqmc, name));
        EXPECT_TRUE(form->changeSource(sqsource::kItems));
        EXPECT_TRUE(form->setValue(col::mbsq, name + "模板"));
        // The id of the saved interface, or -1 if a check refused it; callers assert that it is
        // positive.
        return form->uf_save();
    }

    // Looks the row up afresh on each call, since saving, deleting and sorting can move rows.
    int rowOf(qint64 sqid) { return InterfaceManager(doc->dw_orv_bjd_sq_data()).rowOfSqid(sqid); }
    // The rows of an interface's fields in table order. The list counts from 0, while the row
    // numbers in it count from 1.
    QList<int> fieldRows(qint64 owner)
    {
        QList<int> rows;
        for (int row = 1; row <= interfaces().rowCount(); ++row) {
            if (interfaces().integer(row, col::sssqid) == owner)
                rows << row;
        }
        return rows;
    }
};

TEST(BookmarkName, WhatWordAccepts)
{
    // The good and bad names meet at the edges: 40 characters pass and 41 fail, an underscore is
    // accepted inside a name but not at its start, and Chinese characters count as letters while
    // the full stop 。 does not.
    for (const QString &good :
         {QStringLiteral("行程安排"), QStringLiteral("a1_b"), QString(40, QLatin1Char('x'))})
        EXPECT_TRUE(isValidBookmarkName(good)) << good.toStdString();
    for (const QString &bad : {QString(), QStringLiteral(" a"), QStringLiteral("1a"), QStringLiteral("_a"),
                               QStringLiteral("a b"), QStringLiteral("a-b"), QStringLiteral("a'b"),
                               QStringLiteral("名称。"), QString(41, QLatin1Char('x'))})
        EXPECT_FALSE(isValidBookmarkName(bad)) << bad.toStdString();
    EXPECT_TRUE(sameBookmarkName("Price", "pRICE"));
}

TEST_F(InterfaceEditorsTest, ManagerTitle)
{
    // A blank file name, with or without spaces, gives the bare title without the colon.
    EXPECT_EQ(InterfaceManager::title(""), "接口管理");
    EXPECT_EQ(InterfaceManager::title("  "), "接口管理");
    EXPECT_EQ(InterfaceManager::title("桂林.orv"), "桂林.orv：接口管理");
}

TEST(InterfaceManagerFind, GoesColumnByColumnThenRowByRow)
{
    auto list = std::make_shared<Table>(doctables::newInterfaces());
    for (const auto &[sqmc, mbsq, bz] :
         {std::tuple("a1", "m", ""), std::tuple("key", "key", ""), std::tuple("k5", "", "k5")}) {
        const int row = list->appendRow();
        list->setValue(row, col::sqmc, sqmc);
        list->setValue(row, col::mbsq, mbsq);
        list->setValue(row, col::bz, bz);
    }
    // The first search of a window begins with column 2: a text only in the current row's sqmc is
    // found after every other cell.
    InterfaceManager fresh(list);
    // Starts at column 2 of row 1, passes rows 2 and 3 and comes back to column 1 of row 1, the
    // last cell of the round.
    EXPECT_EQ(fresh.find("a1", 1), std::optional<int>(1));
    EXPECT_EQ(fresh.lastColumn(), 1);

    // A second manager, because the column where a search goes on is kept per manager and the
    // first one has already moved.
    InterfaceManager m(list);
    // The search starts in the given row, one column after the last hit. Row 2 holds the text in
    // columns 1 and 4; a first search begins at column 2 and so meets column 4 first. The repeats
    // then alternate between the two cells.
    EXPECT_EQ(m.find("key", 2), std::optional<int>(2));
    EXPECT_EQ(m.lastColumn(), 4);
    EXPECT_EQ(m.find("key", 2), std::optional<int>(2)) << "on through rows 3 and 1, back to row 2";
    EXPECT_EQ(m.lastColumn(), 1);
    EXPECT_EQ(m.find("key", 2), std::optional<int>(2)) << "the same row again, through mbsq";
    EXPECT_EQ(m.lastColumn(), 4);
    // The last hit was in column 4, so the search begins at column 5 of row 3 and finds bz at
    // once.
    EXPECT_EQ(m.find("k5", 3), std::optional<int>(3));
    EXPECT_EQ(m.lastColumn(), 5);
    EXPECT_EQ(m.find("k5", 3), std::optional<int>(3)) << "after bz, column 1 of the same row";
    EXPECT_EQ(m.lastColumn(), 1);
    // A search without a hit goes through all cells and leaves the last column at 5, so the next
    // search begins at column 1.
    EXPECT_EQ(m.find("nowhere", 3), std::nullopt);
    EXPECT_EQ(m.lastColumn(), 5);
    EXPECT_EQ(m.find("   ", 1), std::nullopt);
    EXPECT_EQ(m.find("KEY", 1), std::nullopt) << "letter case counts";

    m.recordFindText("a");
    m.recordFindText("b");
    m.recordFindText("a");
    m.recordFindText("  ");
    // A repeated text is listed once and a blank one is not kept.
    EXPECT_EQ(m.findHistory(), (QStringList {"a", "b"}));
}

TEST_F(InterfaceEditorsTest, ManagerDeleteRefusesBuiltInsAndFieldRows)
{
    InterfaceManager m(doc->dw_orv_bjd_sq_data());
    const int all = interfaces().rowCount();
    // Built-in interfaces and field rows are refused with a message each. Neither changes the
    // table or marks the document as changed.
    EXPECT_EQ(m.deleteRow(rowOf(1)), 0);
    EXPECT_EQ(m.deleteRow(fieldRows(2).first()), 0);
    EXPECT_EQ(
        messages.texts(),
        (QStringList {"不能删除系统内置接口。", "不能删除数据集中的数据，请在数据集中取消选择该字段。"}));
    EXPECT_EQ(interfaces().rowCount(), all);
    EXPECT_FALSE(doc->uf_checkmodified());

    const int sqid = addItemList("我的项目");
    ASSERT_GT(sqid, 0);
    const int withList = interfaces().rowCount();
    const int fields = fieldRows(sqid).size();
    // Interface 2 is the built-in item list, so a user list on the same source has to carry the
    // same number of fields.
    ASSERT_EQ(fields, fieldRows(2).size());
    messages.clear();
    // Sets the reply to the confirmation. No leaves the table as it was; Yes then deletes.
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(m.deleteRow(rowOf(sqid)), 0);
    EXPECT_EQ(interfaces().rowCount(), withList);
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(m.deleteRow(rowOf(sqid)), 1);
    EXPECT_EQ(messages.texts().first(), "您确定要删除“我的项目”接口吗？");
    // The interface's own row and all its field rows go together, so no field row is left with an
    // owner that no longer exists.
    EXPECT_EQ(interfaces().rowCount(), withList - fields - 1);
    EXPECT_TRUE(doc->uf_checkmodified());
}

TEST_F(InterfaceEditorsTest, NewInterfaceSetUp)
{
    const Table &t = interfaces();
    qint64 sqid = 0, sx = 0, id = 0;
    // The highest numbers are taken over all rows, field rows included, because interfaces and
    // fields share the same number columns.
    for (int row = 1; row <= t.rowCount(); ++row) {
        sqid = qMax(sqid, t.integer(row, col::sqid));
        sx = qMax(sx, t.integer(row, col::sx));
        id = qMax(id, t.integer(row, col::id));
    }
    for (const qint64 asked : {qint64(0), qint64(-3)}) {
        auto form = edit(asked);
        EXPECT_TRUE(form->isNew());
        EXPECT_EQ(form->title(), "新建接口");
        // Both rounds expect the same number: opening a new interface reserves nothing in the
        // table, and neither form is saved.
        EXPECT_EQ(form->id(), sqid + 1);
        EXPECT_EQ(form->value(col::sx).toInt(), sx + 1);
        EXPECT_EQ(form->value(col::id).toInt(), id + 1);
        EXPECT_EQ(form->text(col::xt), "0");
        EXPECT_EQ(form->text(col::lx), "不限");
        EXPECT_EQ(form->text(col::drmbid), "0");
        EXPECT_EQ(form->fields().rowCount(), 0);
    }
    // An id that no row has is refused with -1 and a message, even without reference lists.
    InterfaceEdit missing(doc->dw_orv_bjd_sq_data(), {});
    EXPECT_EQ(missing.open(st_editsq {9999, "sqlb"}), -1);
    EXPECT_EQ(messages.texts(), QStringList {"获取接口出错！"});
    // The sources are the dictionary's built-in interfaces; kinds start with 不限.
    auto form = edit(0);
    EXPECT_EQ(form->sources().mid(0, 3), (QStringList {"行程列表", "项目列表", "报价单名称"}));
    EXPECT_EQ(form->kinds(), (QStringList {"不限", "景点", "住宿"}));
}

TEST_F(InterfaceEditorsTest, NumbersStayWithin32Bits)
{
    const int mine = addItemList("MyList");
    ASSERT_GT(mine, 0);
    // Leaves just three numbers above the highest id, 2147483645 to 2147483647, fewer than the
    // item list has fields.
    interfaces().setValue(rowOf(1), col::sqid, qint64(std::numeric_limits<qint32>::max()) - 3);
    messages.clear();
    // The item list's fields would be numbered past the largest 32-bit id.
    auto form = edit(mine);
    const int before = interfaces().rowCount();
    EXPECT_EQ(form->uf_save(), -1);
    EXPECT_EQ(messages.texts(), QStringList {"接口编号超出范围！"});
    // The range is checked before anything is written; a save that stopped halfway would have
    // removed the old field rows.
    EXPECT_EQ(interfaces().rowCount(), before);
    // The row is found by the id it was just given, then raised to the limit itself. Now not even
    // one number is left, so a new interface is refused on opening and not only on saving.
    interfaces().setValue(rowOf(qint64(std::numeric_limits<qint32>::max()) - 3), col::sqid,
                          qint64(std::numeric_limits<qint32>::max()));
    messages.clear();
    InterfaceEdit fresh(doc->dw_orv_bjd_sq_data(), {});
    EXPECT_EQ(fresh.open(st_editsq {0, "sqlb"}), -1);
    EXPECT_EQ(messages.texts(), QStringList {"接口编号超出范围！"});
}

TEST_F(InterfaceEditorsTest, TheChecksRefuseAndWriteNothing)
{
    struct Case
    {
        QString name;
        QString source;
        QString mbsq;
        QString message;
    };
    // The common end of the messages about invalid names, closing quote included; each case puts
    // the name in front.
    const QString invalid = "”无效：书签名须以字母开头，只能包含字母、数字和下划线，且不能超过40个字符！";
    // An empty message marks a case that has to be saved. That case comes last: it adds a row, and
    // the refused cases before it compare the row count with the one at the start. The name
    // 所属天数_行程安排 belongs to a field row, which shows that field names take part in the check for
    // duplicates. The list template is held to the same naming rule as the interface name.
    const QList<Case> cases {
        {"  ", "报价单名称", "", "定位书签不能为空！"},
        {"名称", "", "", "数据源不能为空！"},
        {"名称", "项目列表", "  ", "列表模板不能为空！"},
        {"1名称", "报价单名称", "", "书签名“1名称" + invalid},
        {"名 称", "报价单名称", "", "书签名“名 称" + invalid},
        {QString(41, 'a'), "报价单名称", "", "书签名“" + QString(41, 'a') + invalid},
        {"名称", "项目列表", "模板-1", "书签名“模板-1" + invalid},
        {"行程安排", "报价单名称", "", "定位书签“行程安排”在文件中已存在！"},
        {"所属天数_行程安排", "报价单名称", "", "定位书签“所属天数_行程安排”在文件中已存在！"},
        {"RENSHU", "报价单名称", "", ""},
    };
    const Table before = interfaces();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto form = edit(0);
        form->setValue(col::sqmc, c.name);
        // An empty source is not set at all, which is how the missing data source is reached.
        if (!c.source.isEmpty())
            form->changeSource(c.source);
        form->setValue(col::mbsq, c.mbsq);
        messages.clear();
        if (c.message.isEmpty()) {
            EXPECT_GT(form->uf_save(), 0);
            continue;
        }
        EXPECT_EQ(form->uf_save(), -1);
        EXPECT_EQ(messages.texts(), QStringList {c.message});
        EXPECT_EQ(interfaces().rowCount(), before.rowCount());
    }
    // Case does not make a name new: Word matches bookmarks without regard to case.
    auto form = edit(0);
    // Clashes with the RENSHU saved by the last case above, so this part depends on that case
    // having succeeded.
    form->setValue(col::sqmc, "renshu");
    form->changeSource("出团人数");
    messages.clear();
    EXPECT_EQ(form->uf_save(), -1);
    EXPECT_EQ(messages.texts(), QStringList {"定位书签“renshu”在文件中已存在！"});
}

TEST_F(InterfaceEditorsTest, AnEditedNameMustStayUniqueToo)
{
    const int mine = addItemList("MyList");
    ASSERT_GT(mine, 0);
    auto form = edit(mine);
    EXPECT_EQ(form->title(), "编辑接口");
    // The name of the built-in item list, so an interface that already exists is checked against
    // the others just as a new one is.
    form->setValue(col::sqmc, "项目清单");
    messages.clear();
    EXPECT_EQ(form->uf_save(), -1);
    EXPECT_EQ(messages.texts(), QStringList {"定位书签“项目清单”在文件中已存在！"});
    // Its own name, in another case, is no clash.
    form->setValue(col::sqmc, "mylist");
    // The comparison leaves out the interface being edited. Otherwise MyList would clash with
    // mylist and no interface could be saved again under its own name.
    EXPECT_EQ(form->uf_save(), mine);
}

TEST_F(InterfaceEditorsTest, SourceChangeFillsTheFieldsAndResetsTheFilter)
{
    auto form = edit(0);
    const qint64 sx = form->sx();
    // Set before any source is chosen. It does not count as a setting that a source change would
    // lose, so the change below asks nothing.
    form->setValue(col::jdjb, "五星");
    ASSERT_TRUE(form->changeSource(sqsource::kDays));
    EXPECT_TRUE(messages.texts().isEmpty()) << "nothing to lose, no question";
    const Table &fields = form->fields();
    ASSERT_EQ(fields.rowCount(), fieldRows(1).size());
    for (int row = 1; row <= fields.rowCount(); ++row) {
        // The form's field rows follow the order of the built-in day list's fields, so they are
        // compared pairwise; the list index is one less than the row number.
        const int source = fieldRows(1).at(row - 1);
        EXPECT_EQ(fields.integer(row, col::sssqid), form->id());
        // Fields are placed relative to their interface: a source field with sx 3 in an interface
        // with sx 20 gets 23, which puts it after its owner.
        EXPECT_EQ(fields.integer(row, col::sx), interfaces().integer(source, col::sx) + sx);
        EXPECT_EQ(fields.text(row, col::xz), interfaces().text(source, col::xz));
    }
    EXPECT_EQ(form->text(col::sjlx), "数据集");
    EXPECT_EQ(form->text(col::jdjb), "五星") << "a source change keeps the grade";
    EXPECT_EQ(form->text(col::ifzs), "2");
    EXPECT_TRUE(form->hasFieldList());

    // The interface now carries a setting of its source: the next change asks, and No keeps everything.
    form->setValue(col::filtlb, "x");
    messages.answer(MessageAnswer::No);
    // A refused change returns false and leaves both the source and the field list of the days in
    // place.
    EXPECT_FALSE(form->changeSource(sqsource::kItems));
    EXPECT_EQ(form->text(col::sjy), sqsource::kDays);
    EXPECT_EQ(form->fields().rowCount(), fieldRows(1).size());
    messages.answer(MessageAnswer::Yes);
    EXPECT_TRUE(form->changeSource("报价单名称"));
    // The new source is a single value and not a list, so the fields of the old source are
    // removed.
    EXPECT_EQ(form->fields().rowCount(), 0);
    EXPECT_FALSE(form->hasFieldList());

    // A filter value that does not fit its column is refused with a message.
    ASSERT_TRUE(form->changeSource(sqsource::kItems));
    messages.clear();
    EXPECT_FALSE(form->setValue(col::tc, "abc"));
    EXPECT_EQ(messages.texts().size(), 1);
    // The refused text does not replace the value in the column, which still reads 2.
    EXPECT_EQ(form->text(col::tc), "2");
    messages.answer(MessageAnswer::Yes);
    (void)form->chooseRegion(col::sscs, "大理");
    // Choosing a city also fills in the country and province it belongs to.
    EXPECT_EQ(form->text(col::guo) + form->text(col::sheng), "中国云南");
    EXPECT_TRUE(form->clearFilter());
    // Clearing the filter empties the grade too, which a source change keeps; the kind goes back
    // to 不限 and not to an empty text.
    EXPECT_EQ(form->text(col::sscs) + form->text(col::jdjb), "");
    EXPECT_EQ(form->text(col::lx), "不限");
}

// A region chosen in the filter leads on: a country to its first province, a province to its first city,
// a city brings its country and province; the lists show each value chosen at its own entry.
TEST_F(InterfaceEditorsTest, FilterRegionsLeadOnAndShowTheValueChosen)
{
    auto form = edit(0);
    struct Case
    {
        const char *column;
        const char *value;
        const char *nextColumn;
        int listRow;
        const char *guoSheng;
    };
    // The cases share one form, so each starts from the values the one before left. 广西 leads to
    // city entry 3, 桂林. The partial 云 is stored as typed but still leads to entry 1, the first
    // city of 云南. 大理 then replaces it with the full province. An unknown country or city leads
    // nowhere and leaves the other columns alone, which is why 日本 stands beside 云南.
    const Case cases[] = {
        {"guo", "中国", "sheng", 1, "中国"},  {"sheng", "广西", "sscs", 3, "中国广西"},
        {"sheng", "云", "sscs", 1, "中国云"}, {"sscs", "大理", "", 0, "中国云南"},
        {"guo", "日本", "", 0, "日本云南"},   {"sscs", "不在列表", "", 0, "日本云南"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        const RegionLists::Effect effect = form->chooseRegion(c.column, c.value);
        // An empty next column with list row 0 means that nothing further is to be selected.
        EXPECT_EQ(effect.nextColumn, c.nextColumn);
        EXPECT_EQ(effect.listRow, c.listRow);
        EXPECT_EQ(form->text(col::guo) + form->text(col::sheng), c.guoSheng);
        EXPECT_EQ(form->text(c.column), c.value);
    }
    const RegionLists &lists = form->regions();
    EXPECT_EQ(lists.rowOf(col::guo, "中国"), 1);
    // Two region rows share 云南, yet 广西 is entry 2: each province is listed once.
    EXPECT_EQ(lists.rowOf(col::sheng, "广西"), 2);
    // The city list is not narrowed to the chosen province, so 桂林 keeps entry 3. An empty or
    // unknown value has entry 0, as real entries count from 1.
    EXPECT_EQ(lists.rowOf(col::sscs, "桂林"), 3);
    EXPECT_EQ(lists.rowOf(col::sscs, ""), 0);
    EXPECT_EQ(lists.rowOf(col::sscs, "东京"), 0);
    EXPECT_TRUE(form->isModified());
}

// The source decides the value a value interface publishes: its column comes with the source, for a
// new interface and for a built-in one moved to another source, and reaches the document on save.
TEST_F(InterfaceEditorsTest, SourceChangeNamesThePublishedColumn)
{
    struct Case
    {
        qint64 id;
        const char *source;
        const char *zdmc;
    };
    // Id 0 makes a new interface, and 3 moves a built-in one to another source. The list source
    // expects an empty column, since a list has no single value to publish.
    const QList<Case> cases {
        {0, "报价单名称", "bjdmc"}, {0, "出团人数", "renshu"}, {0, "行程列表", ""}, {3, "出发日期", "ksrq"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        auto form = edit(c.id);
        if (c.id == 0) {
            // The row count makes the name unique: each save adds a row, so the next new interface
            // gets another number in its name.
            ASSERT_TRUE(form->setValue(col::sqmc, QStringLiteral("值接口%1").arg(interfaces().rowCount())));
        }
        // The built-in interface already has a source, so a question about losing its settings is
        // answered with Yes.
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(form->changeSource(QString::fromUtf8(c.source)));
        EXPECT_EQ(form->text(col::zdmc), QString::fromUtf8(c.zdmc));
        // A list cannot be saved here, because no list template has been set and the save would be
        // refused.
        if (form->hasFieldList())
            continue;
        const int sqid = form->uf_save();
        ASSERT_GT(sqid, 0) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(interfaces().text(rowOf(sqid), col::zdmc), QString::fromUtf8(c.zdmc));
    }
}

TEST_F(InterfaceEditorsTest, SaveWritesInPlaceAndAppendsRenumberedFields)
{
    const int mine = addItemList("我的项目");
    ASSERT_GT(mine, 0);
    const int position = rowOf(mine);
    QList<int> rows = fieldRows(mine);
    ASSERT_FALSE(rows.isEmpty());
    // The field rows stand at the end of the table, where a save appends them.
    EXPECT_EQ(rows.last(), interfaces().rowCount());
    // A field row's name is the field's name, an underscore and the interface's name.
    EXPECT_EQ(interfaces().text(rows.first(), col::sqmc), "项目名称_我的项目");

    // Nothing chosen: refused, and the field list is asked for.
    auto form = edit(mine);
    form->tickAll();
    // tickAll works as a switch. If the first call ticked everything, the second unticks it, so
    // nothing is chosen whatever the template had ticked.
    if (form->chosenFieldCount() > 0)
        form->tickAll();
    ASSERT_EQ(form->chosenFieldCount(), 0);
    bool shown = false;
    // The hook is how the dialog is told to open its field list when the save is refused for want
    // of a chosen field.
    form->setShowFieldsHook([&shown] { shown = true; });
    messages.clear();
    EXPECT_EQ(form->uf_save(), -1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages.texts(), QStringList {"数据源还未选择任何有效字段！"});

    ASSERT_TRUE(form->setFieldChosen(2, true));
    // The old field rows go first; the new ones are numbered above every row that stays.
    qint64 most = 0;
    for (int row = 1; row <= interfaces().rowCount(); ++row) {
        // The interface's own old field rows are left out, because the save removes them before it
        // numbers the new ones. Its main row counts, since it stays.
        if (interfaces().integer(row, col::sssqid) != mine)
            most = qMax(most, interfaces().integer(row, col::sqid));
    }
    EXPECT_EQ(form->uf_save(), mine);
    EXPECT_EQ(rowOf(mine), position) << "the interface keeps its place";
    rows = fieldRows(mine);
    // All fields are written, ticked or not; the choice is kept in xz and not by leaving rows out.
    EXPECT_EQ(rows.size(), form->fields().rowCount());
    EXPECT_EQ(interfaces().integer(rows.first(), col::sqid), most + 1) << "renumbered above every row";
    // Index 1 is the second field, the one ticked as row 2 above, and its number follows directly
    // on the first field's.
    EXPECT_EQ(interfaces().integer(rows.at(1), col::xz), 1);
    EXPECT_EQ(interfaces().integer(rows.at(1), col::sqid), most + 2);

    // A built-in interface: its field list is read-only and its field names stay.
    auto builtIn = edit(2);
    EXPECT_FALSE(builtIn->fieldsEditable());
    const int chosen = builtIn->chosenFieldCount();
    // Without effect on a built-in interface, so the number of chosen fields stays the same.
    // Saving is still allowed and returns its id.
    builtIn->tickAll();
    EXPECT_EQ(builtIn->chosenFieldCount(), chosen);
    EXPECT_EQ(builtIn->uf_save(), 2);
    EXPECT_EQ(interfaces().text(fieldRows(2).first(), col::sqmc), "项目名称_项目清单");
}

TEST_F(InterfaceEditorsTest, ManagerFindsTheEditedInterfaceByIdAfterTheSort)
{
    const int first = addItemList("乙接口");
    const int second = addItemList("甲接口");
    ASSERT_GT(second, first);
    InterfaceManager m(doc->dw_orv_bjd_sq_data());
    // Sorting moves rows, so a row number taken before it may point to another interface; only the
    // id still finds the right one.
    m.sort();
    // Interfaces by id, each followed by its field rows.
    const int row = m.rowOfSqid(first);
    // The row right after the interface is one of its own fields, so the sort keeps the group
    // together.
    EXPECT_EQ(interfaces().integer(row + 1, col::sssqid), first);
    EXPECT_LT(row, m.rowOfSqid(second));
}

TEST_F(InterfaceEditorsTest, SavedInterfaceReadsBackFromTheDocumentFile)
{
    auto form = edit(0);
    // The name uses an underscore because an apostrophe is not accepted in a bookmark name; the
    // filter value below does hold one.
    form->setValue(col::sqmc, "O_Hare");
    ASSERT_TRUE(form->changeSource(sqsource::kItems));
    form->setValue(col::mbsq, "模板");
    // A quote character in a filter value has to come through saving and reading unchanged, as
    // part of the text and not as the end of it.
    form->setValue(col::sscs, "O'Hare");
    form->setValue(col::ifzf, 1);
    const int sqid = form->uf_save();
    ASSERT_GT(sqid, 0);
    // Read from the table before the document is saved, so the reloaded filter can be compared
    // with what was there.
    const SqFilter saved = uf_getsqfilter(interfaces(), rowOf(sqid));
    chooseFile(docPath("Iface.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();

    // The old control is replaced and a different working folder is used, so the values checked
    // below can only come from the file.
    doc = std::make_unique<uo_bjd>();
    useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240315093013")));
    globals().as_pathfile = docPath("Iface.orv");
    globals().as_filename = QStringLiteral("Iface.orv");
    // Clears the document name left from the first document before the file is opened.
    globals().as_bjdmc.clear();
    ASSERT_EQ(doc->ue_openfile(), 1) << messages.texts().join('|').toStdString();
    PostQueue::drain();
    // The row is looked up again by id in the new control's table; the old row number belonged to
    // the replaced one.
    const int row = rowOf(sqid);
    ASSERT_GT(row, 0);
    EXPECT_EQ(interfaces().text(row, col::sqmc), "O_Hare");
    EXPECT_EQ(interfaces().text(row, col::mbsq), "模板");
    EXPECT_EQ(uf_getsqfilter(interfaces(), row).conditions, saved.conditions);
    EXPECT_EQ(saved.conditions.first(), (SqCondition {col::sscs, SqCondition::Op::Equal, Value("O'Hare")}));
    // The unticked fields are stored as well, so the count matches the built-in item list in the
    // table and again in the reopened dialog.
    EXPECT_EQ(fieldRows(sqid).size(), fieldRows(2).size());
    auto reopened = edit(sqid);
    EXPECT_EQ(reopened->fields().rowCount(), fieldRows(2).size());
}

} // namespace
