#pragma once

#include <QString>

namespace orv {

// What the tag operations need of a sheet view whose cells hold tag templates (the day list for the
// day templates, the standards panel for the standard templates): its current cell, the edit field
// over that cell and its caret. The sheet provides one for each view; the document control only
// forwards to it.
class TemplateView
{
public:
    virtual ~TemplateView() = default;

    // The document table row the view's current row shows; 0 when there is none.
    virtual int currentRow() const = 0;
    virtual QString currentColumn() const = 0;
    virtual void setCurrentColumn(const QString &column) = 0;
    virtual void setFocus() = 0;
    // Deletes the text selected in the edit field of the current cell, if any.
    virtual void deleteSelection() = 0;
    // Commits the edit field into its row: 1, or -1 when the view refuses the value.
    virtual int acceptText() = 0;
    // The caret of the current cell, counted from 1 in the text as stored (a line break is two
    // characters there); the end of the text when the cell has no caret.
    virtual int caretPosition() const = 0;
    // Writes a template into a cell of the view's table; an edit field open on that cell shows it.
    virtual void setText(int row, const QString &column, const QString &text) = 0;
    // Puts the caret of the current cell at `position` with nothing selected.
    virtual void placeCaret(int position) = 0;
};

} // namespace orv
