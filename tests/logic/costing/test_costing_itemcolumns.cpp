/*
 * Runs costing::uf_flashxm directly on item and day tables, without a control, and checks the
 * columns it derives in place. One group of tests covers where a row runs: its range text, count,
 * key, day list and city, taken from its own way and days or from its main item. Another covers
 * what main items and packages collect from the rows below them, as a list of names and an amount.
 * The last one repeats the run to show that settled values are not written as edits.
 */
#include "logic/document/calcfixtures.h"

#include "logic/costing/itemcolumns.h"

#include <optional>

using namespace orv;
using namespace calctest;

namespace {

// Expected columns of one row. List and city are optional because only some cases are about them;
// a value that is left out is not compared, which is different from expecting an empty text.
struct Derived
{
    Derived(QString range, int count, qint64 key, std::optional<QString> list = std::nullopt,
            std::optional<QString> city = std::nullopt)
        : zxfw(std::move(range)), zxsl(count), rcid(key), jsff(std::move(list)), sscs(std::move(city))
    { }

    QString zxfw;
    int zxsl;
    qint64 rcid;
    std::optional<QString> jsff; // checked when given
    std::optional<QString> sscs; // checked when given ("" for null)
};

// Finds the row by jdid, since the cases place main and sub-items in varying order. A failed
// ASSERT leaves only this helper, so the caller goes on with its next case.
void expectDerived(const Table &items, qint64 jdid, const Derived &want)
{
    const int row = items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    ASSERT_GT(row, 0);
    EXPECT_EQ(items.text(row, col::zxfw), want.zxfw);
    EXPECT_EQ(items.decimal(row, col::zxsl), Decimal(want.zxsl));
    EXPECT_EQ(items.integer(row, col::rcid), want.rcid);
    if (want.jsff) {
        EXPECT_EQ(items.text(row, col::jsff), *want.jsff);
    }
    if (want.sscs) {
        EXPECT_EQ(items.text(row, col::sscs), *want.sscs);
    }
    // Holds for each row checked here, whatever its way: the run leaves choose at 0.
    EXPECT_EQ(items.integer(row, col::choose), 0);
}

// Given to the main item only. A sub-item that shows 桂林 must therefore have taken it over from its
// main item.
const Row kRegion {{col::guo, "中国"}, {col::sheng, "广西"}, {col::sscs, "桂林"}};

// The main item of the sub-item cases: first and third day, in Guilin.
Row mainOnDays1And3(const Row &more = {})
{
    // The cells in more come last and addRow sets them in order, so they override the defaults
    // before them.
    return plainItem(1, Row {{col::jsfs, 0}, {col::jsff, "<11>,<13>"}} + kRegion + more);
}

// The key tells the kind of range: 10000 for the whole trip, 20000 for no valid day, the day
// number for a single day, and for several days 100 times the first one, so days 2 and 4 give 200.
// A quantity replaces the count but leaves the key alone. Main items of way 3 and package rows
// keep the key they had, while their range and count are cleared.
TEST(CostingItemColumns, EachRowGetsRangeCountAndKeyFromItsWayAndDays)
{
    struct Case
    {
        const char *what;
        // Length of the trip; the day ids run from 11 to 10 plus this number, so "<99>" never
        // names a day.
        int days;
        QList<Row> rows;
        qint64 jdid; // the row checked
        Derived want;
    };
    // Sub-items of way 3 copy days, count and city from the main item and ignore their own
    // quantity: the 5 below still gives 2. Way 4 shifts each of the main item's days by one, so 1
    // and 3 become 2 and 4, and a day past the end is dropped. Under a main item without days the
    // key is that item's own, here 55. With the main item deleted, way 1 still finds the first day
    // but gets the key 20000, and way 3 loses its range while its day list stays.
    const QList<Case> cases = {
        {"whole trip",
         6,
         {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<100>"}})},
         1,
         {"全程", 6, 10000, "<100>"}},
        {"empty list", 5, {plainItem(1, {{col::jsfs, 0}, {col::jsff, ""}})}, 1, {"未指定", 0, 20000}},
        {"no day", 5, {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<0>"}})}, 1, {"未指定", 0, 20000}},
        {"a missing day is ignored",
         5,
         {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<12>,<99>"}})},
         1,
         {"第2天", 1, 2}},
        {"only missing days",
         5,
         {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<99>"}})},
         1,
         {"未指定", 0, 20000}},
        {"two days", 5, {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<12>,<14>"}})}, 1, {"第2、4天", 2, 200}},
        {"out of order",
         5,
         {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<14>,<12>"}})},
         1,
         {"第2、4天", 2, 200}},
        {"quantity replaces the count, not the key",
         5,
         {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<12>,<14>"}, {col::sl, 3}})},
         1,
         {"第2、4天", 3, 200}},
        {"one day", 5, {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<13>"}})}, 1, {"第3天", 1, 3}},
        {"first day", 5, {plainItem(1, {{col::jsfs, 1}, {col::jsff, "<13>"}})}, 1, {"第1天", 1, 1, "<11>"}},
        {"last day", 5, {plainItem(1, {{col::jsfs, 2}})}, 1, {"第5天", 1, 5, "<15>"}},
        {"no way reads jsff", 5, {plainItem(1, {{col::jsff, "<13>"}})}, 1, {"第3天", 1, 3}},
        {"main item of way 3 keeps its key",
         5,
         {plainItem(
             1, {{col::jsfs, 3}, {col::jsff, "<12>"}, {col::rcid, 7}, {col::zxfw, "旧"}, {col::zxsl, 4}})},
         1,
         {"", 0, 7, "<12>"}},
        {"package row",
         5,
         {packageRow(1, {{col::jsff, "<12>"}, {col::rcid, 9}, {col::zxsl, 2}})},
         1,
         {"", 0, 9}},
        {"sub-item of way 0 runs by jsffz",
         5,
         {mainOnDays1And3(), subItem(2, 1, {{col::jsfs, 0}, {col::jsffz, "<12>"}, {col::jsff, "<15>"}})},
         2,
         {"第2天", 1, 2, "<15>", ""}},
        {"sub-item of way 3 mirrors its main item",
         5,
         {mainOnDays1And3(), subItem(2, 1, {{col::jsfs, 3}, {col::sl, 5}})},
         2,
         {"第1、3天", 2, 100, "<11>,<13>", "桂林"}},
        {"sub-item before its main item",
         5,
         {subItem(2, 1, {{col::jsfs, 3}}), mainOnDays1And3()},
         2,
         {"第1、3天", 2, 100, "<11>,<13>", "桂林"}},
        {"sub-item of way 3 takes the main item's quantity",
         5,
         {mainOnDays1And3({{col::sl, 4}}), subItem(2, 1, {{col::jsfs, 3}})},
         2,
         {"第1、3天", 4, 100, "<11>,<13>"}},
        {"sub-item of way 4 runs the day after",
         5,
         {mainOnDays1And3(), subItem(2, 1, {{col::jsfs, 4}})},
         2,
         {"第2、4天", 2, 200, "<12>,<14>", "桂林"}},
        {"way 4 after the last day only",
         5,
         {plainItem(1, {{col::jsfs, 0}, {col::jsff, "<15>"}}), subItem(2, 1, {{col::jsfs, 4}})},
         2,
         {"未指定", 0, 20000, ""}},
        {"way 4 under a main item without days",
         5,
         {plainItem(1, {{col::jsfs, 3}, {col::jsff, ""}, {col::rcid, 55}}),
          subItem(2, 1, {{col::jsfs, 4}, {col::jsff, "<13>"}})},
         2,
         {"未指定", 0, 55, ""}},
        {"way 1 with its main item deleted",
         5,
         {subItem(2, 77, Row {{col::jsfs, 1}, {col::sscs, "阳朔"}})},
         2,
         {"第1天", 0, 20000, "<11>", "阳朔"}},
        {"way 3 with its main item deleted",
         5,
         {subItem(2, 77, Row {{col::jsfs, 3}, {col::jsff, "<12>"}, {col::zxfw, "第2天"}})},
         2,
         {"", 0, 20000, "<12>", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new document, so no derived value is carried over from the case before.
        Doc doc = tripWithIds(c.days);
        for (const Row &row : c.rows)
            doc.item(row);
        EXPECT_EQ(costing::uf_flashxm(doc.items, doc.days, doc.headCount), 0);
        expectDerived(doc.items, c.jdid, c.want);
    }
}

// In a trip without days neither the first nor the last day can be found. The row then counts as
// having no day, and the list it already had is left as it was instead of being emptied.
TEST(CostingItemColumns, WaysOfTheFirstAndLastDayNeedADay)
{
    Doc doc;
    doc.item(plainItem(1, {{col::jsfs, 2}, {col::jsff, "<3>"}}));
    costing::uf_flashxm(doc.items, doc.days, doc.headCount);
    expectDerived(doc.items, 1, {"未指定", 0, 20000, "<3>"});
}

TEST(CostingItemColumns, MainItemsAndPackagesListTheirSelectedSubItemsAndMembers)
{
    // Items 7 and 20 start with old texts and an amount of 9 but have nothing below them, so the
    // run has to clear them. Rows 4 and 14 are not selected and must show up in neither names nor
    // amounts. Sub-item 13 stands between two members to show that it is listed under member 11
    // and not under the package.
    Doc doc = tripWithIds(3);
    doc.item(plainItem(1, {{col::jsff, "<100>"}, {col::mpjg, 10}, {col::dw, "元"}, {col::fjxmlb, "保留"}}))
        .item(subItem(
            2, 1,
            {{col::jsfs, 0}, {col::jsffz, "<11>"}, {col::jdmc, "竹筏"}, {col::mpjg, 80}, {col::ifzf, 1}}))
        .item(subItem(3, 1, {{col::jsfs, 3}, {col::jdmc, "索道"}, {col::mpjg, 20}}))
        .item(subItem(4, 1, {{col::jsffz, "<11>"}, {col::jdmc, "游船"}, {col::mpjg, 1000}, {col::ifsx, 0}}))
        .item(plainItem(5, {{col::jsff, "<12>"}, {col::ifzf, 1}, {col::dw, "元"}}))
        .item(subItem(
            6, 5,
            {{col::jsfs, 0}, {col::jsffz, "<12>"}, {col::jdmc, "漂流"}, {col::mpjg, 50}, {col::ifzf, 1}}))
        .item(plainItem(7, {{col::fjxm, "旧"}, {col::fjxmlb, "旧"}, {col::xmje, 9}}))
        .item(packageRow(10, {{col::dw, "人"}}))
        .item(memberItem(11, 10, {{col::jsff, "<11>"}, {col::jdmc, "象山\t公园"}, {col::mpjg, 30}}))
        .item(subItem(13, 11, {{col::jsfs, 0}, {col::jsffz, "<11>"}, {col::jdmc, "讲解"}, {col::mpjg, 5}}))
        .item(memberItem(12, 10, {{col::jsff, "<12>"}, {col::jdmc, "两江\r\n四湖"}, {col::mpjg, 40}}))
        .item(
            memberItem(14, 10, {{col::jsff, "<12>"}, {col::jdmc, "未选"}, {col::mpjg, 100}, {col::ifsx, 0}}))
        .item(packageRow(20, {{col::fjxm, "旧"}, {col::fjxmlb, "旧"}, {col::xmje, 9}}));
    costing::uf_flashxm(doc.items, doc.days, doc.headCount);

    // The amount of a main item is what its sub-items add, without its own price: item 1 costs 10
    // a day, yet shows 140, and member 11 shows 5, not 35. A package sums its members including
    // their sub-items. Tabs and line breaks inside a name become a single space, so a list stays
    // on one line.
    struct Case
    {
        qint64 jdid;
        QString fjxm;
        Decimal xmje;
        QString fjxmlb;
    };
    const QList<Case> cases = {
        // 80 × 1 self-paid under a standard item carries its mark; 20 × 3 follows the main item's days.
        {1, "竹筏(自费80元)、索道", Decimal(140), "保留"}, // fjxmlb is only ever cleared
        {5, "漂流", Decimal(50), ""}, // under a self-paid item no mark
        {7, "", Decimal(0), ""},
        {11, "讲解", Decimal(5), ""},
        {12, "", Decimal(0), ""}, // a member without sub-items
        // members 30 + 5 of its own sub-item, and 40; the unselected member neither listed nor counted
        {10, "象山 公园、两江 四湖", Decimal(75), ""},
        {20, "", Decimal(0), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jdid);
        const int row = doc.items.find([&c](const Record &r) { return r.integer(col::jdid) == c.jdid; });
        ASSERT_GT(row, 0);
        EXPECT_EQ(doc.items.text(row, col::fjxm), c.fjxm);
        EXPECT_EQ(doc.items.decimal(row, col::xmje), c.xmje);
        EXPECT_EQ(doc.items.text(row, col::fjxmlb), c.fjxmlb);
    }
}

// The rows are the awkward ones: a main item with way 4, a sub-item shifted past the last day, one
// whose main item is missing, and a package with a member.
TEST(CostingItemColumns, ARefreshThatChangesNothingIsNoEdit)
{
    Doc doc = tripWithIds(3);
    doc.item(plainItem(1, {{col::jsfs, 4}, {col::jsff, "<100>"}}))
        .item(subItem(2, 1, {{col::jsfs, 4}, {col::mpjg, 10}}))
        .item(subItem(3, 77, {{col::jsfs, 1}}))
        .item(packageRow(10))
        .item(memberItem(11, 10, {{col::jsfs, 1}}));
    costing::uf_flashxm(doc.items, doc.days, doc.headCount);
    // The first run does change the rows; resetting here means that only the second run is
    // counted.
    doc.items.resetUpdate();
    costing::uf_flashxm(doc.items, doc.days, doc.headCount);
    EXPECT_EQ(doc.items.modifiedCount(), 0);
}

} // namespace
