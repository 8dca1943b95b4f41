/*
 * Checks the text helpers that take paths apart, replace text, delete marked spans and split comma
 * lists. Most tests walk a table of inputs and expected results, naming the current row with
 * SCOPED_TRACE so that a failure can be found. The replace, clear and split helpers change their
 * argument in place, so each case works on its own copy or a new list.
 */
#include "common/stringhelpers.h"

#include <gtest/gtest.h>

#include <utility>

using namespace orv;

namespace {

struct PathCase
{
    QString path;
    QString ext;
    QString name;
    QString folder;
};

TEST(PathHelpers, TakePathsApartAtEitherSeparator)
{
    // An extension needs at least two characters behind the last dot: "b.c" gives none, "a.报价"
    // gives ".报价". Without a separator both name and folder are empty, so a bare "b.orv" yields
    // just its extension.
    const QList<PathCase> cases = {
        {"D:\\a\\b.orv", ".orv", "b.orv", "D:\\a"},
        {"D:\\a\\B.ORV", ".ORV", "B.ORV", "D:\\a"},
        {"/home/u/行程.orv", ".orv", "行程.orv", "/home/u"},
        {"D:/a/b.orv", ".orv", "b.orv", "D:/a"},
        {"/home/u\\mixed/b.orv", ".orv", "b.orv", "/home/u\\mixed"},
        {"D:\\b.orv", ".orv", "b.orv", "D:"},
        {"D:\\a\\", "", "", "D:\\a"},
        {"b.orv", ".orv", "", ""},
        {"\\b", "", "b", ""},
        {"/b", "", "b", ""},
        {"b.c", "", "", ""},
        {"b.", "", "", ""},
        {"b", "", "", ""},
        {".orv", ".orv", "", ""},
        {"a.报价", ".报价", "", ""},
        {"a.报", "", "", ""},
        // The extension search does not stop at a folder.
        {"D:\\my.docs\\b", ".docs\\b", "b", "D:\\my.docs"},
        {QString(), "", "", ""},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(gf_getfileextname(c.path), c.ext);
        EXPECT_EQ(gf_getfilename(c.path), c.name);
        EXPECT_EQ(gf_getpath(c.path), c.folder);
    }
}

TEST(PathHelpers, DocumentNameKeepsTheLetterCaseOfThePath)
{
    const QString name = gf_getfilename(QStringLiteral("/home/u/My Trip.ORV"));
    const QString ext = gf_getfileextname(name);
    // The extension is cut off by its length: 11 characters less the 4 of ".ORV" leave "My Trip".
    EXPECT_EQ(name.left(name.size() - ext.size()), QStringLiteral("My Trip"));
}

struct ReplaceCase
{
    QString text;
    QString find;
    QString replacement;
    QString byReplaceString;
    QString byReplaceChar;
};

TEST(ReplaceHelpers, RepeatedSearchVersusOnePass)
{
    // gf_replacestring searches its own result again, gf_replacechar goes through once. In ",,,,"
    // one pass turns two pairs into ",,", and searching again reduces that to ",". Removing "ab"
    // from "aabb" leaves "ab" after one pass and nothing after the next. An empty search text
    // changes nothing.
    const QList<ReplaceCase> cases = {
        {",,,,", ",,", ",", ",", ",,"},
        {"aabb", "ab", "", "", "ab"},
        {"a/b/c", "/", "//", "a//b//c", "a//b//c"},
        {"x\r\ny", "\r\n", "<orv:换行>", "x<orv:换行>y", "x<orv:换行>y"},
        {"x<orv:换行>y<orv:换行>", "<orv:换行>", "\r\n", "x\r\ny\r\n", "x\r\ny\r\n"},
        {"1<sxt>2<sxrn>3", "<sxt>", "\t", "1\t2<sxrn>3", "1\t2<sxrn>3"},
        {"<3>,<5>", "<", "", "3>,5>", "3>,5>"},
        {"报价报价单", "报价", "行程", "行程行程单", "行程行程单"},
        {"AbAB", "ab", "x", "AbAB", "AbAB"},
        {"abc", "", "x", "abc", "abc"},
        {"", "a", "b", "", ""},
        // A replacement that holds the searched text must still end.
        {"aXa", "a", "aa", "aaXaa", "aaXaa"},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE((c.text + " / " + c.find).toStdString());
        QString byString = c.text;
        gf_replacestring(byString, c.find, c.replacement);
        EXPECT_EQ(byString, c.byReplaceString);
        QString byChar = c.text;
        gf_replacechar(byChar, c.find, c.replacement);
        EXPECT_EQ(byChar, c.byReplaceChar);
    }
}

TEST(ReplaceHelpers, NullTextStaysNull)
{
    QString text;
    gf_replacestring(text, QStringLiteral("a"), QStringLiteral("b"));
    gf_replacechar(text, QStringLiteral("a"), QStringLiteral("b"));
    // isNull is checked because comparing with an empty string would not tell null from empty.
    EXPECT_TRUE(text.isNull());
}

struct FlagCase
{
    QString begin;
    QString end;
    QString text;
    QString result;
};

TEST(FlagClear, DeletesMarkedSpans)
{
    // A span runs from a begin marker to the first end marker behind it, so "<orv a <orv b> c>"
    // keeps " c>". The search starts over after a deletion: "<or<orv:x>v>" becomes "<orv>", which
    // then goes too. With an empty or blank end marker, just the begin marker itself is deleted.
    const QList<FlagCase> cases = {
        {"<orv", ">", "A<orv:城市>B<orv:备注>C", "ABC"},
        {"<orv", ">", "<orv a <orv b> c>", " c>"},
        {"<orv", ">", "<or<orv:x>v>", ""},
        {"<orv:", ">", "起<orv:换行>止", "起止"},
        {"</orv>", "", "a</orv>b</orv>", "ab"},
        {"</orv>", "   ", "a</orv>b</orv>", "ab"},
        {"</orv>", QString(), "</</orv>orv>", ""},
        {"<orv", ">", "no marks", "no marks"},
        {"<ORV", ">", "a<orv:x>b", "a<orv:x>b"},
        // An unclosed span ends the call and stays; closed ones before it go.
        {"<orv", ">", "a<orv:x>b<orv:y", "ab<orv:y"},
        {"<orv", ">", "<orv", "<orv"},
        // The end marker must start behind the begin marker's first character.
        {"<orv", "<", "a<orv:x<b", "ab"},
        {"", ">", "a>b", "a>b"},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE((c.text + " / " + c.begin).toStdString());
        QString text = c.text;
        // The result is 0 even if nothing matched or a span was left unclosed.
        EXPECT_EQ(gf_flagclear(c.begin, c.end, text), 0);
        EXPECT_EQ(text, c.result);
    }
}

TEST(FlagClear, TheGeneratorsThreeCallsLeavePlainText)
{
    QString text = QStringLiteral("<orv:景点>故宫</orv>，<orv id=\"2\">长城</orv>");
    // This call already removes both opening tags, with the colon or with an id. The closing tags
    // stay because of their slash, and the third call takes them.
    gf_flagclear(QStringLiteral("<orv"), QStringLiteral(">"), text);
    gf_flagclear(QStringLiteral("<orv:"), QStringLiteral(">"), text);
    gf_flagclear(QStringLiteral("</orv>"), QString(), text);
    EXPECT_EQ(text, QStringLiteral("故宫，长城"));
}

struct SplitCase
{
    QString list;
    int count;
    QStringList pieces;
};

TEST(SplitParm, SplitsAtEveryComma)
{
    // The count is the number of commas plus one, so a trailing comma gives an empty last piece.
    // Spaces around a piece are kept.
    const QList<SplitCase> cases = {
        {"1,,3", 3, {"1", "", "3"}},  {"1,", 2, {"1", ""}}, {",", 2, {"", ""}},
        {" a , b", 2, {" a ", " b"}}, {"7", 1, {"7"}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        QStringList data;
        EXPECT_EQ(gf_split_parm(c.list, data), c.count);
        EXPECT_EQ(data, c.pieces);
    }
}

TEST(SplitParm, NeverShrinksTheArray)
{
    QStringList data {"x", "y", "z"};
    // A null or empty list gives no pieces and leaves the array as it was.
    EXPECT_EQ(gf_split_parm(QString(), data), 0);
    EXPECT_EQ(gf_split_parm(QStringLiteral(""), data), 0);
    EXPECT_EQ(data, (QStringList {"x", "y", "z"}));
    EXPECT_EQ(gf_split_parm(QStringLiteral("a"), data), 1);
    // Just the first piece is overwritten and the old "y" and "z" remain. Callers must go by the
    // returned count, not by the array's size.
    EXPECT_EQ(data, (QStringList {"a", "y", "z"}));

    QList<int> days {9, 9, 9, 9};
    EXPECT_EQ(gf_split_parm_num(QStringLiteral("3,5"), days), 2);
    EXPECT_EQ(days, (QList<int> {3, 5, 9, 9}));
}

TEST(SplitParm, NumbersFromDayLists)
{
    QList<int> days;
    EXPECT_EQ(gf_split_parm_num(QStringLiteral("3,5,12"), days), 3);
    EXPECT_EQ(days, (QList<int> {3, 5, 12}));

    // Cleared because values left from the longer list would otherwise stay behind the new ones.
    days.clear();
    EXPECT_EQ(gf_split_parm_num(QStringLiteral("7"), days), 1);
    EXPECT_EQ(days, QList<int> {7});

    days.clear();
    // An empty piece and one that is no number both become 0 and keep their place; the space
    // before 4 does no harm.
    EXPECT_EQ(gf_split_parm_num(QStringLiteral("1,,x, 4"), days), 4);
    EXPECT_EQ(days, (QList<int> {1, 0, 0, 4}));
}

} // namespace
