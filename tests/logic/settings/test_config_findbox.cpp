// The find boxes of the region and reference pages: the order in which cells are visited, what
// matches, and the history of find texts.

#include "logic/settings/configfindbox.h"
#include "logic/settings/configoptions.h"
#include "test_config_support.h"

using namespace orv;

namespace {

// Checks the text search of the region and reference lists at two levels. The box tests run
// ConfigFindBox directly on a small region table, passing the start cell with the text and
// comparing the cell returned and the history kept. The last test goes through ConfigOptions,
// where a find searches from the list's own cursor, moves that cursor to a hit and adds the text
// to the history of that list's box.
SharedTable regions()
{
    Table t = refdata::newRegions();
    configtest::addRegion(t, 1, "中国", "浙江", "杭州");
    configtest::addRegion(t, 2, "中国", "江苏", "苏州");
    // 东京 is part of both the province and the city here, so a hit tells which of the two cells was
    // visited first.
    configtest::addRegion(t, 3, "日本", "东京都", "东京");
    configtest::addRegion(t, 4, "USA", "California", "");
    return std::make_shared<Table>(t);
}

// Order of the cells within a row. id is left out, so a search that starts there begins at guo of
// the same row.
const QStringList kColumns = {refcol::guo, refcol::sheng, refcol::shi};

TEST(ConfigFindBoxTest, VisitsTheCellsAfterTheCurrentOneInReadingOrder)
{
    struct Case
    {
        const char *name;
        ListCursor from;
        const char *text;
        std::optional<ListCursor> found;
    };
    const Case cases[] = {
        {"next cell of the row", {2, refcol::sheng}, "苏", ListCursor {2, refcol::shi}},
        {"first cell of the next row", {2, refcol::shi}, "日", ListCursor {3, refcol::guo}},
        {"column not searched: from the first", {2, refcol::id}, "江", ListCursor {2, refcol::sheng}},
        {"wraps to the starting row", {3, refcol::shi}, "东京", ListCursor {3, refcol::sheng}},
        {"the current cell itself is found last", {1, refcol::shi}, "杭州", ListCursor {1, refcol::shi}},
        {"without a current row from row 1", {0, QString()}, "州", ListCursor {1, refcol::shi}},
        {"letter case counts", {1, refcol::guo}, "usa", std::nullopt},
        {"blanks at the ends count", {1, refcol::guo}, "杭州 ", std::nullopt},
        {"no match", {1, refcol::guo}, "上海", std::nullopt},
        {"blanks only: no search", {1, refcol::guo}, "  ", std::nullopt},
    };
    // The wrapping case, traced: from shi of row 3 the search passes rows 4, 1 and 2 and comes
    // back to row 3, where 东京都 in sheng contains 东京. The start cell would have been the last one
    // tried.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFindBox box(regions(), kColumns);
        EXPECT_EQ(box.ue_clicked(QString::fromUtf8(c.text), c.from), c.found);
    }
}

TEST(ConfigFindBoxTest, HistoryKeepsEachTextOnceMostRecentFirst)
{
    ConfigFindBox box(regions(), kColumns);
    // Searches with text are numbered from 1, and a repeated text keeps its latest number: A has 1
    // then 3, B 2 then 5, O'Hare 4 then 6. B and O'Hare occur in no region, so a text is kept
    // without a hit; the blank one adds no entry.
    for (const char *text : {"A", "B", "A", "O'Hare", "B", "O'Hare", "   "})
        box.ue_clicked(QString::fromUtf8(text), {1, refcol::guo});
    QStringList texts;
    QList<int> idx;
    for (const auto &entry : box.history()) {
        texts << entry.ftext;
        idx << entry.idx;
    }
    EXPECT_EQ(texts, QStringList({"O'Hare", "B", "A"}));
    EXPECT_EQ(idx, QList<int>({6, 5, 3}));
    // A text entered with a trailing blank is another text.
    box.acceptText("A ");
    EXPECT_EQ(box.history().size(), 4);

    // An empty list neither searches nor takes the typed text.
    auto empty = std::make_shared<Table>(refdata::newRegions());
    ConfigFindBox idle(empty, kColumns);
    EXPECT_EQ(idle.ue_clicked("杭州", {}), std::nullopt);
    EXPECT_TRUE(idle.history().isEmpty());
    idle.acceptText("杭州");
    EXPECT_EQ(idle.history().size(), 1);
}

class ConfigFindOptionsTest : public configtest::ConfigFixture
{
};

TEST_F(ConfigFindOptionsTest, ReferenceFieldsAreSearchedByTheTextShown)
{
    ConfigOptions o;
    o.ue_opened();
    bool selected = false;
    QObject::connect(&o, &ConfigOptions::cellFound, [&] { selected = true; });

    // Rows by field: price unit, grade, time unit ("游览时间单位"; stored code sjdw).
    EXPECT_TRUE(o.uo_find_clicked(ConfigList::References, "时间"));
    EXPECT_EQ(o.cursor(ConfigList::References), (ListCursor {3, refcol::cktype}));
    EXPECT_TRUE(selected);
    // A find without a hit leaves the cursor on the earlier one, yet its text is kept, hence the
    // two history entries below.
    EXPECT_FALSE(o.uo_find_clicked(ConfigList::References, "sjdw"));
    EXPECT_EQ(o.cursor(ConfigList::References), (ListCursor {3, refcol::cktype}));

    EXPECT_TRUE(o.uo_find_clicked(ConfigList::Regions, "东京"));
    EXPECT_EQ(o.cursor(ConfigList::Regions), (ListCursor {3, refcol::sheng}));
    EXPECT_EQ(o.findBox(ConfigList::Regions).history().size(), 1);
    EXPECT_EQ(o.findBox(ConfigList::References).history().size(), 2);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
