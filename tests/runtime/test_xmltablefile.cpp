#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

Table makeTable()
{
    return Table(QStringLiteral("d_orv_test"),
                 {{QStringLiteral("mc"), QStringLiteral("char(40)")},
                  {QStringLiteral("sl"), QStringLiteral("long")},
                  {QStringLiteral("je"), QStringLiteral("decimal(2)")},
                  {QStringLiteral("rq"), QStringLiteral("datetime")},
                  {QStringLiteral("bz"), QStringLiteral("varchar(2000)")}});
}

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromUtf8(text)).value();
}

// Writes the table and reads it back into an empty table of the same layout.
Table roundTrip(const Table &table)
{
    QString error;
    const QByteArray xml = XmlTableFile::toXml(table, &error);
    EXPECT_FALSE(xml.isEmpty()) << error.toStdString();
    Table back = table.emptyCopy();
    EXPECT_EQ(XmlTableFile::fromXml(back, xml, &error), table.rowCount()) << error.toStdString();
    return back;
}

QByteArray doc(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body;
}

} // namespace

TEST(XmlTableFile, WritesTheDocumentedForm)
{
    Table t = makeTable();
    const int r = t.appendRow();
    t.setValue(r, u"mc", Value(QString::fromUtf8("A&B <x> \"q\"\r\n2")));
    t.setValue(r, u"sl", Value(12));
    t.setValue(r, u"je", Value(dec("120.50")));
    t.setValue(r, u"rq", Value(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12))));
    t.setValue(r, u"bz", Value(QString()));
    t.appendRow(); // every value null

    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<d_orv_test>\n"
                                " <d_orv_test_row>\n"
                                "  <mc>A&amp;B &lt;x&gt; \"q\"&#13;\n2</mc>\n"
                                "  <sl>12</sl>\n"
                                "  <je>120.5</je>\n"
                                "  <rq>2024-03-15T09:30:12</rq>\n"
                                "  <bz></bz>\n"
                                " </d_orv_test_row>\n"
                                " <d_orv_test_row>\n"
                                " </d_orv_test_row>\n"
                                "</d_orv_test>\n";
    EXPECT_EQ(XmlTableFile::toXml(t), expected);
}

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

TEST(XmlTableFile, RoundTripKeepsNumbersAndDates)
{
    struct Row
    {
        Value sl, je, rq;
    };
    const Row rows[] = {
        {Value(0), Value(dec("0")), Value(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)))},
        {Value(-5), Value(dec("-0.25")), Value(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)))},
        {Value(std::numeric_limits<qint64>::max()), Value(dec("-1234567890123456.0000000001")), Value()},
        {Value(std::numeric_limits<qint64>::min()), Value(dec("99999999999999999.99")), Value()},
        {Value(), Value(), Value()},
    };
    Table t = makeTable();
    for (const Row &row : rows) {
        const int r = t.appendRow();
        ASSERT_TRUE(t.setValue(r, u"sl", row.sl));
        ASSERT_TRUE(t.setValue(r, u"je", row.je));
        ASSERT_TRUE(t.setValue(r, u"rq", row.rq));
    }
    const Table back = roundTrip(t);
    ASSERT_EQ(back.rowCount(), t.rowCount());
    for (int r = 1; r <= t.rowCount(); ++r) {
        for (int c = 0; c < t.columnCount(); ++c)
            EXPECT_EQ(back.value(r, c), t.value(r, c)) << "row " << r << " column " << c;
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

TEST(XmlTableFile, WritesOnlyThePrimaryRows)
{
    Table t = makeTable();
    for (const char *name : {"keep", "filtered", "deleted", "keep too"}) {
        const int r = t.appendRow();
        t.setValue(r, u"mc", Value(name));
    }
    t.deleteRow(3);
    t.setFilter([](const Record &rec) { return rec.text(u"mc") != QStringLiteral("filtered"); });
    t.applyFilter();
    const Table back = roundTrip(t);
    ASSERT_EQ(back.rowCount(), 2);
    EXPECT_EQ(back.text(1, u"mc"), QStringLiteral("keep"));
    EXPECT_EQ(back.text(2, u"mc"), QStringLiteral("keep too"));
}

TEST(XmlTableFile, RefusesNamesThatAreNoXmlNames)
{
    const Table badLayout(QStringLiteral("d orv"), {{QStringLiteral("mc"), QStringLiteral("char(10)")}});
    const Table badColumn(QStringLiteral("d_orv"), {{QStringLiteral("1mc"), QStringLiteral("char(10)")}});
    for (const Table &t : {badLayout, badColumn}) {
        QString error;
        EXPECT_TRUE(XmlTableFile::toXml(t, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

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

// A reader given bounds holds the document to them before it reads a value: at the bound it reads, beyond
// it it fails with the bound and where it was passed, and leaves the table as it was; from a file too.
TEST(XmlTableFile, BoundsAreHeldBeforeAnyValueIsRead)
{
    const QByteArray threeRows = doc("<a><a_row><mc>1</mc></a_row><!-- c --><a_row><mc>2</mc></a_row>"
                                     "<a_row><mc>333</mc></a_row></a>");
    XmlTableBounds rows2;
    rows2.maxRows = 2;
    XmlTableBounds rows3 = rows2;
    rows3.maxRows = 3;
    XmlTableBounds text2;
    text2.maxTextLength = 2;
    XmlTableBounds text3 = text2;
    text3.maxTextLength = 3;
    const struct
    {
        const char *what;
        XmlTableBounds bounds;
        int result;
        XmlTableStream::Beyond beyond;
        int row;
        QString column;
    } cases[] = {
        {"none", {}, 3, XmlTableStream::Beyond::Nothing, 0, {}},
        {"rows at the bound", rows3, 3, XmlTableStream::Beyond::Nothing, 0, {}},
        {"rows beyond", rows2, -1, XmlTableStream::Beyond::Rows, 3, {}},
        {"text at the bound", text3, 3, XmlTableStream::Beyond::Nothing, 0, {}},
        {"text beyond", text2, -1, XmlTableStream::Beyond::TextLength, 3, "mc"},
    };
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xml"));
    ASSERT_TRUE(testsupport::writeAll(path, threeRows));
    for (const auto &c : cases) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? " (file)" : ""));
            Table t = makeTable();
            XmlTableFile::ReadError error;
            const int read = fromFile ? XmlTableFile::read(t, path, &error, c.bounds)
                                      : XmlTableFile::fromXml(t, threeRows, &error, c.bounds);
            EXPECT_EQ(read, c.result);
            EXPECT_EQ(error.beyond, c.beyond);
            EXPECT_EQ(error.row, c.row);
            EXPECT_EQ(error.column, c.column);
            EXPECT_EQ(t.rowCount(), c.result < 0 ? 0 : c.result);
            EXPECT_EQ(error.message.isEmpty(), c.result >= 0);
        }
    }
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

TEST(XmlTableFile, WritesAndReadsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ORV_TEST_DATA.xml"));

    Table t = makeTable();
    t.setValue(t.appendRow(), u"mc", Value(QString::fromUtf8("第一天\r\n")));
    QString error;
    ASSERT_TRUE(XmlTableFile::write(t, path, &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readAll(path), XmlTableFile::toXml(t));

    Table back = t.emptyCopy();
    ASSERT_EQ(XmlTableFile::read(back, path, &error), 1) << error.toStdString();
    EXPECT_EQ(back.text(1, u"mc"), QString::fromUtf8("第一天\r\n"));

    // A failed write reports it and leaves the previous file as it was.
    const Table unwritable(QStringLiteral("bad name"), {});
    EXPECT_FALSE(XmlTableFile::write(unwritable, path, &error));
    EXPECT_EQ(testsupport::readAll(path), XmlTableFile::toXml(t));

    error.clear();
    EXPECT_FALSE(XmlTableFile::write(t, QDir(dir.path()).filePath(QStringLiteral("missing/x.xml")), &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_EQ(XmlTableFile::read(back, QDir(dir.path()).filePath(QStringLiteral("absent.xml")), &error), -1);
    EXPECT_FALSE(error.isEmpty());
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
