// The days an item and its sub-items run on: what the two day pickers write, the execution ways of
// sub-items, and that the dialog shows what the document's refresh keeps after OK.

#include "itemedittest.h"

#include "logic/costing/itemcolumns.h"

namespace itemedittest {
namespace {

using RangeTest = ItemEditTest;

// The five columns that describe one range and have to change together. jsff lists day ids in
// brackets, with "<100>" for the whole trip, and zxfw is the same range in words, by position in
// the trip.
struct MainRange
{
    QString jsff, zxfw;
    // zxsl is the number of days. rcid names the day when the range is given as a single one and
    // is 0 otherwise.
    qint64 zxsl, rcid;
    // The day after each day of the range, in the same bracket form. The last day of the trip has
    // none and adds nothing.
    QString jsffnd;
};

// Also compares the automatic quantity shown in the dialog, which has to follow the day count
// after each change of the range.
void expectMainRange(ItemEdit &edit, const MainRange &want)
{
    const Table &form = *edit.form();
    EXPECT_EQ(form.text(1, col::jsff), want.jsff);
    EXPECT_EQ(form.text(1, col::zxfw), want.zxfw);
    EXPECT_EQ(form.integer(1, col::zxsl), want.zxsl);
    EXPECT_EQ(form.integer(1, col::rcid), want.rcid);
    EXPECT_EQ(form.text(1, col::jsffnd), want.jsffnd);
    EXPECT_EQ(edit.quantityAutoText(), QString::number(want.zxsl) + QStringLiteral("(自动)"));
}

TEST_F(RangeTest, TheMainPickerWritesTheTickedDaysIntoTheItem)
{
    struct Case
    {
        const char *what;
        QList<qint64> ticks; // in click order
        MainRange want;
    };
    // Ticking 3 and then 1 still gives "<1>,<3>", because the list is built from the picker's
    // rows. With all five days ticked jsff shrinks to "<100>", but the following days stay written
    // out as 2 to 5.
    const QList<Case> cases {
        {"one day", {3}, {"<3>", "第3天", 1, 3, "<4>"}},
        {"row order, not click order", {3, 1}, {"<1>,<3>", "第1、3天", 2, 0, "<2>,<4>"}},
        {"every day", {1, 2, 3, 4, 5}, {"<100>", "全程", 5, 0, "<2>,<3>,<4>,<5>"}},
        {"the last day", {5}, {"<5>", "第5天", 1, 5, ""}},
    };
    setDayCount(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openNew();
        // The picker has to be filled for the main item before a tick, as this also decides where
        // the ticks are written.
        edit->ue_flashzxfw();
        for (const qint64 id : c.ticks)
            tick({id});
        expectMainRange(*edit, c.want);
    }
    // Unticking every day leaves none.
    Table &picker = *edit->picker();
    // Works on the item of the last case, where day 5 is ticked. Unticking rows that are not
    // ticked must do no harm on the way.
    for (int row = 1; row <= picker.rowCount(); ++row)
        edit->setPickerTick(row, false);
    expectMainRange(*edit, {"", "未指定", 0, 0, ""});
}

// With one day in the trip the range could be read as a single day or as the whole trip. Choosing
// all gives the whole trip: "<100>" and rcid 0, not "<6>" and 6.
TEST_F(RangeTest, TheWholeTripTickCountsTheTicksAlsoOnATripOfOneDay)
{
    setDays({6});
    openNew();
    edit->ue_flashzxfw();
    edit->pickerChooseAll();
    expectMainRange(*edit, {"<100>", "全程", 1, 0, ""});
    // The refill has to show the day behind "<100>" as ticked; otherwise the second choice would
    // tick it again and not clear it.
    edit->ue_flashzxfw();
    edit->pickerChooseAll();
    expectMainRange(*edit, {"", "未指定", 0, 0, ""});
}

TEST_F(RangeTest, ThirtyOneTickedDaysAreTheWholeTrip)
{
    setDayCount(31);
    openNew(31);
    edit->ue_flashzxfw();
    // Row 31 is left out because the item was opened on that day and the picker already shows it
    // ticked. The 30 ticks here make it 31.
    for (int row = 1; row <= 30; ++row)
        edit->setPickerTick(row, true);
    EXPECT_EQ(formText(col::jsff), QStringLiteral("<100>"));
    EXPECT_EQ(formText(col::zxfw), QStringLiteral("全程"));
    EXPECT_EQ(form().integer(1, col::zxsl), 31);
}

TEST_F(RangeTest, ThePickerShowsTheStoredDaysAndIgnoresDeletedOnes)
{
    setDays({1, 2, 3});
    // Days 9 and 0 are not in the trip. The picker has no row for them, so they can be neither
    // shown nor unticked there.
    addItem(5, QStringLiteral("漓江"), {{col::jsff, "<3>,<9>,<0>"}, {col::zxfw, "第3天"}, {col::zxsl, 1}});
    settle();
    openItem(5);
    edit->ue_flashzxfw();
    const Table &picker = *edit->picker();
    ASSERT_EQ(picker.rowCount(), 3);
    EXPECT_EQ(picker.integer(1, col::choose), 0);
    EXPECT_EQ(picker.integer(3, col::choose), 1);
    // Filling the picker is no edit: OK writes nothing.
    type(col::jdmc, QStringLiteral("漓江"));
    // The name typed above is the one already stored, so it counts as no change. If filling the
    // picker had rewritten jsff without the two unknown days, OK would have something to save.
    EXPECT_EQ(edit->uf_save(), 0);
    EXPECT_EQ(items().modifiedCount(), 0);
    // The next tick writes only ticked days.
    tick({1});
    // A tick rebuilds the list from the picker's rows, which drops the 9 and the 0 at this point.
    EXPECT_EQ(formText(col::jsff), QStringLiteral("<1>,<3>"));
}

// Answering No has to leave the range as it was and return false. The question is expected twice
// because the recorder collects the texts of both calls.
TEST_F(RangeTest, ClearingTheRangeAsksAndLeavesNoDays)
{
    setDayCount(3);
    openNew(2);
    recorder.answer(MessageAnswer::No);
    EXPECT_FALSE(edit->clearRange());
    EXPECT_EQ(formText(col::jsff), QStringLiteral("<2>"));
    recorder.answer(MessageAnswer::Yes);
    EXPECT_TRUE(edit->clearRange());
    EXPECT_EQ(recorder.texts(), QStringList(2, QStringLiteral("您确定要清除项目的执行范围吗？")));
    expectMainRange(*edit, {"", "未指定", 0, 0, ""});
}

// Ways 1 and 2 replace the range at once by the first or last day of the trip, by id: 4 and 9
// here, whatever day the item had before.
TEST_F(RangeTest, FirstAndLastDayWaysTakeTheTripsEnds)
{
    setDays({4, 7, 9});
    openNew(7);
    type(col::jsfs, QStringLiteral("1"));
    expectMainRange(*edit, {"<4>", "第1天", 1, 4, "<7>"});
    type(col::jsfs, QStringLiteral("2"));
    expectMainRange(*edit, {"<9>", "第3天", 1, 9, ""});
    // Going back to chosen days keeps the range the previous way wrote, day 9, and does not bring
    // back day 7.
    type(col::jsfs, QStringLiteral("0"));
    expectMainRange(*edit, {"<9>", "第3天", 1, 9, ""});
}

// A main item on days 1 and 2 of a three-day trip with one sub-item of each way; after OK the
// document's refresh keeps exactly what the dialog showed.
TEST_F(RangeTest, EachWayOfASubItemGivesTheRefreshsRange)
{
    setDayCount(3);
    addItem(1, QStringLiteral("漓江"), {{col::jsff, "<1>,<2>"}, {col::jsfs, 0}, {col::dw, "元"}});
    struct Case
    {
        const char *what;
        Row columns;
        QString zxfw;
        qint64 zxsl;
        // Stays at the main item's days for the ways 0, 3 and none. A sub-item's own days are kept
        // in jsffz and show in zxfw and zxsl.
        QString jsff;
    };
    // The main item runs on days 1 and 2, so the day after gives 2 and 3. A quantity replaces the
    // day count: two own days with a quantity of 4 give 4. No way at all is treated like way 3.
    const QList<Case> cases {
        {"own days", {{col::jsfs, 0}, {col::jsffz, "<3>"}}, "第3天", 1, "<1>,<2>"},
        {"own days, none", {{col::jsfs, 0}, {col::jsffz, "<0>"}}, "未指定", 0, "<1>,<2>"},
        {"own days, blank list", {{col::jsfs, 0}}, "未指定", 0, "<1>,<2>"},
        {"own days with a quantity",
         {{col::jsfs, 0}, {col::jsffz, "<2>,<3>"}, {col::sl, 4}},
         "第2、3天",
         4,
         "<1>,<2>"},
        {"first day", {{col::jsfs, 1}}, "第1天", 1, "<1>"},
        {"last day", {{col::jsfs, 2}}, "第3天", 1, "<3>"},
        {"as the main item", {{col::jsfs, 3}}, "第1、2天", 2, "<1>,<2>"},
        {"day after the main item", {{col::jsfs, 4}}, "第2、3天", 2, "<2>,<3>"},
        {"no way", {{col::jsfs, Value()}}, "第1、2天", 2, "<1>,<2>"},
    };
    // Raised before use, so the first case gets number 11 and case i can be found again as 11 + i.
    qint64 id = 10;
    for (const Case &c : cases)
        addSubItem(++id, 1, QString::fromUtf8(c.what), c.columns);
    settle();
    openItem(1);
    type(col::bz, QStringLiteral("改"));
    // Recalculates the sub-items' ranges; the values read below are the result of this call.
    edit->ue_savefjxm();
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE(c.what);
        const int row = subRow(11 + i);
        EXPECT_EQ(subs().text(row, col::zxfw), c.zxfw);
        EXPECT_EQ(subs().integer(row, col::zxsl), c.zxsl);
        EXPECT_EQ(subs().text(row, col::jsff), c.jsff);
        EXPECT_EQ(subs().text(row, col::fjxm), QStringLiteral("漓江"));
    }

    ASSERT_GE(edit->uf_save(), 1);
    // The refresh runs on a copy, so the document's own table keeps what OK wrote.
    Table saved = items();
    costing::uf_flashxm(saved, *tables.days, 1);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).what);
        // Looked up by number, because a row in the document is not the same as the row in the
        // dialog's list.
        const int row = saved.find([i](const Record &r) { return r.integer(col::jdid) == 11 + i; });
        for (const QString &column : {col::zxfw, col::zxsl, col::jsff, col::rcid})
            EXPECT_EQ(saved.text(row, column), subs().text(subRow(11 + i), column)) << column.toStdString();
    }
}

TEST_F(RangeTest, TheSubItemPickerWritesTheSubItemsOwnDays)
{
    setDayCount(4);
    addItem(1, QStringLiteral("漓江"), {{col::jsff, "<2>,<3>"}});
    addSubItem(2, 1, QStringLiteral("竹筏"), {{col::jsfs, 0}});
    addSubItem(3, 1, QStringLiteral("索道"), {{col::jsfs, 0}, {col::jsffz, "<0>"}});
    settle();
    openItem(1);
    // One reference serves the whole test, so refilling the picker must change this table and not
    // put another in its place.
    const Table &picker = *edit->picker();
    const auto ticked = [&picker] {
        QList<qint64> ids;
        for (int row = 1; row <= picker.rowCount(); ++row) {
            if (picker.integer(row, col::choose) > 0)
                ids << picker.integer(row, col::rcid);
        }
        return ids;
    };
    // Without days of its own a sub-item shows the main item's; "<0>" shows none.
    ASSERT_EQ(edit->flashSubItemPicker(2), 0);
    EXPECT_EQ(ticked(), (QList<qint64> {2, 3}));
    EXPECT_FALSE(edit->hasChanges());
    // The argument is the sub-item's number, not its row: number 3 stands in the second row. From
    // here on the ticks go to this sub-item.
    ASSERT_EQ(edit->flashSubItemPicker(3), 0);
    EXPECT_TRUE(ticked().isEmpty());

    tick({4});
    const int row = subRow(3);
    EXPECT_EQ(subs().text(row, col::jsffz), QStringLiteral("<4>"));
    EXPECT_EQ(subs().text(row, col::zxfw), QStringLiteral("第4天"));
    EXPECT_EQ(subs().integer(row, col::zxsl), 1);
    EXPECT_EQ(subs().integer(row, col::rcid), 4);
    // Removing the last tick writes "<0>" and not a blank, since a blank list would make the
    // picker show the main item's days again.
    edit->setPickerTick(4, false);
    EXPECT_EQ(subs().text(row, col::jsffz), QStringLiteral("<0>"));
    EXPECT_EQ(subs().text(row, col::zxfw), QStringLiteral("未指定"));
    edit->pickerChooseAll();
    EXPECT_EQ(subs().text(row, col::jsffz), QStringLiteral("<100>"));
    EXPECT_EQ(subs().text(row, col::zxfw), QStringLiteral("全程"));
    EXPECT_EQ(subs().integer(row, col::zxsl), 4);
    // The main item's range is not touched by the sub-item's picker.
    EXPECT_EQ(formText(col::jsff), QStringLiteral("<2>,<3>"));
    // There is no sub-item with number 0, so the picker refuses with -1.
    EXPECT_EQ(edit->flashSubItemPicker(0), -1);
}

TEST_F(RangeTest, ChoosingOwnDaysInTheGridStartsFromTheMainItemsDays)
{
    setDayCount(3);
    addItem(1, QStringLiteral("漓江"), {{col::jsff, "<1>,<3>"}});
    addSubItem(2, 1, QStringLiteral("竹筏"));
    settle();
    openItem(1);
    // Copies the main item's days into the sub-item's own list, so the user starts from the
    // current range and not from none.
    ASSERT_TRUE(edit->setSubItemValue(1, col::jsfs, QStringLiteral("0")));
    EXPECT_EQ(subs().text(1, col::jsffz), QStringLiteral("<1>,<3>"));
    EXPECT_EQ(subs().text(1, col::zxfw), QStringLiteral("第1、3天"));
    ASSERT_TRUE(edit->setSubItemValue(1, col::jsfs, QStringLiteral("3")));
    // The own days survive the change back to way 3 but no longer count: the 2 now comes from the
    // main item's days.
    EXPECT_EQ(subs().text(1, col::jsffz), QStringLiteral("<1>,<3>"));
    EXPECT_EQ(subs().integer(1, col::zxsl), 2);
}

TEST_F(RangeTest, TheMainItemListsItsTickedSubItemsWithTheirCosts)
{
    setDayCount(2);
    addItem(1, QStringLiteral("漓江"), {{col::jsff, "<1>"}, {col::ifzf, 0}, {col::dw, "元"}});
    addSubItem(2, 1, QStringLiteral("A"), {{col::mpjg, dec("5")}});
    addSubItem(3, 1, QStringLiteral("B"), {{col::ifsx, 0}, {col::mpjg, dec("7")}});
    addSubItem(4, 1, QStringLiteral("C\tD\r\nE"), {{col::ifzf, 1}, {col::mpjg, dec("30")}, {col::dw, "次"}});
    addSubItem(5, 1, QStringLiteral("F"));
    settle();
    openItem(1);
    edit->ue_savefjxm();
    // B is missing because its ifsx is 0. The tab and the line break inside a name turn into one
    // space each, so the list stays on one line.
    EXPECT_EQ(formText(col::fjxm), QStringLiteral("A、C D E(自费30元)、F"));
    // The sum is 5 + 30: the self-paid sub-item counts, the unticked 7 does not, and F has no
    // price.
    EXPECT_EQ(form().decimal(1, col::xmje), Decimal(35));
    // A sub-item without a unit takes the main item's; one that has its own keeps it, as the next
    // check shows.
    EXPECT_EQ(subs().text(subRow(5), col::dw), QStringLiteral("元"));
    EXPECT_EQ(subs().text(subRow(4), col::dw), QStringLiteral("次"));
    EXPECT_EQ(edit->subItemCost(subRow(4)), Decimal(30));

    // A self-paid main item marks none of its sub-items, and its sub-items cannot be switched.
    type(col::ifzf, QStringLiteral("1"));
    // The list is rebuilt as soon as the main item's ifzf changes, without another call to
    // ue_savefjxm.
    EXPECT_EQ(formText(col::fjxm), QStringLiteral("A、C D E、F"));
    EXPECT_FALSE(edit->toggleSubItemSelfPaid(1));
    type(col::ifzf, QStringLiteral("0"));
    ASSERT_TRUE(edit->toggleSubItemSelfPaid(subRow(5)));
    // The amount is printed even when it is 0, so a self-paid sub-item without a price is still
    // marked.
    EXPECT_EQ(formText(col::fjxm), QStringLiteral("A、C D E(自费30元)、F(自费0元)"));

    // Clearing the sub-items' prices keeps the item's own.
    type(col::mpjg, QStringLiteral("100"));
    recorder.answer(MessageAnswer::Yes);
    // Asks first, so the answer is queued above. With false the main item's price of 100 survives
    // while the sub-item costs drop to 0.
    ASSERT_TRUE(edit->clearPrices(false));
    EXPECT_EQ(form().decimal(1, col::xmje), Decimal(0));
    EXPECT_EQ(form().decimal(1, col::mpjg), Decimal(100));
}

// For a sub-item the text typed as its description is stored as the template too, so a later
// refresh of the texts starts from it.
TEST_F(RangeTest, ASubItemsDescriptionIsItsTemplate)
{
    addItem(1, QStringLiteral("漓江"));
    addSubItem(2, 1, QStringLiteral("竹筏"));
    openItem(1);
    ASSERT_TRUE(edit->setSubItemValue(1, col::xmsm, QStringLiteral("乘竹筏")));
    EXPECT_EQ(subs().text(1, col::jdsm), QStringLiteral("乘竹筏"));
}

} // namespace
} // namespace itemedittest
