#pragma once

#include "logic/control/findviews.h"
#include "view/sheet/parts/sheetview.h"

#include <functional>

namespace orv {

class FindPositions;
class SheetState;

// The find's views as the sheet shows them: the current row and column are the views' own, so that a
// click on the sheet moves where the next search goes on, and the caret and selection are those of an
// editor open on the current cell. What the sheet does not show (a row of no view, a caret in a cell
// without editor) is kept in the finder's own positions, which also announce every move; the sheet
// follows those announcements. The find stage is the sheet's (SheetState), and the focus goes to the
// sheet's views through `focus`.
class SheetFindViews : public FindViews
{
public:
    using ViewOf = std::function<SheetView *(View view)>;
    using Focus = std::function<void(View view)>;
    // `context` is the object whose life bounds a posted focus (the sheet).
    SheetFindViews(SheetState &state, FindPositions &positions, ViewOf viewOf, Focus focus, QObject *context);

    int findStage() const override;
    void setFindStage(int stage) override;

    int currentRow(View view) const override;
    QString currentColumn(View view) const override;
    int caretPosition(View view) const override;
    QString selectedText(View view) const override;

    void setRow(View view, int row) override;
    void setColumn(View view, const QString &column) override;
    void selectText(View view, int start, int length) override;
    void setFocus(View view) override;
    void postFocus(View view) override;
    void requestFocus(View view) override;
    void scrollToRow(View view, int row) override;
    void scrollSheet(int position) override;

private:
    // The editor's caret and selection when it is open on the view's current cell.
    SheetView::EditorSelection editorSelection(View view) const;

    SheetState &m_state;
    FindPositions &m_positions;
    ViewOf m_viewOf;
    Focus m_focus;
    QObject *m_context;
};

} // namespace orv
