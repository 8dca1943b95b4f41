// Bookmark spans: bookmarks that a conversion collapsed given back their extent from the text of the
// main story as Word's binary format counts it.

#include "docxtest.h"

#include <QStringList>

namespace {

using namespace docxtest;

class DocxSpans : public DocxTest
{
};

// The end of a collapsed bookmark is found by reading the story along the binary text, in later cells,
// inside a run, and not at all when the story reads otherwise; a bookmark the conversion lost is put back.
TEST_F(DocxSpans, CollapsedBookmarksGetTheirEndWhereTheBinaryTextSaysAndOthersStay)
{
    const QString body
        = twoCellTable(
              {cell(run(QStringLiteral("项目"))) + cell(run(QStringLiteral("说明"))),
               cell(marked(1, QStringLiteral("行块")) + marked(2, QStringLiteral("名称"), run("名称")))
                   + cell(run(QStringLiteral("说明")) + marked(3, QStringLiteral("说明字段"))),
               cell(marked(4, QStringLiteral("插入处"))) + cell({})})
        + para(marked(5, QStringLiteral("段中"), {}) + run(QStringLiteral("甲乙丙丁")))
        + para(marked(6, QStringLiteral("完整"), run(QStringLiteral("保留"))) + run(QStringLiteral("后")))
        + para(marked(7, QStringLiteral("不符"), {}) + run(QStringLiteral("别的字")));
    // The story as the binary format counts it; from 别 on it reads otherwise.
    const QString text = QStringLiteral("项目\a说明\a\a名称\a说明\a\a\a\a\a甲乙丙丁\r保留后\r别处字\r");
    const qsizetype row = text.indexOf(QStringLiteral("名称"));
    const qsizetype middle = text.indexOf(QStringLiteral("甲"));
    const qsizetype kept = text.indexOf(QStringLiteral("保留"));
    const qsizetype other = text.indexOf(QStringLiteral("别的字"));
    open(body);
    DocxDocument &word = doc;
    const QStringList restored = word.restoreBookmarkSpans(
        text,
        {{QStringLiteral("行块"), row, row + 5},
         {QStringLiteral("段中"), middle, middle + 2},
         {QStringLiteral("完整"), kept, kept + 2},
         // Read from the bookmark's place, the story says 的 where the text says 处.
         {QStringLiteral("不符"), other, other + 2},
         // One the conversion lost is put where the file has it.
         {QStringLiteral("未知"), 0, 2}});
    EXPECT_EQ(restored,
              (QStringList {QStringLiteral("行块"), QStringLiteral("段中"), QStringLiteral("未知")}));
    EXPECT_EQ(word.bookmarksReached(QStringLiteral("未知")), QStringList {}) << "it holds 项目 alone";
    EXPECT_TRUE(word.hasBookmark(QStringLiteral("未知")));
    EXPECT_TRUE(word.hasBookmark(QStringLiteral("行块")));
    EXPECT_FALSE(word.bookmarkState(QStringLiteral("行块")).point);
    // The row block copies as the whole row.
    ASSERT_TRUE(word.insertBlockCopy(QStringLiteral("行块"), QStringLiteral("插入处")));
    EXPECT_EQ(word.documentXml().count("</w:tr>"), 4);
    // Inside a run: the run is split, the text kept.
    ASSERT_TRUE(word.setText(QStringLiteral("段中"), QStringLiteral("新")));
    EXPECT_TRUE(word.text().contains(QStringLiteral("新丙丁"))) << word.text().toStdString();
    // A bookmark that was whole keeps its extent.
    ASSERT_TRUE(word.setText(QStringLiteral("完整"), QStringLiteral("换")));
    EXPECT_TRUE(word.text().contains(QStringLiteral("换后"))) << word.text().toStdString();
}

// A conversion that misread the file's bookmark table leaves bookmarks that still hold story in wrong
// places: one that starts a character late, inside its sample, one that ends at the story's end, an
// empty one around other text. Read from the story's beginning, each goes where its span says; one
// that stands there stays, and a sample then goes whole.
TEST_F(DocxSpans, MisplacedBookmarksGoWhereTheBinaryTextSays)
{
    const QString body = para(marked(1, QStringLiteral("名称"), run(QStringLiteral("报价单名称"))))
        + twoCellTable({cell(run(QStringLiteral("出发日期")))
                        + cell(run(QStringLiteral("行"))
                               + marked(2, QStringLiteral("天数"), run(QStringLiteral("程天数")))
                               + run(QStringLiteral(" 天")))})
        + para(start(3, QStringLiteral("模板")) + run(QStringLiteral("第1天")))
        + para(run(QStringLiteral("说明")))
        + para(start(4, QStringLiteral("点")) + run(QStringLiteral("尾")) + end(3) + end(4));
    const QString text = QStringLiteral("报价单名称\r出发日期\a行程天数 天\a\a第1天\r说明\r尾\r");
    const qsizetype days = text.indexOf(QStringLiteral("行程天数"));
    const qsizetype block = text.indexOf(QStringLiteral("第1天"));
    const qsizetype note = text.indexOf(QStringLiteral("说明"));
    open(body);
    DocxDocument &word = doc;
    EXPECT_EQ(word.restoreBookmarkSpans(text,
                                        {{QStringLiteral("名称"), 0, 5},
                                         {QStringLiteral("天数"), days, days + 4},
                                         {QStringLiteral("模板"), block, note},
                                         {QStringLiteral("点"), note, note}}),
              (QStringList {QStringLiteral("天数"), QStringLiteral("模板"), QStringLiteral("点")}));
    EXPECT_TRUE(word.bookmarkState(QStringLiteral("点")).point);
    ASSERT_TRUE(word.setText(QStringLiteral("天数"), QStringLiteral("6")));
    ASSERT_TRUE(word.setText(QStringLiteral("点"), QStringLiteral("注：")));
    ASSERT_TRUE(word.setText(QStringLiteral("名称"), QStringLiteral("桂林")));
    ASSERT_TRUE(word.removeBlocks(QStringLiteral("模板")));
    EXPECT_EQ(word.text(), QStringLiteral("桂林\n出发日期\n6 天\n注：说明\n尾"));
    // Every bookmark now stands where its span says.
    EXPECT_TRUE(word.restoreBookmarkSpans(QStringLiteral("桂林\r出发日期\a6 天\a\a注：说明\r尾\r"),
                                          {{QStringLiteral("名称"), 0, 2}, {QStringLiteral("天数"), 8, 9}})
                    .isEmpty());
}

TEST_F(DocxSpans, OnlyAMatchingStoryMovesAnEnd)
{
    const QString body = para(marked(1, QStringLiteral("点")) + run(QStringLiteral("甲乙")));
    open(body);
    DocxDocument &word = doc;
    // The binary text says 丙丁 where the story holds 甲乙: nothing moves.
    EXPECT_TRUE(
        word.restoreBookmarkSpans(QStringLiteral("丙丁\r"), {{QStringLiteral("点"), 0, 2}}).isEmpty());
    EXPECT_TRUE(word.bookmarkState(QStringLiteral("点")).point);
    // Spans outside the text are passed over.
    EXPECT_TRUE(word.restoreBookmarkSpans(QStringLiteral("甲乙\r"),
                                          {{QStringLiteral("点"), 1, 9}, {QStringLiteral("点"), 2, 1}})
                    .isEmpty());
}

} // namespace
