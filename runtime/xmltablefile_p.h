#pragma once

// What the files of the table file reader share (xmltablefile.cpp, xmltablefile_text.cpp,
// xmltablefile_tree.cpp, and xmltablestream.cpp, which measures texts as the reader makes them); not for
// use outside them.

#include "table.h"
#include "xmltablefile.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <optional>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv::xmltable {

// Whether the character may start an XML name, or stand in one after its start.
bool isNameStartChar(char32_t c);
bool isNameChar(char32_t c);
// Whether the text is a plain XML name (no colon), as element names are written.
bool isXmlName(const QString &name);

// Offset of the first byte that is not well-formed UTF-8 or that starts a character XML does not allow
// anywhere in a document; -1 when there is none. With `cut`, bytes that end inside a sequence that is
// well-formed so far are no fault: *cut is where that sequence begins (the size of the bytes when none
// does), so that it can be judged whole with the bytes that follow.
qsizetype firstBadCharacter(QByteArrayView bytes, qsizetype *cut = nullptr);
// Why a document that firstBadCharacter() finds fault with, or whose bytes do not decode, is refused.
QString badCharacterMessage();
// The document as UTF-8 without a byte order mark: as it came, or decoded from the encoding that its
// byte order mark or its XML declaration names. False with *error set when that cannot be done.
bool documentAsUtf8(const QByteArray &xml, QByteArray *utf8, QString *error);
// Sets the error's message to `message` after the line and column of a byte offset into the document, and
// its line and characterInLine to them.
void failAt(XmlTableFile::ReadError &error, const QByteArray &document, qsizetype offset,
            const QString &message);
// The text of UTF-8 bytes, a leading U+FEFF kept as the character it is.
QString fromUtf8(const char *data, size_t size);
// Writes the UTF-8 bytes of `code` (a Unicode scalar value) at `out`, which has room for four; returns
// how many.
inline int encodeUtf8(char32_t code, char *out)
{
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (code >> 18));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}
// The character a reference names (`name` is what stands between "&" and ";"): one of the five predefined
// entities, or a decimal or hexadecimal character reference of at most eight digits to a character XML
// allows. Nothing for any other name, which the reader refuses.
std::optional<char32_t> referencedCharacter(std::string_view name);
// Whether a name that referencedCharacter() accepts can begin with `c`: one of the five predefined
// entities ("amp", "apos", "gt", "lt", "quot") or a character reference ("#").
constexpr bool canBeginReference(char c)
{
    return c == 'a' || c == 'g' || c == 'l' || c == 'q' || c == '#';
}
// The most bytes of a name that referencedCharacter() accepts ("#x" and eight digits).
inline constexpr size_t kMaxReferenceName = 10;

// Reads the tree of a parsed document with the rules of a namespace-aware, non-validating XML reader
// that expands no entity but the five predefined ones, and fills the table as it goes.
class TreeReader
{
public:
    // Without allBlankText, the tree holds text of blanks only where it is all of an element's content.
    // `nameCell` names the cell that names a row (XmlTableBounds::nameCell), for a refusal.
    TreeReader(Table &table, const QByteArray &source, const char *buffer, bool allBlankText,
               const QString &nameCell = QString())
        : m_table(table), m_source(source), m_buffer(buffer), m_allBlankText(allBlankText),
          m_nameCell(nameCell)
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
    QString rowName(pugi::xml_node row);

    Table &m_table;
    const QByteArray &m_source; // the document as parsed, for positions in messages
    const char *m_buffer; // where the parser's strings point
    const bool m_allBlankText;
    const QString m_nameCell;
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

} // namespace orv::xmltable
