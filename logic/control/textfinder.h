#pragma once

#include "findviews.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace orv {

class FindPositions;
class uo_bjd;

// Finds the next occurrence of a text on the quotation sheet (uf_findtext). The search walks the sheet
// from top to bottom: the document name, the day titles and day texts, the reception-standard texts and
// the header's free texts, then the item names. It goes on from the view that last had the focus, at
// its current row, column and caret, so that each call finds the next occurrence.
//
// find() returns 1 when it has shown a hit (selected, scrolled to and focused) and 0 when it passed the
// end of the item list (the title band then has the focus with the caret at the start of the name) or
// found nothing to search for: an empty text or one of blanks only finds nothing and changes nothing.
// Before any view had the focus the search starts at the title band.
class TextFinder : public QObject
{
    Q_OBJECT

public:
    // The finder of a document control, which owns it (uo_bjd::finder()).
    explicit TextFinder(uo_bjd &doc);

    int find(const QString &ftext);

    // The views the find reads and moves; by default its own positions over the document's tables. A
    // sheet that shows the views installs itself; null restores the default.
    void setViews(FindViews *views);
    FindViews &views() const;
    FindPositions &positions() const { return *m_positions; }

    // The searched columns of the standards panel, in sheet order.
    static const QStringList &standardsColumns();

private:
    // Position (from 1) of the next occurrence in the view's current cell text, from its caret on; 0 for
    // none.
    int searchCell(FindViews::View view, const QString &text, const QString &ftext) const;
    void showHit(FindViews::View view, const QString &column, int position, const QString &ftext);
    void moveTo(FindViews::View view, int row, const QString &column);

    uo_bjd &m_doc;
    FindPositions *m_positions = nullptr;
    FindViews *m_views = nullptr;
};

} // namespace orv
