#pragma once

#include <QString>

namespace orv {

// The four views of the sheet as the find sees them: their current row and column, the caret and the
// selection of the current cell, the focus and the find stage (the view that last took the focus,
// where the find goes on). Rows and text positions count from 1.
class FindViews
{
public:
    enum View { dw_title = 1, dw_rc = 2, dw_orv_bjd_jdbzsm = 3, dw_orv_bjd_jdbz = 4 };

    virtual ~FindViews() = default;

    // The find stage: a View, or 0 before any view took the focus.
    virtual int findStage() const = 0;
    virtual void setFindStage(int stage) = 0;

    // GetRow (0 when none) and the name of the current column.
    virtual int currentRow(View view) const = 0;
    virtual QString currentColumn(View view) const = 0;
    // Position: the caret in the current cell, the start of the selection when text is selected;
    // below 1 when there is none.
    virtual int caretPosition(View view) const = 0;
    // The text selected in the current cell; empty when nothing is selected.
    virtual QString selectedText(View view) const = 0;

    virtual void setRow(View view, int row) = 0;
    virtual void setColumn(View view, const QString &column) = 0;
    // Selects `length` characters from `start` in the current cell; (1, 0) puts the caret at the start.
    virtual void selectText(View view, int start, int length) = 0;
    // Gives the view the focus, which makes it the find stage. postFocus does the same once the current
    // event has been handled.
    virtual void setFocus(View view) = 0;
    virtual void postFocus(View view) = 0;
    // Asks for the focus in the view and leaves the find stage as it is: the view becomes the stage
    // only when it takes the focus.
    virtual void requestFocus(View view) = 0;
    // ScrollToRow of the item list: brings the row into view and makes it current.
    virtual void scrollToRow(View view, int row) = 0;
    // uf_scrolltorow of the sheet: scrolls the page to a position counted in day rows from its top and
    // makes that day current when there is one.
    virtual void scrollSheet(int position) = 0;
};

} // namespace orv
