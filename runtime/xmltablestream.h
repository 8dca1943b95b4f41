#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orv {

// How the bytes of an XML document are read as text, decided from its beginning: from `utf8From` on as
// UTF-8, else through `decoder`; when neither, `error` says why. Only the first kEncodingHead bytes decide
// (a byte order mark, the first characters, the XML declaration), so that a reader of the whole document
// and one of its first bytes decide alike.
struct XmlEncodingChoice
{
    static constexpr qsizetype kEncodingHead = 1024;
    qsizetype utf8From = -1;
    std::unique_ptr<QStringDecoder> decoder;
    QString error;

    static XmlEncodingChoice of(QByteArrayView document);
};

// What a table file may hold, held to while its bytes arrive (XmlTableStream). A bound below 0 is none.
struct XmlTableBounds
{
    int maxRows = -1; // elements directly under the root
    qsizetype maxTextLength = -1; // UTF-16 characters of the text of one cell (an element of a row)
    // The bound of the cells named so instead of maxTextLength: by the local name of the cell's element
    // (after any prefix), case-folded, as the reader matches cells to columns.
    QHash<QString, qsizetype> cellTextLength;
    int maxElementsPerRow = -1; // elements inside one row: its cells and whatever they hold
    // Bytes of everything but the cells' texts: tags, blanks between elements, comments, processing
    // instructions. A writer puts a little markup around each value: at any byte of the file, the markup
    // up to it may be markupPerDocument bytes, and markupPerElement more for each element begun before it.
    qint64 markupPerDocument = -1;
    qint64 markupPerElement = -1;

    bool any() const
    {
        return maxRows >= 0 || maxTextLength >= 0 || maxElementsPerRow >= 0 || markupPerDocument >= 0;
    }
};

// Follows the bytes of a table file (the form XmlTableFile reads) as they arrive, from a file or an archive,
// and tells as soon as they pass a bound, so that a file far beyond its bounds is refused after reading
// little more than the bound allows, never whole. It checks the file's structure only as far as the bounds
// need it (elements, their nesting, texts, comments, character data); whether the file is well-formed, and
// whether its characters decode, is left to the reader. A document type declaration is refused at once,
// as the reader refuses it. Where a bound is passed does not depend on how the bytes are cut into pieces.
//
// The file's encoding is taken as the reader takes it (byte order mark, XML declaration, else UTF-8), so
// that texts are measured in the characters the reader makes of them. A text's measure never exceeds the
// length the reader gives it.
class XmlTableStream
{
public:
    enum class Beyond {
        Nothing, // within the bounds; or not a table file at all (message() says why)
        Rows,
        ElementsPerRow,
        TextLength,
        Markup,
    };

    explicit XmlTableStream(const XmlTableBounds &bounds);
    ~XmlTableStream();
    XmlTableStream(const XmlTableStream &) = delete;
    XmlTableStream &operator=(const XmlTableStream &) = delete;

    // Takes the next bytes of the file. False once the file passed a bound or cannot be read as a table
    // file; then nothing more of it need be read, and later calls return false at once.
    bool append(QByteArrayView bytes);
    // After the last bytes; false as append().
    bool finish();

    bool failed() const { return !m_message.isEmpty(); }
    // Which bound the file passed, when one did.
    Beyond beyond() const { return m_beyond; }
    // The row being read when the bound was passed, 1 for the first; for Rows the first row beyond it.
    int row() const { return m_rows; }
    // For TextLength: the cell's element name as the file spells it.
    QString element() const { return QString::fromUtf8(m_cellName); }
    // What is wrong, for the error report.
    QString message() const { return m_message; }

private:
    enum class Mode { Undecided, Utf8, Decoded };
    enum class State { Text, Open, Bang, Comment, CData, Pi, Declaration, StartTag, EndTag };

    bool take(QByteArrayView bytes);
    bool decide(bool atEnd);
    bool scan(const char *p, const char *end);
    void countText(const char *p, const char *end, bool references);
    bool startElement(bool empty, std::string_view name);
    qsizetype cellBound(std::string_view name);
    void takeSection(const char *p, const char *end);
    bool addMarkup(qint64 bytes);
    bool fail(Beyond beyond, const QString &message);

    const XmlTableBounds m_bounds;
    QString m_message;
    Beyond m_beyond = Beyond::Nothing;

    Mode m_mode = Mode::Undecided;
    QByteArray m_head; // the first bytes, until the encoding is known
    std::unique_ptr<QStringDecoder> m_decoder;

    State m_state = State::Text;
    std::string m_probe; // what follows "<!" so far
    std::string m_name; // the start tag's name so far
    bool m_inName = false;
    bool m_freshTag = false; // no byte of the start tag read yet
    char m_quote = 0; // the quote of the attribute value being read in a start tag
    char m_last = 0; // the last byte of the tag that was not a blank
    int m_closing = 0; // how many bytes of the end of a comment, section or instruction were read
    int m_depth = 0; // elements open

    qint64 m_markup = 0; // bytes of all but the cells' texts
    qint64 m_elements = 0;
    int m_rows = 0;
    int m_rowElements = 0;
    std::string m_cellName;
    qsizetype m_cellLength = 0;
    qsizetype m_cellBound = -1; // the text bound of the cell being read
    std::unordered_map<std::string, qsizetype> m_cellBounds; // by element name as spelled, once looked up
    bool m_afterCarriageReturn = false;
    int m_referenceBytes = 0; // bytes of the reference being read, 0 outside one
};

} // namespace orv
