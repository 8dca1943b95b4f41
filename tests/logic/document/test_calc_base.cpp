/*
 * Checks the basic functions that the calculations build on: telling row kinds apart, reading
 * flags and names, printing numbers, finding main and package rows, and turning day lists into
 * days. Each table of cases fills a Doc and then takes a DocCtx from it, through which rows are
 * read by 1-based number, with 0 meaning no row. The later tests compare the lookups that the
 * context prepares once with the plain functions, because both must give the same answer.
 */
#include "calcfixtures.h"

#include "logic/document/calc_base.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

// The sub-item test comes before the package columns: a row with a main item is a sub-item and not
// a member, even when tc is 1 and tcid is set. A top row is one that is neither sub-item nor
// member, so a package row is both package and top.
TEST(CalcBase, RowKindsFollowSubItemAndPackageColumns)
{
    struct Case
    {
        const char *what;
        Row row;
        bool sub, pkg, member, top;
    };
    const QList<Case> cases = {
        {"plain item", plainItem(1), false, false, false, true},
        {"null tc counts as plain", {{col::jdid, 1}}, false, false, false, true},
        {"sub-item", subItem(2, 1), true, false, false, false},
        {"ssjdid 0 is no sub-item", plainItem(1, {{col::ssjdid, 0}}), false, false, false, true},
        {"package row", packageRow(3), false, true, false, true},
        {"member", memberItem(4, 3), false, false, true, false},
        {"sub-item of a member", subItem(5, 4, {{col::tc, 1}, {col::tcid, 3}}), true, false, false, false},
    };
    for (const Case &c : cases) {
        // The row has to be added before ctx() is called, because the context builds its lookups
        // from the rows present at that time.
        Doc doc;
        doc.item(c.row);
        const auto ctx = doc.ctx();
        const Record r = ctx.item(1);
        EXPECT_EQ(isSub(r), c.sub) << c.what;
        EXPECT_EQ(isPkg(r), c.pkg) << c.what;
        EXPECT_EQ(isMember(r), c.member) << c.what;
        EXPECT_EQ(isTop(r), c.top) << c.what;
    }
}

// The two flags treat other numbers differently: 2 counts as selected but not as self-paid, which
// needs exactly 1. Null is false for both. A name keeps its outer spaces, yet one made up of
// spaces alone reads as empty.
TEST(CalcBase, OwnFlagsAndName)
{
    struct Case
    {
        Row row;
        bool sel, zf;
        QString name;
    };
    const QList<Case> cases = {
        {{{col::ifsx, 1}, {col::ifzf, 1}, {col::jdmc, "漓江"}}, true, true, "漓江"},
        {{{col::ifsx, 2}, {col::ifzf, 2}, {col::jdmc, " 漓江 "}}, true, false, " 漓江 "},
        {{{col::ifsx, 0}, {col::ifzf, 0}, {col::jdmc, "   "}}, false, false, ""},
        {{}, false, false, ""},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.item(c.row);
        const auto ctx = doc.ctx();
        EXPECT_EQ(ownSel(ctx.item(1)), c.sel);
        EXPECT_EQ(ownZf(ctx.item(1)), c.zf);
        EXPECT_EQ(name(ctx.item(1)), c.name);
    }
}

// Trailing zeros and a bare decimal point go, and a negative zero loses its sign. The texts can be
// compared directly because equal numbers print alike.
TEST(CalcBase, PlainNumbers)
{
    const QList<std::pair<const char *, QString>> cases = {
        {"120", "120"}, {"120.50", "120.5"},  {"0.00", "0"},
        {"-0.00", "0"}, {"-12.25", "-12.25"}, {"1.10", "1.1"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(plain(*Decimal::fromString(QString::fromLatin1(input))), expected) << input;
    EXPECT_EQ(plain(qint64(0)), "0");
    EXPECT_EQ(flagText(true), "1");
    EXPECT_EQ(flagText(false), "0");
}

// A main item may stand below its sub-item, so the search covers the whole table and not just the
// rows above. Of the two rows with jdid 1 the upper one, row 2, is taken. A missing target, a row
// that is no sub-item, and a row number outside the table such as 0 or 99 all give 0.
TEST(CalcBase, MainAndPackageLookupsTakeTheFirstMatchingRow)
{
    Doc doc;
    doc.item(subItem(10, 1)) // row 1
        .item(plainItem(1, {{col::jdmc, "first"}})) // row 2
        .item(plainItem(1, {{col::jdmc, "second"}})) // row 3: duplicate id
        .item(memberItem(11, 5)) // row 4: its tcid names a plain row only
        .item(plainItem(5)) // row 5
        .item(memberItem(12, 6)) // row 6
        .item(packageRow(6)) // row 7
        .item(subItem(13, 99)); // row 8: main missing
    const auto ctx = doc.ctx();
    EXPECT_EQ(mainOf(ctx, 1), 2);
    EXPECT_EQ(pkgOf(ctx, 4), 0); // jdid 5 is not a package row
    EXPECT_EQ(pkgOf(ctx, 6), 7);
    EXPECT_EQ(mainOf(ctx, 8), 0);
    EXPECT_EQ(mainOf(ctx, 2), 0);
    EXPECT_EQ(mainOf(ctx, 0), 0);
    EXPECT_EQ(mainOf(ctx, 99), 0);
}

// A day's number is its position in the table and has nothing to do with the size of its id: 7
// comes first, 3 second. The row with id 0 still counts towards the trip's length of 4, and an
// unknown id or a position past the end gives 0.
TEST(CalcBase, DaysAreNumberedInTripOrder)
{
    Doc doc;
    doc.day(7).day(3).day(12).day(0);
    const auto ctx = doc.ctx();
    EXPECT_EQ(ctx.tripDayCount(), 4);
    EXPECT_EQ(dayNo(ctx, 7), 1);
    EXPECT_EQ(dayNo(ctx, 3), 2);
    EXPECT_EQ(dayNo(ctx, 12), 3);
    EXPECT_EQ(dayNo(ctx, 5), 0);
    // A day row without a proper id is no day a list can name.
    EXPECT_FALSE(ctx.isDay(0));
    EXPECT_EQ(ctx.dayIdAt(2), 3);
    EXPECT_EQ(ctx.dayIdAt(5), 0);
    EXPECT_EQ(tok(12), "<12>");
}

// parseList keeps order, repeats and ids that name no day; an empty or unreadable token becomes 0,
// so "<1>,,<x>" gives 1, 0, 0. listedDays then drops repeats and whatever is not a day of the
// trip. In "<100>,<2>" the 100 is an ordinary id, and as no day has it, only 2 is left.
TEST(CalcBase, ParseListAndListedDays)
{
    Doc doc;
    doc.tripDays(3);
    const auto ctx = doc.ctx();
    struct Case
    {
        QString list;
        QList<qint64> parsed;
        QList<qint64> listed;
    };
    const QList<Case> cases = {
        {"<100>", {1, 2, 3}, {1, 2, 3}},
        {" <100>", {100}, {}}, // only the exact text means the whole trip
        {"", {}, {}},
        {"   ", {}, {}},
        {"<0>", {0}, {}},
        {"<3>,<1>", {3, 1}, {3, 1}},
        {"<2>,<2>,<9>", {2, 2, 9}, {2}},
        {"<1>,,<x>", {1, 0, 0}, {1}},
        {"<>", {}, {}},
        {"<100>,<2>", {100, 2}, {2}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseList(ctx, c.list), c.parsed) << qPrintable(c.list);
        EXPECT_EQ(listedDays(ctx, c.list), c.listed) << qPrintable(c.list);
    }
}

// Only a sub-item with way 0 is read from jsffz; a null way is not the same as 0 and falls back to
// jsff. The documents hold no days at all, since runsOn looks at the row's list and the given id
// alone.
TEST(CalcBase, RunListAndRunsOn)
{
    struct Case
    {
        const char *what;
        Row row;
        QString runList;
        QList<qint64> runsOnDays; // among 1, 2, 11
    };
    const QList<Case> cases = {
        {"main item", plainItem(1, {{col::jsff, "<1>,<11>"}, {col::jsffz, "<2>"}}), "<1>,<11>", {1, 11}},
        {"brackets keep <1> from matching <11>", plainItem(1, {{col::jsff, "<11>"}}), "<11>", {11}},
        {"whole trip", plainItem(1, {{col::jsff, "<100>"}}), "<100>", {1, 2, 11}},
        {"<100> among others goes token by token",
         plainItem(1, {{col::jsff, "<100>,<2>"}}),
         "<100>,<2>",
         {2}},
        {"sub-item of way 0 runs by jsffz",
         subItem(2, 1, {{col::jsfs, 0}, {col::jsff, "<1>"}, {col::jsffz, "<2>"}}),
         "<2>",
         {2}},
        {"sub-item of way 3 runs by jsff",
         subItem(2, 1, {{col::jsfs, 3}, {col::jsff, "<1>"}, {col::jsffz, "<2>"}}),
         "<1>",
         {1}},
        {"sub-item without a way runs by jsff",
         subItem(2, 1, {{col::jsff, "<1>"}, {col::jsffz, "<2>"}}),
         "<1>",
         {1}},
        {"package row runs by nothing", packageRow(3, {{col::jsff, "<100>"}}), "", {}},
        {"null list", plainItem(1), "", {}},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.item(c.row);
        const auto ctx = doc.ctx();
        EXPECT_EQ(runList(ctx.item(1)), c.runList) << c.what;
        for (const qint64 day : {1, 2, 11})
            EXPECT_EQ(runsOn(ctx.item(1), day), c.runsOnDays.contains(day)) << c.what << " day " << day;
    }
}

} // namespace

namespace {

// The context finds the rows of a day through an index built from the run lists once; it must put
// exactly the rows on each day that runsOn does, whatever the lists look like.
TEST(CalcBase, DayIndexAgreesWithRunsOn)
{
    // Odd spellings are where an index and a direct check could drift apart. Read as a number,
    // "<01>" is day 1; read as text, it does not contain "<1>". Signs, inner spaces, doubled or
    // missing brackets and a number too large for qint64 raise the same question, and the test
    // only demands that both sides answer it alike.
    const QStringList lists = {
        "<1>,<11>",
        "<11>",
        "<100>",
        "<100>,<2>",
        "",
        "  ",
        "<01>",
        "<-1>",
        "<<2>",
        "<2>>",
        "<2",
        "x<3>y",
        "<3>,<3>",
        "<+3>",
        "< 3>",
        "<99999999999999999999>",
        "<9223372036854775807>",
        "<0>",
        "<-0>",
    };
    Doc doc;
    // The ids 0, -1 and the largest qint64 are real rows here, so the lists naming them have a day
    // they could wrongly or rightly match.
    doc.tripDays(3).day(11).day(0).day(-1).day(9223372036854775807LL);
    qint64 jdid = 0;
    for (const QString &list : lists)
        doc.item(plainItem(++jdid, {{col::jsff, list}}));
    doc.item(packageRow(++jdid, {{col::jsff, "<1>"}})); // a package row runs on no day
    doc.item(subItem(++jdid, 1, {{col::jsfs, 0}, {col::jsff, "<1>"}, {col::jsffz, "<2>"}}));
    const auto ctx = doc.ctx();
    // 100 and 4 are not days of this trip; they are asked for as well, so that both sides also
    // agree on ids the day table lacks.
    for (const qint64 day : {1LL, 2LL, 3LL, 11LL, 0LL, -1LL, 9223372036854775807LL, 100LL, 4LL}) {
        QList<int> expected;
        // Rows are gathered in ascending order and once each, and the lists are compared as they
        // are. The index must therefore be sorted too, and "<3>,<3>" may enter its row only once.
        for (int row = 1; row <= ctx.itemCount(); ++row) {
            if (runsOn(ctx.item(row), day))
                expected.append(row);
        }
        EXPECT_EQ(ctx.rowsRunningOn(day), expected) << "day " << day;
    }
}

// Groups come back as row numbers in table order, even when other rows lie between them, and an id
// that nobody refers to gives an empty list.
TEST(CalcBase, ContextGroupsSubItemsAndMembers)
{
    Doc doc;
    doc.item(plainItem(1))
        .item(subItem(2, 1))
        .item(packageRow(3))
        .item(subItem(4, 1))
        .item(memberItem(5, 3))
        .item(plainItem(6, {{col::tcid, 0}}));
    const auto ctx = doc.ctx();
    EXPECT_EQ(ctx.rowsWithSsjdid(1), QList<int>({2, 4}));
    EXPECT_EQ(ctx.rowsWithSsjdid(7), QList<int>());
    EXPECT_EQ(ctx.rowsWithTcid(3), QList<int>({3, 5})); // the package row holds its own id
    EXPECT_EQ(ctx.rowsWithTcid(0), QList<int>({6})); // set to 0, unlike the rows without one
    EXPECT_EQ(ctx.mainRowOf(4), 1);
    EXPECT_EQ(ctx.packageRowOf(5), 3);
    EXPECT_EQ(ctx.mainRowOf(1), 0);
    // Row 6 has a tcid but tc 0: being a member depends on tc, not on whether a package id is set.
    EXPECT_TRUE(ctx.isSubRow(2) && ctx.isPkgRow(3) && ctx.isMemberRow(5) && !ctx.isMemberRow(6));
}

} // namespace
