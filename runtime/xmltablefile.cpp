#include "xmltablefile.h"

#include "atomicsave.h"
#include "table.h"
#include "xmltablestream.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

#include <pugixml.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

namespace {

// ---------------------------------------------------------------- names

enum : quint8 { NameStart = 1, NameInner = 2 };

// ASCII letters, "_" and ":" may start a name; digits, "-" and "." may follow.
constexpr std::array<quint8, 128> kAsciiNameClass = [] {
    std::array<quint8, 128> classes {};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = classes[c - 'a' + 'A'] = NameStart | NameInner;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = NameInner;
    classes['_'] = classes[':'] = NameStart | NameInner;
    classes['-'] = classes['.'] = NameInner;
    return classes;
}();

// The ranges of XML 1.0, less U+FEFF: a byte order mark is no letter.
bool isNameStartChar(char32_t c)
{
    if (c < 0x80)
        return kAsciiNameClass[c] & NameStart;
    if (c == 0xFEFF)
        return false;
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    if (c < 0x80)
        return kAsciiNameClass[c] & NameInner;
    return isNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Element names are written as the layout spells them, so they must be plain XML names. A colon is not
// accepted: a namespace-aware reader would take it for a prefix.
bool isXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool start = c.isLetter() || c == u'_';
        const bool inner = start || c.isDigit() || c == u'-' || c == u'.';
        if (i == 0 ? !start : !inner)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- writing

// Appends the text as UTF-8 with "&", "<" and ">" escaped and carriage returns as "&#13;". Characters XML 1.0
// cannot carry at all (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// unpaired surrogates) are left out.
void appendEscaped(QByteArray &out, QStringView text)
{
    // No character takes more than five bytes ("&amp;", "&#13;"); a surrogate pair takes four.
    const qsizetype before = out.size();
    out.resize(before + 5 * text.size());
    char *dst = out.data() + before;
    const char16_t *src = reinterpret_cast<const char16_t *>(text.data());
    const char16_t *const stop = src + text.size();
    const auto put = [&dst](const char *bytes, int count) {
        std::memcpy(dst, bytes, size_t(count));
        dst += count;
    };
    while (src < stop) {
        const char16_t c = *src++;
        if (c < 0x80) {
            switch (c) {
            case u'&':
                put("&amp;", 5);
                break;
            case u'<':
                put("&lt;", 4);
                break;
            case u'>':
                put("&gt;", 4);
                break;
            case u'\r':
                put("&#13;", 5);
                break;
            default:
                if (c >= 0x20 || c == u'\t' || c == u'\n')
                    *dst++ = char(c);
            }
        } else if (c < 0x800) {
            *dst++ = char(0xC0 | (c >> 6));
            *dst++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && src < stop && QChar::isLowSurrogate(*src)) {
                const char32_t code = QChar::surrogateToUcs4(c, *src++);
                *dst++ = char(0xF0 | (code >> 18));
                *dst++ = char(0x80 | ((code >> 12) & 0x3F));
                *dst++ = char(0x80 | ((code >> 6) & 0x3F));
                *dst++ = char(0x80 | (code & 0x3F));
            }
        } else if (c < 0xFFFE) {
            *dst++ = char(0xE0 | (c >> 12));
            *dst++ = char(0x80 | ((c >> 6) & 0x3F));
            *dst++ = char(0x80 | (c & 0x3F));
        }
    }
    out.resize(dst - out.constData());
}

// ---------------------------------------------------------------- reading: characters and encodings

bool isXmlCodePoint(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    if (c < 0xD800)
        return true;
    if (c < 0xE000)
        return false;
    if (c < 0x10000)
        return c < 0xFFFE;
    return c <= 0x10FFFF;
}

// From i on, past the ASCII characters XML allows (tab, line feed, carriage return and the printable
// ones), a block at a time; stops at or before the first other byte.
qsizetype skipPlainAscii(const unsigned char *p, qsizetype i, qsizetype n)
{
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (n - i >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Bytes from 0x80 up compare below a space as signed numbers, so they count as stops too.
        const __m128i low = _mm_cmplt_epi8(block, space);
        const __m128i allowed
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, lineFeed)),
                           _mm_cmpeq_epi8(block, carriageReturn));
        if (_mm_movemask_epi8(_mm_andnot_si128(allowed, low)) != 0)
            break;
        i += 16;
    }
#endif
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    constexpr quint64 kSpaces = 0x2020202020202020ULL;
    while (n - i >= 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if ((word & kHighBits) != 0 || ((word - kSpaces) & ~word & kHighBits) != 0)
            break;
        i += 8;
    }
    return i;
}

// Offset of the first byte that is not well-formed UTF-8 or that starts a character XML does not allow
// anywhere in a document; -1 when there is none.
qsizetype firstBadCharacter(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                return i;
            ++i;
            i = skipPlainAscii(p, i, n);
            continue;
        }
        // Three bytes led by E1..EC or EE can be neither overlong, nor a surrogate, nor U+FFFE or U+FFFF:
        // most of Chinese text.
        if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE) {
            if (n - i < 3 || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
                return i;
            i += 3;
            continue;
        }
        int length;
        char32_t c;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return i;
        }
        if (n - i < length)
            return i;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, and (through isXmlCodePoint) surrogates and code points past U+10FFFF.
        if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || !isXmlCodePoint(c))
            return i;
        i += length;
    }
    return -1;
}

bool decodeTo(QStringDecoder &decoder, QByteArrayView bytes, QByteArray *utf8)
{
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *utf8 = text.toUtf8();
    return true;
}

// The document as UTF-8 without a byte order mark: as it came, or decoded from the encoding that its
// byte order mark or its XML declaration names. False with *error set when that cannot be done.
bool documentAsUtf8(const QByteArray &xml, QByteArray *utf8, QString *error)
{
    const XmlEncodingChoice choice = XmlEncodingChoice::of(xml);
    if (!choice.error.isEmpty()) {
        *error = choice.error;
        return false;
    }
    if (!choice.decoder) {
        *utf8 = choice.utf8From == 0 ? xml : xml.sliced(choice.utf8From);
        return true;
    }
    if (decodeTo(*choice.decoder, xml, utf8))
        return true;
    *error = QStringLiteral("Encountered incorrectly encoded content.");
    return false;
}

// ---------------------------------------------------------------- reading: the tree

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(const char *text)
{
    for (; *text; ++text) {
        if (!isXmlSpace(*text))
            return false;
    }
    return true;
}

// Decodes the multi-byte UTF-8 sequence at src into dst and moves dst past it; with a null dst it only
// steps over it. Returns the byte after the sequence. The sequence must be complete and well-formed.
// Always inlined: it runs once per character of every text read.
Q_ALWAYS_INLINE const unsigned char *decodeSequence(const unsigned char *src, char16_t *&dst)
{
    const unsigned char lead = *src;
    if (lead < 0xE0) {
        if (dst)
            *dst++ = char16_t(((lead & 0x1F) << 6) | (src[1] & 0x3F));
        return src + 2;
    }
    if (lead < 0xF0) {
        if (dst)
            *dst++ = char16_t(((lead & 0x0F) << 12) | ((src[1] & 0x3F) << 6) | (src[2] & 0x3F));
        return src + 3;
    }
    if (dst) {
        const char32_t c = (char32_t(lead & 0x07) << 18) | (char32_t(src[1] & 0x3F) << 12)
            | (char32_t(src[2] & 0x3F) << 6) | char32_t(src[3] & 0x3F);
        *dst++ = QChar::highSurrogate(c);
        *dst++ = QChar::lowSurrogate(c);
    }
    return src + 4;
}

#ifdef __SSE2__
// Copies a run of ASCII as UTF-16, sixteen bytes at a time, and stops before the block that holds a byte
// from 0x80 up or one that `special` marks (it gives 0xFF for such a byte of the block).
template<typename Special>
Q_ALWAYS_INLINE void copyAsciiRun(const unsigned char *&src, const unsigned char *stop, char16_t *&dst,
                                  Special special)
{
    const __m128i zero = _mm_setzero_si128();
    while (stop - src >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        if ((_mm_movemask_epi8(block) | _mm_movemask_epi8(special(block))) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 8), _mm_unpackhi_epi8(block, zero));
        src += 16;
        dst += 16;
    }
}
#endif

// Appends UTF-8 as UTF-16. The whole document was checked to be well-formed UTF-8 before parsing, and the
// parser cuts it only at ASCII characters, so every sequence is complete.
void appendUtf16(std::u16string &out, const char *begin, const char *end)
{
    const size_t before = out.size();
    out.resize(before + size_t(end - begin));
    char16_t *dst = out.data() + before;
    const auto *src = reinterpret_cast<const unsigned char *>(begin);
    const auto *stop = reinterpret_cast<const unsigned char *>(end);
    while (src < stop) {
        const unsigned char lead = *src;
        if (lead < 0x80) {
            *dst++ = lead;
            ++src;
#ifdef __SSE2__
            copyAsciiRun(src, stop, dst, [](__m128i) { return _mm_setzero_si128(); });
#endif
        } else {
            src = decodeSequence(src, dst);
        }
    }
    out.resize(size_t(dst - out.data()));
}

// The message with the line and column of a byte offset into the document.
QString messageAt(const QByteArray &document, qsizetype offset, const QString &message)
{
    const QByteArrayView before(document.constData(), qBound(qsizetype(0), offset, document.size()));
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("Line %1, column %2: %3")
        .arg(before.count('\n') + 1)
        .arg(QString::fromUtf8(before.sliced(lineStart)).size() + 1)
        .arg(message);
}

// QString::fromUtf8() drops a leading U+FEFF, which inside a document is a character like any other.
QString fromUtf8(const char *data, size_t size)
{
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(data, qsizetype(size)));
    }
    return QString::fromUtf8(data, qsizetype(size));
}

// A number with a fraction, read into a whole-number column: its whole part, cut toward zero. The text is
// cut at its point, so that no rounding of far decimal places can carry into the whole part. Nothing for
// a text that is no number or a whole part beyond the range.
std::optional<qint64> wholePart(QStringView text)
{
    if (!Decimal::fromString(text))
        return std::nullopt;
    const QStringView trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    const QStringView whole = point < 0 ? trimmed : trimmed.first(point);
    if (whole.isEmpty() || whole == u"-" || whole == u"+")
        return 0;
    bool ok = false;
    const qint64 number = whole.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Reads the tree of a parsed document with the rules of a namespace-aware, non-validating XML reader
// that expands no entity but the five predefined ones, and fills the table as it goes.
class TreeReader
{
public:
    // Without allBlankText, the tree holds text of blanks only where it is all of an element's content.
    TreeReader(Table &table, const QByteArray &source, const char *buffer, bool allBlankText)
        : m_table(table), m_source(source), m_buffer(buffer), m_allBlankText(allBlankText)
    { }

    bool readDocument(const pugi::xml_document &document);
    // Why readDocument() failed.
    const XmlTableFile::ReadError &error() const { return m_error; }
    // After readDocument() failed: a cell with mixed content needs the text of blanks the tree lacks.
    bool needsAllBlankText() const { return m_needsAllBlankText; }

private:
    bool readRow(pugi::xml_node row);
    bool readCell(pugi::xml_node cell);
    bool checkElement(pugi::xml_node element, bool nameChecked = false);
    bool checkSubtree(pugi::xml_node top);
    bool checkOther(pugi::xml_node node);
    bool checkDeclaration(pugi::xml_node declaration);
    bool checkName(const char *name);
    bool isPrefixDeclared(pugi::xml_node element, std::string_view prefix) const;
    bool appendText(const char *text, std::u16string *out, bool content = true);
    void appendCharacterData(const char *text, std::u16string *out);
    Value cellValue(int column);
    int columnFor(int position, const char *name, bool *seen);

    bool fail(const char *at, const QString &message);
    // The cell just read holds a value its column cannot take.
    bool badValue(pugi::xml_node cell, int column);

    Table &m_table;
    const QByteArray &m_source; // the document as parsed, for positions in messages
    const char *m_buffer; // where the parser's strings point
    const bool m_allBlankText;
    bool m_needsAllBlankText = false;
    XmlTableFile::ReadError m_error;
    int m_rowsRead = 0;

    // Column of each distinct element name, and the name met last at each position of a row: rows repeat
    // their columns in the same order.
    std::unordered_map<std::string_view, int> m_columns;
    // Names met before were checked then.
    std::vector<std::pair<const char *, int>> m_lastAtPosition;
    const char *m_lastRowName = "";
    std::u16string m_text;
    // The text read last in each column: the same text in the next row shares its storage, which
    // saves an allocation for the many columns whose values repeat from row to row.
    std::vector<QString> m_lastText;
};

bool TreeReader::fail(const char *at, const QString &message)
{
    m_error.message = messageAt(m_source, at - m_buffer, message);
    return false;
}

bool TreeReader::badValue(pugi::xml_node cell, int column)
{
    const Column &target = m_table.column(column);
    const QString text = QString::fromStdU16String(m_text);
    fail(cell.name(),
         QStringLiteral("Row %1: \"%2\" is no value of column %3 (%4).")
             .arg(m_rowsRead + 1)
             .arg(text, target.name, target.typeText));
    m_error.row = m_rowsRead + 1;
    m_error.column = target.name;
    m_error.text = text;
    return false;
}

bool TreeReader::readDocument(const pugi::xml_document &document)
{
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            m_error.message = QStringLiteral("Document type declarations are not accepted.");
            return false;
        }
    }
    pugi::xml_node root;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_element:
            if (root)
                return fail(node.name(), QStringLiteral("Extra content at end of document."));
            root = node;
            break;
        case pugi::node_pcdata:
            if (!isBlank(node.value()))
                return fail(node.value(),
                            root ? QStringLiteral("Extra content at end of document.")
                                 : QStringLiteral("Start tag expected."));
            break;
        case pugi::node_cdata:
            return fail(node.value(),
                        QStringLiteral("Character data is not allowed outside the root element."));
        case pugi::node_declaration:
            // At the very start: "<?xml" is the first thing in the buffer.
            if (node.name() != m_buffer + 2 || std::strcmp(node.name(), "xml") != 0)
                return fail(node.name(), QStringLiteral("XML declaration not at start of document."));
            if (!checkDeclaration(node))
                return false;
            break;
        default:
            if (!checkOther(node))
                return false;
            break;
        }
    }
    if (!root) {
        m_error.message = QStringLiteral("The document has no root element.");
        return false;
    }
    if (!checkElement(root))
        return false;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            if (!readRow(node))
                return false;
        } else if (!checkOther(node)) {
            return false;
        }
    }
    return true;
}

bool TreeReader::readRow(pugi::xml_node row)
{
    const bool sameName = std::strcmp(row.name(), m_lastRowName) == 0;
    if (!checkElement(row, sameName))
        return false;
    m_lastRowName = row.name();
    // The row is built whole and joins the table at the end, as a row appended and then set cell by
    // cell would stand.
    const int columnCount = m_table.columnCount();
    QList<Value> values(columnCount);
    QBitArray modified(columnCount);
    int position = 0;
    for (pugi::xml_node node = row.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            if (!checkOther(node))
                return false;
            continue;
        }
        bool seen = false;
        const int column = columnFor(position++, node.name(), &seen);
        if (!checkElement(node, seen))
            return false;
        if (column < 0) {
            if (!checkSubtree(node))
                return false;
            continue;
        }
        m_text.clear();
        if (!readCell(node))
            return false;
        // Blank text is stored as null in a number or date column.
        std::optional<Value> stored = m_table.storedValue(column, cellValue(column));
        if (!stored)
            return badValue(node, column);
        values[column] = std::move(*stored);
        modified.setBit(column);
    }
    m_table.appendRow(std::move(values), modified, RowStatus::NewModified);
    ++m_rowsRead;
    return true;
}

// The cell's own character data and CDATA sections, in order, into m_text; the content of child elements
// is not its text.
bool TreeReader::readCell(pugi::xml_node cell)
{
    for (pugi::xml_node node = cell.first_child(); node; node = node.next_sibling()) {
        if (!m_allBlankText && node.type() != pugi::node_pcdata) {
            m_needsAllBlankText = true;
            return false;
        }
        switch (node.type()) {
        case pugi::node_pcdata:
            if (!appendText(node.value(), &m_text))
                return false;
            break;
        case pugi::node_cdata:
            appendCharacterData(node.value(), &m_text);
            break;
        case pugi::node_element:
            if (!checkElement(node) || !checkSubtree(node))
                return false;
            break;
        default:
            if (!checkOther(node))
                return false;
            break;
        }
    }
    return true;
}

// Everything below an element that was itself checked, without recursion.
bool TreeReader::checkSubtree(pugi::xml_node top)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (!checkElement(node))
                return false;
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        } else if (!checkOther(node)) {
            return false;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return true;
}

// Text, CDATA, comments and processing instructions inside an element, whose content is not kept.
bool TreeReader::checkOther(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_pcdata:
        return appendText(node.value(), nullptr);
    case pugi::node_comment: {
        const std::string_view text(node.value());
        if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
            return fail(node.value(), QStringLiteral("The sequence \"--\" is not allowed in a comment."));
        return true;
    }
    case pugi::node_pi: {
        const char *target = node.name();
        if (!checkName(target))
            return false;
        if (std::strchr(target, ':'))
            return fail(target, QStringLiteral("Invalid processing instruction name."));
        if (qstricmp(target, "xml") == 0)
            return fail(target, QStringLiteral("XML declaration not at start of document."));
        return true;
    }
    case pugi::node_declaration:
        return fail(node.name(), QStringLiteral("XML declaration not at start of document."));
    case pugi::node_doctype:
        m_error.message = QStringLiteral("Document type declarations are not accepted.");
        return false;
    default:
        return true;
    }
}

bool TreeReader::checkDeclaration(pugi::xml_node declaration)
{
    pugi::xml_attribute attribute = declaration.first_attribute();
    if (!attribute || std::strcmp(attribute.name(), "version") != 0)
        return fail(declaration.name(), QStringLiteral("Expected 'version' in the XML declaration."));
    if (std::strcmp(attribute.value(), "1.0") != 0)
        return fail(attribute.value(), QStringLiteral("Unsupported XML version."));
    attribute = attribute.next_attribute();
    if (attribute && std::strcmp(attribute.name(), "encoding") == 0) {
        const char *name = attribute.value();
        bool valid = (*name >= 'a' && *name <= 'z') || (*name >= 'A' && *name <= 'Z');
        for (const char *c = name; valid && *c; ++c) {
            valid = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')
                || *c == '.' || *c == '_' || *c == '-';
        }
        if (!valid)
            return fail(name, QStringLiteral("Invalid encoding name."));
        attribute = attribute.next_attribute();
    }
    if (attribute && std::strcmp(attribute.name(), "standalone") == 0) {
        if (std::strcmp(attribute.value(), "yes") != 0 && std::strcmp(attribute.value(), "no") != 0)
            return fail(attribute.value(), QStringLiteral("Standalone accepts only yes or no."));
        attribute = attribute.next_attribute();
    }
    if (attribute)
        return fail(attribute.name(),
                    QStringLiteral("Unexpected '%1' in the XML declaration.")
                        .arg(QString::fromUtf8(attribute.name())));
    return true;
}

// A name as a namespace-aware reader takes it: an XML name with at most one colon, which must have a
// name part on either side.
bool TreeReader::checkName(const char *name)
{
    const auto *p = reinterpret_cast<const unsigned char *>(name);
    bool first = true;
    bool colon = false;
    bool afterColon = false;
    while (*p) {
        char32_t c = *p;
        int length = 1;
        if (c >= 0x80) {
            // Well-formed UTF-8: the whole document was checked before parsing.
            length = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
            c &= length == 2 ? 0x1F : (length == 3 ? 0x0F : 0x07);
            for (int k = 1; k < length; ++k)
                c = (c << 6) | (p[k] & 0x3F);
        }
        if (c == ':') {
            if (first || colon)
                return fail(name, QStringLiteral("Invalid XML name."));
            colon = afterColon = true;
        } else {
            const bool start = afterColon || first;
            if (start ? !isNameStartChar(c) : !isNameChar(c))
                return fail(name, QStringLiteral("Invalid XML name."));
            afterColon = false;
        }
        first = false;
        p += length;
    }
    if (first || afterColon)
        return fail(name, QStringLiteral("Invalid XML name."));
    return true;
}

bool TreeReader::isPrefixDeclared(pugi::xml_node element, std::string_view prefix) const
{
    if (prefix == "xml")
        return true;
    for (; element && element.type() == pugi::node_element; element = element.parent()) {
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name(a.name());
            if (name.size() == prefix.size() + 6 && name.starts_with("xmlns:") && name.substr(6) == prefix)
                return true;
        }
    }
    return false;
}

// The element's name and attributes: names, namespace prefixes, no attribute twice, values without "<"
// and with known references only.
bool TreeReader::checkElement(pugi::xml_node element, bool nameChecked)
{
    const char *name = element.name();
    if (!nameChecked && !checkName(name))
        return false;
    if (const char *colon = std::strchr(name, ':')) {
        const std::string_view prefix(name, size_t(colon - name));
        if (prefix == "xmlns" || !isPrefixDeclared(element, prefix))
            return fail(name,
                        QStringLiteral("Namespace prefix '%1' not declared")
                            .arg(QString::fromUtf8(prefix.data(), qsizetype(prefix.size()))));
    }
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const char *attributeName = a.name();
        if (!checkName(attributeName))
            return false;
        for (pugi::xml_attribute b = element.first_attribute(); b != a; b = b.next_attribute()) {
            if (std::strcmp(b.name(), attributeName) == 0)
                return fail(
                    attributeName,
                    QStringLiteral("Attribute '%1' redefined.").arg(QString::fromUtf8(attributeName)));
        }
        const char *value = a.value();
        if (std::strchr(value, '<'))
            return fail(value, QStringLiteral("Unexpected '<'."));
        if (!appendText(value, nullptr, false))
            return false;
        if (const char *colon = std::strchr(attributeName, ':')) {
            const std::string_view prefix(attributeName, size_t(colon - attributeName));
            if (prefix == "xmlns") {
                if (!*value)
                    return fail(value, QStringLiteral("Illegal namespace declaration."));
            } else if (!isPrefixDeclared(element, prefix)) {
                return fail(attributeName,
                            QStringLiteral("Namespace prefix '%1' not declared")
                                .arg(QString::fromUtf8(prefix.data(), qsizetype(prefix.size()))));
            }
        }
    }
    return true;
}

// Appends character data as read: the five predefined entities and character references resolved,
// CR LF and lone CR turned into LF. Only checks when out is null. False at any other reference, at a
// reference to a character XML does not allow, and in element content at "]]>".
bool TreeReader::appendText(const char *text, std::u16string *out, bool content)
{
    // UTF-8 is decoded on the way (the whole document was checked to be well-formed UTF-8 before parsing,
    // and the parser cuts it only at ASCII characters); references and line ends only make text shorter,
    // so the text's length in bytes is room enough.
    const size_t length = std::strlen(text);
    const auto *src = reinterpret_cast<const unsigned char *>(text);
    const auto *const stop = src + length;
    char16_t *dst = nullptr;
    if (out) {
        const size_t before = out->size();
        out->resize(before + length);
        dst = out->data() + before;
    }
    while (src < stop) {
        const unsigned char lead = *src;
        if (lead >= 0x80) {
            src = decodeSequence(src, dst);
            continue;
        }
        if (lead == '\r') {
            if (dst)
                *dst++ = u'\n';
            src += src + 1 < stop && src[1] == '\n' ? 2 : 1;
            continue;
        }
        if (lead == ']') {
            if (content && stop - src >= 3 && src[1] == ']' && src[2] == '>')
                return fail(reinterpret_cast<const char *>(src),
                            QStringLiteral("Sequence ']]>' not allowed in content."));
            if (dst)
                *dst++ = u']';
            ++src;
            continue;
        }
        if (lead != '&') {
            if (dst)
                *dst++ = lead;
            ++src;
#ifdef __SSE2__
            // References, line ends and "]]>" need a look of their own.
            if (dst) {
                copyAsciiRun(src, stop, dst, [](__m128i block) {
                    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')),
                                                     _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                                        _mm_cmpeq_epi8(block, _mm_set1_epi8(']')));
                });
            }
#endif
            continue;
        }
        // A reference.
        const char *start = reinterpret_cast<const char *>(src);
        const char *end = std::strchr(start + 1, ';');
        if (!end)
            return fail(start, QStringLiteral("Expected ';' after '&'."));
        const std::string_view name(start + 1, size_t(end - start - 1));
        char predefined = 0;
        if (name == "amp")
            predefined = '&';
        else if (name == "lt")
            predefined = '<';
        else if (name == "gt")
            predefined = '>';
        else if (name == "quot")
            predefined = '"';
        else if (name == "apos")
            predefined = '\'';
        if (predefined) {
            if (dst)
                *dst++ = char16_t(predefined);
        } else if (name.starts_with('#')) {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            char32_t code = 0;
            bool valid = !digits.empty() && digits.size() <= 8;
            for (const char d : digits) {
                if (!valid)
                    break;
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                valid = v >= 0;
                code = code * (hex ? 16 : 10) + char32_t(v < 0 ? 0 : v);
            }
            if (!valid || !isXmlCodePoint(code))
                return fail(start, QStringLiteral("Invalid character reference."));
            if (dst) {
                if (code < 0x10000) {
                    *dst++ = char16_t(code);
                } else {
                    *dst++ = QChar::highSurrogate(code);
                    *dst++ = QChar::lowSurrogate(code);
                }
            }
        } else {
            return fail(start,
                        QStringLiteral("Entity '%1' not declared.")
                            .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
        }
        src = reinterpret_cast<const unsigned char *>(end + 1);
    }
    if (out)
        out->resize(size_t(dst - out->data()));
    return true;
}

// A CDATA section's content is taken as it is, but for its line ends.
void TreeReader::appendCharacterData(const char *text, std::u16string *out)
{
    for (const char *p = text;; ++p) {
        const char *cr = std::strchr(p, '\r');
        if (!cr) {
            appendUtf16(*out, p, p + std::strlen(p));
            return;
        }
        appendUtf16(*out, p, cr);
        *out += u'\n';
        if (cr[1] == '\n')
            ++cr;
        p = cr;
    }
}

// The cell's text as the value to set. A plain number for a number column is converted here, to the value
// the column would convert the text to; anything else is left to the column.
Value TreeReader::cellValue(int column)
{
    const QStringView text(m_text.data(), qsizetype(m_text.size()));
    switch (m_table.column(column).type) {
    case ColumnType::Integer: {
        // An optional sign and up to eighteen digits cannot overflow.
        qsizetype i = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
        const qsizetype digits = text.size() - i;
        if (digits < 1 || digits > 18)
            break;
        qint64 number = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + (c - u'0');
        }
        if (i == text.size())
            return Value(text[0] == u'-' ? -number : number);
        if (const std::optional<qint64> whole = wholePart(text))
            return Value(*whole);
        break;
    }
    case ColumnType::Decimal:
        if (const std::optional<Decimal> number = Decimal::fromString(text))
            return Value(*number);
        break;
    default:
        break;
    }
    if (size_t(column) >= m_lastText.size())
        m_lastText.resize(size_t(column) + 1);
    QString &last = m_lastText[size_t(column)];
    if (last.isNull() || QStringView(last) != text)
        last = text.toString();
    return Value(last);
}

// The table column of a cell element: matched by local name without regard to case, once per name.
// *seen tells whether the name is the one met last at the position.
int TreeReader::columnFor(int position, const char *name, bool *seen)
{
    if (size_t(position) < m_lastAtPosition.size()) {
        const auto &[lastName, column] = m_lastAtPosition[size_t(position)];
        *seen = std::strcmp(lastName, name) == 0;
        if (*seen)
            return column;
    }
    const std::string_view key(name);
    auto it = m_columns.find(key);
    if (it == m_columns.end()) {
        const size_t colon = key.find(':');
        const std::string_view local = colon == std::string_view::npos ? key : key.substr(colon + 1);
        const int column = m_table.columnIndex(fromUtf8(local.data(), local.size()));
        it = m_columns.emplace(key, column).first;
    }
    if (size_t(position) >= m_lastAtPosition.size())
        m_lastAtPosition.resize(size_t(position) + 1, {"", -1});
    m_lastAtPosition[size_t(position)] = {name, it->second};
    return it->second;
}

} // namespace

QByteArray XmlTableFile::toXml(const Table &table, QString *error)
{
    const QString root = table.layout();
    if (!isXmlName(root)) {
        if (error)
            *error = QStringLiteral("The layout name \"%1\" is no XML element name.").arg(root);
        return {};
    }
    const int columns = table.columnCount();
    QList<QByteArray> openTags, closeTags;
    for (int c = 0; c < columns; ++c) {
        const QString &name = table.column(c).name;
        if (!isXmlName(name)) {
            if (error)
                *error = QStringLiteral("The column name \"%1\" is no XML element name.").arg(name);
            return {};
        }
        openTags.append("  <" + name.toUtf8() + '>');
        closeTags.append("</" + name.toUtf8() + ">\n");
    }
    const QByteArray rootName = root.toUtf8();
    const QByteArray rowOpen = " <" + rootName + "_row>\n";
    const QByteArray rowClose = " </" + rootName + "_row>\n";

    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootName + ">\n";
    for (int row = 1; row <= table.rowCount(); ++row) {
        const Record record = table.record(row);
        out += rowOpen;
        for (int c = 0; c < columns; ++c) {
            const Value value = record.value(c);
            if (value.isNull())
                continue;
            out += openTags.at(c);
            appendEscaped(out, value.toString());
            out += closeTags.at(c);
        }
        out += rowClose;
    }
    out += "</" + rootName + ">\n";
    return out;
}

bool XmlTableFile::write(const Table &table, const QString &path, QString *error)
{
    const QByteArray xml = toXml(table, error);
    if (xml.isEmpty())
        return false;
    QString reason;
    if (!writeFileAtomically(path, xml, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, reason);
        return false;
    }
    return true;
}

namespace {

// Why the stream stopped a read.
int streamFailure(const XmlTableStream &stream, XmlTableFile::ReadError *error)
{
    if (error) {
        *error = XmlTableFile::ReadError();
        error->message = stream.message();
        error->beyond = stream.beyond();
        if (stream.beyond() != XmlTableStream::Beyond::Nothing)
            error->row = stream.row();
        if (stream.beyond() == XmlTableStream::Beyond::TextLength)
            error->column = stream.element();
    }
    return -1;
}

// fromXml() without bounds.
int parseDocument(Table &table, const QByteArray &xml, XmlTableFile::ReadError *error)
{
    const auto fail = [error](const QString &message) {
        if (error) {
            *error = XmlTableFile::ReadError();
            error->message = message;
        }
        return -1;
    };

    QByteArray source;
    QString message;
    if (!documentAsUtf8(xml, &source, &message))
        return fail(message);
    if (source.isEmpty())
        return fail(QStringLiteral("The document has no root element."));
    if (firstBadCharacter(source) >= 0)
        return fail(
            QStringLiteral("Encountered incorrectly encoded content or a character XML does not allow."));

    // The parser writes into its buffer; entities and line ends are resolved by the reader above, which
    // knows which of them XML allows. The parser overwrites the buffer's last character with its end
    // mark, and a "<" right before that mark would go unnoticed after text outside the root element: two
    // line feeds after the document, where they change nothing, keep both away from the document.
    //
    // Text of blanks between elements is of no use, and leaving it out of the tree makes it half the
    // size. Only a cell with mixed content would read differently; for such a document the tree is
    // built again with all of it.
    const int before = table.rowCount();
    for (const bool allBlankText : {false, true}) {
        QByteArray buffer;
        buffer.reserve(source.size() + 2);
        buffer.append(source).append("\n\n");
        char *data = buffer.data();
        pugi::xml_document document;
        const unsigned options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi
            | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment
            | (allBlankText ? pugi::parse_ws_pcdata : pugi::parse_ws_pcdata_single);
        const pugi::xml_parse_result parsed
            = document.load_buffer_inplace(data, size_t(buffer.size()), options, pugi::encoding_utf8);
        if (!parsed)
            return fail(messageAt(source, qsizetype(parsed.offset), QString::fromUtf8(parsed.description())));
        // Rows are appended while the tree is read; a fault found later takes them away again.
        TreeReader reader(table, source, data, allBlankText);
        if (reader.readDocument(document))
            return table.rowCount() - before;
        if (table.rowCount() > before)
            table.discardRows(before + 1, table.rowCount());
        if (!reader.needsAllBlankText()) {
            if (error)
                *error = reader.error();
            return -1;
        }
    }
    return fail(QStringLiteral("The document cannot be read."));
}

} // namespace

int XmlTableFile::fromXml(Table &table, const QByteArray &xml, ReadError *error, const XmlTableBounds &bounds)
{
    if (bounds.any()) {
        XmlTableStream stream(bounds);
        if (!stream.append(xml) || !stream.finish())
            return streamFailure(stream, error);
    }
    return parseDocument(table, xml, error);
}

int XmlTableFile::fromXml(Table &table, const QByteArray &xml, QString *error)
{
    ReadError fault;
    const int rows = fromXml(table, xml, &fault);
    if (rows < 0 && error)
        *error = fault.message;
    return rows;
}

int XmlTableFile::read(Table &table, const QString &path, ReadError *error, const XmlTableBounds &bounds)
{
    QFile file(path);
    QByteArray xml;
    bool read = file.open(QIODevice::ReadOnly);
    if (read && !bounds.any()) {
        xml = file.readAll();
        read = file.error() == QFileDevice::NoError;
    } else if (read) {
        // Checked as it is read: a file far beyond its bounds is refused without being read whole.
        XmlTableStream stream(bounds);
        xml.reserve(qMin<qint64>(file.size(), 16 * 1024 * 1024));
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n <= 0) {
                read = n == 0;
                break;
            }
            const QByteArrayView piece(chunk.constData(), n);
            if (!stream.append(piece))
                return streamFailure(stream, error);
            xml.append(piece);
        }
        if (read && !stream.finish())
            return streamFailure(stream, error);
    }
    if (!read) {
        if (error) {
            *error = ReadError();
            error->message = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        }
        return -1;
    }
    return parseDocument(table, xml, error);
}

int XmlTableFile::read(Table &table, const QString &path, QString *error)
{
    ReadError fault;
    const int rows = read(table, path, &fault);
    if (rows < 0 && error)
        *error = fault.message;
    return rows;
}

} // namespace orv
