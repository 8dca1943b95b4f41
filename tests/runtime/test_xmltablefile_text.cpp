// The characters of a table file: texts written and read back as they are, characters XML cannot carry,
// and the encoding of every character read.

#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include "xmltabletest.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace xmltabletest;

TEST(XmlTableFile, RoundTripKeepsEveryTextExactly)
{
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral(" "),
        QStringLiteral("   "),
        QStringLiteral("  lead and trail  "),
        QStringLiteral("\r"),
        QStringLiteral("\n"),
        QStringLiteral("\r\n"),
        QStringLiteral("a\rb\nc\r\nd\r\n\r\n"),
        QStringLiteral(" \r\n \t "),
        QStringLiteral("<&>\"' ]]> &amp; &#13;"),
        QStringLiteral("<orv:换行>"),
        QString::fromUtf8("北京三日游 — 报价单 😀"),
        // Repeats from row to row, with empty and missing cells between them.
        QStringLiteral("x"),
        QStringLiteral("x"),
        QString(),
        QStringLiteral("x"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("xy"),
        QStringLiteral("x"),
    };
    Table t = makeTable();
    for (const QString &text : texts) {
        const int r = t.appendRow();
        if (!text.isNull()) {
            ASSERT_TRUE(t.setValue(r, u"bz", Value(text)));
        }
    }
    const Table back = roundTrip(t);
    ASSERT_EQ(back.rowCount(), t.rowCount());
    for (int r = 1; r <= t.rowCount(); ++r) {
        EXPECT_EQ(back.value(r, u"bz"), t.value(r, u"bz")) << "row " << r;
        EXPECT_EQ(back.value(r, u"bz").isNull(), texts[r - 1].isNull()) << "row " << r;
    }
}

TEST(XmlTableFile, LeavesOutCharactersXmlCannotCarry)
{
    Table t = makeTable();
    const int r = t.appendRow();
    QString text = QStringLiteral("a\x01"
                                  "b\x0B"
                                  "c\x1F"
                                  "d\t");
    text += QChar(0xFFFE);
    text += QChar(0xD800); // unpaired surrogate
    text += QStringLiteral("e");
    ASSERT_TRUE(t.setValue(r, u"mc", Value(text)));
    const Table back = roundTrip(t);
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.text(1, u"mc"), QStringLiteral("abcd\te"));
}

// Text that is not well-formed UTF-8, or holds a character XML does not allow, is refused wherever it
// stands; what is allowed reads back as the character it encodes.
TEST(XmlTableFile, ChecksTheEncodingOfEveryCharacter)
{
    struct Case
    {
        QByteArray bytes;
        QString text; // null: the document is refused
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", QString::fromUtf8("中文")},
        {"\xC3\xA9", QString(QChar(0xE9))},
        {"\xE0\xA4\x85", QString(QChar(0x905))},
        {"\xED\x9F\xBF", QString(QChar(0xD7FF))},
        {"\xEF\xBF\xBD", QString(QChar(0xFFFD))},
        {"\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"\xF4\x8F\xBF\xBD", QString::fromUtf8("\xF4\x8F\xBF\xBD")},
        {"\xC0\x80", {}}, // overlong
        {"\xC1\xBF", {}}, // overlong
        {"\xE0\x9F\xBF", {}}, // overlong
        {"\xF0\x8F\xBF\xBF", {}}, // overlong
        {"\xED\xA0\x80", {}}, // surrogate
        {"\xEF\xBF\xBE", {}}, // U+FFFE
        {"\xEF\xBF\xBF", {}}, // U+FFFF
        {"\xF4\x90\x80\x80", {}}, // past U+10FFFF
        {"\xF5\x80\x80\x80", {}},
        {"\xFF", {}},
        {"\x80", {}}, // continuation without a lead
        {"\xE4\xB8", {}}, // cut short before the closing tag
        {"\xE4\xB8\xAD\xE4\x41\xAD", {}}, // a second character cut by an ASCII byte
        {"\xE4\xB8\xAD\xE6\x96", {}},
        {"\x01", {}}, // control character
        {"\x7F", QString(QChar(0x7F))},
    };
    for (const Case &c : cases) {
        for (const QByteArray &around :
             {QByteArray(), QByteArray("前后文字 and some ASCII text around it ")}) {
            const QByteArray xml = doc("<a><a_row><mc>" + around + c.bytes + around + "</mc></a_row></a>");
            Table t = makeTable();
            QString error;
            const int read = XmlTableFile::fromXml(t, xml, &error);
            if (c.text.isNull()) {
                EXPECT_EQ(read, -1) << c.bytes.toHex().constData();
                EXPECT_TRUE(error.contains("encoded")) << error.toStdString();
            } else {
                ASSERT_EQ(read, 1) << c.bytes.toHex().constData() << " " << error.toStdString();
                const QString aroundText = QString::fromUtf8(around);
                EXPECT_EQ(t.text(1, u"mc"), aroundText + c.text + aroundText) << c.bytes.toHex().constData();
            }
        }
    }
}
