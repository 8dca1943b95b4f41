// Runs and formats: values written into bookmarks in the format of their first run, and stretches of
// text removed or given a format across runs.

#include "docxtest.h"

namespace {

using namespace docxtest;

class DocxRuns : public DocxTest
{
};

TEST_F(DocxRuns, AValueReplacesTheBookmarkWhereverItsMarkersStand)
{
    struct Case
    {
        const char *what;
        QString body;
        QString expected; // the main story's text afterwards
    };
    const QList<Case> cases = {
        {"in one paragraph",
         para(run("前") + start(1, "Val") + run("old", "<w:b/>") + run("er") + end(1) + run("后")),
         "前abc后"},
        {"across paragraphs",
         para(run("前") + start(1, "Val") + run("old", "<w:b/>")) + para(run("mid"))
             + para(run("er") + end(1) + run("后")),
         "前abc后"},
        {"between paragraphs",
         para(run("上")) + start(1, "Val") + para(run("old", "<w:b/>")) + para(run("two")) + end(1)
             + para(run("下")),
         "上\nabc\n下"},
        {"in a table cell",
         "<w:tbl><w:tr><w:tc>" + para(run("A")) + "</w:tc><w:tc>"
             + para(start(1, "Val") + run("old", "<w:b/>") + end(1)) + "</w:tc></w:tr></w:tbl>",
         "A\nabc"},
        {"empty", para(run("前") + start(1, "Val") + end(1) + run("后")), "前abc后"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        // The name is matched without regard to case.
        ASSERT_TRUE(doc.hasBookmark(QStringLiteral("VAL")));
        ASSERT_TRUE(doc.setText(QStringLiteral("val"), QStringLiteral("abc")));
        EXPECT_EQ(doc.text(), c.expected);
        // The bookmark holds exactly the value: the next value replaces it and nothing else.
        ASSERT_TRUE(doc.setText(QStringLiteral("Val"), QStringLiteral("xy")));
        EXPECT_EQ(doc.text(), QString(c.expected).replace(QStringLiteral("abc"), QStringLiteral("xy")));
        if (!c.body.contains(QStringLiteral("Val\"/>"
                                            "<w:bookmarkEnd"))) {
            EXPECT_EQ(doc.formatAt(QStringLiteral("Val")), QByteArray("<w:rPr><w:b/></w:rPr>"));
        }
        // Written and read back, the value and the bookmark are still there.
        auto again = roundTrip();
        EXPECT_EQ(again->text(), QString(c.expected).replace(QStringLiteral("abc"), QStringLiteral("xy")));
        EXPECT_TRUE(again->hasBookmark(QStringLiteral("Val")));
    }
}

TEST_F(DocxRuns, LineBreaksAndTabsOfAValueBecomeBreaksOfItsRun)
{
    open(para(start(1, "V") + end(1)));
    ASSERT_TRUE(doc.setText(QStringLiteral("V"), QStringLiteral("一\r\n二\n三\t四\x01")));
    EXPECT_EQ(doc.text(), QStringLiteral("一\n二\n三\t四"));
    EXPECT_EQ(xml().count(QStringLiteral("<w:br/>")), 2);
    EXPECT_EQ(xml().count(QStringLiteral("<w:r>")), 1);
    ASSERT_TRUE(doc.setText(QStringLiteral("V"), QString()));
    EXPECT_EQ(doc.text(), QString());
    EXPECT_TRUE(doc.hasBookmark(QStringLiteral("V")));
}

TEST_F(DocxRuns, KeptTextLeavesTheOtherCharactersOutOfTheirRuns)
{
    // Keeps what is not between "<" and ">": a tag split over runs of two formats, one in a single run.
    open(para(run("甲<o", "<w:b/>") + run("rv:x>乙", "<w:i/>") + run("丙<y>")) + para(run("无标记")));
    const int changed = doc.keepText(QStringLiteral("<"), [](const QString &text) {
        QList<qsizetype> kept;
        bool inTag = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'<')
                inTag = true;
            if (!inTag)
                kept.append(i);
            if (text.at(i) == u'>')
                inTag = false;
        }
        return kept;
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(doc.text(), QStringLiteral("甲乙丙\n无标记"));
    const QString story = xml();
    EXPECT_TRUE(story.contains(QStringLiteral("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">甲</w:t>")));
    EXPECT_TRUE(story.contains(QStringLiteral("<w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">乙</w:t>")));
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("甲乙丙\n无标记"));
}

TEST_F(DocxRuns, MarkedValuesTakeTheSampleFormatOverTheirWholeLength)
{
    const QString sample = para(start(9, "Sample") + run("样", "<w:b/><w:color w:val=\"FF0000\"/>") + end(9));
    open(para(run("甲<orv名称>一二</orv>乙")) + para(run("<orv说明>上") + run("行</orv>尾", "<w:i/>"))
         + para(run("<orv名称>跨") + "<w:r><w:br/></w:r>" + run("行")) + para(run("续</orv>完"))
         + para(run("<orv别的>留</orv>")) + sample);
    const std::optional<QByteArray> bold = doc.formatAt(QStringLiteral("sample"));
    ASSERT_TRUE(bold.has_value());
    const int unmarked
        = doc.applyMarkedFormats({{QStringLiteral("名称"), bold}, {QStringLiteral("说明"), std::nullopt}});
    EXPECT_EQ(unmarked, 3);
    EXPECT_EQ(doc.text(), QStringLiteral("甲一二乙\n上行尾\n跨\n行\n续完\n<orv别的>留</orv>\n样"));
    const QString story = xml();
    // 一二, 跨, the break, 行 and 续 bold and red; 上 and 行 of 说明 keep their own format.
    EXPECT_EQ(story.count(QStringLiteral("<w:color w:val=\"FF0000\"/>")), 6);
    EXPECT_TRUE(story.contains(QStringLiteral(
        "<w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t xml:space=\"preserve\">一二</w:t>")));
    EXPECT_TRUE(story.contains(QStringLiteral("<w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">行</w:t>")));
}

} // namespace
