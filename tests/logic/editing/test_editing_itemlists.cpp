// The item-list refresh: rows without an item number, each day's list of items in the day's order,
// the display order of the items table and the day order text (xcap).

#include "test_editing_support.h"

#include "logic/document/calc_order.h"
#include "logic/editing/dayitemlists.h"

namespace editingtest {
namespace {

class ItemListsTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(3);
    }

    // (day, jdid) of every row of the day item list table, in its order.
    QList<std::pair<qint64, qint64>> dayLists()
    {
        const Table &list = *doc->dw_orv_bjd_rc_jindians_data();
        QList<std::pair<qint64, qint64>> out;
        for (int row = 1; row <= list.rowCount(); ++row)
            out.append({list.integer(row, col::rcid), list.integer(row, col::jdid)});
        return out;
    }
};

TEST_F(ItemListsTest, RowsWithoutAnItemNumberAreRemovedFirst)
{
    addItem({.jdid = 0});
    addItem({.jdid = 1, .jsff = "<1>"});
    addItem({.jdid = -3});
    items().setValue(items().appendRow(), col::jdmc, QStringLiteral("无编号"));
    doc->ue_resetupdate();

    doc->uf_flashxmlist();
    EXPECT_EQ(itemIds(), QList<qint64> {1});
    EXPECT_EQ(items().deletedCount(), 3);
    EXPECT_EQ(dayLists(), (QList<std::pair<qint64, qint64>> {{1, 1}}));
}

TEST_F(ItemListsTest, EachDayListsItsItemsInTheDaysOrder)
{
    addItem({.jdid = 5, .rcid = 1, .jdmc = "象鼻山", .jsff = "<1>,<2>"});
    addItem({.jdid = 6, .rcid = 1, .jdmc = "漓江", .jsff = "<100>"});
    addItem({.jdid = 7, .rcid = 2, .jdmc = "阳朔", .jsff = "<2>"});
    addItem({.jdid = 8, .rcid = 2, .jdmc = "套餐", .tc = 2, .tcid = 8, .jsff = "<2>"});
    addItem({.jdid = 9, .rcid = 2, .ssjdid = 5, .jsfs = 0, .jsff = "<3>", .jsffz = "<2>"});
    // Day 2 orders 阳朔 and 漓江 first; the others follow by their ordering key, which the refresh
    // derives from their days: the sub-item's single day 2 before the main item's two days (100).
    days().setValue(2, col::xcap, QStringLiteral("2<sxt>7<sxt>阳朔<sxt>1<sxrn>1<sxt>6<sxt>漓江<sxt>2<sxrn>"));
    days().setValue(2, col::zs, QStringLiteral("阳朔酒店"));

    doc->uf_flashxmlist();
    EXPECT_EQ(dayLists(),
              (QList<std::pair<qint64, qint64>> {{1, 5}, {1, 6}, {2, 7}, {2, 6}, {2, 9}, {2, 5}, {3, 6}}));
    const Table &list = *doc->dw_orv_bjd_rc_jindians_data();
    EXPECT_EQ(list.text(3, col::jdmc), "阳朔");
    EXPECT_EQ(list.text(3, col::zs), "阳朔酒店");
    EXPECT_EQ(list.integer(5, col::ssjdid), 5);
}

TEST_F(ItemListsTest, ItemsTakeTheirDisplayOrder)
{
    addItem({.jdid = 12, .tc = 1, .tcid = 11});
    addItem({.jdid = 4, .ssjdid = 3});
    addItem({.jdid = 11, .tc = 2, .tcid = 11});
    addItem({.jdid = 3});
    addItem({.jdid = 2});

    doc->uf_flashxmlist();
    QList<qint64> order;
    for (int row = 1; row <= items().rowCount(); ++row)
        order << items().integer(row, col::jdid);
    EXPECT_EQ(order, (QList<qint64> {2, 3, 4, 11, 12}));
}

TEST(DayOrderTextTest, NamesCannotBreakTheOrderApart)
{
    Table items = doctables::newItems();
    const QStringList names {QStringLiteral("甲\t乙"), QStringLiteral("两行\r\n名称"),
                             QStringLiteral("a<sxt>b"), QStringLiteral("c<sxrn>d"), QStringLiteral("普通")};
    QList<int> rows;
    for (int i = 0; i < names.size(); ++i) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, 20 + i);
        items.setValue(row, col::rcid, 2);
        items.setValue(row, col::jdmc, names.at(i));
        rows.prepend(row);
    }

    const QString xcap = dayitemlists::xcapText(items, rows);
    EXPECT_TRUE(xcap.startsWith(QStringLiteral("2<sxt>24<sxt>普通<sxt>1<sxrn>2<sxt>23<sxt>c d<sxt>2<sxrn>")));
    EXPECT_TRUE(xcap.endsWith(QStringLiteral("2<sxt>20<sxt>甲 乙<sxt>5<sxrn>")));
    EXPECT_FALSE(xcap.contains(QLatin1Char('\r')) || xcap.contains(QLatin1Char('\n')));
    const calc::DayPositions positions = calc::parseXcap(xcap);
    EXPECT_EQ(positions, (calc::DayPositions {{24, 1}, {23, 2}, {22, 3}, {21, 4}, {20, 5}}));
    EXPECT_EQ(dayitemlists::xcapText(items, {}), QString());
}

} // namespace
} // namespace editingtest
