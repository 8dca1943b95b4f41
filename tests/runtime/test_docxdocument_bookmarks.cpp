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

} // namespace
