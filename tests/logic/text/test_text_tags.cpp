// The tag language's passes and tag insertion at the caret.

#include "logic/text/taginsert.h"
#include "logic/text/tagtext.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::text;

namespace {

TEST(TextTags, ReplaceTagIsOnePassThatResumesBehindTheValue)
{
    const struct
    {
        QString text;
        QString tag;
        QString value;
        QString result;
    } cases[] = {
        {"a<orv:备注>b<orv:备注>c", "<orv:备注>", "R", "aRbRc"},
        // A value that holds its own tag is inserted once, and the pass ends.
        {"<orv:备注>|<orv:备注>", "<orv:备注>", "x<orv:备注>y", "x<orv:备注>y|x<orv:备注>y"},
        // An occurrence formed by the value with the text behind it is not searched again.
        {"<orv:备注>备注>", "<orv:备注>", "<orv:", "<orv:备注>"},
        {"<ORV:备注>", "<orv:备注>", "R", "<ORV:备注>"},
        {"no tags", "<orv:备注>", "R", "no tags"},
        {"<orv:备注>", "<orv:备注>", "", ""},
        // Stray "<" around and inside occurrences, and a tag cut off at the end.
        {"<<orv:备注><orv:备<orv:备注><", "<orv:备注>", "R", "<R<orv:备R<"},
        {"<orv:备注><orv:备注", "<orv:备注>", "R", "R<orv:备注"},
        // A search for something that is no tag.
        {"a备注b备注", "备注", "R", "aRbR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        replaceTag(text, c.tag, c.value);
        EXPECT_EQ(text, c.result);
    }
    QString null;
    replaceTag(null, "<orv:备注>", "R");
    EXPECT_TRUE(null.isNull());
}

TEST(TextTags, PairHoldsATagInEitherText)
{
    const TagPair pair {"<<orv:城", "x <orv:城市><"};
    EXPECT_TRUE(pair.holds("<orv:城市>"));
    EXPECT_FALSE(pair.holds("<orv:城>"));
    EXPECT_TRUE(pair.holds("城"));
    const TagPair blankAuto {"<orv:城市", "  "};
    EXPECT_FALSE(blankAuto.holds("<orv:城市>"));
    EXPECT_TRUE((TagPair {"a<orv:城市>", ""}).holds("<orv:城市>"));
}

TEST(TextTags, PairExpandsTheAutomaticTextOnlyWhenItIsNotBlank)
{
    TagPair pair {"<orv:城市>", "<orv:城市>!"};
    pair.replaceMarked("<orv:城市>", "行程城市", "桂林");
    EXPECT_EQ(pair.text, "<orv行程城市>桂林</orv>");
    EXPECT_EQ(pair.autoText, "<orv行程城市>桂林</orv>!");

    TagPair blank {"<orv:城市>", "   "};
    blank.replace("<orv:城市>", "x");
    EXPECT_EQ(blank.autoText, "   ");
}

TEST(TextTags, DisplayTextRemovesMarkersAndLeftoverTagsAndAlwaysEnds)
{
    const struct
    {
        QString marked;
        QString display;
        QString threePass;
    } cases[] = {
        {"<orv行程城市>桂林</orv>，<orv:接待项目>到", "桂林，到", "桂林，到"},
        {"<orv行程城市></orv>", "", ""},
        {"a<orv:换行>b", "ab", "ab"},
        // An "<orv" without ">" stays with what follows it.
        {"a</orv>b<orv:城市", "ab<orv:城市", "ab<orv:城市"},
        {"<orv x <orv:y> z", " z", " z"},
        {"plain", "plain", "plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.marked.toStdString());
        EXPECT_EQ(displayText(c.marked), c.display);
        EXPECT_EQ(displayTextOfExpanded(c.marked), c.threePass);
        // The kept characters' positions give the same text, for a text spread over a document's runs.
        QString kept;
        for (const qsizetype at : displayTextPositions(c.marked))
            kept += c.marked.at(at);
        EXPECT_EQ(kept, c.display);
    }
    // A span that a deletion brings together is deleted too, and the positions follow.
    EXPECT_EQ(displayTextPositions("a<<orv:x>orv:y>b</orv>"), (QList<qsizetype> {0, 15}));
}

TEST(TextTags, CaretInsertion)
{
    const QString tagText = "<T>"; // three characters
    const struct
    {
        const char *what;
        QString templ;
        int caret;
        QString text;
        int newCaret;
    } cases[] = {
        {"middle", "abcd", 3, "ab<T>cd", 6},
        {"start", "abcd", 1, "<T>abcd", 4},
        {"before start", "abcd", 0, "<T>abcd", 4},
        {"end", "abcd", 5, "abcd<T>", 8},
        {"past the end", "abcd", 9, "abcd<T>", 8},
        {"empty", "", 1, "<T>", 4},
        {"spaces", "   ", 2, "<T>", 4},
        {"one ASCII character", "a", 2, "<T>", 4},
        {"one ASCII character between spaces", " a ", 2, "<T>", 4},
        {"two ASCII characters", "ab", 2, "a<T>b", 5},
        // One Chinese character counts as two.
        {"one Chinese character", "桂", 2, "桂<T>", 5},
        {"line break is content", "\r\n", 2, "\r<T>\n", 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CaretInsertion result = insertAtCaret(c.templ, c.caret, tagText);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.caret, c.newCaret);
    }
    // Inserting nothing keeps a template long enough and empties a shorter one.
    EXPECT_EQ(insertAtCaret("abcd", 3, "").text, "abcd");
    EXPECT_EQ(insertAtCaret("abcd", 3, "").caret, 3);
    EXPECT_EQ(insertAtCaret(" a", 3, "").text, "");
}

TEST(TextTags, GbkLengthCountsCharactersOutsideAsciiTwice)
{
    EXPECT_EQ(gbkLength(u"ab"), 2);
    EXPECT_EQ(gbkLength(u"桂林"), 4);
    EXPECT_EQ(gbkLength(u""), 0);
}

} // namespace
