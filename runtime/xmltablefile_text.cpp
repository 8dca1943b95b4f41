// The characters of a table file: XML names, the document's encoding and the well-formedness of its
// UTF-8, and the character data of its tree as the reader takes it (references resolved, line ends
// normalised, UTF-8 turned into UTF-16).

#include "xmltablefile_p.h"
#include "xmltablestream.h"

#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace orv::xmltable {

namespace {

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

// From i (the start of a character) on, past whole blocks of characters that firstBadCharacter() needs
// no closer look at: the ASCII characters XML allows (tab, line feed, carriage return and the printable
// ones) and, with SSE2, the three-byte sequences led by E1..EC or EE (most of Chinese text), each whole
// within its block. Stops at the start of a character at or before the first other byte.
qsizetype skipPlainText(const unsigned char *p, qsizetype i, qsizetype n)
{
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i continuationMask = _mm_set1_epi8(char(0xC0));
    const __m128i continuation = _mm_set1_epi8(char(0x80));
    // As signed bytes, E1..EC are those above E0 and below ED.
    const __m128i belowLeads = _mm_set1_epi8(char(0xE0));
    const __m128i aboveLeads = _mm_set1_epi8(char(0xED));
    const __m128i leadEE = _mm_set1_epi8(char(0xEE));
    // The continuation bytes that the sequences of the block before still want at the start of this one.
    // A block is taken whole whatever it holds, so that the next block's place never waits for this one.
    int carry = 0;
    while (n - i >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int high = _mm_movemask_epi8(block);
        // Bytes from 0x80 up compare below a space as signed numbers: only the others are controls.
        const __m128i low = _mm_cmplt_epi8(block, space);
        const __m128i allowed
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, lineFeed)),
                           _mm_cmpeq_epi8(block, carriageReturn));
        if ((_mm_movemask_epi8(_mm_andnot_si128(allowed, low)) & ~high) != 0)
            break;
        if ((high | carry) == 0) {
            i += 16;
            continue;
        }
        const int inner
            = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, continuationMask), continuation));
        const int leads = _mm_movemask_epi8(
            _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(block, belowLeads), _mm_cmplt_epi8(block, aboveLeads)),
                         _mm_cmpeq_epi8(block, leadEE)));
        if ((high & ~(leads | inner)) != 0)
            break;
        // Each lead is followed by two continuation bytes and nothing else is one.
        const int expected = (leads << 1) | (leads << 2) | carry;
        if (inner != (expected & 0xFFFF))
            break;
        carry = expected >> 16;
        i += 16;
    }
    // Back to the lead of a sequence that the last block taken cut: the caller goes on from a character.
    i -= (carry & 2) != 0 ? 1 : (carry & 1) != 0 ? 2 : 0;
#else
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    constexpr quint64 kSpaces = 0x2020202020202020ULL;
    while (n - i >= 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if ((word & kHighBits) != 0 || ((word - kSpaces) & ~word & kHighBits) != 0)
            break;
        i += 8;
    }
#endif
    return i;
}

bool decodeTo(QStringDecoder &decoder, QByteArrayView bytes, QByteArray *utf8)
{
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *utf8 = text.toUtf8();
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

} // namespace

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

qsizetype firstBadCharacter(QByteArrayView bytes, qsizetype *cut)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    if (cut)
        *cut = n;
    // A sequence that the end of the bytes cuts short: a fault, unless the caller judges it later.
    const auto cutShort = [p, n, cut](qsizetype at) {
        if (!cut)
            return at;
        for (qsizetype k = at + 1; k < n; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return at;
        }
        *cut = at;
        return qsizetype(-1);
    };
    qsizetype i = 0;
    while (i < n) {
        i = skipPlainText(p, i, n);
        // What the blocks left: a block's worth, a character at a time.
        const qsizetype stop = std::min(n, i + 16);
        while (i < stop) {
            const unsigned char lead = p[i];
            if (lead < 0x80) {
                if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                    return i;
                ++i;
                continue;
            }
            // Three bytes led by E1..EC or EE can be neither overlong, nor a surrogate, nor U+FFFE or
            // U+FFFF: most of Chinese text.
            if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE) {
                if (n - i < 3)
                    return cutShort(i);
                if ((p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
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
                return cutShort(i);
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
    }
    return -1;
}

QString badCharacterMessage()
{
    return QStringLiteral("Encountered incorrectly encoded content or a character XML does not allow.");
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
    *error = badCharacterMessage();
    return false;
}

void failAt(XmlTableFile::ReadError &error, const QByteArray &document, qsizetype offset,
            const QString &message)
{
    const QByteArrayView before(document.constData(), qBound(qsizetype(0), offset, document.size()));
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    error.line = int(before.count('\n') + 1);
    error.characterInLine = int(QString::fromUtf8(before.sliced(lineStart)).size() + 1);
    error.message
        = QStringLiteral("Line %1, column %2: %3").arg(error.line).arg(error.characterInLine).arg(message);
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

namespace {

// The entities XML predefines, and the characters they name.
constexpr std::pair<std::string_view, char32_t> kPredefinedEntities[]
    = {{"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
// The most digits of a character reference.
constexpr size_t kMaxReferenceDigits = 8;
static_assert(kMaxReferenceName == 2 + kMaxReferenceDigits);
static_assert(std::all_of(std::begin(kPredefinedEntities), std::end(kPredefinedEntities),
                          [](const auto &entity) {
                              return canBeginReference(entity.first.front())
                                  && entity.first.size() <= kMaxReferenceName;
                          }));

bool isReferenceDigit(char d, bool hex)
{
    return (d >= '0' && d <= '9') || (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')));
}

// Compared a character at a time: names are a few characters, and a text's tags are written with "&lt;"
// and "&gt;", so that this runs for every one of them.
bool sameName(std::string_view name, std::string_view entity)
{
    if (name.size() != entity.size())
        return false;
    for (size_t k = 0; k < name.size(); ++k) {
        if (name[k] != entity[k])
            return false;
    }
    return true;
}

} // namespace

std::optional<char32_t> referencedCharacter(std::string_view name)
{
    if (!name.starts_with('#')) {
        for (const auto &[entity, character] : kPredefinedEntities) {
            if (sameName(name, entity))
                return character;
        }
        return std::nullopt;
    }
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > kMaxReferenceDigits)
        return std::nullopt;
    char32_t code = 0;
    for (const char d : digits) {
        if (!isReferenceDigit(d, hex))
            return std::nullopt;
        const int v = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
        code = code * (hex ? 16 : 10) + char32_t(v);
    }
    if (!isXmlCodePoint(code))
        return std::nullopt;
    return code;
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
        const std::optional<char32_t> code = referencedCharacter(name);
        if (!code) {
            return fail(start,
                        name.starts_with('#')
                            ? QStringLiteral("Invalid character reference.")
                            : QStringLiteral("Entity '%1' not declared.")
                                  .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
        }
        if (dst) {
            if (*code < 0x10000) {
                *dst++ = char16_t(*code);
            } else {
                *dst++ = QChar::highSurrogate(*code);
                *dst++ = QChar::lowSurrogate(*code);
            }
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

} // namespace orv::xmltable
