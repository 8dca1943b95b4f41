// Writing a table file, reading it back, and the bounds a read is held to.

#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include "support/testsupport.h"
#include "xmltabletest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace orv;
using namespace xmltabletest;

TEST(XmlTableFile, WritesTheDocumentedForm)
{
    Table t = makeTable();
    const int r = t.appendRow();
    // A carriage return has to be written as &#13;, because an XML parser turns a literal \r\n
    // into \n and the value would come back changed. Quotes need no escaping in element content.
    t.setValue(r, u"mc", Value(QString::fromUtf8("A&B <x> \"q\"\r\n2")));
    t.setValue(r, u"sl", Value(12));
    // The trailing zero is not kept: 120.50 is written as 120.5.
    t.setValue(r, u"je", Value(dec("120.50")));
    t.setValue(r, u"rq", Value(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12))));
    // An empty string is written as an empty element, while a null value gets no element at all,
    // as the second row shows. This is how a reader can tell them apart.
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

TEST(XmlTableFile, RoundTripKeepsNumbersAndDates)
{
    struct Row
    {
        Value sl, je, rq;
    };
    // The values sit at the edges: both ends of the 64-bit range, midnight, the last second of a
    // day, and nulls. The decimal -1234567890123456.0000000001 has 26 significant digits, far more
    // than a double holds, so a detour through floating point would show.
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
        // The assertions matter for the comparison below: a refused value would leave the cell
        // null on both sides, and the two tables would agree without having tested it.
        ASSERT_TRUE(t.setValue(r, u"sl", row.sl));
        ASSERT_TRUE(t.setValue(r, u"je", row.je));
        ASSERT_TRUE(t.setValue(r, u"rq", row.rq));
    }
    const Table back = roundTrip(t);
    // Fatal, because the loop reads as many rows of the copy as the original has.
    ASSERT_EQ(back.rowCount(), t.rowCount());
    // Rows count from 1, columns from 0.
    for (int r = 1; r <= t.rowCount(); ++r) {
        for (int c = 0; c < t.columnCount(); ++c)
            EXPECT_EQ(back.value(r, c), t.value(r, c)) << "row " << r << " column " << c;
    }
}

TEST(XmlTableFile, WritesOnlyThePrimaryRows)
{
    Table t = makeTable();
    for (const char *name : {"keep", "filtered", "deleted", "keep too"}) {
        const int r = t.appendRow();
        t.setValue(r, u"mc", Value(name));
    }
    // Deleted before the filter is applied, while row numbers still follow the order of insertion.
    // With "filtered" gone first, row 3 would be "keep too".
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
    // Both names become element names. One has a space in it and the other starts with a digit, so
    // the layout name and the column names are each covered once.
    const Table badLayout(QStringLiteral("d orv"), {{QStringLiteral("mc"), QStringLiteral("char(10)")}});
    const Table badColumn(QStringLiteral("d_orv"), {{QStringLiteral("1mc"), QStringLiteral("char(10)")}});
    for (const Table &t : {badLayout, badColumn}) {
        QString error;
        EXPECT_TRUE(XmlTableFile::toXml(t, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

// A reader given bounds holds the document to them before it reads a value: at the bound it reads, beyond
// it it fails with the bound and where it was passed, and leaves the table as it was; from a file too.
TEST(XmlTableFile, BoundsAreHeldBeforeAnyValueIsRead)
{
    // Only the third row passes a bound, being both the third row and the one with three
    // characters of text, so both kinds of failure report row 3. The XML comment between the rows
    // must not count as a row.
    const QByteArray threeRows = doc("<a><a_row><mc>1</mc></a_row><!-- c --><a_row><mc>2</mc></a_row>"
                                     "<a_row><mc>333</mc></a_row></a>");
    // Each set of bounds limits one thing only, so a failure can have just one cause.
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
        // The number of rows read, or -1 on failure.
        int result;
        XmlTableStream::Beyond beyond;
        // Where the bound was passed, counted from 1, or 0 when none was. The column is named only
        // for a text that is too long; too many rows concern no single column.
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
            // On failure not even the first two rows, which are within the bounds, may have
            // reached the table.
            EXPECT_EQ(t.rowCount(), c.result < 0 ? 0 : c.result);
            EXPECT_EQ(error.message.isEmpty(), c.result >= 0);
        }
    }
}

TEST(XmlTableFile, WritesAndReadsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ORV_TEST_DATA.xml"));

    Table t = makeTable();
    t.setValue(t.appendRow(), u"mc", Value(QString::fromUtf8("第一天\r\n")));
    WriteError written;
    ASSERT_TRUE(XmlTableFile::write(t, path, &written)) << written.text.toStdString();
    // Compared as bytes: the file holds exactly what toXml returns, with no line ends converted on
    // the way.
    EXPECT_EQ(testsupport::readAll(path), XmlTableFile::toXml(t));

    // Same columns but no rows, so the row found afterwards comes from the file.
    Table back = t.emptyCopy();
    QString error;
    ASSERT_EQ(XmlTableFile::read(back, path, &error), 1) << error.toStdString();
    EXPECT_EQ(back.text(1, u"mc"), QString::fromUtf8("第一天\r\n"));

    // A failed write reports it and leaves the previous file as it was.
    const Table unwritable(QStringLiteral("bad name"), {});
    EXPECT_FALSE(XmlTableFile::write(unwritable, path, &written));
    EXPECT_EQ(testsupport::readAll(path), XmlTableFile::toXml(t));
    // The code carries a system error number. A name that cannot be written is no system error, so
    // it stays 0, unlike the missing directory below.
    EXPECT_EQ(written.code, 0);

    // Cleared so that the text and code checked next come from this call and not from the failure
    // before it.
    written = {};
    EXPECT_FALSE(
        XmlTableFile::write(t, QDir(dir.path()).filePath(QStringLiteral("missing/x.xml")), &written));
    EXPECT_FALSE(written.text.isEmpty());
    EXPECT_EQ(written.code, ENOENT);

    error.clear();
    // A negative result marks the failure, since a count of rows read cannot be below zero.
    EXPECT_EQ(XmlTableFile::read(back, QDir(dir.path()).filePath(QStringLiteral("absent.xml")), &error), -1);
    EXPECT_FALSE(error.isEmpty());
}
