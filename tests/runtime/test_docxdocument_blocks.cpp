// Blocks: paragraphs, tables and rows copied in front of an anchor or removed, the story kept valid.

#include "docxtest.h"

#include "support/testsupport.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using namespace docxtest;

class DocxBlocks : public DocxTest
{
};

TEST_F(DocxBlocks, BlocksOfParagraphsOrRowsAreCopiedInOrderWithoutBookmarks)
{
    ASSERT_TRUE(testsupport::writePng(path("a.png"), 4, 3));
    struct Case
    {
        const char *what;
        QString body;
        QString expected;
    };
    const QList<Case> cases = {
        {"paragraphs",
         para(run("标题")) + para(start(1, "List") + end(1)) + start(2, "Block")
             + para(run("第") + start(3, "F") + run("x") + end(3)) + para(start(4, "P") + end(4)) + end(2)
             + para(run("尾")),
         "标题\n第1\n\n第2\n\n第3\n\n尾"},
        {"table rows",
         "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>" + para(run("头")) + "</w:tc></w:tr><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4) + end(2)) + "</w:tc></w:tr><w:tr><w:tc>"
             + para(start(1, "List") + end(1)) + "</w:tc></w:tr></w:tbl>" + para(run("尾")),
         "头\n第1\n\n第2\n\n第3\n\n尾"},
        {"rows at a paragraph",
         para(start(1, "List") + end(1)) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4)) + "</w:tc></w:tr>" + end(2) + "</w:tbl>" + para(run("尾")),
         "第1\n\n第2\n\n第3\n\n尾"},
        {"paragraphs at an anchor behind text",
         para(run("一、行程安排：") + start(1, "List") + run("【插入处】") + end(1) + run("完"))
             + start(2, "Block") + para(run("第") + start(3, "F") + end(3)) + para(start(4, "P") + end(4))
             + end(2),
         "一、行程安排：\n第1\n\n第2\n\n第3\n\n完"},
        {"rows at an anchor behind text",
         para(run("一、行程安排：") + start(1, "List") + end(1)) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4)) + "</w:tc></w:tr>" + end(2) + "</w:tbl>" + para(run("尾")),
         "一、行程安排：\n第1\n\n第2\n\n第3\n\n尾"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        for (int row = 1; row <= 3; ++row) {
            ASSERT_TRUE(doc.setText(QStringLiteral("F"), QString::number(row)));
            ASSERT_TRUE(doc.setPicture(QStringLiteral("P"), path("a.png"), QStringLiteral("图"), {}));
            ASSERT_TRUE(doc.insertBlockCopy(QStringLiteral("block"), QStringLiteral("LIST")));
        }
        doc.finishBlockCopies(QStringLiteral("List"));
        ASSERT_TRUE(doc.removeRange(QStringLiteral("Block")));
        EXPECT_FALSE(doc.hasBookmark(QStringLiteral("List")));
        EXPECT_FALSE(doc.hasBookmark(QStringLiteral("F")));
        EXPECT_EQ(doc.text(), c.expected);
        const QString story = xml();
        EXPECT_EQ(story.count(QStringLiteral("<w:bookmarkStart")), 0);
        EXPECT_EQ(story.count(QStringLiteral("descr=\"图\"")), 3);
        static const QRegularExpression ids(QStringLiteral("docPr id=\"(\\d+)\""));
        QSet<QString> seen;
        for (auto it = ids.globalMatch(story); it.hasNext();) {
            const QString id = it.next().captured(1);
            EXPECT_FALSE(seen.contains(id)) << "duplicate drawing id " << id.toStdString();
            seen.insert(id);
        }
        EXPECT_EQ(roundTrip()->text(), c.expected);
    }
}

// A paragraph of a copy that holds a named bookmark and shows nothing but blanks (a picture place of a
// row without a picture) is left out of that copy; one that shows a label stays, and so does the last
// paragraph of a cell.
TEST_F(DocxBlocks, ABlankParagraphOfANamedBookmarkIsLeftOutOfTheCopy)
{
    ASSERT_TRUE(testsupport::writePng(path("a.png"), 4, 3));
    const struct
    {
        const char *what;
        QString body;
        QString expected;
    } cases[] = {
        {"its own paragraph",
         para(start(1, "List") + end(1)) + start(2, "Block") + para(run("第") + start(3, "F") + end(3))
             + para(start(4, "P") + end(4)) + end(2) + para(run("尾")),
         "第1\n\n第2\n第3\n\n尾"},
        {"behind a label",
         para(start(1, "List") + end(1)) + start(2, "Block") + para(run("第") + start(3, "F") + end(3))
             + para(run("图") + start(4, "P") + end(4)) + end(2) + para(run("尾")),
         "第1\n图\n第2\n图 \n第3\n图\n尾"},
        {"under the text of its cell",
         "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + para(start(4, "P") + end(4))
             + "</w:tc><w:tc>" + para(run("右") + end(2)) + "</w:tc></w:tr><w:tr><w:tc>"
             + para(start(1, "List") + end(1)) + "</w:tc></w:tr></w:tbl>" + para(run("尾")),
         "第1\n\n右\n第2\n右\n第3\n\n右\n尾"},
        {"the only paragraph of its cell",
         "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4) + end(2)) + "</w:tc></w:tr><w:tr><w:tc>"
             + para(start(1, "List") + end(1)) + "</w:tc></w:tr></w:tbl>" + para(run("尾")),
         "第1\n\n第2\n \n第3\n\n尾"},
        {"the whole block",
         para(start(1, "List") + end(1)) + start(2, "Block") + para(start(4, "P") + end(4)) + end(2)
             + para(run("尾")),
         "\n\n尾"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        for (int row = 1; row <= 3; ++row) {
            (void)doc.setText(QStringLiteral("F"), QString::number(row));
            if (row == 2)
                ASSERT_TRUE(doc.setText(QStringLiteral("P"), QStringLiteral(" ")));
            else
                ASSERT_TRUE(doc.setPicture(QStringLiteral("P"), path("a.png"), QStringLiteral("图"), {}));
            ASSERT_TRUE(
                doc.insertBlockCopy(QStringLiteral("Block"), QStringLiteral("List"), {QStringLiteral("p")}));
        }
        ASSERT_TRUE(doc.removeBlocks(QStringLiteral("Block")));
        doc.finishBlockCopies(QStringLiteral("List"));
        EXPECT_EQ(doc.text(), c.expected);
        EXPECT_EQ(xml().count(QStringLiteral("descr=\"图\"")), 2);
        EXPECT_EQ(roundTrip()->text(), c.expected);
    }
}

TEST_F(DocxBlocks, AnAnchorInsideItsBlockGetsCopiesInFrontOfTheBlockOnly)
{
    for (const QString &anchor : {QStringLiteral("List"), QStringLiteral("Block")}) {
        SCOPED_TRACE(anchor.toStdString());
        open(para(run("头")) + start(2, "Block") + para(run("第") + start(3, "F") + end(3))
             + para(start(1, "List") + end(1)) + end(2) + para(run("尾")));
        for (int row = 1; row <= 20; ++row) {
            ASSERT_TRUE(doc.setText(QStringLiteral("F"), QString::number(row)));
            ASSERT_TRUE(doc.insertBlockCopy(QStringLiteral("Block"), anchor));
        }
        ASSERT_TRUE(doc.removeBlocks(QStringLiteral("Block")));
        doc.finishBlockCopies(anchor);
        // One copy per row, not one more copy of every earlier copy.
        EXPECT_EQ(doc.text().count(QStringLiteral("第")), 20);
        EXPECT_TRUE(doc.text().startsWith(QStringLiteral("头\n第1\n\n第2\n")));
        EXPECT_TRUE(doc.text().endsWith(QStringLiteral("第20\n\n尾")));
    }
}

TEST_F(DocxBlocks, RemovingARangeTakesWholeBlocksOrTheContentOfItsParagraph)
{
    open(para(run("留")) + start(1, "容器及样式") + para(run("样式")) + "<w:tbl><w:tr><w:tc>"
         + para(run("占位")) + "</w:tc></w:tr></w:tbl>" + para(run("末") + end(1))
         + para(run("前") + start(2, "In") + run("中") + end(2) + run("后")));
    ASSERT_TRUE(doc.removeRange(QStringLiteral("容器及样式")));
    ASSERT_TRUE(doc.removeRange(QStringLiteral("in")));
    EXPECT_EQ(doc.text(), QStringLiteral("留\n前后"));
    EXPECT_FALSE(doc.hasBookmark(QStringLiteral("In")));
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("留\n前后"));
}

// A story whose last paragraphs went with a range ends in a paragraph again, not in a table: readers
// show a table at the very end as a row that no template has.
TEST_F(DocxBlocks, AStoryEndsInAParagraphWhateverWasRemoved)
{
    open(para(run("前")) + table({para(run("报价"))}) + start(1, "容器及样式") + para(run("样式"))
         + para(run("末") + end(1)));
    ASSERT_TRUE(doc.removeRange(QStringLiteral("容器及样式")));
    // In front of the section properties the test's packages carry.
    EXPECT_TRUE(xml().contains(QStringLiteral("</w:tbl><w:p/><w:sectPr/></w:body>"))) << xml().toStdString();
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("前\n报价\n"));
}

// A bookmark that reaches into removed blocks keeps the rest of its extent: a section from a heading to
// the middle of a list's sample block (paragraphs, a table row, a table's only row) then ends where the
// block stood, one that starts inside the block starts there, and the section can go whole.
TEST_F(DocxBlocks, ABookmarkReachingIntoRemovedBlocksKeepsTheRestOfItsExtent)
{
    const struct
    {
        const char *what;
        QString body;
        QString left; // once the block went
    } cases[] = {
        {"a section ending inside paragraphs",
         para(run("前")) + para(start(1, "节") + run("标题")) + start(2, "块") + para(run("样") + end(1))
             + para(run("样二")) + end(2) + para(run("尾")),
         QStringLiteral("前\n尾")},
        {"a section ending inside a table row",
         para(run("前")) + para(start(1, "节") + run("标题"))
             + twoCellTable({cell(run("项目")) + cell(run("说明")),
                             cell(start(2, "块") + run("样")) + cell(run("样二") + end(1) + end(2))})
             + para(run("尾")),
         QStringLiteral("前\n尾")},
        {"a section ending inside a table's only row",
         para(run("前")) + para(start(1, "节") + run("标题"))
             + twoCellTable({cell(start(2, "块") + run("样")) + cell(run("样二") + end(1) + end(2))})
             + para(run("尾")),
         QStringLiteral("前\n尾")},
        {"a section starting inside paragraphs",
         para(run("前")) + start(2, "块") + para(run("样") + start(1, "节")) + end(2)
             + para(run("内容") + end(1)) + para(run("尾")),
         QStringLiteral("前\n尾")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        ASSERT_TRUE(doc.removeBlocks(QStringLiteral("块")));
        ASSERT_TRUE(doc.hasBookmark(QStringLiteral("节"))) << xml().toStdString();
        ASSERT_TRUE(doc.removeRange(QStringLiteral("节")));
        EXPECT_EQ(doc.text(), c.left) << xml().toStdString();
        EXPECT_FALSE(xml().contains(QStringLiteral("w:bookmark"))) << xml().toStdString();
    }
}

// Sample blocks whose extent is lost go with what holds their start, and every bookmark in it: the table
// row, or the paragraph where no table holds it. A paragraph that ends a section stays, emptied.
TEST_F(DocxBlocks, HoldersOfLostBlocksGoWithTheBookmarksInThem)
{
    open(para(run("留")) + table({para(start(1, "行块") + run("样行")), para(run("第二行"))})
         + para(start(2, "段块") + run("样段") + start(3, "内") + end(3)) + "<w:p><w:pPr><w:sectPr/></w:pPr>"
         + start(4, "节块") + run("节末") + "</w:p>" + para(run("尾")));
    EXPECT_EQ(doc.removeHolders({QStringLiteral("行块"), QStringLiteral("段块"), QStringLiteral("节块"),
                                 QStringLiteral("无此")}),
              2);
    EXPECT_EQ(doc.text(), QStringLiteral("留\n第二行\n\n尾"));
    for (const char *name : {"行块", "段块", "内", "节块"})
        EXPECT_FALSE(doc.bookmarkState(QString::fromUtf8(name)).exists) << name;
    EXPECT_TRUE(xml().contains(QStringLiteral("<w:p><w:pPr><w:sectPr/></w:pPr></w:p>")))
        << xml().toStdString();
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("留\n第二行\n\n尾"));
}

} // namespace
