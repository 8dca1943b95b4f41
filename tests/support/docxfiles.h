#pragma once

// Small Word packages made by the tests, and the office suite that reads them back.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace testsupport {

// The namespaces a main story declares, as Word writes them (w, r, wp, a, pic).
extern const char kWordNamespaces[];

// Pieces of a main story's XML.
namespace wml {
inline QString run(const QString &text, const QString &format = {})
{
    return QStringLiteral("<w:r>")
        + (format.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + format + QStringLiteral("</w:rPr>"))
        + QStringLiteral("<w:t xml:space=\"preserve\">") + text.toHtmlEscaped()
        + QStringLiteral("</w:t></w:r>");
}
inline QString para(const QString &content)
{
    return QStringLiteral("<w:p>") + content + QStringLiteral("</w:p>");
}
inline QString start(int id, const QString &name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id).arg(name);
}
inline QString end(int id)
{
    return QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id);
}
// A bookmark around `content` inside one paragraph.
inline QString marked(int id, const QString &name, const QString &content = {})
{
    return start(id, name) + content + end(id);
}
// A table of one column, a row per cell content.
inline QString table(const QStringList &rows)
{
    QString xml = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/>");
    for (const QString &row : rows)
        xml += QStringLiteral("<w:tr><w:tc>") + row + QStringLiteral("</w:tc></w:tr>");
    return xml + QStringLiteral("</w:tbl>");
}
// A cell of a fixed width holding one paragraph of `content`.
inline QString cell(const QString &content)
{
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>") + para(content)
        + QStringLiteral("</w:tc>");
}
// A table of two such cells a row, a row per entry of `rows` (the cells' XML).
inline QString twoCellTable(const QStringList &rows)
{
    QString xml = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol "
                                 "w:w=\"3000\"/></w:tblGrid>");
    for (const QString &row : rows)
        xml += QStringLiteral("<w:tr>") + row + QStringLiteral("</w:tr>");
    return xml + QStringLiteral("</w:tbl>");
}
} // namespace wml

// A day list drawn as the one row of a two-cell table: the list's anchor "行程安排" an empty bookmark at
// the start of the first cell, inside the block "行程模板" that spans the row; the day number "天数" and
// name "行程名称" in the first cell, the day picture "行程图片" in the second. A heading paragraph
// stands in front and "完" behind.
QString dayRowTemplate();

// Damage done to the tables of a Word 97-2003 file: every bookmark's end beyond the main text, every
// bookmark's start behind its end, or the text's pieces at offsets beyond the document stream.
enum class DocDamage { PositionsBeyondText, StartsAfterEnds, PiecesBeyondStream };
// The bytes of the .doc at `path` with that damage done (found in the file's bytes by what the intact
// tables hold); empty, after a test failure, when the tables are not found once each.
QByteArray damagedDoc(const QString &path, DocDamage damage);

// The bytes of the .doc at `path` with one marker of the bookmark `name` moved to the text position
// `position` (of any story: past the main story's text lie the header's) and nothing else changed: the
// array of the bookmarks' starts or ends then no longer keeps its order. Empty, after a test failure,
// when the bookmark's marker or its array is not found once.
enum class BookmarkMarker { Start, End };
QByteArray misplacedBookmark(const QString &path, const QString &name, BookmarkMarker marker,
                             qsizetype position);

// Writes a Word package whose main story's body is `body` (the XML inside w:body), with the content
// types, the package and story relationships, and `parts` (name, bytes) besides; the same arguments
// give the same bytes. False on failure.
bool writeDocx(const QString &path, const QString &body, const QList<QPair<QString, QByteArray>> &parts = {});

// Writes a zip package of the parts (name, bytes), in their order; the same parts give the same bytes.
// False on failure.
bool writePackage(const QString &path, const QList<QPair<QString, QByteArray>> &parts);

// Writes to `out` the Word package at `path` with a page header holding `text` on every page. False
// when the package has no section properties to name it, or on failure.
bool withPageHeader(const QString &path, const QString &out, const QString &text);

// One part of a zip package; empty when it is missing.
QByteArray packagePart(const QString &path, const QString &name);
// Names of the parts of a zip package, in archive order.
QList<QString> packageParts(const QString &path);
// How a part of a zip package is stored: libzip's compression method (ZIP_CM_STORE, ZIP_CM_DEFLATE…);
// -1 when the package or the part is missing.
int packagePartMethod(const QString &path, const QString &name);

// Writes a PNG picture of the size in pixels, one colour.
bool writePng(const QString &path, int width, int height);

// Photos as cameras store them. A picture of four quadrants, red, green, blue and yellow from the top
// left row by row, `width` x `height` pixels.
QImage quadrantPicture(int width, int height);
// The colours at a picture's corners, top left, top right, bottom left, bottom right, as letters (R, G,
// B, Y; "?" for none of them): "RGBY" for a quadrant picture as it is.
QString cornerColours(const QImage &image);
// `image` as JPEG bytes carrying the EXIF orientation `orientation` (1 to 8) in an APP1 segment behind
// the JFIF one, as a camera writes it.
QByteArray orientedJpeg(const QImage &image, int orientation, int quality = 95);
// What an EXIF orientation means: the corners (as cornerColours() gives them) that a quadrant picture
// stored with it shows once turned upright, and whether it turns a quarter (across and down swap).
struct Orientation
{
    int tag;
    const char *corners;
    bool quarter;
};
inline constexpr Orientation kOrientations[] = {
    {1, "RGBY", false}, // as stored
    {2, "GRYB", false}, // mirrored across
    {3, "YBGR", false}, // turned half a turn
    {4, "BYRG", false}, // mirrored top to bottom
    {5, "RBGY", true}, // mirrored along the diagonal from the top left
    {6, "BRYG", true}, // stored a quarter turn to the left: turned a quarter clockwise
    {7, "YGBR", true}, // mirrored along the other diagonal
    {8, "GYRB", true}, // stored a quarter turn to the right: turned a quarter anticlockwise
};

// LibreOffice's soffice, or empty when it is not installed.
QString sofficePath();

// LibreOffice's conversions for the tests, each made once and shared: the converted files are kept
// in the build tree by what went in (the file's content, the format, the LibreOffice program), so
// every test (each its own process, several at once) that needs a conversion another test made
// reads that one, and one that needs it while it is being made waits for it. The files missing are
// converted in one start of LibreOffice (`format` as --convert-to takes it), in a profile kept for
// the next start. Returns the converted files in the order of `files`, empty for one that could not
// be converted.
QStringList convertedByOffice(const QString &soffice, const QStringList &files, const QString &format,
                              const QString &extension);
// One file as convertedByOffice converts it, its bytes; empty when the conversion failed.
QByteArray convertWithOffice(const QString &soffice, const QString &file, const QString &format,
                             const QString &extension);

// The texts LibreOffice reads from word-processing files (UTF-8 plain text, CR removed), in the
// files' order, made as convertedByOffice makes them; an empty text for a file it could not read.
QStringList officeTexts(const QString &soffice, const QStringList &files);

// A Python interpreter that reads Word files with python-docx (the system's first, then the one on the
// path), or empty when none has it.
QString pythonWithDocx();

// The tables of a Word file as python-docx reads them: per table its rows, per row the cells' texts
// (a merged cell once). Empty when the file cannot be read.
QList<QList<QStringList>> docxTables(const QString &python, const QString &file);

// The paragraphs of a Word file's main story outside tables as python-docx reads them, in order: a
// line break within a paragraph reads "\n". Empty when the file cannot be read.
QStringList docxParagraphs(const QString &python, const QString &file);

// The main story's paragraphs as python-docx reads the file, in document order, those of a table's
// cells included (per row, a cell that a merge spans once) with "|" in front: each inline picture
// stands where it is as "[" + its alternative text + "]", a line break within a paragraph as "\n".
// Empty when the file cannot be read.
QStringList docxStory(const QString &python, const QString &file);

// An inline picture as python-docx reads it: its alternative text, its size in points and the bytes of
// the image it embeds.
struct DocxPicture
{
    QString alt;
    double width = 0;
    double height = 0;
    QByteArray image;
};
// The inline pictures of a Word file's main story as python-docx reads them (InlineShapes), in
// document order, those in table cells included. Empty when the file cannot be read.
QList<DocxPicture> docxInlinePictures(const QString &python, const QString &file);

// The row count of every table of the main story as python-docx reads the file, in document order;
// nothing when python-docx is not installed (*available false) or cannot read the file.
QList<int> pythonDocxTableRows(const QString &file, bool *available = nullptr);

} // namespace testsupport
