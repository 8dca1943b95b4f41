#pragma once

#include <QString>

// The description of the edited item as the item dialog shows it, and the edits of its template that
// the dialog's tag palette makes.
namespace orv {

class ItemEdit;

namespace itempreview {

// The description of the edited item: the template jdsm of the form expanded by the item passes with
// the form's values, every row of the sub-item list in its order and the automatic item text
// `autoTemplate`; values go in bare and every tag left over is removed. "" for a blank template.
QString previewText(const ItemEdit &edit, const QString &autoTemplate);

// The package name the form's package list shows for the item: "" when the item has none, the list
// has no name for it, or the name reads as a number (the list then looks as if it had none).
QString packageName(const ItemEdit &edit);

// Puts `inserted` into the template at `caret` (counted from 1 in the template as stored; the selection
// already deleted) and regenerates the description. Returns the caret just behind the inserted text.
int insertTag(ItemEdit &edit, int caret, const QString &inserted);
// Empties the template, and with it the description.
void clearTemplate(ItemEdit &edit);
// The template takes the description as fixed text (a null description makes it null); the description
// stays as it is.
void convertToText(ItemEdit &edit);

} // namespace itempreview
} // namespace orv
