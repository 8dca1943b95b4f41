#pragma once

#include "writeerror.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace orv {

// A bookmark's span in another reading of the same document's main story (see
// DocxDocument::restoreBookmarkSpans).
struct DocxSpan
{
    QString name;
    qsizetype start = 0;
    qsizetype end = 0;
};

// A picture size in points.
struct DocxSize
{
    double width = 90;
    double height = 60;

    friend bool operator==(const DocxSize &, const DocxSize &) = default;
};

// How text flows around a floating picture.
enum class DocxWrap { Square, Tight, Through, TopBottom, InFront, Behind };

// What a picture placeholder holds: the size of its first picture, a floating one winning over an
// inline one, and the wrap of its last floating picture.
struct DocxPlaceholder
{
    enum class Kind { None, Inline, Floating };
    Kind kind = Kind::None;
    DocxSize size;
    DocxWrap wrap = DocxWrap::Square;
};

// A bookmark's extent in the main story, from its start marker to its end marker in document order.
// The markers may stand in one paragraph, in two, between paragraphs or in table rows and cells.
// Every edit of DocxDocument resolves a bookmark into this range first.
struct DocxRange;

// What a Word package may hold before it is taken. A package claims what it likes about itself, and
// a document tree costs far more memory than its text, so each bound is checked before the work it
// guards: the file's size and the parts' declared sizes before anything is unpacked, the shape of
// every XML part before a tree is built from it. Real templates stay far below every bound.
struct DocxLimits
{
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024; // the package file
    static constexpr qint64 kMaxParts = 10000;
    static constexpr qint64 kMaxUnpackedBytes = 512LL * 1024 * 1024; // all parts together, unpacked
    static constexpr qint64 kMaxXmlPartBytes = 32LL * 1024 * 1024; // one XML part (.xml, .rels), unpacked
    // The parts the engine reads (main story, its relationships, the content types, headers and
    // footers), unpacked together; the others are copied as they are stored.
    static constexpr qint64 kMaxReadBytes = 64LL * 1024 * 1024;
    // Within each XML part built as a tree.
    static constexpr int kMaxDepth = 256;
    static constexpr qint64 kMaxElements = 1000000;
    static constexpr qint64 kMaxAttributes = 2000000;
    // Bookmarks in the main story: a publication asks things of every one of them.
    static constexpr qint64 kMaxBookmarks = 10000;
};

// The main story's bookmarks as they stood at one moment, read in one pass over the story: what a
// publication asks of all of them before it fills any, each answer costing no more than the markers it
// is about. Places are taken as Word takes them: a marker stands between two of the story's characters
// (texts, tabs, breaks, pictures…) or paragraph, cell and row marks, and markers that stand at one
// place stand there together, in whatever order they are written. Names are matched in lower case.
class DocxBookmarkSurvey
{
public:
    // Missing: no such bookmark. Broken: a start without an end, a marker lost to an edit or written
    // where no bookmark can stand, or an end before its start. Empty: its start and end stand at one
    // place, so that it spans nothing. Whole: it spans some of the story.
    enum class Shape { Missing, Broken, Empty, Whole };
    // A stretch [first, last) of order().
    struct Reach
    {
        qsizetype first = 0;
        qsizetype last = 0;
    };

    // The bookmarks whose starts the story holds, in lower case and in the order of their starts.
    const QStringList &order() const;
    Shape shape(const QString &name) const;
    // The bookmarks the bookmark reaches: those that start inside it and those that stand at its edges,
    // with nothing of the story between them and its start or end (a conversion may end a bookmark
    // exactly where the last one it holds stands); itself among them. Empty for one not Whole or Empty.
    Reach reach(const QString &name) const;
    // True when what it spans is more than text and whole paragraphs: a table, a row or a cell, or the
    // edge of one, or of anything else that holds runs or paragraphs (a hyperlink, a field, a content
    // control, a text box). No value can take the place of such a span.
    bool holdsStructure(const QString &name) const;
    // The bookmarks with a marker inside it that stands at neither of its edges, in lower case.
    QStringList held(const QString &name) const;
    // True when `inner` lies inside the whole paragraphs, tables or rows that `block` covers (a block
    // named when the survey was taken): decided by the place of its start, so that markers written at
    // the block's edges in either order answer alike.
    bool inBlock(const QString &inner, const QString &block) const;

    struct Data;

private:
    friend class DocxDocument;
    std::shared_ptr<const Data> d;
};

// A Word package (.docx) edited directly: the main story's XML with its relationships and content
// types. Every other part of the package is written back byte for byte. Bookmark names match without
// regard to letter case. Headers, footers, foot- and endnotes are not edited.
//
// One file per concern: the package (docxdocument.cpp), bookmarks (_bookmarks), runs and formats
// (_runs), blocks (_blocks), pictures (_pictures) and bookmark spans (_spans), sharing the state of
// docxdocument_p.h.
class DocxDocument
{
public:
    DocxDocument();
    ~DocxDocument();
    DocxDocument(const DocxDocument &) = delete;
    DocxDocument &operator=(const DocxDocument &) = delete;

    // Why a load failed, for a message in the caller's words.
    enum class Failure {
        None,
        Unreadable, // the file cannot be read
        NotAPackage, // no zip archive, or a damaged one
        FileTooLarge, // the file is larger than kMaxFileBytes
        TooManyParts,
        UnpackedTooLarge, // the parts declare more than kMaxUnpackedBytes together
        PartTooLarge, // `part` declares more than kMaxXmlPartBytes
        ReadTooLarge, // the parts the engine reads declare more than kMaxReadBytes together
        TooDeep, // `part` nests elements deeper than kMaxDepth
        TooManyElements, // `part` holds more than kMaxElements
        TooManyAttributes, // `part` holds more than kMaxAttributes
        TooManyBookmarks, // the main story (`part`) holds more than kMaxBookmarks
        Doctype, // `part` carries a document type declaration, which no Word package has
        DamagedPart, // `part` cannot be unpacked, or yields other than it declares
        NoMainStory, // no "word/document.xml"
        BadXml, // `part` is no well-formed XML (`detail` says where and why)
    };
    struct LoadError
    {
        Failure failure = Failure::None;
        QString part; // the part that failed, where one did
        QString detail; // technical detail for a report
    };

    // Reads a package within DocxLimits. False (with the reason in *error, and in loadError()) for a
    // file that is no zip archive, a damaged one, one beyond a bound, one without "word/document.xml",
    // or a main story, relationships or content types that are no well-formed XML.
    [[nodiscard]] bool load(const QString &path, QString *error = nullptr);
    // The same for a package's bytes, as load() takes the file's.
    [[nodiscard]] bool load(QByteArray package, QString *error = nullptr);
    // Why the last load failed; Failure::None after a load that succeeded.
    const LoadError &loadError() const;
    // Writes the package to `path` (whole or not at all: a temporary file, synced, renamed over it).
    // Each picture setPicture() embedded is stored upright (its pixels turned as its orientation says,
    // none stated), with 300 pixels an inch of the largest box it is drawn in at its proportions
    // (a JPEG at a quality no print shows, a PNG where it lets anything show through); as it came
    // where it is that small already, or would not get smaller. The files themselves stay as they are.
    // False with *error set as writeFileAtomically() sets it.
    [[nodiscard]] bool save(const QString &path, WriteError *error = nullptr) const;
    // The bytes save() writes; nothing, with the reason in *error, when the package cannot be built.
    [[nodiscard]] std::optional<QByteArray> toBytes(QString *error = nullptr) const;

    // A bookmark of the main story. Missing for an unknown name; `valid` is false for one whose end
    // marker is missing (`ended` false) or stands before its start (no range Word could hold). An end
    // written just in front of its start, with nothing between them, is an empty bookmark at that
    // place. A `point` has its end right behind its start, with nothing, no other bookmark either,
    // between them. A start without an end of its own ends at the next end of a bookmark of its
    // name. A bookmark that lost a marker to an edit that did not take it whole, or that the package
    // writes inside a run or inside properties (where Word holds no bookmark), still exists but is
    // neither valid nor ended.
    struct BookmarkState
    {
        bool exists = false;
        bool valid = false;
        bool ended = false;
        bool point = false;
    };
    BookmarkState bookmarkState(const QString &name) const;
    bool hasBookmark(const QString &name) const { return bookmarkState(name).valid; }
    // The names, in lower case and document order, of the main story's bookmarks whose names begin
    // with `prefix` (letter case ignored); behind them, those that lost every marker, in name order.
    QStringList bookmarksNamed(const QString &prefix) const;
    // The names, in lower case and document order, of the bookmarks that the bookmark `name` reaches
    // (DocxBookmarkSurvey::reach), itself not among them. Empty when it is missing or broken.
    QStringList bookmarksReached(const QString &name) const;
    // The bookmarks as they stand now, `blocks` those whose blocks DocxBookmarkSurvey::inBlock is asked
    // about.
    DocxBookmarkSurvey surveyBookmarks(const QStringList &blocks = {}) const;

    // Replaces the bookmark's content by one run holding `text` (CR LF, LF or CR become line breaks,
    // TAB a tab; other control characters are dropped) in the format of the first run it replaced,
    // and puts the bookmark around exactly that run (an empty text leaves an empty bookmark). False
    // when the bookmark is missing or invalid.
    bool setText(const QString &bookmark, const QString &text);
    // Replaces the bookmark's content by an inline picture with `altText`, embedded from the image
    // file `imagePath` (one of pictureFormats(); one media part per file however often it is used), and
    // puts the bookmark around it. The picture keeps its proportions as it shows upright (its pixels,
    // turned as its orientation says) at the largest size that fits the box `size`. False with *error
    // for a missing bookmark or a file that is no image of these kinds.
    bool setPicture(const QString &bookmark, const QString &imagePath, const QString &altText,
                    const DocxSize &size, QString *error = nullptr);
    // The kinds of picture setPicture() embeds, as PictureReader names them: what every word
    // processor draws.
    static QList<QByteArray> pictureFormats();

    // The whole paragraphs, tables or table rows the bookmark covers, copied with their bookmarks
    // taken out and their pictures given new ids, and inserted in front of the paragraph (or table
    // row, when rows are copied and it stands in one) that holds the bookmark `anchor`. Successive
    // copies follow each other in order. A paragraph of the copy that holds the start of a bookmark
    // named in `leftOutWhenBlank` and shows nothing but blanks is left out of it, unless a table cell
    // needs it as its last paragraph. False when either bookmark is missing or invalid.
    bool insertBlockCopy(const QString &block, const QString &anchor,
                         const QStringList &leftOutWhenBlank = {});
    // The elements one insertBlockCopy() of the bookmark `block` adds at most (0 when it is missing or
    // invalid), and the elements the main story holds now: what a series of copies will cost is known
    // before it is made.
    qint64 blockElements(const QString &block) const;
    qint64 storyElements() const;
    // True when the bookmark `inner` lies inside the whole paragraphs, tables or rows that the bookmark
    // `block` covers (DocxBookmarkSurvey::inBlock), so that a copy of the block carries it; false when
    // either is missing.
    bool blockHolds(const QString &block, const QString &inner) const;
    // Ends a series of block copies: removes the anchor bookmark, and its paragraph or row as well
    // when that holds nothing else.
    void finishBlockCopies(const QString &anchor);
    // Removes the bookmark with what it covers: whole paragraphs, tables and rows when it spans more
    // than one paragraph or stands between them (an end at the start of a paragraph that shows nothing
    // takes that paragraph too), otherwise the content inside its paragraph.
    bool removeRange(const QString &bookmark);
    // Removes the bookmark with the whole paragraphs, tables or rows it covers (a block of copies).
    bool removeBlocks(const QString &bookmark);
    // Removes, with every bookmark in them, the table row that holds each named bookmark's start, or
    // its paragraph where no table holds it (a sample block whose extent is lost). A paragraph that
    // ends a section stays, emptied. Returns how many rows and paragraphs went.
    int removeHolders(const QStringList &bookmarks);

    // The character format (w:rPr as XML) of the first run in the bookmark, or of the run in front of
    // it when it holds none; empty for no format; nothing when the bookmark is missing or invalid.
    std::optional<QByteArray> formatAt(const QString &bookmark) const;
    // Marked values: every "<orv" + name + ">" … "</orv>" whose name is a key loses both markers and
    // its value, over its whole length (line breaks and paragraphs included), takes the format given
    // for that name (nothing: the value keeps its own). Markers of other names stay. Returns how many
    // values were unmarked.
    int applyMarkedFormats(const QHash<QString, std::optional<QByteArray>> &formats);

    // Per paragraph of the main story whose text holds `needle`: `kept` answers, for the paragraph's
    // text (a tab and a line break one character each), the positions of the characters that stay,
    // in ascending order; the others are removed from their runs, which keep their formats. Returns
    // how many paragraphs changed.
    int keepText(const QString &needle, const std::function<QList<qsizetype>(const QString &)> &kept);

    // The first picture in the bookmark, when it is missing or holds none: Kind::None.
    DocxPlaceholder placeholder(const QString &bookmark) const;
    // Inline pictures of the main story whose alternative text contains `altText` (letter case
    // counts; an empty text matches none): resized, or turned into floating pictures of `wrap`
    // anchored to their paragraph at their place. Each picture keeps the proportions of its embedded
    // image (those it is drawn in when no reader measures the image) at the largest size that fits
    // the box `size`. Each picture is visited once. Return the count.
    int resizeInlinePictures(const QString &altText, const DocxSize &size);
    int floatInlinePictures(const QString &altText, const DocxSize &size, DocxWrap wrap);

    // Gives bookmarks back the places that a conversion took from them. `text` is the main story as
    // Word's binary format stores it (one character a position: paragraph ends '\r', cell and row ends
    // '\a', pictures, breaks and field marks as their control characters) and `spans` the bookmarks'
    // positions in it. The story is read along `text` from its beginning: a bookmark of this package
    // whose start or end stands at another position than its span says, or that has no end, is put
    // where its span is (its other markers of the name go); one that stands there stays as it is; one
    // the package lacks is put there as well.
    // Behind a place where the story reads otherwise, a bookmark that this package holds empty
    // (nothing but other bookmarks' markers between its start and end), or without an end, while its
    // span is not empty gets its end again where the span ends, found by reading the story from the
    // bookmark's start along `text`. Returns the names that were moved, in the order of `spans`.
    QStringList restoreBookmarkSpans(const QString &text, const QList<DocxSpan> &spans);
    // Gives paragraphs back the page break in front of them that a conversion wrote as a page break
    // ending the paragraph before: a page break of the story that `text` (the main story as
    // restoreBookmarkSpans takes it) does not hold. Returns how many.
    int restorePageBreaksBefore(const QString &text);
    // Takes every end from the named bookmarks, whose extent in this package cannot be trusted (the
    // file it was converted from gives their positions wrongly): each then counts as a start without
    // an end, which a publication names as not filled.
    void dropBookmarkEnds(const QStringList &names);

    // Makes the main story the content type of a plain document (a template's or macro document's
    // package saved as a document).
    void setDocumentContentType();
    // True when the package carries macros: a "vbaProject.bin" part anywhere, or content types of a
    // macro-enabled document or template.
    bool hasMacros() const;

    // The main story as plain text, a paragraph per line (for tests and checks).
    QString text() const;
    // The main story's XML as it would be written.
    QByteArray documentXml() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace orv
