// Opening the item editor in its three modes: the new item's numbers and defaults, the copy of an
// existing item, the numbers of new sub-items, the choice lists and the remembered region.

#include "itemedittest.h"

#include "logic/document/calc_base.h"

namespace itemedittest {
namespace {

using OpeningTest = ItemEditTest;

// The numbers come from what is already in use: with items 3 and 7 stored, the next jdid is 8, and
// with 9 as the highest sx the next sx is 10. An empty document gives 1 for both.
TEST_F(OpeningTest, ANewItemTakesTheNextNumbersOfItsMode)
{
    struct Case
    {
        const char *what;
        QString opener;
        bool stored; // the items 3 and 7 (sx 9) are in the opener's items
        // The package the item belongs to, passed on to the editor. It stays 0 for the two openers
        // that do not work inside a package.
        qint64 tcid;
        qint64 jdid, sx, tc;
    };
    // A package that is still being created has no row yet but already holds its number. With 7 as
    // the highest stored number, package 8 pushes the new item to 9, while stored package 3 leaves
    // it at 8. In the empty copy, package 1 likewise pushes the item to 2, yet sx still starts at
    // 1 because the pending package has no sx.
    const QList<Case> cases {
        {"document, empty", "bjd", false, 0, 1, 1, 0},
        {"document", "bjd", true, 0, 8, 10, 0},
        {"day arrangement", "rcjd", true, 0, 8, 10, 0},
        {"member of a stored package", "tc", true, 3, 8, 10, 1},
        {"member of a package being created", "tc", true, 8, 9, 10, 1},
        {"member of a new package in an empty copy", "tc", false, 1, 2, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh table, since rows left by the case before would raise the numbers
        // this one expects. The swap has to come before openNew, which takes the numbers from it.
        tables.items = std::make_shared<Table>(doctables::newItems());
        if (c.stored) {
            addItem(3, QStringLiteral("漓江"));
            // The sx is set above the jdid on purpose: if one were derived from the other, the
            // results 8 and 10 could not both come out.
            addItem(7, QStringLiteral("象山"), {{col::sx, 9}});
        }
        openNew(0, c.opener, c.tcid);
        EXPECT_EQ(edit->id(), c.jdid);
        EXPECT_EQ(form().integer(1, col::jdid), c.jdid);
        EXPECT_EQ(form().integer(1, col::sx), c.sx);
        EXPECT_EQ(form().integer(1, col::tc), c.tc);
        EXPECT_EQ(formText(col::dw), QStringLiteral("元"));
        EXPECT_EQ(form().integer(1, col::ifsx), 1);
        EXPECT_EQ(edit->title(), QStringLiteral("新建项目"));
        // The package number and the choose tick are checked for the package editor's mode alone;
        // the other modes make no promise about them here.
        if (c.opener == QLatin1String("tc")) {
            EXPECT_EQ(form().integer(1, col::tcid), c.tcid);
            EXPECT_EQ(form().integer(1, col::choose), 1);
        }
        // Filling in numbers and defaults is not an edit, so closing an untouched new item has
        // nothing to save.
        EXPECT_FALSE(edit->hasChanges());
    }
}

// A day is given by its id, while the range text shows its position in the trip. Among the ids 4,
// 7 and 9, day 7 is the second, so jsff holds "<7>" and zxfw reads 第2天.
TEST_F(OpeningTest, ANewItemRunsOnTheDayItWasAskedForOrOnNone)
{
    setDays({4, 7, 9});
    struct Case
    {
        qint64 day;
        QString jsff, zxfw;
        qint64 zxsl, rcid;
    };
    // Without a usable day the list is empty, the text is 未指定 and both numbers are 0. This holds
    // for 100 too, although "<100>" in jsff stands for the whole trip: as a requested day it is
    // just an id the trip does not have.
    const QList<Case> cases {
        {7, "<7>", "第2天", 1, 7},
        {0, "", "未指定", 0, 0},
        {100, "", "未指定", 0, 0},
        {5, "", "未指定", 0, 0}, // a day that is not in the trip
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        openNew(c.day);
        EXPECT_EQ(formText(col::jsff), c.jsff);
        EXPECT_EQ(formText(col::zxfw), c.zxfw);
        EXPECT_EQ(form().integer(1, col::zxsl), c.zxsl);
        EXPECT_EQ(form().integer(1, col::rcid), c.rcid);
    }
}

// Items 1 and 5 each have sub-items, with the numbers interleaved, so that a copy taken by
// position or by number range instead of by parent would bring in sub-item 8, which belongs to
// item 1.
TEST_F(OpeningTest, AnExistingItemIsCopiedWithItsSubItemsAndNothingPending)
{
    setDayCount(2);
    addItem(1, QStringLiteral("别的"));
    addItem(5, QStringLiteral("漓江"), {{col::lx, kind::kShopping}, {col::jsff, "<1>"}, {col::zxsl, 1}});
    addSubItem(6, 5, QStringLiteral("竹筏"));
    addSubItem(8, 1, QStringLiteral("别的子项"));
    addSubItem(9, 5, QStringLiteral("索道"));
    settle();
    openItem(5);
    EXPECT_EQ(edit->title(), QStringLiteral("编辑项目"));
    EXPECT_EQ(edit->id(), 5);
    EXPECT_EQ(formText(col::jdmc), QStringLiteral("漓江"));
    EXPECT_EQ(edit->parameter().lx, kind::kShopping);
    // Stops the test here if the count is off, because the next checks read rows 1 and 2.
    ASSERT_EQ(subs().rowCount(), 2);
    EXPECT_EQ(subs().integer(1, col::jdid), 6);
    EXPECT_EQ(subs().integer(2, col::jdid), 9);
    // The automatic quantity is the day count zxsl followed by the suffix, here 1 for the single
    // day in "<1>".
    EXPECT_EQ(edit->quantityAutoText(), QStringLiteral("1(自动)"));
    EXPECT_FALSE(edit->hasChanges());
    // The document's own table must stay unmodified as well: the editor works on a copy until OK.
    EXPECT_EQ(items().modifiedCount(), 0);
}

// Each case breaks one step of opening and expects the message of that step alone, with -1 as the
// result.
TEST_F(OpeningTest, OpeningFailsWithTheMessageOfItsStep)
{
    addItem(3, QStringLiteral("漓江"));
    struct Case
    {
        const char *what;
        QString opener;
        qint64 id;
        bool header;
        QString message;
    };
    // Item 99 fails because other items are stored; with an empty items table an unknown id opens
    // a new item instead. The last two cases lack the same header and differ in the opener, which
    // decides between the two wordings.
    const QList<Case> cases {
        {"unknown opener", "xyz", 3, true, "获取父窗口出错！"},
        {"missing item", "bjd", 99, true, "获取项目数据出错！"},
        {"no header in the document", "bjd", 3, false, "设置文件数据缓存出错！"},
        {"no header in an editor", "tc", 3, false, "设置数据缓存出错！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        // The header is dropped from a copy of the bundle, so the fixture's tables keep theirs for
        // the cases that follow.
        DocumentBundle t = tables;
        if (!c.header)
            t.header.reset();
        // Opens an editor directly instead of through the fixture's helpers, so that the return
        // value of a failed open can be checked.
        ItemEdit e;
        st_editxm p;
        p.pwname = c.opener;
        p.id = c.id;
        EXPECT_EQ(e.open(p, t), -1);
        EXPECT_EQ(recorder.texts(), QStringList {c.message});
    }
}

// The items table is empty here, so id 12 is not reported as not found. The requested id is
// dropped too: the new item takes number 1, the first free one.
TEST_F(OpeningTest, AnIdWithNoStoredItemsOpensANewItem)
{
    openItem(12);
    EXPECT_TRUE(edit->isNew());
    EXPECT_EQ(edit->id(), 1);
}

TEST_F(OpeningTest, ANewSubItemIsNumberedAboveEveryNumberInUse)
{
    struct Case
    {
        const char *what;
        QString opener;
        qint64 item; // 0: a new item
        qint64 tcid;
        QList<qint64> existing; // sub-items of item 5 already in the list
        qint64 want;
    };
    // Items 2, 5 and 12 are stored, so 13 is the next free number. A sub-item 20 in the list lifts
    // it to 21. A new item takes 13 for itself and leaves 14 to its first sub-item. Package 2 is
    // already among the stored rows and changes nothing.
    const QList<Case> cases {
        {"existing item", "bjd", 5, 0, {}, 13},
        {"above a sub-item of the list", "bjd", 5, 0, {20}, 21},
        {"new item, first sub-item", "bjd", 0, 0, {}, 14},
        // The package editor's pending package takes the number the working copy would give next.
        {"pending package of the package editor", "tc", 5, 13, {}, 14},
        {"stored package of the package editor", "tc", 5, 2, {}, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tables.items = std::make_shared<Table>(doctables::newItems());
        addItem(2, QStringLiteral("套餐"), {{col::tc, 2}, {col::tcid, 2}, {col::lx, kind::kPackage}});
        addItem(5, QStringLiteral("漓江"));
        addItem(12, QStringLiteral("象山"));
        for (const qint64 id : c.existing)
            addSubItem(id, 5, QStringLiteral("子项"));
        st_editxm p;
        p.pwname = c.opener;
        p.id = c.item;
        p.lx = kind::kSight;
        p.tcid = c.tcid;
        open(p);
        const int row = edit->addSubItem();
        // Rows count from 1, so a result of 0 or less means that no row was added and the reads
        // below would have no valid row.
        ASSERT_GT(row, 0);
        EXPECT_EQ(subs().integer(row, col::jdid), c.want);
        // ssjdid ties the sub-item to its main item, also when that item is new and not yet
        // stored.
        EXPECT_EQ(subs().integer(row, col::ssjdid), edit->id());
    }
}

// The main item has taken 1 without being stored, so the sub-item has to count it and start at 2.
TEST_F(OpeningTest, TheFirstSubItemOfANewItemInAnEmptyDocumentIsTwo)
{
    setDayCount(2);
    openNew(1);
    const int row = edit->addSubItem();
    EXPECT_EQ(subs().integer(row, col::jdid), 2);
    // Runs as the main item: its kind, price, selection and range.
    EXPECT_EQ(subs().text(row, col::lx), kind::kSight);
    EXPECT_EQ(subs().decimal(row, col::mpjg), Decimal(0));
    EXPECT_EQ(subs().integer(row, col::ifsx), 1);
    // Way 3 runs the sub-item together with its main item, which is why the next two values repeat
    // the main item's single day.
    EXPECT_EQ(subs().integer(row, col::jsfs), 3);
    EXPECT_EQ(subs().text(row, col::zxfw), QStringLiteral("第1天"));
    EXPECT_EQ(subs().integer(row, col::zxsl), 1);
}

// Number 6 is not handed out again while the deletion is still pending, so the next sub-item gets
// 7. Reusing it would let a deleted and a new row share one number.
TEST_F(OpeningTest, ADeletedSubItemKeepsItsNumberUntilOk)
{
    addItem(5, QStringLiteral("漓江"));
    addSubItem(6, 5, QStringLiteral("竹筏"));
    openItem(5);
    // The answer has to be queued before the call, as deleting asks first.
    recorder.answer(MessageAnswer::Yes);
    ASSERT_TRUE(edit->deleteSubItem(1));
    EXPECT_EQ(recorder.texts(), QStringList {"您确定要删除该项数据吗？"});
    EXPECT_EQ(subs().integer(edit->addSubItem(), col::jdid), 7);
}

TEST_F(OpeningTest, ReferenceValueListsFollowTheKind)
{
    SharedTable ck = std::make_shared<Table>(refdata::newReferences());
    // Rows of the type 全部 count for each kind, and the value of two spaces must not show up as a
    // choice. The lists keep the order of the rows.
    const QList<QStringList> rows {
        {"jdjb", "景点", "5A"},  {"jdjb", "住宿", "四星"}, {"jdjb", "全部", "特级"}, {"jdjb", "景点", "  "},
        {"dw", "全部", "元/人"}, {"dw", "住宿", "元/间"},  {"sjdw", "景点", "小时"},
    };
    for (const QStringList &r : rows) {
        const int row = ck->appendRow();
        ck->setValue(row, refcol::cktype, r.at(0));
        ck->setValue(row, refcol::xmtype, r.at(1));
        ck->setValue(row, refcol::ckz, r.at(2));
    }
    globals().ds_dic_ck = ck;
    openNew();
    // The grade follows the kind from the start, the units list every value until the kind changes.
    EXPECT_EQ(edit->referenceChoices("jdjb"), (QStringList {"5A", "特级"}));
    EXPECT_EQ(edit->referenceChoices("dw"), (QStringList {"元/人", "元/间"}));
    type(col::lx, kind::kLodging);
    EXPECT_EQ(edit->referenceChoices("jdjb"), (QStringList {"四星", "特级"}));
    EXPECT_EQ(edit->referenceChoices("dw"), (QStringList {"元/人", "元/间"}));
    EXPECT_EQ(edit->referenceChoices("sjdw"), QStringList {});
    // A blank kind lifts the filter, so the 小时 that was hidden for lodging is offered again.
    type(col::lx, QStringLiteral("  "));
    EXPECT_EQ(edit->referenceChoices("sjdw"), QStringList {"小时"});
}

TEST_F(OpeningTest, RegionsFollowTheChosenCityAndTheItemsDay)
{
    SharedTable dq = std::make_shared<Table>(refdata::newRegions());
    const QList<QStringList> rows {{"中国", "广西", "桂林"},
                                   {"中国", "广西", "阳朔"},
                                   {"中国", "云南", "丽江"},
                                   {"泰国", "曼谷", "曼谷"}};
    for (const QStringList &r : rows) {
        const int row = dq->appendRow();
        dq->setValue(row, refcol::guo, r.at(0));
        dq->setValue(row, refcol::sheng, r.at(1));
        dq->setValue(row, refcol::shi, r.at(2));
    }
    globals().ds_dic_dq = dq;
    // Day 7 sits in row 2 of the days table, the row that gets the region below.
    setDays({4, 7});
    tables.days->setValue(2, col::guo, "中国");
    tables.days->setValue(2, col::sheng, "云南");
    tables.days->setValue(2, col::sscs, "丽江");
    openNew(7);
    // The lists hold each name once: four rows give two countries and three provinces, 广西 being
    // shared by two cities.
    EXPECT_EQ(edit->countries().size(), 2);
    EXPECT_EQ(edit->provinces().size(), 3);
    EXPECT_EQ(edit->rememberedRegion().shi, QStringLiteral("丽江"));
    EXPECT_EQ(edit->rememberedRegionRow(col::sheng), 2);
    EXPECT_EQ(edit->rememberedRegionRow(col::sscs), 3);

    const auto country = edit->setFormValue(col::guo, QStringLiteral("泰"));
    ASSERT_TRUE(country);
    EXPECT_EQ(country->nextColumn, col::sheng);
    // listRow points into the list of the next column, not of the one typed into. 泰 finds 泰国,
    // whose first province 曼谷 is third after 广西 and 云南.
    EXPECT_EQ(country->listRow, 3);
    const auto none = edit->setFormValue(col::guo, QStringLiteral("日本"));
    EXPECT_TRUE(none->nextColumn.isEmpty());
    const auto province = edit->setFormValue(col::sheng, QStringLiteral("广"));
    EXPECT_EQ(province->nextColumn, col::sscs);
    EXPECT_EQ(province->listRow, 1);

    // Choosing a city fills in its country and province from the same row, replacing what the
    // steps above had entered there.
    type(col::sscs, QStringLiteral("阳朔"));
    EXPECT_EQ(formText(col::guo), QStringLiteral("中国"));
    EXPECT_EQ(formText(col::sheng), QStringLiteral("广西"));
    // A city the list does not know leaves country and province as they are; so does a quote.
    type(col::sscs, QStringLiteral("桂'林%"));
    EXPECT_EQ(formText(col::sheng), QStringLiteral("广西"));
}

TEST_F(OpeningTest, TheNameListOffersMainItemsOfReferencedDocumentsOfTheKind)
{
    // addItem writes to whatever tables.items points to, so the pointer is turned to the
    // referenced document for a while and put back before the editor opens.
    const SharedTable documentItems = tables.items;
    tables.items = tables.references.items();
    addItem(1, QStringLiteral("漓江"));
    addSubItem(2, 1, QStringLiteral("竹筏"));
    addItem(3, QStringLiteral("套餐"), {{col::tc, 2}});
    addItem(4, QStringLiteral("大公馆"), {{col::lx, kind::kLodging}});
    tables.items = documentItems;
    openNew();
    // Of the four rows, number 2 is a sub-item, 3 is a package and 4 is of another kind, which
    // leaves row 1.
    EXPECT_EQ(edit->nameChoices(), QList<int> {1});
    type(col::lx, kind::kLodging);
    EXPECT_EQ(edit->nameChoices(), QList<int> {4});
    openNew(0, "tc");
    EXPECT_TRUE(edit->nameChoices().isEmpty());
}

} // namespace
} // namespace itemedittest
