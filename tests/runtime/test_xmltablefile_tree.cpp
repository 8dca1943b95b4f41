// The tree of a table file: its root, rows and cells, broken documents, and each value read into its column.

#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include "xmltabletest.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace xmltabletest;

TEST(XmlTableFile, ReadsAnyRootAndMatchesColumnsWithoutCase)
{
    Table t = makeTable();
    const int existing = t.appendRow();
    t.setValue(existing, u"mc", Value("before"));

    const QByteArray xml = doc("<!-- exported elsewhere -->\n"
                               "<OtherRoot>\n"
                               "  <anything>\n"
                               "    <MC>first</MC><SL> 7 </SL><Je>1.5</Je><RQ>2024-03-15T09:30:12</RQ>\n"
                               "    <unknown>ignored</unknown>\n"
                               "  </anything>\n"
                               "  <row2><sl></sl><je/><rq>  </rq><bz/><mc>x<nested>y</nested></mc></row2>\n"
                               "  <empty/>\n"
                               "</OtherRoot>\n");
    QString error;
    ASSERT_EQ(XmlTableFile::fromXml(t, xml, &error), 3) << error.toStdString();
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.text(1, u"mc"), QStringLiteral("before"));

    EXPECT_EQ(t.value(2, u"mc"), Value("first"));
    EXPECT_EQ(t.value(2, u"sl"), Value(7));
    EXPECT_EQ(t.value(2, u"je"), Value(dec("1.5")));
    EXPECT_EQ(t.value(2, u"rq"), Value(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12))));
    EXPECT_TRUE(t.value(2, u"bz").isNull()); // missing element

    EXPECT_TRUE(t.value(3, u"sl").isNull()); // empty number
    EXPECT_TRUE(t.value(3, u"je").isNull());
    EXPECT_TRUE(t.value(3, u"rq").isNull()); // blank date
    EXPECT_EQ(t.value(3, u"bz"), Value(QString(""))); // empty text stays text
    EXPECT_EQ(t.value(3, u"mc"), Value("x"));

    for (int c = 0; c < t.columnCount(); ++c)
        EXPECT_TRUE(t.value(4, c).isNull());
    for (int r = 2; r <= 4; ++r)
        EXPECT_EQ(t.rowStatus(r), RowStatus::NewModified) << "row " << r;
}

TEST(XmlTableFile, ReadsAnEmptyTable)
{
    Table t = makeTable();
    EXPECT_EQ(XmlTableFile::fromXml(t, doc("<d_orv_test/>")), 0);
    EXPECT_EQ(XmlTableFile::fromXml(t, XmlTableFile::toXml(t)), 0);
    EXPECT_EQ(t.rowCount(), 0);
}

TEST(XmlTableFile, RefusesBrokenDocumentsAndDtdsWithoutChangingTheTable)
{
    const QByteArray cases[] = {
        "",
        "not xml at all",
        doc("<a><a_row><mc>x</mc>"),
        doc("<a><a_row><mc>x</sl></a_row></a>"),
        doc("<a><a_row><mc>x</mc></a_row></a><b/>"),
        doc("<a><a_row><mc>&undeclared;</mc></a_row></a>"),
        doc("<a><a_row><mc>x & y</mc></a_row></a>"),
        doc("<!DOCTYPE a [<!ENTITY e \"expanded\">]>\n<a><a_row><mc>&e;</mc></a_row></a>"),
        doc("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n<a><a_row><mc>&x;</mc></a_row></a>"),
        doc("<!DOCTYPE a [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
            "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">]>\n<a><a_row><mc>&l2;</mc></a_row></a>"),
        doc("<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\">\n<a><a_row><mc>x</mc></a_row></a>"),
    };
    for (const QByteArray &xml : cases) {
        Table t = makeTable();
        t.setValue(t.appendRow(), u"mc", Value("kept"));
        QString error;
        EXPECT_EQ(XmlTableFile::fromXml(t, xml, &error), -1) << xml.constData();
        EXPECT_FALSE(error.isEmpty()) << xml.constData();
        ASSERT_EQ(t.rowCount(), 1) << xml.constData();
        EXPECT_EQ(t.text(1, u"mc"), QStringLiteral("kept"));
    }
}

// What each typed column makes of a value read into it: a fraction in a whole-number column keeps its
// whole part, an empty number or date is null, and a value that the column cannot take fails the read,
// naming its row, column and text, and leaves the table as it was.
TEST(XmlTableFile, ReadsEachValueIntoItsColumnOrFailsNamingIt)
{
    struct Case
    {
        const char *column;
        const char *text;
        Value read; // when the read succeeds
        bool fails = false;
    };
    const Value nothing;
    const Case cases[] = {
        {"sl", "7", Value(7)},
        {"sl", "7.9", Value(7)},
        {"sl", "-7.9", Value(-7)},
        {"sl", " 12.0 ", Value(12)},
        {"sl", ".5", Value(0)},
        {"sl", "7.99999999999999", Value(7)}, // more places than a decimal holds: no rounding up
        {"sl", "", nothing},
        {"sl", "  ", nothing},
        {"sl", "七", nothing, true},
        {"sl", "7,9", nothing, true},
        {"sl", "1e3", nothing, true},
        {"sl", "99999999999999999999", nothing, true}, // beyond a whole number's range
        {"je", "1.25", Value(dec("1.25"))},
        {"je", "", nothing},
        {"je", "abc", nothing, true},
        {"rq", "2024-03-15T09:30:12", Value(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12)))},
        {"rq", "", nothing},
        {"rq", "2024-02-30", nothing, true},
        {"rq", "明天", nothing, true},
        {"mc", "7.9", Value("7.9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- \"" + c.text + "\"");
        Table t = makeTable();
        t.setValue(t.appendRow(), u"mc", Value("kept"));
        const QByteArray xml = doc("<d_orv_test>"
                                   "<d_orv_test_row><mc>first</mc><sl>1</sl></d_orv_test_row>"
                                   "<d_orv_test_row><mc>second</mc><"
                                   + QByteArray(c.column) + '>' + c.text + "</" + c.column
                                   + "></d_orv_test_row></d_orv_test>");
        XmlTableFile::ReadError error;
        const int read = XmlTableFile::fromXml(t, xml, &error);
        if (c.fails) {
            EXPECT_EQ(read, -1);
            EXPECT_EQ(error.row, 2);
            EXPECT_EQ(error.column, QString::fromUtf8(c.column));
            EXPECT_EQ(error.text, QString::fromUtf8(c.text));
            EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.column))) << error.message.toStdString();
            ASSERT_EQ(t.rowCount(), 1);
            EXPECT_EQ(t.text(1, u"mc"), QStringLiteral("kept"));
        } else {
            ASSERT_EQ(read, 2) << error.message.toStdString();
            EXPECT_EQ(error.row, 0);
            EXPECT_EQ(t.value(3, QString::fromUtf8(c.column)), c.read);
        }
    }

    // The plain error text tells the same.
    Table t = makeTable();
    QString message;
    EXPECT_EQ(XmlTableFile::fromXml(t, doc("<a><a_row><sl>viel</sl></a_row></a>"), &message), -1);
    EXPECT_TRUE(message.contains("viel")) << message.toStdString();
}

namespace {

// Enough rows that a reader splits the work.
Table longTable()
{
    Table t = makeTable();
    for (int i = 1; i <= 1000; ++i) {
        const int r = t.appendRow();
        t.setValue(r, u"mc", Value(QStringLiteral("行%1").arg(i)));
        t.setValue(r, u"sl", Value(i));
        if (i % 3 != 0)
            t.setValue(r, u"je", Value(dec("12.5")));
        t.setValue(r, u"bz", Value(i % 2 ? QStringLiteral("同一段\r\n说明") : QString()));
    }
    return t;
}

} // namespace

// A refusal says what kind of fault it is: a value refused is told with the name of its row, the text of
// the cell the bounds name as a row's name wherever it stands in the row; a document that is no table
// with where its text goes wrong, or as bytes that are no text in its encoding.
TEST(XmlTableFile, ARefusalTellsTheRowsNameOrWhereTheDocumentGoesWrong)
{
    XmlTableBounds naming;
    naming.nameCell = QStringLiteral("mc");
    const struct
    {
        QByteArray row;
        QString name;
    } cases[] = {
        {"<mc>故宫</mc><sl>七</sl>", QStringLiteral("故宫")},
        {"<sl>七</sl><p:MC xmlns:p=\"u\">a&amp;b<![CDATA[<c>]]><x/>d</p:MC>", QStringLiteral("a&b<c>d")},
        {"<sl>七</sl>", QString()},
        {"<sl>七</sl><mc>a&b</mc>", QString()}, // the name's own fault leaves the row unnamed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        Table t = makeTable();
        XmlTableFile::ReadError error;
        EXPECT_EQ(XmlTableFile::fromXml(t, doc("<a><a_row>" + c.row + "</a_row></a>"), &error, naming), -1);
        EXPECT_EQ(error.column, QStringLiteral("sl"));
        EXPECT_EQ(error.rowName, c.name);
        EXPECT_FALSE(error.badEncoding);
    }

    Table t = makeTable();
    XmlTableFile::ReadError error;
    EXPECT_EQ(XmlTableFile::fromXml(t, doc("<a>\n<a_row><mc>x</a_row></a>"), &error), -1);
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.characterInLine, 15);
    EXPECT_FALSE(error.badEncoding);
    for (const QByteArray &xml : {doc("<a><a_row><mc>\x80</mc></a_row></a>"),
                                  QByteArray("<?xml version=\"1.0\" encoding=\"no-such\"?><a/>")}) {
        EXPECT_EQ(XmlTableFile::fromXml(t, xml, &error), -1);
        EXPECT_TRUE(error.badEncoding);
        EXPECT_EQ(error.line, 0);
    }
}

TEST(XmlTableFile, LongDocumentsReadWholeAndInOrder)
{
    const Table t = longTable();
    QByteArray xml = XmlTableFile::toXml(t);
    // Mixed content far down makes the reader take the whole text of blanks; a comment between rows
    // is nothing.
    xml.replace("<mc>行900</mc>", "<mc>行<!-- x -->900</mc>");
    xml.replace(" <d_orv_test_row>\n  <mc>行950</mc>",
                " <!-- between -->\n <d_orv_test_row>\n  <mc>行950</mc>");
    Table back = t.emptyCopy();
    QString error;
    ASSERT_EQ(XmlTableFile::fromXml(back, xml, &error), 1000) << error.toStdString();
    for (int r = 1; r <= 1000; ++r) {
        for (int c = 0; c < t.columnCount(); ++c)
            ASSERT_EQ(back.value(r, c), t.value(r, c)) << "row " << r << " column " << c;
        ASSERT_EQ(back.rowStatus(r), RowStatus::NewModified);
    }
}

TEST(XmlTableFile, LongDocumentsReportTheFirstFault)
{
    const Table t = longTable();
    struct Case
    {
        QList<int> rows; // rows whose name is replaced by an undeclared entity named after the row
        QString reported;
    };
    const Case cases[] = {{{990}, "r990"}, {{40, 990}, "r40"}, {{700, 300}, "r300"}, {{1}, "r1"}};
    for (const Case &c : cases) {
        QByteArray xml = XmlTableFile::toXml(t);
        for (const int row : c.rows)
            xml.replace(QStringLiteral("<mc>行%1</mc>").arg(row).toUtf8(),
                        "<mc>&r" + QByteArray::number(row) + ";</mc>");
        Table back = t.emptyCopy();
        back.setValue(back.appendRow(), u"mc", Value("kept"));
        QString error;
        EXPECT_EQ(XmlTableFile::fromXml(back, xml, &error), -1);
        EXPECT_TRUE(error.contains("'" + c.reported + "'")) << error.toStdString();
        EXPECT_EQ(back.rowCount(), 1);
    }
}
