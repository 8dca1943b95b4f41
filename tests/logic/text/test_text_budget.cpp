// The budget a generation of texts is held to: the tag passes charge each value as they put it in and stop
// once the budget is spent or the text passes a generated text's bound; the generators count each text
// they make in place of the one it replaces, and stop.

#include "test_text_support.h"

#include "logic/document/documentlimits.h"
#include "logic/text/daytext.h"
#include "logic/text/itemtext.h"
#include "logic/text/packagetext.h"
#include "logic/text/standardtext.h"
#include "logic/text/tagtext.h"
#include "logic/text/textbudget.h"

#include <optional>

using namespace orv;
using namespace orv::text;
using texttest::Doc;

namespace {

TextBudget budgetOf(qint64 room)
{
    return TextBudget([room] { return room; });
}

TEST(TextBudget, ATagPassChargesEachValueAndStopsWhereTheBudgetIsSpent)
{
    // Each value puts in two characters more than its tag.
    const QString tag = QStringLiteral("<t>");
    const QString value = QStringLiteral("12345");
    const struct
    {
        qint64 room;
        QString result;
        bool spent;
    } cases[] = {
        {6, "123451234512345", false},
        {5, "1234512345<t>", true},
        {1, "<t><t><t>", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room);
        TextBudget budget = budgetOf(c.room);
        const TextBudget::Scope installed(budget);
        QString text = "<t><t><t>";
        replaceTag(text, tag, value);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(budget.spent(), c.spent);
        // A spent budget takes nothing more, not even a value shorter than its tag.
        QString more = "<t>";
        replaceTag(more, tag, c.spent ? "" : "x");
        EXPECT_EQ(more, c.spent ? "<t>" : "x");
    }

    // A value shorter than its tag takes nothing; an automatic text is no text of the document until it
    // goes in through "<orv:自动>".
    TextBudget budget = budgetOf(0);
    const TextBudget::Scope installed(budget);
    QString text = withLineBreaks("<orv:备注>a<orv:换行>");
    replaceTag(text, "<orv:备注>", "R");
    EXPECT_EQ(text, "Ra\r\n");
    QString autoText = "<t><t><t>";
    replaceTagInAutoText(autoText, tag, value);
    EXPECT_EQ(autoText, "123451234512345");
    EXPECT_FALSE(budget.spent());
}

TEST(TextBudget, ATextStopsOnceItPassesItsBound)
{
    // A template of twenty tags, each 30,000 characters: the ninth value takes the text past its bound,
    // and the eleven tags behind it stay, as do the tags of any pass after it.
    const QString tag = QStringLiteral("<t>");
    const QString value(30000, u'a');
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        QString text = tag.repeated(20) + "<u>";
        if (automatic)
            replaceTagInAutoText(text, tag, value);
        else
            replaceTag(text, tag, value);
        EXPECT_EQ(text, value.repeated(9) + tag.repeated(11) + "<u>");
        EXPECT_GT(text.size(), doclimits::kMaxGeneratedTextLength);
        replaceTag(text, "<u>", "u");
        EXPECT_TRUE(text.endsWith("<u>"));
    }
    // Below the bound nothing stops.
    QString text = tag.repeated(8);
    replaceTag(text, tag, value);
    EXPECT_EQ(text, value.repeated(8));
}

// Every generator on one small document: items with a template, a package, a day that stores the names of
// its lodging, the reception standards.
class TextBudgetGenerators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.day(1, {{col::rcsmcode, "<orv:行程项目列表>|<orv:住宿>"}, {col::ifzs, 0}, {col::zs, "旧住宿"}});
        doc.header.setValue(1, col::zsbz, "<orv:住宿项目列表>");
        doc.item(
            texttest::item(1, "酒店", "<1>", {{col::lx, kind::kLodging}, {col::jdsm, "<orv:项目名称>"}}));
        doc.item(texttest::item(2, "套餐", "<1>", {{col::tc, 2}, {col::tcid, 2}, {col::jdsm, "<orv:自动>"}}));
        doc.item(texttest::item(
            3, "成员", "<1>", {{col::tc, 1}, {col::tcid, 2}, {col::jdsm, "<orv:套餐名称>·<orv:项目名称>"}}));
        doc.items.setValue(1, col::xmsm, "旧的说明");
    }

    // Every text made again, as a document's refresh makes them: under `budget` when one is given.
    static void generate(Doc &d, TextBudget *budget = nullptr)
    {
        std::optional<TextBudget::Scope> installed;
        if (budget)
            installed.emplace(*budget);
        (void)flashItemTexts(d.items, d.days, d.header, 1, {});
        (void)flashPackageTexts(d.items, d.days, d.header, 1, {});
        (void)flashDayTexts(d.days, d.items, d.header, 1, {});
        flashStandardTexts(d.header, 1, calc::DocCtx(d.items, d.days, d.header));
    }

    static qint64 total(const Doc &d) { return doclimits::textTotal(d.header, d.days, d.items, Table()); }

    Doc doc;
};

TEST_F(TextBudgetGenerators, CountEachTextInPlaceOfTheOneItReplaces)
{
    // The texts the document grows by, made without a budget.
    Doc made = doc;
    generate(made);
    const qint64 growth = total(made) - total(doc);
    ASSERT_NE(made.days.text(1, col::zs), "旧住宿");
    ASSERT_FALSE(made.header.text(1, col::zsbzsm).isEmpty());

    // A budget of that growth holds them, and they are the same; one character less does not.
    Doc exact = doc;
    TextBudget enough = budgetOf(growth);
    generate(exact, &enough);
    EXPECT_FALSE(enough.spent());
    for (const QString &column : {col::xmsm, col::xmsmflag})
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(exact.items.text(row, column), made.items.text(row, column)) << row;
    EXPECT_EQ(exact.days.text(1, col::rcsmflag), made.days.text(1, col::rcsmflag));
    EXPECT_EQ(exact.header.text(1, col::zsbzsm), made.header.text(1, col::zsbzsm));
    TextBudget tooLittle = budgetOf(growth - 1);
    Doc beyond = doc;
    generate(beyond, &tooLittle);
    EXPECT_TRUE(tooLittle.spent());

    // Made again as they are, the texts need no room at all.
    TextBudget none = budgetOf(0);
    generate(made, &none);
    EXPECT_FALSE(none.spent());
}

TEST(TextBudgetStop, AGenerationThatWouldPassTheBudgetStopsThere)
{
    // A package of a long name and fifty members whose template names it seven times: each member's two
    // texts hold its name fourteen times.
    constexpr int kMembers = 50;
    constexpr qsizetype kName = 1000;
    Doc doc;
    doc.item(texttest::item(1, QString(kName, u'套'), {},
                            {{col::tc, 2}, {col::tcid, 1}, {col::jdsm, "<orv:自动>"}}));
    for (int member = 1; member <= kMembers; ++member)
        doc.item(texttest::item(
            1 + member, QStringLiteral("成员%1").arg(member), {},
            {{col::tc, 1}, {col::tcid, 1}, {col::jdsm, QStringLiteral("<orv:套餐名称>").repeated(7)}}));
    const qint64 room = 20 * kName;
    TextBudget budget = budgetOf(room);
    {
        const TextBudget::Scope installed(budget);
        (void)flashItemTexts(doc.items, doc.days, doc.header, 1, {});
        (void)flashPackageTexts(doc.items, doc.days, doc.header, 1, {});
    }
    EXPECT_TRUE(budget.spent());
    // The first member's texts fit; the second member's stop at its sixth name, unfinished, and the member
    // keeps the texts it had, as does every row after it.
    const QString marked = markedValue(tagname::kPackageName, QString(kName, u'套'));
    EXPECT_EQ(doc.items.text(2, col::xmsmflag), marked.repeated(7));
    EXPECT_EQ(doc.items.text(2, col::xmsm), QString(7 * kName, u'套'));
    for (int row = 3; row <= doc.items.rowCount(); ++row)
        EXPECT_TRUE(doc.items.value(row, col::xmsmflag).isNull()) << row;
    EXPECT_TRUE(doc.items.value(1, col::xmsm).isNull());
}

} // namespace
