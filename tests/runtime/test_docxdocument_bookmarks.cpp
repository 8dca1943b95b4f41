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

} // namespace
