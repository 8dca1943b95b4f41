#pragma once

// Small Word packages made by the tests, and the office suite that reads them back.

#include <QByteArray>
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

// Writes a Word package whose main story's body is `body` (the XML inside w:body), with the content
// types, the package and story relationships, and `parts` (name, bytes) besides. False on failure.
bool writeDocx(const QString &path, const QString &body, const QList<QPair<QString, QByteArray>> &parts = {});

// One part of a zip package; empty when it is missing.
QByteArray packagePart(const QString &path, const QString &name);
// Names of the parts of a zip package, in archive order.
QList<QString> packageParts(const QString &path);

// Writes a PNG picture of the size in pixels, one colour.
bool writePng(const QString &path, int width, int height);

// LibreOffice's soffice, or empty when it is not installed.
QString sofficePath();

// Converts the file with LibreOffice headless (`format` as --convert-to takes it) and returns the
// converted file; empty when the conversion failed. HOME and the LibreOffice profile are made in
// `scratch`, so the run needs no set-up of the user's and leaves nothing behind.
QByteArray convertWithOffice(const QString &soffice, const QString &file, const QString &format,
                             const QString &extension, const QString &scratch);

// The texts LibreOffice reads from word-processing files (UTF-8 plain text, CR removed), in the
// files' order, from one start of LibreOffice; an empty text for a file it could not read. The
// files' base names must differ.
QStringList officeTexts(const QString &soffice, const QStringList &files, const QString &scratch);

// A Python interpreter that reads Word files with python-docx (the system's first, then the one on the
// path), or empty when none has it.
QString pythonWithDocx();

// The tables of a Word file as python-docx reads them: per table its rows, per row the cells' texts
// (a merged cell once). Empty when the file cannot be read.
QList<QList<QStringList>> docxTables(const QString &python, const QString &file);

// The paragraphs of a Word file's main story outside tables as python-docx reads them, in order: a
// line break within a paragraph reads "\n". Empty when the file cannot be read.
QStringList docxParagraphs(const QString &python, const QString &file);

// The row count of every table of the main story as python-docx reads the file, in document order;
// nothing when python-docx is not installed (*available false) or cannot read the file.
QList<int> pythonDocxTableRows(const QString &file, bool *available = nullptr);

} // namespace testsupport
