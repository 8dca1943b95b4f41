#pragma once

#include <QString>

namespace orv {

// The four views of the sheet as the find sees them: their current row and column, the caret and the
// selection of the current cell, and the focus. The find stage of the document control (ii_findtext)
// names the same views by the same numbers. Rows and text positions count from 1.
class FindViews
{
public:
    enum View { dw_title = 1, dw_rc = 2, dw_orv_bjd_jdbzsm = 3, dw_orv_bjd_jdbz = 4 };

    virtual ~FindViews() = default;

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
    // Gives the view the focus, which makes it the find stage of the document control. postFocus does
    // the same once the current event has been handled.
    virtual void setFocus(View view) = 0;
    virtual void postFocus(View view) = 0;
    // ScrollToRow of the item list: brings the row into view and makes it current.
    virtual void scrollToRow(View view, int row) = 0;
    // uf_scrolltorow of the sheet: scrolls the page to a position counted in day rows from its top and
    // makes that day current when there is one.
    virtual void scrollSheet(int position) = 0;
};

} // namespace orv
