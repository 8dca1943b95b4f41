// The day-arrangement logic over a small document: set-up and its failures, the marks, ticks and
// unticks of main and sub-items, deletion with sub-items, the save that puts the day back in place
// and swaps in the working copy, the application to every day and the closing question.

#include "app/orvanta.h"
#include "logic/document/doctables.h"
#include "logic/editors/day/dayarrangement.h"
#include "runtime/messageservice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace orv;

// Checks how items of one kind are arranged on one day: opening takes a working copy of the items
// and marks those that run on the day, ticks rewrite day lists in that copy, and saving carries
// the copy and the day's own columns into the document. The fixture builds three days, and the
// tests add items before they open an arrangement, because the copy is taken at that moment. The
// arrangement takes the day by id and items by row number, counted from 1. Day lists hold tokens
// such as <2>, with <100> standing for every day.
class DayArrangementTest : public ::testing::Test
{
protected:
    // The globals outlive a single test, so they are reset before and after it. The documents
    // folder points into a temporary directory that goes away with the fixture.
    void SetUp() override
    {
        resetGlobals();
        ASSERT_TRUE(work.isValid());
        globals().as_mydocuments = work.path();
        tables.header = std::make_shared<Table>(doctables::newHeader());
        tables.days = std::make_shared<Table>(doctables::newDays());
        tables.items = std::make_shared<Table>(doctables::newItems());
        tables.header->appendRow();
        // Id and row number coincide here. Breakfast starts with its flag off and lodging with its
        // flag on and a text per day, so a save that reaches the wrong day or kind shows up.
        for (const qint64 id : {1, 2, 3}) {
            const int row = tables.days->appendRow();
            tables.days->setValue(row, col::rcid, id);
            tables.days->setValue(row, col::rcmc, QStringLiteral("第%1天").arg(id));
            tables.days->setValue(row, col::zc, 0);
            tables.days->setValue(row, col::zcsm, QStringLiteral("自理"));
            tables.days->setValue(row, col::ifzs, 1);
            tables.days->setValue(row, col::zs, QStringLiteral("酒店%1").arg(id));
        }
        // Drops the pending state left by filling the rows, so that later change counts come from
        // the save alone.
        tables.days->resetUpdate();
    }
    void TearDown() override { resetGlobals(); }

    // An item row: main unless `main` is above 0.
    int addItem(qint64 jdid, const QString &kindName, const QString &jsff, qint64 main = 0,
                const QString &jsffz = QString())
    {
        // The row number returned is what the arrangement's methods take. zxfw starts as 第1天
        // whatever the day list says, which makes it visible whether a tick or untick rewrites it.
        Table &items = *tables.items;
        const int row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::jdmc, QStringLiteral("项目%1").arg(jdid));
        items.setValue(row, col::lx, kindName);
        items.setValue(row, col::ssjdid, main);
        items.setValue(row, col::jsff, jsff);
        items.setValue(row, col::jsffz, jsffz);
        items.setValue(row, col::zxfw, QStringLiteral("第1天"));
        // The items count as stored from here on; otherwise the check for modified items after a
        // save would pass without one.
        items.resetUpdate();
        return row;
    }
    const Table &work_() const { return *arrangement.workingCopy(); }
    QString days(int row, const QString &column = col::jsff) const { return work_().text(row, column); }

    QTemporaryDir work;
    DocumentBundle tables;
    MessageRecorder messages;
    DayArrangement arrangement;
};

TEST_F(DayArrangementTest, SetUpCopiesEveryItemMarksTheDayAndFailsWithItsMessage)
{
    // For day 3, item 1 is marked through its <3> token, item 2 through <100>, and item 3 has no
    // days at all.
    addItem(1, kind::kBreakfast, QStringLiteral("<1>,<3>"));
    addItem(2, kind::kSight, QStringLiteral("<100>"));
    addItem(3, kind::kBreakfast, QString());
    ASSERT_EQ(arrangement.open({3, kind::kBreakfast}, tables), 1);
    EXPECT_EQ(arrangement.title(), QStringLiteral("安排早餐"));
    EXPECT_EQ(arrangement.dayToken(), QStringLiteral("<3>"));
    ASSERT_EQ(work_().rowCount(), 3);
    EXPECT_EQ(work_().integer(1, col::choose), 1);
    // Marks are set for other kinds too: the sight is marked although a breakfast arrangement does
    // not show it.
    EXPECT_EQ(work_().integer(2, col::choose), 1);
    EXPECT_EQ(work_().integer(3, col::choose), 0);
    // These are row numbers in the working copy, not positions in the shown list, so the hidden
    // row 2 leaves a gap.
    EXPECT_EQ(arrangement.shownRows(), (QList<int> {1, 3}));
    // Writing the marks while opening must not count as a change, or closing an untouched dialog
    // would ask.
    EXPECT_FALSE(arrangement.hasChanges());
    EXPECT_EQ(arrangement.closeQuery(true), DayArrangement::CloseAnswer::Close);
    EXPECT_TRUE(messages.texts().isEmpty());

    struct Case
    {
        st_editrcjd parameter;
        QString message;
    };
    // The blank kind is paired with an existing day, and the bad days with a valid kind, so one
    // cause is tested at a time. Day 7 is positive but not among days 1 to 3.
    const QList<Case> cases {{{2, QStringLiteral("  ")}, dayarrangement::msg::kKindMissing},
                             {{0, kind::kLunch}, dayedit::msg::kDayMissing},
                             {{7, kind::kLunch}, dayedit::msg::kDayMissing}};
    for (const Case &c : cases) {
        messages.clear();
        DayArrangement failed;
        EXPECT_EQ(failed.open(c.parameter, tables), -1);
        EXPECT_EQ(messages.texts(), QStringList {c.message});
        // A failed set-up leaves nothing to save: closing never asks, although the items were copied.
        messages.clear();
        EXPECT_EQ(failed.closeQuery(true), DayArrangement::CloseAnswer::Close);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(DayArrangementTest, TicksAndUnticksWriteTheRowsOwnDayList)
{
    struct Case
    {
        bool tick;
        qint64 day;
        QString jsff;
        QString jsffz; // a sub-item when set (null: main item)
        QString expected; // in jsff for a main item, jsffz for a sub-item
        QString zxfw;
    };
    // Ticking appends the token, so <1>,<3> becomes <1>,<3>,<2> without sorting. Unticking day 2
    // from <100> first spells out the three days and leaves <1>,<3>. Tokens match as a whole:
    // removing <1> keeps <11> and <12>. A sub-item without days of its own starts from its jsff:
    // <1>,<2> less day 1 gives jsffz <2>. Its last day leaves <0>, where a main item is left with
    // an empty list.
    const QList<Case> cases {
        // ticks
        {true, 2, QStringLiteral("<1>,<3>"), {}, QStringLiteral("<1>,<3>,<2>"), QStringLiteral("第1天")},
        {true, 2, QString(), {}, QStringLiteral("<2>"), QStringLiteral("第1天")},
        {true, 2, QStringLiteral("<100>"), QStringLiteral(" "), QStringLiteral("<100>"),
         QStringLiteral("第1天")},
        // unticks
        {false, 2, QStringLiteral("<100>"), {}, QStringLiteral("<1>,<3>"), QStringLiteral("第1天")},
        {false, 2, QStringLiteral("<2>"), {}, QString(), QStringLiteral("第1天")},
        {false, 2, QStringLiteral("<2>"), QString(QStringLiteral("")), QStringLiteral("<0>"),
         QStringLiteral("未定义")},
        {false, 1, QStringLiteral("<1>,<2>"), QString(QStringLiteral("")), QStringLiteral("<2>"),
         QStringLiteral("未定义")},
        {false, 1, QStringLiteral("<1>,<12>"), {}, QStringLiteral("<12>"), QStringLiteral("第1天")},
        {false, 1, QStringLiteral("<11>,<1>,<12>"), {}, QStringLiteral("<11>,<12>"), QStringLiteral("第1天")},
    };
    for (const Case &c : cases) {
        // Emptying the table in each pass keeps the row numbers fixed: the main item is in row 1
        // and a sub-item, if there is one, in row 2.
        tables.items->reset();
        // A null jsffz, as {} gives, means a main item. A jsffz that is empty but not null still
        // makes a sub-item, so isEmpty would sort the cases wrongly.
        const bool isSub = !c.jsffz.isNull();
        if (isSub)
            addItem(1, kind::kSight, c.jsff);
        const int row
            = isSub ? addItem(2, kind::kLunch, c.jsff, 1, c.jsffz) : addItem(1, kind::kLunch, c.jsff);
        DayArrangement a;
        ASSERT_EQ(a.open({c.day, kind::kLunch}, tables), 1);
        EXPECT_EQ(c.tick ? a.uf_setzxfw(row) : a.uf_cancelzxfw(row), 0);
        // The mark follows at once.
        EXPECT_EQ(a.isMarked(row), c.tick) << c.jsff.toStdString();
        // Read from this pass's own arrangement; work_() would look at the fixture's, which is not
        // open yet.
        const Table &w = *a.workingCopy();
        EXPECT_EQ(w.text(row, isSub ? col::jsffz : col::jsff), c.expected) << c.jsff.toStdString();
        EXPECT_EQ(w.text(row, col::zxfw), c.zxfw) << c.jsff.toStdString();
        // jsff of a sub-item must stay as it was, because its own days go into jsffz.
        if (isSub) {
            EXPECT_EQ(w.text(row, col::jsff), c.jsff);
        }
        EXPECT_TRUE(a.hasChanges());
        // Nothing reaches the document before OK.
        EXPECT_EQ(tables.items->text(row, col::jsff), c.jsff);
    }
    // Uses the items of the last pass. Rows count from 1, so row 0 stands for no row and both
    // calls refuse it with -1.
    EXPECT_EQ(arrangement.open({2, kind::kLunch}, tables), 1);
    EXPECT_EQ(arrangement.uf_setzxfw(0), -1);
    EXPECT_EQ(arrangement.uf_cancelzxfw(0), -1);
}

TEST_F(DayArrangementTest, DeletingAMainItemTakesItsHiddenSubItemsAfterItsQuestion)
{
    // Items 1 and 3 are main items; 2 belongs to 1, and 4 and 5 belong to 3. The sights 2 and 5
    // are not of the kind being arranged, so they test rows the dialog does not show.
    addItem(1, kind::kLodging, QStringLiteral("<2>"));
    addItem(2, kind::kSight, QStringLiteral("<2>"), 1);
    addItem(3, kind::kLodging, QStringLiteral("<1>,<2>"));
    addItem(4, kind::kLodging, QStringLiteral("<1>,<2>"), 3);
    addItem(5, kind::kSight, QStringLiteral("<1>"), 3);
    ASSERT_EQ(arrangement.open({2, kind::kLodging}, tables), 1);

    // Item 1 runs on day 2 alone and gets the plain question. Answering No must leave its sub-item
    // as well.
    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(arrangement.deleteItem(1));
    EXPECT_EQ(messages.texts(), QStringList {dayarrangement::msg::kDelete});
    EXPECT_EQ(work_().rowCount(), 5);

    // A sub-item goes alone; a main item that runs on other days asks the other question.
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_TRUE(arrangement.deleteItem(4));
    EXPECT_EQ(messages.texts(), QStringList {dayarrangement::msg::kDeleteShared});
    EXPECT_EQ(work_().rowCount(), 4);
    // Row 3 still holds item 3, since the row removed before lay below it. Deleting it also takes
    // item 5, which now sits in row 4, and leaves items 1 and 2.
    messages.answer(MessageAnswer::Yes);
    EXPECT_TRUE(arrangement.deleteItem(3));
    QList<qint64> left;
    for (int row = 1; row <= work_().rowCount(); ++row)
        left.append(work_().integer(row, col::jdid));
    EXPECT_EQ(left, (QList<qint64> {1, 2}));
    // The deletions so far touch the working copy alone; the document keeps its five items until a
    // save.
    EXPECT_EQ(tables.items->rowCount(), 5);

    // Row 2 holds sub-item 2, yet the parameter names item 1: a sub-item is opened through its
    // main item.
    const std::optional<st_editxm> opened = arrangement.openItemParameter(2);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, 1);
    EXPECT_EQ(opened->pwname, QStringLiteral("rcjd"));
    EXPECT_EQ(opened->lxlock, 0);
    // A new item has id 0 and takes over the day and kind of the arrangement, with lxlock set to 1
    // where opening an existing item gives 0.
    const std::optional<st_editxm> added = arrangement.newItemParameter();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id, 0);
    EXPECT_EQ(added->rcid, 2);
    EXPECT_EQ(added->lx, kind::kLodging);
    EXPECT_EQ(added->lxlock, 1);
}

TEST_F(DayArrangementTest, OkPutsTheDayInPlaceAndTheWorkingCopyInPlaceOfTheItems)
{
    addItem(1, kind::kBreakfast, QStringLiteral("<1>"));
    addItem(2, kind::kSight, QStringLiteral("<3>"));
    ASSERT_EQ(arrangement.open({2, kind::kBreakfast}, tables), 1);
    // Item 1 runs on day 1 only, so the toggle is a tick for day 2 and should give <1>,<2>.
    arrangement.toggleMark(1);
    arrangement.setFlag(true);
    arrangement.setText(QStringLiteral("酒店内"));
    // The 2 returned matches the id of the opened day, where a refused save gives -1.
    EXPECT_EQ(arrangement.uf_save(false), 2);
    EXPECT_TRUE(messages.texts().isEmpty());

    const Table &days = *tables.days;
    ASSERT_EQ(days.rowCount(), 3);
    EXPECT_EQ(days.integer(2, col::rcid), 2);
    EXPECT_EQ(days.integer(2, col::zc), 1);
    EXPECT_EQ(days.text(2, col::zcsm), QStringLiteral("酒店内"));
    EXPECT_EQ(days.text(2, col::rcmc), QStringLiteral("第2天"));
    // The neighbouring day keeps its text, as this save does not apply to every day.
    EXPECT_EQ(days.text(1, col::zcsm), QStringLiteral("自理"));
    const Table &items = *tables.items;
    ASSERT_EQ(items.rowCount(), 2);
    EXPECT_EQ(items.text(1, col::jsff), QStringLiteral("<1>,<2>"));
    // The hidden sight must survive the swap: the working copy holds the items of other kinds too.
    EXPECT_EQ(items.text(2, col::jsff), QStringLiteral("<3>"));
    EXPECT_EQ(items.text(2, col::lx), kind::kSight);
    // The document counts as changed; the dialog's own copies do not.
    EXPECT_GT(items.modifiedCount(), 0);
    EXPECT_GT(days.modifiedCount() + days.deletedCount(), 0);
    EXPECT_FALSE(arrangement.hasChanges());
}

TEST_F(DayArrangementTest, ApplyingToEveryDayRewritesShownListsAndTheKindsDayColumns)
{
    // Rows 1 and 4 run on day 2, the first by jsff and the second by its own jsffz; rows 2 and 5
    // run on day 1 only. Row 3 is of another kind.
    addItem(1, kind::kLodging, QStringLiteral("<2>"));
    addItem(2, kind::kLodging, QStringLiteral("<1>"));
    addItem(3, kind::kSight, QStringLiteral("<2>"));
    addItem(4, kind::kLodging, QStringLiteral("<2>"), 3, QStringLiteral("<2>"));
    addItem(5, kind::kLodging, QStringLiteral("<2>"), 3, QStringLiteral("<1>"));
    ASSERT_EQ(arrangement.open({2, kind::kLodging}, tables), 1);
    arrangement.setText(QString());

    // A lodging text on more than one line is refused before anything is asked or written.
    arrangement.setText(QStringLiteral("酒店\n标间"));
    EXPECT_EQ(arrangement.uf_save(true), -1);
    EXPECT_EQ(messages.texts(), QStringList {dayedit::msg::kLodgingLayout});
    arrangement.setText(QString());
    messages.clear();

    messages.answer(MessageAnswer::No);
    EXPECT_EQ(arrangement.uf_save(true), -1);
    EXPECT_EQ(messages.texts(), QStringList {dayarrangement::msg::kApplyQuestion});
    EXPECT_EQ(tables.days->text(1, col::zs), QStringLiteral("酒店1"));
    EXPECT_EQ(tables.items->text(1, col::jsff), QStringLiteral("<2>"));

    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(arrangement.uf_save(true), 2);
    const Table &items = *tables.items;
    // What is marked on day 2 is spread to <100>, and what is not loses its days: an empty list
    // for the main item, <0> for the sub-item. The sight keeps <2>, and so does the jsff of
    // sub-item 5.
    EXPECT_EQ(items.text(1, col::jsff), QStringLiteral("<100>"));
    EXPECT_EQ(items.text(2, col::jsff), QString());
    EXPECT_EQ(items.text(3, col::jsff), QStringLiteral("<2>"));
    EXPECT_EQ(items.text(4, col::jsffz), QStringLiteral("<100>"));
    EXPECT_EQ(items.text(5, col::jsffz), QStringLiteral("<0>"));
    EXPECT_EQ(items.text(5, col::jsff), QStringLiteral("<2>"));
    // The lodging text of day 2, now empty, replaces 酒店1 to 酒店3, while the breakfast text stays.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(tables.days->integer(row, col::ifzs), 1);
        EXPECT_EQ(tables.days->text(row, col::zs), QString());
        EXPECT_EQ(tables.days->text(row, col::zcsm), QStringLiteral("自理"));
    }
}

TEST_F(DayArrangementTest, ClosingAsksAfterATickOrAFormChange)
{
    addItem(1, kind::kDinner, QStringLiteral("<1>"));
    const QList<std::pair<MessageAnswer, DayArrangement::CloseAnswer>> answers {
        {MessageAnswer::Yes, DayArrangement::CloseAnswer::SaveFirst},
        {MessageAnswer::No, DayArrangement::CloseAnswer::Close},
        {MessageAnswer::Cancel, DayArrangement::CloseAnswer::KeepOpen}};
    // A tick and a form text are tried apart, each on a fresh arrangement, since either alone must
    // raise the question. The toggle here is in fact an untick, as the item already runs on day 1.
    for (const bool tick : {true, false}) {
        DayArrangement a;
        ASSERT_EQ(a.open({1, kind::kDinner}, tables), 1);
        if (tick)
            a.toggleMark(1);
        else
            a.setText(QStringLiteral("团餐"));
        // One arrangement gives all three answers in turn, which works because closeQuery reports
        // a decision and leaves the changes pending, even after No.
        for (const auto &[answer, expected] : answers) {
            messages.clear();
            messages.answer(answer);
            EXPECT_EQ(a.closeQuery(true), expected);
            EXPECT_EQ(messages.texts(), QStringList {dayedit::msg::kSaveChanges});
        }
    }
}

TEST_F(DayArrangementTest, TheRangeOfEachRowFollowsItsTicksAtOnce)
{
    struct Case
    {
        const char *what;
        qint64 main;
        QString jsff, jsffz;
        bool toggle;
        QString shown;
    };
    // The opened day is 2. Ticking it on <3> shows 第2、3天, in day order although ticks append. The
    // untouched sub-item shows 第1天 from its own jsff, even though its main item in row 1 gains day
    // 2. With no days left a main item reads 未指定 and a sub-item 未定义.
    const Case cases[] = {
        {"main item ticked", 0, "<1>", "", true, "第1、2天"},
        {"main item unticked from every day", 0, "<2>", "", true, "未指定"},
        {"sub-item on its main item's days", 1, "<1>", "", false, "第1天"},
        {"sub-item ticked on a day of its own", 1, "<1>", "<3>", true, "第2、3天"},
        {"sub-item unticked from its only day", 1, "<1>", "<2>", true, "未定义"},
    };
    // Numbering from 1 gives the first case jdid 1, the main item the sub-item cases refer to, so
    // that case has to stay first.
    qint64 jdid = 1;
    for (const Case &c : cases)
        addItem(jdid++, kind::kLodging, c.jsff, c.main, c.jsffz);
    ASSERT_EQ(arrangement.open({2, kind::kLodging}, tables), 1);
    QList<int> rows;
    for (int row = 1; row <= int(std::size(cases)); ++row) {
        rows.append(row);
        if (cases[row - 1].toggle)
            arrangement.toggleMark(row);
    }
    const QStringList shown = arrangement.rangeTexts(rows);
    // Stops here on a size mismatch, because the loop below indexes both lists.
    ASSERT_EQ(shown.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(shown.at(i), cases[i].shown) << cases[i].what;
}

} // namespace
