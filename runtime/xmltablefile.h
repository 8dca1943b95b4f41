#pragma once

#include "writeerror.h"
#include "xmltablestream.h"

#include <QByteArray>
#include <QString>

namespace orv {

class Table;

// The XML form in which a table is saved to and loaded from a file:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <layout>
//     <layout_row>
//       <column>value</column>
//       ...
//
// one row element per row of the primary buffer, one element per column in layout order, named as the
// layout spells it. A null value has no element; an empty text has an empty one. Numbers are plain
// text with "."; date-times "yyyy-MM-ddTHH:mm:ss". Carriage returns are written as "&#13;" so that no
// reader's line-end normalisation can lose them, and blanks are kept as they are. Characters that XML 1.0
// cannot carry at all (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// unpaired surrogates) are left out, so that every file written can be read back.
//
// The reader accepts any root element and takes every child element of it as a row. Columns are matched
// by element name without regard to case; unknown elements are ignored, a missing element leaves the
// value null, and so does an empty (or blank) element in a number or date column. A number with a
// fraction in a whole-number column keeps its whole part (cut toward zero). Any other value that its
// column cannot take (no number in a number column, a number beyond a whole-number column's range, no
// date in a date column) is never dropped: the read fails and names it. A document with a document type
// declaration is refused, so no entity of a DTD is ever expanded and no external entity is ever fetched.
class XmlTableFile
{
public:
    // Why a read failed.
    struct ReadError
    {
        QString message; // what is wrong, and where in the document when that is known
        // For a value that its column cannot take: the row (1 for the document's first row), the column
        // as the table spells it and the text as read. Row 0 for any other fault.
        int row = 0;
        QString column;
        QString text;
        // The name of that row: the text of its cell that the bounds' nameCell names, when the row holds
        // one (references resolved, line-break markers as they are); empty when not known.
        QString rowName;
        // For a document beyond the bounds the reader was given: which bound it passed, with the row
        // being read (row) and, for a text, the cell's element as the document spells it (column) and the
        // row's name as far as the row gave it before (rowName; XmlTableStream::rowName).
        XmlTableStream::Beyond beyond = XmlTableStream::Beyond::Nothing;
        // For a document that is no table file (row 0, beyond Nothing): whether it is so because its
        // bytes are no text in its encoding (or it names an encoding there is none of, or holds a
        // character XML does not allow), rather than because its text is no table; and where its text
        // was found wanting, line and character of the line (1 for the first), when that is known.
        bool badEncoding = false;
        int line = 0;
        int characterInLine = 0;
    };

    // The document for the table's primary rows. Empty (with *error set) when the layout or a column
    // name cannot be an XML element name.
    static QByteArray toXml(const Table &table, QString *error = nullptr);
    // Writes toXml() to the file through a temporary file renamed over it; a failed write leaves any
    // previous file intact. False with *error set on failure (the system's error number when the file
    // could not be written, as writeFileAtomically() gives it).
    static bool write(const Table &table, const QString &path, WriteError *error = nullptr);

    // Appends the rows of the document to the primary buffer of the table, each as an inserted row whose
    // values were then set (status NewModified). Returns the number of rows appended, or -1 with *error
    // set when the document is not well-formed, is refused or holds a value that its column cannot take;
    // the table is then unchanged.
    // With bounds, the document is held to them before any of it is parsed (XmlTableStream); a bounds'
    // nameCell alone (no bound) names the row of a value that its column cannot take.
    static int fromXml(Table &table, const QByteArray &xml, ReadError *error,
                       const XmlTableBounds &bounds = {});
    static int fromXml(Table &table, const QByteArray &xml, QString *error = nullptr);
    // fromXml() of the file's content; -1 with *error set also when the file cannot be read. With bounds,
    // the file is held to them as it is read, so that one far beyond them is never read whole.
    static int read(Table &table, const QString &path, ReadError *error, const XmlTableBounds &bounds = {});
    static int read(Table &table, const QString &path, QString *error = nullptr);
};

} // namespace orv
