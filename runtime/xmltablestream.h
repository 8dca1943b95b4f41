#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orv {

// How the bytes of an XML document are read as text, decided from its beginning: from `utf8From` on as
// UTF-8, else through `decoder` (made with `flags`); when neither, `error` says why. Only the first
// kEncodingHead bytes decide (a byte order mark, the first characters, the XML declaration), so that a
// reader of the whole document and one of its first bytes decide alike.
struct XmlEncodingChoice
{
    static constexpr qsizetype kEncodingHead = 1024;
    qsizetype utf8From = -1;
    std::unique_ptr<QStringDecoder> decoder;
    QString error;

    static XmlEncodingChoice of(QByteArrayView document,
                                QStringDecoder::Flags flags = QStringDecoder::Flag::Default);
};

// What a table file may hold, held to while its bytes arrive (XmlTableStream). A bound below 0 is none.
struct XmlTableBounds
{
    int maxRows = -1; // elements directly under the root
    qsizetype maxTextLength = -1; // UTF-16 characters of the text of one cell (an element of a row)
    // The bound of the cells named so instead of maxTextLength: by the local name of the cell's element
    // (after any prefix), case-folded, as the reader matches cells to columns.
    QHash<QString, qsizetype> cellTextLength;
    // The cells left out of textTotal (by local name, case-folded, as cellTextLength): those of columns
    // that hold numbers and dates, whose own bounds are short.
    QSet<QString> uncountedCells;
    // The texts of all cells together (but uncountedCells), each measured as for maxTextLength. Counted in
    // *sharedTotal when given, so that the table files of one document are held to it together (their
    // streams may run on several threads at once), else in the stream alone.
    qint64 maxTextTotal = -1;
    std::atomic<qint64> *sharedTotal = nullptr;
    // The cell that names a row (local name, case-folded), kept to name the row in a refusal.
    QString nameCell;
    int maxElementsPerRow = -1; // elements inside one row: its cells and whatever they hold
    // Bytes of everything but the cells' texts: tags, blanks between elements, comments, processing
    // instructions. A writer puts a little markup around each value: at any byte of the file, the markup
    // up to it may be markupPerDocument bytes, and markupPerElement more for each element begun before it.
    qint64 markupPerDocument = -1;
    qint64 markupPerElement = -1;

    bool any() const
    {
        return maxRows >= 0 || maxTextLength >= 0 || maxElementsPerRow >= 0 || markupPerDocument >= 0
            || maxTextTotal >= 0;
    }
};

// Follows the bytes of a table file (the form XmlTableFile reads) as they arrive, from a file or an archive,
// and tells as soon as they pass a bound, so that a file far beyond its bounds is refused after reading
// little more than the bound allows, never whole. It checks the file's structure only as far as the bounds
// need it (elements, their nesting, texts, comments, character data); whether the file is well-formed is
// left to the reader. What the reader refuses wherever it stands and what would make the measure less
// than the reader's text ends the read where it is met: a document type declaration, a byte sequence the
// file's encoding does not allow or a character XML does not allow (however the pieces cut the
// sequence), a "&" in text that begins no reference the reader knows. Where the read ends does not
// depend on how the bytes are cut into pieces.
//
// The file's encoding is taken as the reader takes it (byte order mark, XML declaration, else UTF-8), so
// that texts are measured in the characters the reader makes of them, exactly as the document holds them:
// a cell's text is its own character data and character data sections in order, whatever comments,
// instructions and elements stand between them, and a line-break marker in it ("<orv:换行>", however the
// file escapes or splits it) counts as the line break it stands for (two characters), so the first text
// over its bound ends the read. A text's measure is the length the reader gives it, no less and no more.
class XmlTableStream
{
public:
    enum class Beyond {
        Nothing, // within the bounds; or not a table file at all (message() says why)
        Rows,
        ElementsPerRow,
        TextLength,
        Markup,
        TextTotal, // the texts of the document together (maxTextTotal)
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
    // For TextLength: the text of the row's nameCell when the row held it before the cell beyond its bound
    // (references resolved, at most a few dozen characters), else an empty text.
    QString rowName() const;
    // What is wrong, for the error report.
    QString message() const { return m_message; }
    // Whether the read ended because the file's bytes are no text in its encoding (or it names an encoding
    // there is none of, or holds a character XML does not allow).
    bool badEncoding() const { return m_badEncoding; }

private:
    enum class Mode { Undecided, Utf8, Decoded };
    enum class State { Text, Open, Bang, Comment, CData, Pi, Declaration, StartTag, EndTag };
    // A cell's text bound, whether its text counts in the total, whether it names the row.
    struct CellBound
    {
        qsizetype length;
        bool counted;
        bool names;
    };

    bool take(QByteArrayView bytes);
    bool decide(bool atEnd);
    bool takeUtf8(QByteArrayView bytes);
    bool takeDecoded(QByteArrayView bytes);
    bool scan(const char *p, const char *end);
    void countText(const char *p, const char *end, bool references);
    void takeMarkupText(const char *p, const char *end);
    bool referenceStep(char c, char32_t *code);
    qsizetype markerStep(unsigned char c, qsizetype characters);
    qsizetype takeReference(char32_t code);
    bool addLength(qsizetype length);
    void endText();
    bool startElement(bool empty, std::string_view name);
    CellBound cellBound(std::string_view name);
    void takeSection(const char *p, const char *end);
    bool addMarkup(qint64 bytes);
    bool fail(Beyond beyond, const QString &message);
    bool failEncoding(const QString &message);
    bool failReference();

    const XmlTableBounds m_bounds;
    QString m_message;
    Beyond m_beyond = Beyond::Nothing;
    bool m_badEncoding = false;

    Mode m_mode = Mode::Undecided;
    QByteArray m_head; // the first bytes, until the encoding is known
    std::unique_ptr<QStringDecoder> m_decoder;
    std::string m_cut; // the first bytes of a UTF-8 sequence that the last piece cut short
    char16_t m_heldSurrogate = 0; // a high surrogate that the last piece decoded to ended with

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
    bool m_cellCounted = false; // whether the cell's text counts in the total
    bool m_cellNames = false; // whether the cell is the row's nameCell
    std::unordered_map<std::string, CellBound> m_cellBounds; // by element name as spelled, once looked up
    bool m_afterCarriageReturn = false;
    // Bytes of the reference being read in any text ("&" and its name), 0 outside one.
    int m_referenceBytes = 0;
    std::array<char, 16> m_reference {}; // the bytes of its name so far
    int m_markerBytes = 0; // bytes of a line-break marker matched so far (its UTF-8 form)
    qsizetype m_markerHeld = 0; // the characters of those bytes, not counted until the marker ends or breaks
    std::string m_rowName; // the raw text of the row's nameCell, its first bytes
    qint64 m_total = 0; // the texts counted in this stream, when no sharedTotal
};

} // namespace orv
