// Bookmarks: the extent a bookmark resolves to, wherever and however its markers stand.

#include "docxtest.h"

namespace {

using namespace docxtest;

class DocxBookmarks : public DocxTest
{
};

TEST_F(DocxBookmarks, BookmarksWordCouldNotHoldAreRecognised)
{
    // An end just in front of its start (as some writers put an empty bookmark) is an empty bookmark.
    open(para(end(1) + run("x") + start(1, "Backwards")) + para(start(2, "NoEnd") + run("y"))
         + para(start(3, "Good") + end(3)) + para(run("a") + end(4) + start(4, "Flipped") + run("b"))
         + para(start(5, "Twice") + start(6, "twice") + end(6)));
    EXPECT_TRUE(doc.hasBookmark(QStringLiteral("Twice")));
    EXPECT_TRUE(doc.setText(QStringLiteral("Flipped"), QStringLiteral("v")));
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Backwards")).exists, true);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Backwards")).valid, false);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("NoEnd")).valid, false);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Good")).valid, true);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Missing")).exists, false);
    EXPECT_FALSE(doc.setText(QStringLiteral("Backwards"), QStringLiteral("v")));
    EXPECT_EQ(doc.text(), QStringLiteral("x\ny\n\navb\n"));
}

TEST_F(DocxBookmarks, ABookmarkSplitByLibreOfficeEndsAtTheNextEndOfItsName)
{
    struct Case
    {
        const char *what;
        QString body;
        DocxDocument::BookmarkState state;
        QString afterRemoval; // the text once the bookmark's range is removed
    };
    const QList<Case> cases = {
        {"a start without end beside a later pair",
         para(run("留")) + para(start(1, "容器") + run("图") + start(2, "样式") + end(2))
             + para(start(3, "容器") + run("示例") + end(3)) + para(run("尾")),
         {true, true, true, false},
         "留\n尾"},
        {"a start without end across two cells of a row",
         table({para(run("头"))}).replace("</w:tbl>", QString()) + "<w:tr><w:tc>"
             + para(start(1, "容器") + run("9")) + "</w:tc><w:tc>"
             + para(start(2, "容器") + run("示例") + end(2)) + "</w:tc></w:tr></w:tbl>" + para(run("尾")),
         {true, true, true, false},
         "头\n尾"},
        {"a start that no end follows",
         para(run("a")) + para(run("b") + start(1, "容器") + run("c")),
         {true, false, false, false},
         "a\nbc"},
        {"a point", para(run("a") + start(1, "容器") + end(1) + run("b")), {true, true, true, true}, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        const DocxDocument::BookmarkState state = doc.bookmarkState(QStringLiteral("容器"));
        EXPECT_EQ(state.exists, c.state.exists);
        EXPECT_EQ(state.valid, c.state.valid);
        EXPECT_EQ(state.ended, c.state.ended);
        EXPECT_EQ(state.point, c.state.point);
        doc.removeRange(QStringLiteral("容器"));
        EXPECT_EQ(doc.text(), c.afterRemoval);
    }
}

// What a section reaches: the bookmarks that start inside it, and those at its edges with nothing of the
// story between (empty runs and properties are nothing); a character, or a paragraph's or cell's mark,
// stands between.
TEST_F(DocxBookmarks, ABookmarkReachesThoseAtItsEdgesUpToACharacterOrAMark)
{
    const QString bold = QStringLiteral("<w:r><w:rPr><w:b/></w:rPr></w:r>");
    const struct
    {
        const char *what;
        QString body;
        QStringList reached;
    } cases[] = {
        {"inside", para(start(1, "段") + marked(2, "中", run("x")) + run("y") + end(1)), {"中"}},
        {"its end where the next paragraph's value starts",
         para(start(1, "段") + run("标题")) + para(end(1) + marked(2, "值")) + para(marked(3, "下一")),
         {"值"}},
        {"its end between paragraphs",
         para(start(1, "段") + run("a")) + end(1) + para(marked(2, "值") + run("b")),
         {"值"}},
        {"in front of its start", para(marked(2, "前") + start(1, "段") + run("文") + end(1)), {"前"}},
        {"through an empty run", para(start(1, "段") + run("a") + end(1) + bold + marked(2, "后")), {"后"}},
        {"behind a character", para(start(1, "段") + run("文") + end(1) + run("字") + marked(2, "后")), {}},
        {"behind its paragraph's mark",
         para(start(1, "段") + run("文") + end(1)) + para(marked(2, "后")),
         {}},
        {"in front of the paragraph before",
         para(marked(2, "前")) + para(start(1, "段") + run("文") + end(1)),
         {}},
        {"in the next cell",
         twoCellTable({cell(start(1, "段") + run("a") + end(1)) + cell(marked(2, "邻"))}),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        EXPECT_EQ(doc.bookmarksReached(QStringLiteral("段")), c.reached);
    }
}

// A bookmark that loses a marker to an edit that does not take it whole, or whose marker stands where
// Word holds none (inside a run or its properties), still exists but can neither be filled nor trusted;
// nothing is left of it that points at what went. One that goes whole is gone.
TEST_F(DocxBookmarks, ABookmarkThatLostAMarkerCannotBeFilled)
{
    const QString misplacedEnd = QStringLiteral("<w:r><w:bookmarkEnd w:id=\"2\"/><w:t>x</w:t></w:r>");
    const QString misplacedStart = QStringLiteral(
        "<w:r><w:rPr><w:b/><w:bookmarkStart w:id=\"2\" w:name=\"他\"/></w:rPr><w:t>x</w:t></w:r>");
    const struct
    {
        const char *what;
        QString body;
        bool fill; // 值 is filled first
        bool exists; // of 他 afterwards
    } cases[] = {
        {"its end in a paragraph a value takes",
         para(start(2, "他") + run("b")) + para(start(1, "值") + run("a")) + para(run("中") + end(2))
             + para(run("z") + end(1)),
         true, true},
        {"its start in a paragraph a value takes",
         para(start(1, "值") + run("a")) + para(start(2, "他") + run("中")) + para(run("z") + end(1))
             + para(run("b") + end(2)),
         true, true},
        {"whole in a paragraph a value takes",
         para(start(1, "值") + run("a")) + para(marked(2, "他", run("中"))) + para(run("z") + end(1)), true,
         false},
        {"its end inside a run", para(start(2, "他") + run("b")) + para(misplacedEnd), false, true},
        {"its start inside a run's properties", para(misplacedStart) + para(run("y") + end(2)), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        if (c.fill) {
            ASSERT_TRUE(doc.setText(QStringLiteral("值"), QStringLiteral("新")));
        }
        const DocxDocument::BookmarkState state = doc.bookmarkState(QStringLiteral("他"));
        EXPECT_EQ(state.exists, c.exists);
        EXPECT_FALSE(state.valid);
        EXPECT_FALSE(state.ended);
        EXPECT_EQ(doc.bookmarksNamed({}).contains(QStringLiteral("他")), c.exists);
        EXPECT_FALSE(doc.setText(QStringLiteral("他"), QStringLiteral("v")));
        EXPECT_FALSE(doc.removeRange(QStringLiteral("他")));
        EXPECT_FALSE(xml().contains(QStringLiteral("<w:rPr><w:b/><w:bookmarkStart")));
        EXPECT_FALSE(xml().contains(QStringLiteral("<w:r><w:bookmarkEnd")));
        EXPECT_EQ(doc.surveyBookmarks().shape(QStringLiteral("他")),
                  c.exists ? DocxBookmarkSurvey::Shape::Broken : DocxBookmarkSurvey::Shape::Missing);
        // What is left of it travels with the story without harm.
        EXPECT_TRUE(roundTrip()->text().contains(c.fill ? QStringLiteral("新") : QStringLiteral("x")));
    }
}

// What a bookmark spans and holds, as a value that takes its place would: text and whole paragraphs of
// one container, or more (a table, a cell's or a hyperlink's edge); the other bookmarks with a marker
// inside it, those at its edges not among them whichever order they are written in.
TEST_F(DocxBookmarks, TheSurveyTellsWhatABookmarkSpansAndHolds)
{
    using Shape = DocxBookmarkSurvey::Shape;
    const QString link = QStringLiteral("<w:hyperlink w:anchor=\"a\">");
    const QString unlink = QStringLiteral("</w:hyperlink>");
    const struct
    {
        const char *what;
        QString body;
        Shape shape;
        bool structure;
        QStringList held;
    } cases[] = {
        {"text of a paragraph",
         para(run("前") + marked(1, "值", run("a")) + run("后")),
         Shape::Whole,
         false,
         {}},
        {"whole paragraphs",
         para(start(1, "值") + run("a")) + para(run("b")) + para(run("c") + end(1)),
         Shape::Whole,
         false,
         {}},
        {"from between paragraphs", start(1, "值") + para(run("a") + end(1)), Shape::Whole, false, {}},
        {"a table between",
         para(start(1, "值") + run("a")) + table({para(run("t"))}) + para(run("b") + end(1)),
         Shape::Whole,
         true,
         {}},
        {"a cell's edge",
         twoCellTable({cell(start(1, "值") + run("a")) + cell(run("b") + end(1))}),
         Shape::Whole,
         true,
         {}},
        {"out of its table",
         table({para(start(1, "值") + run("a"))}) + para(run("b") + end(1)),
         Shape::Whole,
         true,
         {}},
        {"text of one cell",
         twoCellTable({cell(marked(1, "值", run("a"))) + cell(run("b"))}),
         Shape::Whole,
         false,
         {}},
        {"a hyperlink's edge",
         para(link + start(1, "值") + run("a") + unlink + run("b") + end(1)),
         Shape::Whole,
         true,
         {}},
        {"text of a hyperlink", para(link + marked(1, "值", run("a")) + unlink), Shape::Whole, false, {}},
        {"another's start inside",
         para(start(1, "值") + run("a") + start(2, "他") + run("b") + end(1) + run("c") + end(2)),
         Shape::Whole,
         false,
         {"他"}},
        {"another's end in a paragraph inside",
         para(start(2, "他") + run("0")) + para(start(1, "值") + run("a")) + para(run("b") + end(2))
             + para(run("c") + end(1)),
         Shape::Whole,
         false,
         {"他"}},
        {"others at its edges, written either way",
         para(start(2, "外") + start(1, "值") + start(3, "内") + run("a") + end(3) + end(1) + end(2)),
         Shape::Whole,
         false,
         {}},
        {"others at its edges between paragraphs",
         start(2, "块") + start(1, "值") + para(run("a")) + para(run("b") + end(1)) + end(2) + para(run("c")),
         Shape::Whole,
         false,
         {}},
        {"a point among others",
         para(run("a") + start(1, "值") + marked(2, "他") + end(1) + run("b")),
         Shape::Empty,
         false,
         {}},
        {"an end in front of its start",
         para(run("a") + end(1) + start(1, "值") + run("b")),
         Shape::Empty,
         false,
         {}},
        {"a start behind its end", para(end(1) + run("x") + start(1, "值")), Shape::Broken, false, {}},
        {"a start without an end", para(start(1, "值") + run("a")), Shape::Broken, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        const DocxBookmarkSurvey survey = doc.surveyBookmarks();
        EXPECT_EQ(survey.shape(QStringLiteral("值")), c.shape);
        EXPECT_EQ(survey.holdsStructure(QStringLiteral("值")), c.structure);
        EXPECT_EQ(survey.held(QStringLiteral("值")), c.held);
    }
}

// A bookmark lies inside a block by the place of its start: markers written at one place with the
// block's say the same in either order. One there that takes a value is filled inside the block, so
// that the block's copies carry the value.
TEST_F(DocxBookmarks, ABookmarkLiesInABlockByItsPlaceWhateverTheOrderOfMarkersThere)
{
    const QString heading = para(run("参团人数") + end(1) + run(" 人第1天"));
    const QString body = para(run("以下")) + para(run("天") + marked(3, "锚"));
    const QString blockEnd = para(run("行程")) + end(2);
    const struct
    {
        const char *what;
        QString body;
        bool inside;
        QString copied; // the text of the copy once 值 takes "10"
    } cases[] = {
        {"its start in front of the block's", start(1, "值") + start(2, "块") + heading + blockEnd, true,
         "10 人第1天\n行程"},
        {"its start behind the block's", start(2, "块") + start(1, "值") + heading + blockEnd, true,
         "10 人第1天\n行程"},
        {"a point in front of the block's start",
         start(1, "值") + end(1) + start(2, "块") + para(run("第1天")) + blockEnd, true, "10\n第1天\n行程"},
        {"a point behind the block's start",
         start(2, "块") + start(1, "值") + end(1) + para(run("第1天")) + blockEnd, true, "10\n第1天\n行程"},
        {"a point in front of the block's end",
         start(2, "块") + para(run("第1天")) + para(run("行程")) + start(1, "值") + end(1) + end(2), false,
         "第1天\n行程"},
        {"a point behind the block's end",
         start(2, "块") + para(run("第1天")) + blockEnd + start(1, "值") + end(1), false, "第1天\n行程"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body + body);
        EXPECT_EQ(
            doc.surveyBookmarks({QStringLiteral("块")}).inBlock(QStringLiteral("值"), QStringLiteral("块")),
            c.inside);
        EXPECT_EQ(doc.blockHolds(QStringLiteral("块"), QStringLiteral("值")), c.inside);
        ASSERT_TRUE(doc.setText(QStringLiteral("值"), QStringLiteral("10")));
        ASSERT_TRUE(doc.insertBlockCopy(QStringLiteral("块"), QStringLiteral("锚")));
        const QString text = doc.text();
        EXPECT_TRUE(text.endsWith(QStringLiteral("天\n") + c.copied + u'\n')) << text.toStdString();
    }
}

} // namespace
