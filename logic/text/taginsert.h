#pragma once

#include <QString>

// Putting a tag into a template at the caret of its edit field.
namespace orv::text {

struct CaretInsertion
{
    QString text; // the new template
    int caret = 1; // caret position after the inserted text, counted from 1
};

// Inserts `inserted` into `templ` at caret `caret` (1 = before the first character, length + 1 = after
// the last). A template that is shorter than two once its surrounding spaces are removed (a character
// outside ASCII counting as two) is replaced by the inserted text. The caret ends right after the
// inserted text.
CaretInsertion insertAtCaret(const QString &templ, int caret, const QString &inserted);

// Length of a text with every character outside ASCII counted twice, as the GBK code page stores it.
int gbkLength(QStringView text);

} // namespace orv::text
