#include "runtime/table.h"
#include "runtime/xmltablefile.h"
#include "runtime/xmltablestream.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>

using namespace orv;

namespace {

using Beyond = XmlTableStream::Beyond;

QByteArray doc(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

// A table of one row whose cell mc holds `content` as written.
QByteArray oneCell(const QByteArray &content)
{
    return doc("<t>\n <t_row>\n  <mc>" + content + "</mc>\n </t_row>\n</t>\n");
}

struct Outcome
{
    bool ok = true;
    Beyond beyond = Beyond::Nothing;
    int row = 0;
    QString element;
    QString rowName;
    qint64 taken = 0; // bytes handed over until the stream refused (all of them when it did not)
};

// Hands the document over `chunk` bytes at a time (all at once for 0).
Outcome stream(const QByteArray &xml, const XmlTableBounds &bounds, qsizetype chunk = 0)
{
    XmlTableStream s(bounds);
    Outcome out;
    const qsizetype step = chunk > 0 ? chunk : qMax<qsizetype>(xml.size(), 1);
    for (qsizetype at = 0; at < xml.size() && out.ok; at += step) {
        const QByteArrayView piece = QByteArrayView(xml).sliced(at, qMin(step, xml.size() - at));
        out.taken += piece.size();
        out.ok = s.append(piece);
    }
    out.ok = out.ok && s.finish();
    out.beyond = s.beyond();
    out.row = s.failed() ? s.row() : 0;
    out.element = s.failed() ? s.element() : QString();
    out.rowName = s.failed() ? s.rowName() : QString();
    EXPECT_EQ(s.failed(), !out.ok);
    EXPECT_EQ(s.message().isEmpty(), out.ok);
    return out;
}

XmlTableBounds textBound(qsizetype length)
{
    XmlTableBounds bounds;
    bounds.maxTextLength = length;
    return bounds;
}

} // namespace

// A cell's text is measured as the reader makes it: line ends, references, characters of every width,
// character data sections, comments and elements inside it. At its length the text passes, one short of it
// it is refused, however the bytes arrive.
TEST(XmlTableStream, MeasuresACellsTextAsTheReaderReadsIt)
{
    const struct
    {
        QByteArray content;
        qsizetype length; // of the text the reader makes of it
        qsizetype measure; // the stream's
    } cases[] = {
        {"abc", 3, 3},
        {"", 0, 0},
        {"  ", 2, 2},
        {"a\r\nb\rc\nd", 7, 7},
        {"a&#13;\nb", 4, 4},
        {"中文字", 3, 3},
        {"\xC3\xA9\xF0\x9F\x98\x80", 3, 3},
        {"&lt;&amp;&gt;&quot;&apos;", 5, 5},
        {"&#x4E2D;&#20013;", 2, 2},
        {"&#x1F600;", 2, 2},
        {"<![CDATA[x]]y]&<]]>z", 8, 8},
        {"<![CDATA[]]]]>", 2, 2},
        {"a<!-- not text -->b", 2, 2},
        {"a<?pi not text?>b", 2, 2},
        {"a<i>not its text</i>b<j/>", 2, 2},
        {"a\r<!-- c -->\nb\r<i/>\n", 6, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QByteArray xml = oneCell(c.content);
        Table t(QStringLiteral("t"), {{QStringLiteral("mc"), QStringLiteral("char(40)")}});
        QString error;
        ASSERT_EQ(XmlTableFile::fromXml(t, xml, &error), 1) << error.toStdString();
        EXPECT_EQ(t.text(1, u"mc").size(), c.length);
        for (const qsizetype chunk : {0, 1, 2, 3, 5, 7}) {
            SCOPED_TRACE(chunk);
            EXPECT_TRUE(stream(xml, textBound(c.measure), chunk).ok);
            if (c.measure > 0) {
                const Outcome beyond = stream(xml, textBound(c.measure - 1), chunk);
                EXPECT_FALSE(beyond.ok);
                EXPECT_EQ(beyond.beyond, Beyond::TextLength);
                EXPECT_EQ(beyond.row, 1);
                EXPECT_EQ(beyond.element, QStringLiteral("mc"));
            }
        }
    }
}

// A line-break marker is measured as the line break it stands for in the document (two characters), however
// the file writes it: escaped, in a section, through references, across a section's end. Its characters
// are held until it ends, so that a text at its bound passes and one character more is refused at once,
// wherever the bytes are cut. A marker broken off counts as the characters it has.
TEST(XmlTableStream, CountsALineBreakMarkerAsTheLineBreakItStandsFor)
{
    const struct
    {
        QByteArray content;
        qsizetype measure;
    } cases[] = {
        {"a&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;b", 4},
        {"&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;", 4},
        {"&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C>", 2},
        {"<![CDATA[<orv:\xE6\x8D\xA2\xE8\xA1\x8C>]]>", 2},
        {"<![CDATA[<orv:]]>\xE6\x8D\xA2\xE8\xA1\x8C&gt;", 2},
        {"&#60;orv:&#x6362;\xE8\xA1\x8C&#62;", 2},
        {"&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C", 7},
        {"&lt;orv:\xE6\x8D\xA2&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;", 8},
        {"&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&amp;", 8},
        {"&lt;&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QByteArray xml = oneCell(c.content);
        for (const qsizetype chunk : {0, 1, 2, 3, 5, 7}) {
            SCOPED_TRACE(chunk);
            EXPECT_TRUE(stream(xml, textBound(c.measure), chunk).ok);
            const Outcome beyond = stream(xml, textBound(c.measure - 1), chunk);
            EXPECT_FALSE(beyond.ok);
            EXPECT_EQ(beyond.beyond, Beyond::TextLength);
        }
    }
}

// The texts of several table files are held together to one total when their streams share a count: the
// cells left out of it (numbers, dates) are not counted. At the total the files pass; one character more
// is refused in the file that passes it, wherever the bytes are cut.
TEST(XmlTableStream, HoldsTheTextsOfSeveralFilesTogetherToOneTotal)
{
    const QByteArray first
        = doc("<t><r><a>abc</a><n>123456789</n></r><r><a>&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;d</a></r></t>");
    for (const qsizetype chunk : {0, 1, 4}) {
        for (const qint64 total : {qint64(10), qint64(9)}) {
            SCOPED_TRACE(std::to_string(chunk) + " total " + std::to_string(total));
            std::atomic<qint64> shared {0};
            XmlTableBounds bounds;
            bounds.uncountedCells.insert(QStringLiteral("n"));
            bounds.maxTextTotal = total;
            bounds.sharedTotal = &shared;
            EXPECT_TRUE(stream(first, bounds, chunk).ok);
            EXPECT_EQ(shared.load(), 6);
            const Outcome second = stream(doc("<t><r><N>1</N><b>wxyz</b></r></t>"), bounds, chunk);
            EXPECT_EQ(second.ok, total == 10);
            EXPECT_EQ(second.beyond, total == 10 ? Beyond::Nothing : Beyond::TextTotal);
        }
    }
    // Without a shared count, the stream holds its own file to the total.
    XmlTableBounds alone;
    alone.maxTextTotal = 3;
    EXPECT_TRUE(stream(doc("<t><r><a>ab</a></r><r><a>c</a></r></t>"), alone).ok);
    EXPECT_EQ(stream(doc("<t><r><a>ab</a></r><r><a>cd</a></r></t>"), alone, 1).beyond, Beyond::TextTotal);
}

// A text beyond its bound is told with its row's name when the row gave its name cell before; a name that
// is itself beyond its bound, or comes after, is none.
TEST(XmlTableStream, NamesTheRowOfATextBeyondItsBound)
{
    XmlTableBounds bounds = textBound(4);
    bounds.nameCell = QStringLiteral("name");
    const struct
    {
        QByteArray row;
        QString name;
    } cases[] = {
        {"<name>a&amp;b</name><x>12345</x>", QStringLiteral("a&b")},
        {"<p:Name>\xE6\x95\x85\xE5\xAE\xAB</p:Name><x>12345</x>", QStringLiteral("故宫")},
        {"<x>12345</x><name>ab</name>", QString()},
        {"<name>12345</name>", QString()},
    };
    for (const auto &c : cases) {
        for (const qsizetype chunk : {0, 1, 3}) {
            SCOPED_TRACE(c.row.toStdString() + " chunk " + std::to_string(chunk));
            const Outcome out
                = stream(doc("<t><r><name>one</name></r><r>" + c.row + "</r></t>"), bounds, chunk);
            EXPECT_EQ(out.beyond, Beyond::TextLength);
            EXPECT_EQ(out.row, 2);
            EXPECT_EQ(out.rowName, c.name);
        }
    }
}

// A cell named in cellTextLength is held to its own bound, matched as the reader matches cells to columns
// (by local name, without regard to case); any other cell to maxTextLength.
TEST(XmlTableStream, HoldsEachNamedCellToItsOwnBound)
{
    XmlTableBounds bounds = textBound(4);
    bounds.cellTextLength.insert(QStringLiteral("long"), 8);
    const struct
    {
        QByteArray row;
        bool ok;
        QString element; // the cell refused
    } cases[] = {
        {"<long>12345678</long><mc>1234</mc>", true, {}},
        {"<LONG>12345678</LONG><p:Long>12345678</p:Long>", true, {}},
        {"<long>123456789</long>", false, "long"},
        {"<p:LoNg>123456789</p:LoNg>", false, "p:LoNg"},
        {"<long>1</long><mc>12345</mc>", false, "mc"},
        {"<longer>12345</longer>", false, "longer"},
    };
    for (const auto &c : cases) {
        for (const qsizetype chunk : {0, 1, 3}) {
            SCOPED_TRACE(c.row.toStdString() + " chunk " + std::to_string(chunk));
            const Outcome out = stream(doc("<t><r>" + c.row + "</r><r>" + c.row + "</r></t>"), bounds, chunk);
            EXPECT_EQ(out.ok, c.ok);
            EXPECT_EQ(out.beyond, c.ok ? Beyond::Nothing : Beyond::TextLength);
            EXPECT_EQ(out.element, c.element);
        }
    }
}

// Rows are the root's elements and a row's elements are whatever it holds; the refusal names the bound
// and the row, whether the document arrives whole or a byte at a time.
TEST(XmlTableStream, CountsRowsAndTheElementsOfEachRow)
{
    const QByteArray xml = doc("<t><!-- <r> --><r><a>1</a><b/></r><r x=\"/>\" y='>'><a>2<i/></a></r>"
                               "<?pi <r>?><r/><![CDATA[<r>]]></t>");
    const struct
    {
        int maxRows;
        int maxElements;
        Beyond beyond;
        int row;
    } cases[] = {
        {3, 2, Beyond::Nothing, 0},
        {2, -1, Beyond::Rows, 3},
        {-1, 1, Beyond::ElementsPerRow, 1},
        {0, -1, Beyond::Rows, 1},
    };
    for (const auto &c : cases) {
        for (const qsizetype chunk : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << c.maxRows << "/" << c.maxElements << " chunk " << chunk);
            XmlTableBounds bounds;
            bounds.maxRows = c.maxRows;
            bounds.maxElementsPerRow = c.maxElements;
            const Outcome out = stream(xml, bounds, chunk);
            EXPECT_EQ(out.ok, c.beyond == Beyond::Nothing);
            EXPECT_EQ(out.beyond, c.beyond);
            EXPECT_EQ(out.row, c.row);
        }
    }
}

// Everything but the cells' texts is markup, and a document holds no more of it than its elements allow:
// a table padded with blanks, a comment, a processing instruction, a long tag or character data outside a
// cell is refused once its padding passes the allowance, after little more than that has been handed over.
// Blanks inside a cell are its text, held by the text bound instead.
TEST(XmlTableStream, MarkupBeyondWhatTheElementsNeedIsRefusedAsItArrives)
{
    XmlTableBounds bounds;
    bounds.markupPerDocument = 4096;
    bounds.markupPerElement = 64;
    const QByteArray rows = " <t_row>\n  <mc>1</mc>\n </t_row>\n <t_row>\n  <mc>2</mc>\n </t_row>\n";
    constexpr qsizetype kPadding = 8 * 1024 * 1024;
    const QByteArray blanks(kPadding, ' ');
    const struct
    {
        const char *what;
        QByteArray xml;
        bool ok;
    } cases[] = {
        {"plain", doc("<t>\n" + rows + "</t>\n"), true},
        {"blanks between rows", doc("<t>\n" + rows + blanks + rows + "</t>\n"), false},
        {"blanks before the root", doc(blanks + "<t>\n" + rows + "</t>\n"), false},
        {"comment", doc("<t>\n" + rows + "<!--" + blanks + "-->" + rows + "</t>\n"), false},
        {"instruction", doc("<t>\n" + rows + "<?x" + blanks + "?>" + rows + "</t>\n"), false},
        {"tag", doc("<t>\n <t_row" + blanks + ">\n  <mc>1</mc>\n </t_row>\n</t>\n"), false},
        {"section outside a cell", doc("<t>\n" + rows + "<![CDATA[" + blanks + "]]></t>\n"), false},
        {"blanks inside a cell", doc("<t>\n <t_row>\n  <mc>" + blanks + "</mc>\n </t_row>\n</t>\n"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = stream(c.xml, bounds, 64 * 1024);
        EXPECT_EQ(out.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(out.beyond, Beyond::Markup);
            EXPECT_LT(out.taken, 256 * 1024);
        }
    }
}

// The encoding is taken as the reader takes it, so that texts in UTF-16 or GBK are measured in their
// characters; an encoding there is none of is refused.
TEST(XmlTableStream, MeasuresTextInTheDocumentsOwnEncoding)
{
    const QString text
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<t><r><mc>五个汉字呀</mc></r></t>");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder gbk("GBK");
    const struct
    {
        const char *what;
        QByteArray xml;
    } cases[] = {
        {"utf-16", utf16.encode(text.arg(QStringLiteral("UTF-16")))},
        {"gbk", gbk.encode(text.arg(QStringLiteral("GBK")))},
        {"utf-8", text.arg(QStringLiteral("UTF-8")).toUtf8()},
    };
    for (const auto &c : cases) {
        for (const qsizetype chunk : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << c.what << " chunk " << chunk);
            EXPECT_TRUE(stream(c.xml, textBound(5), chunk).ok);
            const Outcome beyond = stream(c.xml, textBound(4), chunk);
            EXPECT_EQ(beyond.beyond, Beyond::TextLength);
        }
    }

    const Outcome broken = stream(
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?>\n<t><r><mc>x</mc></r></t>", textBound(5), 1);
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.beyond, Beyond::Nothing);
}

// A document type declaration, which the reader refuses too, is refused as soon as it begins.
TEST(XmlTableStream, RefusesADocumentTypeDeclarationAtOnce)
{
    const QByteArray xml = doc("<!DOCTYPE t [<!ENTITY e \"" + QByteArray(1024 * 1024, 'x') + "\">]><t/>");
    const Outcome out = stream(xml, textBound(10), 64);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.beyond, Beyond::Nothing);
    EXPECT_LT(out.taken, 1024);
}

// Markup is held to what the elements before it allow, byte by byte: padding before the first rows is
// refused even where the rows after it would allow as much in all, and the refusal falls at the same place
// however the bytes arrive.
TEST(XmlTableStream, MarkupIsHeldAtTheByteItPassesTheAllowance)
{
    XmlTableBounds bounds;
    bounds.markupPerDocument = 64;
    bounds.markupPerElement = 64;
    QByteArray rows;
    for (int i = 0; i < 20; ++i)
        rows += "<r/>";
    const QByteArray early = "<t>" + QByteArray(200, ' ') + rows + "</t>";
    const QByteArray late = "<t>" + rows + QByteArray(200, ' ') + "</t>";
    for (const qsizetype chunk : {0, 1, 7, 64}) {
        SCOPED_TRACE(chunk);
        const Outcome refused = stream(early, bounds, chunk);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.beyond, Beyond::Markup);
        EXPECT_EQ(refused.row, 0);
        EXPECT_TRUE(stream(late, bounds, chunk).ok);
    }
}

namespace {

// The text the reader makes of a table of one cell, as the document holds it (a line-break marker the
// line break it stands for); -1 when the reader refuses the document.
qsizetype readerLength(const QByteArray &xml)
{
    Table t(QStringLiteral("t"), {{QStringLiteral("mc"), QStringLiteral("char(40)")}});
    if (XmlTableFile::fromXml(t, xml, static_cast<QString *>(nullptr)) != 1)
        return -1;
    return t.text(1, u"mc").replace(QStringLiteral("<orv:\u6362\u884C>"), QStringLiteral("\r\n")).size();
}

} // namespace

// A cell's text is its own character data and sections in order, whatever stands between them: the
// stream measures exactly the length the reader gives it, for every shape of mixed content, so that a
// text at its bound passes and one character more is refused, wherever the bytes are cut.
TEST(XmlTableStream, MeasuresMixedContentExactlyAsTheReaderMakesIt)
{
    const QByteArray marker = "\xE6\x8D\xA2\xE8\xA1\x8C"; // the marker's word, between "<orv:" and ">"
    const struct
    {
        QByteArray content;
        qsizetype length;
    } cases[] = {
        {"&lt;orv:<x/>" + marker + "&gt;", 2},
        {"&lt;orv:<x>abc</x>" + marker + "&gt;", 2},
        {"&lt;orv:<x><y>&lt;orv:" + marker + "&gt;</y></x>" + marker + "&gt;", 2},
        {"&lt;orv:<!-- c -->" + marker + "&gt;", 2},
        {"&lt;orv:<?pi x?>" + marker + "&gt;", 2},
        {"&lt;orv:<![CDATA[" + marker + ">]]>", 2},
        {"<![CDATA[<orv:]]><x/>" + marker + "&gt;", 2},
        {"&lt;orv:\xE6\x8D\xA2<x/><!----><?p?>\xE8\xA1\x8C<y></y>&gt;", 2},
        {"&lt;orv:<x/>" + marker + "<x/>&gt;&lt;orv:<!---->" + marker + "&gt;", 4},
        {"<x/>&lt;orv:" + marker + "&gt;<x/>", 2},
        {"&lt;<x/>&lt;orv:" + marker + "&gt;", 3},
        {"&lt;orv:" + marker + "<x/>", 7},
        {"a<x>&lt;orv:" + marker + "&gt;</x>b", 2},
        {"a\r<x/>\nb", 4},
        {"a\r\n<x/>b\r<!---->\n", 5},
        {"a\r<![CDATA[\nb]]>", 4},
        {" <x/> <y> z </y> ", 3},
        {"<x><y>z</y></x>", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QByteArray xml = oneCell(c.content);
        EXPECT_EQ(readerLength(xml), c.length);
        for (const qsizetype chunk : {0, 1, 2, 3, 5, 7}) {
            SCOPED_TRACE(chunk);
            EXPECT_TRUE(stream(xml, textBound(c.length), chunk).ok);
            if (c.length > 0) {
                EXPECT_EQ(stream(xml, textBound(c.length - 1), chunk).beyond, Beyond::TextLength);
            }
        }
    }
}

// A byte sequence that the file's encoding does not allow, or a character XML does not allow, ends the
// read where it stands, as the reader refuses it: in a text, in markup, cut across pieces or not, in
// UTF-8 and in a declared encoding. Nothing after it is read, so that a file of such bytes costs no more
// than the bytes before them.
TEST(XmlTableStream, EndsTheReadAtBytesTheEncodingDoesNotAllow)
{
    const QByteArray bad[] = {
        "\x80",
        "\xC0\x80",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xEF\xBF\xBE",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xFF",
        "\xE4\xB8\x41",
        "\x01",
        "\x0B",
    };
    const QByteArray padding(200000, '\x80');
    for (const QByteArray &bytes : bad) {
        const QByteArray places[] = {
            oneCell("ab" + bytes + "cd"),
            oneCell("<![CDATA[" + bytes + "]]>"),
            doc("<t>" + bytes + "<r><mc>a</mc></r></t>"),
            doc("<t><r><mc>a</mc><!--" + bytes + "--></r></t>"),
            doc("<t><r a=\"" + bytes + "\"><mc>a</mc></r></t>"),
            doc("<t><r" + bytes + "><mc>a</mc></r></t>"),
            doc("<t><r><mc>a<x>" + bytes + "</x></mc></r></t>"),
        };
        for (const QByteArray &xml : places) {
            SCOPED_TRACE(xml.toHex().toStdString());
            EXPECT_EQ(readerLength(xml), -1);
            for (const qsizetype chunk : {0, 1, 2, 3, 5}) {
                SCOPED_TRACE(chunk);
                const Outcome out = stream(xml, textBound(100), chunk);
                EXPECT_FALSE(out.ok);
                EXPECT_EQ(out.beyond, Beyond::Nothing);
            }
        }
        // Refused where it is met: what follows it is never handed over.
        const Outcome early = stream(oneCell("ab" + bytes + padding), textBound(-1), 1024);
        EXPECT_FALSE(early.ok);
        EXPECT_LT(early.taken, 2048);
    }
    // A file that ends inside a sequence, and sequences cut across pieces that are whole.
    EXPECT_FALSE(stream(doc("<t/>\xE4\xB8"), textBound(10), 1).ok);
    for (const qsizetype chunk : {1, 2, 3})
        EXPECT_TRUE(stream(oneCell("\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9\x7F"), textBound(5), chunk).ok);

    // In a declared encoding: bytes that do not decode, or decode to a character XML does not allow.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray declared[] = {
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<t><r><mc>a\x81\x20"
        "b</mc></r></t>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<t><r><mc>a\x01"
        "b</mc></r></t>",
        utf16.encode(QStringLiteral("<t><r><mc>a") + QChar(0x1) + QStringLiteral("</mc></r></t>")),
    };
    for (const QByteArray &xml : declared) {
        SCOPED_TRACE(xml.toHex().toStdString());
        EXPECT_EQ(readerLength(xml), -1);
        for (const qsizetype chunk : {0, 1, 2, 3}) {
            const Outcome out = stream(xml, textBound(100), chunk);
            EXPECT_FALSE(out.ok);
            EXPECT_EQ(out.beyond, Beyond::Nothing);
        }
    }
    // A surrogate pair of UTF-16 that the pieces cut is one character.
    const QByteArray pair = utf16.encode(QStringLiteral("<t><r><mc>") + QString::fromUtf8("\xF0\x9F\x98\x80")
                                         + QStringLiteral("</mc></r></t>"));
    for (const qsizetype chunk : {1, 2, 3, 5}) {
        EXPECT_TRUE(stream(pair, textBound(2), chunk).ok);
        EXPECT_EQ(stream(pair, textBound(1), chunk).beyond, Beyond::TextLength);
    }
}

// A "&" in text begins a reference that the reader resolves, in a cell and between rows alike: where it
// begins none that the reader accepts, the read ends there, as the reader refuses the document. What the
// reader accepts, the stream takes as the character it names.
TEST(XmlTableStream, EndsTheReadAtAReferenceTheReaderRefuses)
{
    const struct
    {
        QByteArray reference;
        bool accepted;
    } cases[] = {
        {"&amp;", true},     {"&#x1F600;", true},     {"&#00000065;", true},   {"&#x0000004E;", true},
        {"&#9;", true},      {"&b", false},           {"& ;", false},          {"&;", false},
        {"&#;", false},      {"&#x;", false},         {"&#X41;", false},       {"&#0;", false},
        {"&#xD800;", false}, {"&#x110000;", false},   {"&#000000065;", false}, {"&#x000000041;", false},
        {"&AMP;", false},    {"&nbsp;", false},       {"&amp x;", false},      {"&l<!---->t;", false},
        {"&lt<x/>;", false}, {"&bbbbbbbbbbb", false}, {"&am", false},
    };
    for (const auto &c : cases) {
        const QByteArray places[] = {
            oneCell("a" + c.reference + "b"),
            doc("<t>" + c.reference + "<r><mc>a</mc></r></t>"),
            doc("<t><r>" + c.reference + "<mc>a</mc></r></t>"),
            doc("<t><r><mc>a<x>" + c.reference + "</x></mc></r></t>"),
        };
        for (const QByteArray &xml : places) {
            SCOPED_TRACE(xml.toStdString());
            Table t(QStringLiteral("t"), {{QStringLiteral("mc"), QStringLiteral("char(40)")}});
            EXPECT_EQ(XmlTableFile::fromXml(t, xml, static_cast<QString *>(nullptr)) == 1, c.accepted);
            for (const qsizetype chunk : {0, 1, 2, 3, 5}) {
                SCOPED_TRACE(chunk);
                const Outcome out = stream(xml, textBound(100), chunk);
                EXPECT_EQ(out.ok, c.accepted);
                EXPECT_EQ(out.beyond, Beyond::Nothing);
            }
        }
    }
    // Refused where it is met: a text of such runs ends at the first.
    QByteArray runs;
    for (int i = 0; i < 100000; ++i)
        runs += "&bbbbbbbbbbb";
    const Outcome out = stream(oneCell(runs), textBound(-1), 1024);
    EXPECT_FALSE(out.ok);
    EXPECT_LT(out.taken, 2048);
}
