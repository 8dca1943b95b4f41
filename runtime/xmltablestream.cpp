#include "xmltablestream.h"

#include "xmltablefile_p.h"

#include <QStringConverter>
#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orv {

namespace {

// Bytes taken at a time, so that a file in another encoding is converted a piece at a time.
constexpr qsizetype kSlice = 64 * 1024;
// Element names kept for the refusal's message.
constexpr size_t kMaxNameBytes = 256;
// Bytes of a row's name kept for the refusal's message.
constexpr size_t kMaxRowNameBytes = 96;
// The line-break marker of the document's texts as the reader makes it, in UTF-8: "<orv:换行>".
constexpr std::string_view kMarker = "<orv:\xE6\x8D\xA2\xE8\xA1\x8C>";
// The characters of the line break a marker stands for in the document (CR LF).
constexpr qsizetype kLineBreakLength = 2;

// The UTF-16 characters a byte of UTF-8 begins: none for a continuation byte, two for a four-byte sequence.
qsizetype charactersOf(unsigned char c)
{
    return qsizetype((c & 0xC0) != 0x80) + qsizetype(c >= 0xF0);
}

// The bytes of the UTF-8 sequence that a valid lead byte begins.
size_t sequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of the encoding pseudo-attribute of an XML declaration at the very start, or empty.
QByteArray declaredEncoding(QByteArrayView xml)
{
    if (!xml.startsWith("<?xml") || xml.size() < 6 || !QChar::isSpace(uchar(xml.at(5))))
        return {};
    const QByteArrayView head = xml.first(std::min(xml.size(), XmlEncodingChoice::kEncodingHead));
    const qsizetype end = head.indexOf("?>");
    const QByteArrayView declaration = head.first(end < 0 ? std::min<qsizetype>(head.size(), 256) : end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < declaration.size() && QChar::isSpace(uchar(declaration.at(at))))
        ++at;
    if (at >= declaration.size() || declaration.at(at) != '=')
        return {};
    ++at;
    while (at < declaration.size() && QChar::isSpace(uchar(declaration.at(at))))
        ++at;
    if (at >= declaration.size() || (declaration.at(at) != '"' && declaration.at(at) != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration.at(at), at + 1);
    return close < 0 ? QByteArray() : declaration.sliced(at + 1, close - at - 1).toByteArray();
}

} // namespace

XmlEncodingChoice XmlEncodingChoice::of(QByteArrayView document, QStringDecoder::Flags flags)
{
    XmlEncodingChoice choice;
    const std::optional<QStringConverter::Encoding> detected
        = QStringConverter::encodingForData(document, u'<');
    if (detected && *detected != QStringConverter::Utf8) {
        choice.decoder = std::make_unique<QStringDecoder>(*detected, flags);
        return choice;
    }
    // A UTF-8 byte order mark decides, but the declaration must still name an encoding there is.
    const bool markedUtf8 = document.startsWith("\xEF\xBB\xBF");
    const qsizetype start = markedUtf8 ? 3 : 0;
    const QByteArray encoding = declaredEncoding(document.sliced(start));
    if (encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0
        || encoding.compare("UTF8", Qt::CaseInsensitive) == 0) {
        choice.utf8From = start;
        return choice;
    }
    auto decoder = std::make_unique<QStringDecoder>(encoding.constData(), flags);
    if (!decoder->isValid()) {
        choice.error = QStringLiteral("Encoding %1 is unsupported").arg(QString::fromLatin1(encoding));
        return choice;
    }
    if (markedUtf8)
        choice.utf8From = start;
    else
        choice.decoder = std::move(decoder);
    return choice;
}

XmlTableStream::XmlTableStream(const XmlTableBounds &bounds) : m_bounds(bounds) { }

XmlTableStream::~XmlTableStream() = default;

bool XmlTableStream::append(QByteArrayView bytes)
{
    while (!failed() && !bytes.isEmpty()) {
        const QByteArrayView slice = bytes.first(std::min(bytes.size(), kSlice));
        bytes = bytes.sliced(slice.size());
        (void)take(slice);
    }
    return !failed();
}

bool XmlTableStream::finish()
{
    if (failed() || (m_mode == Mode::Undecided && !decide(true)))
        return false;
    // A sequence that the file ends inside of is no character.
    if (!m_cut.empty())
        return failEncoding(xmltable::badCharacterMessage());
    // A surrogate that no other follows is the reader's as it is the stream's.
    if (m_heldSurrogate != 0) {
        const QByteArray utf8 = QString(QChar(std::exchange(m_heldSurrogate, 0))).toUtf8();
        return takeUtf8(utf8);
    }
    return true;
}

bool XmlTableStream::take(QByteArrayView bytes)
{
    switch (m_mode) {
    case Mode::Undecided:
        m_head.append(bytes);
        return decide(false);
    case Mode::Utf8:
        return takeUtf8(bytes);
    case Mode::Decoded:
        return takeDecoded(bytes);
    }
    return false;
}

// Scans UTF-8 bytes up to the first one that is not well-formed or that begins a character XML does not
// allow, which ends the read there as it ends the reader's. A sequence that the end of the bytes cuts short
// is held until the bytes that complete it arrive, and judged whole.
bool XmlTableStream::takeUtf8(QByteArrayView bytes)
{
    if (!m_cut.empty()) {
        const qsizetype wanted = qsizetype(sequenceLength(uchar(m_cut.front())) - m_cut.size());
        const QByteArrayView rest = bytes.first(std::min(wanted, bytes.size()));
        m_cut.append(rest.data(), size_t(rest.size()));
        bytes = bytes.sliced(rest.size());
        const QByteArrayView sequence(m_cut.data(), qsizetype(m_cut.size()));
        qsizetype cut = 0;
        if (xmltable::firstBadCharacter(sequence, &cut) >= 0)
            return failEncoding(xmltable::badCharacterMessage());
        if (cut < sequence.size())
            return true;
        const std::string whole = std::exchange(m_cut, std::string());
        if (!scan(whole.data(), whole.data() + whole.size()))
            return false;
    }
    qsizetype cut = 0;
    const qsizetype bad = xmltable::firstBadCharacter(bytes, &cut);
    if (!scan(bytes.data(), bytes.data() + (bad >= 0 ? bad : cut)))
        return false;
    if (bad >= 0)
        return failEncoding(xmltable::badCharacterMessage());
    m_cut.assign(bytes.data() + cut, size_t(bytes.size() - cut));
    return true;
}

// Decodes the bytes and scans what they make. The decoder puts U+0000 where bytes do not decode, a
// character that the scan refuses as the reader refuses both, at the place of the fault whatever the
// pieces.
bool XmlTableStream::takeDecoded(QByteArrayView bytes)
{
    QString text = m_decoder->decode(bytes);
    if (m_heldSurrogate != 0)
        text.prepend(QChar(std::exchange(m_heldSurrogate, 0)));
    // A surrogate pair that the end of the bytes cuts is taken whole with the bytes that follow.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_heldSurrogate = text.back().unicode();
        text.chop(1);
    }
    if (!takeUtf8(text.toUtf8()))
        return false;
    return !m_decoder->hasError() || failEncoding(xmltable::badCharacterMessage());
}

// Chooses the encoding once the first bytes tell it (or the file ends), as the reader does, and reads the
// bytes held so far.
bool XmlTableStream::decide(bool atEnd)
{
    bool enough = atEnd || m_head.size() >= XmlEncodingChoice::kEncodingHead || m_head.contains("?>");
    if (!enough && m_head.size() >= 9) {
        const QByteArrayView body = QByteArrayView(m_head).sliced(m_head.startsWith("\xEF\xBB\xBF") ? 3 : 0);
        enough = !body.startsWith("<?xml");
    }
    if (!enough)
        return true;
    XmlEncodingChoice choice = XmlEncodingChoice::of(m_head, QStringDecoder::Flag::ConvertInvalidToNull);
    if (!choice.error.isEmpty())
        return failEncoding(choice.error);
    const QByteArray head = std::exchange(m_head, QByteArray());
    if (choice.decoder) {
        m_decoder = std::move(choice.decoder);
        m_mode = Mode::Decoded;
        return take(head);
    }
    m_mode = Mode::Utf8;
    return take(QByteArrayView(head).sliced(choice.utf8From));
}

bool XmlTableStream::scan(const char *p, const char *const end)
{
    // Every byte is a cell's text or markup, taken in the order of the file, so that a bound is passed at
    // the same byte however the file arrives.
    while (p < end && !failed()) {
        switch (m_state) {
        case State::Text: {
            const auto *open = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
            const char *stop = open ? open : end;
            // Only a cell's own text is a value; text anywhere else is markup.
            if (m_depth == 3)
                countText(p, stop, true);
            else
                takeMarkupText(p, stop);
            p = stop;
            if (open && !failed()) {
                // A reference ends with the text it stands in: without its ";" it is none.
                if (m_referenceBytes > 0) {
                    failReference();
                    break;
                }
                m_state = State::Open;
                ++p;
                addMarkup(1);
            }
            break;
        }
        case State::Open:
            if (*p == '/' || *p == '?' || *p == '!') {
                m_state = *p == '/' ? State::EndTag : *p == '?' ? State::Pi : State::Bang;
                m_closing = 0;
                m_probe.clear();
                ++p;
                addMarkup(1);
            } else {
                m_state = State::StartTag;
                m_name.clear();
                m_inName = true;
                m_freshTag = true;
                m_quote = 0;
                m_last = 0;
            }
            break;
        case State::Bang: {
            m_probe += *p++;
            if (!addMarkup(1))
                break;
            const std::string_view probe(m_probe);
            if (probe == "--") {
                m_state = State::Comment;
            } else if (probe == "[CDATA[") {
                m_state = State::CData;
            } else if (probe == "DOCTYPE") {
                return fail(Beyond::Nothing, QStringLiteral("Document type declarations are not accepted."));
            } else if (!std::string_view("--").starts_with(probe)
                       && !std::string_view("[CDATA[").starts_with(probe)
                       && !std::string_view("DOCTYPE").starts_with(probe)) {
                m_state = probe.back() == '>' ? State::Text : State::Declaration;
            }
            break;
        }
        case State::Comment: {
            // Ends at "-->"; m_closing counts the dashes just read.
            const char *start = p;
            while (p < end) {
                const char c = *p++;
                if (c == '>' && m_closing >= 2) {
                    m_state = State::Text;
                    break;
                }
                m_closing = c == '-' ? std::min(m_closing + 1, 2) : 0;
            }
            addMarkup(p - start);
            break;
        }
        case State::CData:
            // Ends at "]]>"; m_closing counts the "]" read and not yet taken. A cell's section is its text
            // as it stands; any other section is markup.
            while (p < end && !failed()) {
                if (m_closing == 0) {
                    const auto *bracket = static_cast<const char *>(std::memchr(p, ']', size_t(end - p)));
                    const char *stop = bracket ? bracket : end;
                    takeSection(p, stop);
                    p = stop;
                    if (bracket) {
                        m_closing = 1;
                        ++p;
                    }
                    continue;
                }
                const char c = *p++;
                if (c == ']') {
                    ++m_closing;
                    continue;
                }
                const bool closes = c == '>' && m_closing >= 2;
                const std::string held = std::string(size_t(closes ? m_closing - 2 : m_closing), ']')
                    + (closes ? std::string() : std::string(1, c));
                m_closing = 0;
                takeSection(held.data(), held.data() + held.size());
                if (closes) {
                    addMarkup(3);
                    m_state = State::Text;
                    break;
                }
            }
            break;
        case State::Pi: {
            const char *start = p;
            while (p < end) {
                const char c = *p++;
                if (c == '>' && m_closing == 1) {
                    m_state = State::Text;
                    break;
                }
                m_closing = c == '?' ? 1 : 0;
            }
            addMarkup(p - start);
            break;
        }
        case State::Declaration: {
            const auto *close = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            const char *stop = close ? close + 1 : end;
            addMarkup(stop - p);
            p = stop;
            if (close)
                m_state = State::Text;
            break;
        }
        case State::EndTag: {
            const auto *close = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            const char *stop = close ? close + 1 : end;
            addMarkup(stop - p);
            p = stop;
            if (close) {
                if (m_depth == 3)
                    endText();
                m_depth = std::max(m_depth - 1, 0);
                m_state = State::Text;
            }
            break;
        }
        case State::StartTag: {
            if (std::exchange(m_freshTag, false)) {
                // Most tags are a name and ">" (or "/>") within the bytes at hand: taken at once.
                const char *close = p;
                while (close < end && *close != '>' && *close != '"' && *close != '\'')
                    ++close;
                if (close < end && *close == '>') {
                    const char *nameEnd = p;
                    while (nameEnd < close && !isBlank(*nameEnd) && *nameEnd != '/')
                        ++nameEnd;
                    const char *last = close;
                    while (last > p && isBlank(last[-1]))
                        --last;
                    const bool empty = last > p && last[-1] == '/';
                    const std::string_view name(p, std::min(size_t(nameEnd - p), kMaxNameBytes));
                    const char *start = p;
                    p = close + 1;
                    m_state = State::Text;
                    if (addMarkup(p - start))
                        (void)startElement(empty, name);
                    break;
                }
            }
            const char *start = p;
            bool closed = false;
            while (p < end) {
                const char c = *p++;
                if (m_quote) {
                    if (c == m_quote)
                        m_quote = 0;
                    m_last = c;
                    continue;
                }
                if (c == '>') {
                    closed = true;
                    break;
                }
                if (m_inName) {
                    if (isBlank(c) || c == '/')
                        m_inName = false;
                    else if (m_name.size() < kMaxNameBytes)
                        m_name += c;
                }
                if (c == '"' || c == '\'')
                    m_quote = c;
                if (!isBlank(c))
                    m_last = c;
            }
            if (addMarkup(p - start) && closed) {
                m_state = State::Text;
                (void)startElement(m_last == '/', m_name);
            }
            break;
        }
        }
    }
    return !failed();
}

// The content of a character data section: a cell's text where it stands in a cell, else markup.
void XmlTableStream::takeSection(const char *p, const char *end)
{
    if (m_depth == 3)
        countText(p, end, false);
    else
        addMarkup(end - p);
}

// Measures a cell's text as the reader will make it, and as the document holds it: a line end (CR LF, lone
// CR) one character, a line-break marker two (the CR LF it stands for), a reference the character it
// names, a four-byte UTF-8 sequence two, any other character one. The characters of a marker begun are
// held until it ends or breaks, so that the measure never runs ahead of the text's own.
void XmlTableStream::countText(const char *p, const char *end, bool references)
{
    if (m_cellNames && m_rowName.size() < kMaxRowNameBytes)
        m_rowName.append(p, std::min(size_t(end - p), kMaxRowNameBytes - m_rowName.size()));
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    const auto *const e = reinterpret_cast<const unsigned char *>(end);
    qsizetype length = 0;
    // What the bytes before left open: a line feed after a carriage return, the rest of a reference.
    if (s < e) {
        if (m_afterCarriageReturn && *s == '\n')
            ++s;
        m_afterCarriageReturn = false;
    }
    // Where a marker can begin: at a reference in text ("&lt;"), at the character itself in a section.
    const unsigned char opener = references ? '&' : '<';
    while (s < e) {
        if (m_referenceBytes > 0) {
            char32_t code = 0;
            if (!referenceStep(char(*s++), &code)) {
                // The characters before it are the text's, so that a bound they pass is passed first.
                if (addLength(length))
                    failReference();
                return;
            }
            if (m_referenceBytes == 0)
                length += takeReference(code);
            continue;
        }
        if (m_markerBytes > 0) {
            const unsigned char c = *s;
            if (c != '\r' && c != opener) {
                length += markerStep(c, charactersOf(c));
                ++s;
                continue;
            }
        } else {
            // Plain bytes, up to a carriage return or where a marker can begin: a character for each byte
            // that begins one, two for a four-byte sequence (a surrogate pair). Sixteen at a time where
            // none of them stops.
#ifdef __SSE2__
            const __m128i carriageReturn = _mm_set1_epi8('\r');
            const __m128i openerBytes = _mm_set1_epi8(char(opener));
            const __m128i continuationMask = _mm_set1_epi8(char(0xC0));
            const __m128i continuation = _mm_set1_epi8(char(0x80));
            const __m128i fourByteMask = _mm_set1_epi8(char(0xF0));
            const __m128i fourByte = _mm_set1_epi8(char(0xF0));
            while (e - s >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
                const __m128i stops
                    = _mm_or_si128(_mm_cmpeq_epi8(block, carriageReturn), _mm_cmpeq_epi8(block, openerBytes));
                if (_mm_movemask_epi8(stops) != 0)
                    break;
                const int inner
                    = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, continuationMask), continuation));
                const int leads
                    = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, fourByteMask), fourByte));
                length += 16 - qPopulationCount(quint32(inner)) + qPopulationCount(quint32(leads));
                s += 16;
            }
#endif
            for (; s < e; ++s) {
                const unsigned char c = *s;
                if (c == '\r' || c == opener) [[unlikely]]
                    break;
                length += charactersOf(c);
            }
            if (s == e)
                break;
        }
        const unsigned char c = *s++;
        if (c == '\r') {
            length += markerStep(c, 1);
            if (s == e)
                m_afterCarriageReturn = true;
            else if (*s == '\n')
                ++s;
        } else if (references) {
            m_referenceBytes = 1;
        } else {
            length += markerStep(c, 1);
        }
    }
    (void)addLength(length);
}

// Text outside a cell's own: markup, but the reader resolves its references as it does a cell's, so that a
// "&" that begins none ends the read here too.
void XmlTableStream::takeMarkupText(const char *p, const char *end)
{
    while (p < end) {
        const char *start = p;
        if (m_referenceBytes > 0) {
            bool valid = true;
            char32_t code = 0;
            while (p < end && m_referenceBytes > 0 && valid)
                valid = referenceStep(*p++, &code);
            if (!addMarkup(p - start))
                return;
            if (!valid) {
                failReference();
                return;
            }
            continue;
        }
        const auto *ampersand = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
        p = ampersand ? ampersand + 1 : end;
        if (!addMarkup(p - start))
            return;
        if (ampersand)
            m_referenceBytes = 1;
    }
}

// Takes the next byte of the reference being read (after its "&"). At ";" the reference ends (no bytes of
// it left) and *code is the character it names. False when with the byte it is no reference that the reader
// accepts: then it is read no further.
Q_ALWAYS_INLINE bool XmlTableStream::referenceStep(char c, char32_t *code)
{
    static_assert(xmltable::kMaxReferenceName <= std::tuple_size_v<decltype(m_reference)>);
    const size_t length = size_t(m_referenceBytes - 1);
    if (c != ';') {
        // A name that the reader accepts begins with one of a few characters and is short: past either,
        // no ";" can make one.
        if (length == xmltable::kMaxReferenceName || (length == 0 && !xmltable::canBeginReference(c)))
            return false;
        m_reference[length] = c;
        ++m_referenceBytes;
        return true;
    }
    const std::optional<char32_t> named
        = xmltable::referencedCharacter(std::string_view(m_reference.data(), length));
    if (!named)
        return false;
    *code = *named;
    m_referenceBytes = 0;
    return true;
}

// Takes the next byte of a text as the reader makes it, carrying `characters` of it, into the marker being
// matched; gives the characters to count now.
qsizetype XmlTableStream::markerStep(unsigned char c, qsizetype characters)
{
    if (c == static_cast<unsigned char>(kMarker[size_t(m_markerBytes)])) {
        m_markerHeld += characters;
        if (size_t(++m_markerBytes) < kMarker.size())
            return 0;
        m_markerBytes = 0;
        m_markerHeld = 0;
        return kLineBreakLength;
    }
    const qsizetype held = std::exchange(m_markerHeld, 0);
    m_markerBytes = 0;
    // "<" appears in the marker only at its start.
    if (c == kMarker.front()) {
        m_markerBytes = 1;
        m_markerHeld = characters;
        return held;
    }
    return held + characters;
}

// The character of the reference just read, into the marker being matched.
qsizetype XmlTableStream::takeReference(char32_t code)
{
    // The character's UTF-8 bytes, each into the marker as if the file held it so. A text's tags are
    // written with "&lt;" and "&gt;": this runs for every one of them, without an allocation.
    char bytes[4];
    const int count = xmltable::encodeUtf8(code, bytes);
    qsizetype length = 0;
    for (int i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        length += markerStep(b, charactersOf(b));
    }
    return length;
}

// The cell's text ends: a marker begun and broken off counts as its characters.
void XmlTableStream::endText()
{
    m_markerBytes = 0;
    if (const qsizetype held = std::exchange(m_markerHeld, 0); held > 0)
        (void)addLength(held);
}

// Adds characters of the cell's text to its measure and to the total, and holds both to their bounds.
bool XmlTableStream::addLength(qsizetype length)
{
    if (length == 0 || failed())
        return !failed();
    m_cellLength += length;
    if (m_cellBound >= 0 && m_cellLength > m_cellBound) {
        if (m_cellNames)
            m_rowName.clear();
        return fail(Beyond::TextLength,
                    QStringLiteral("Row %1: the text of %2 is longer than %3 characters.")
                        .arg(m_rows)
                        .arg(element())
                        .arg(m_cellBound));
    }
    if (!m_cellCounted)
        return true;
    const qint64 total = m_bounds.sharedTotal
        ? m_bounds.sharedTotal->fetch_add(length, std::memory_order_relaxed) + length
        : (m_total += length);
    if (m_bounds.maxTextTotal >= 0 && total > m_bounds.maxTextTotal)
        return fail(
            Beyond::TextTotal,
            QStringLiteral("Row %1: the texts of the document together are longer than %2 characters.")
                .arg(m_rows)
                .arg(m_bounds.maxTextTotal));
    return true;
}

QString XmlTableStream::rowName() const
{
    QString name = QString::fromUtf8(m_rowName);
    name.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return name;
}

bool XmlTableStream::startElement(bool empty, std::string_view name)
{
    ++m_elements;
    // An element inside a cell does not end its text: the text goes on after it, a marker too.
    if (m_depth == 1) {
        ++m_rows;
        m_rowElements = 0;
        m_rowName.clear();
        if (m_bounds.maxRows >= 0 && m_rows > m_bounds.maxRows)
            return fail(Beyond::Rows,
                        QStringLiteral("The document holds more than %1 rows.").arg(m_bounds.maxRows));
    } else if (m_depth >= 2) {
        ++m_rowElements;
        if (m_bounds.maxElementsPerRow >= 0 && m_rowElements > m_bounds.maxElementsPerRow)
            return fail(Beyond::ElementsPerRow,
                        QStringLiteral("Row %1 holds more than %2 elements.")
                            .arg(m_rows)
                            .arg(m_bounds.maxElementsPerRow));
    }
    if (m_depth == 2) {
        m_cellName.assign(name);
        const CellBound bound = cellBound(name);
        m_cellBound = bound.length;
        m_cellCounted = bound.counted;
        m_cellNames = bound.names;
        m_cellLength = 0;
        m_afterCarriageReturn = false;
        m_markerBytes = 0;
        m_markerHeld = 0;
    }
    if (!empty)
        ++m_depth;
    return true;
}

XmlTableStream::CellBound XmlTableStream::cellBound(std::string_view name)
{
    if (m_bounds.cellTextLength.isEmpty() && m_bounds.uncountedCells.isEmpty() && m_bounds.nameCell.isEmpty())
        return {m_bounds.maxTextLength, true, false};
    // Looked up once per name: a table repeats the same few names in every row.
    const std::string key(name);
    if (const auto known = m_cellBounds.find(key); known != m_cellBounds.end())
        return known->second;
    const size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    const QString folded = QString::fromUtf8(local.data(), qsizetype(local.size())).toCaseFolded();
    const CellBound bound {m_bounds.cellTextLength.value(folded, m_bounds.maxTextLength),
                           !m_bounds.uncountedCells.contains(folded), folded == m_bounds.nameCell};
    // Names beyond these are looked up each time: a file of ever new names does not grow the memory.
    constexpr size_t kMaxKnownNames = 1024;
    if (m_cellBounds.size() < kMaxKnownNames)
        m_cellBounds.emplace(key, bound);
    return bound;
}

bool XmlTableStream::addMarkup(qint64 bytes)
{
    // Text on either side of markup is text of two nodes: a line feed after it is a line of its own.
    if (bytes > 0)
        m_afterCarriageReturn = false;
    m_markup += bytes;
    if (failed() || m_bounds.markupPerDocument < 0)
        return !failed();
    const qint64 allowed
        = m_bounds.markupPerDocument + std::max<qint64>(m_bounds.markupPerElement, 0) * m_elements;
    if (m_markup <= allowed)
        return true;
    return fail(
        Beyond::Markup,
        QStringLiteral("Row %1: more than %2 bytes of markup (tags, blanks, comments) around the values "
                       "of %3 elements.")
            .arg(m_rows)
            .arg(allowed)
            .arg(m_elements));
}

bool XmlTableStream::fail(Beyond beyond, const QString &message)
{
    if (!failed()) {
        m_beyond = beyond;
        m_message = message;
    }
    return false;
}

bool XmlTableStream::failEncoding(const QString &message)
{
    if (!failed())
        m_badEncoding = true;
    return fail(Beyond::Nothing, message);
}

bool XmlTableStream::failReference()
{
    return fail(Beyond::Nothing,
                QStringLiteral("Row %1: \"&%2\" begins no reference that XML knows.")
                    .arg(m_rows)
                    .arg(QString::fromUtf8(m_reference.data(), qMax(m_referenceBytes - 1, 0))));
}

} // namespace orv
