#pragma once

#include <QRect>
#include <QWidget>

namespace orv {

class SheetState;
class uo_bjd;

// One stacked part of the quotation sheet (title band, day list, standards panel, item-type band,
// item list). The sheet control lays the parts out one below the other at the height each needs and
// scrolls them as one page. The parts of a sheet share its state (marks, pop-ups, find stage), which
// outlives them.
class SheetPart : public QWidget
{
    Q_OBJECT
public:
    SheetPart(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr)
        : QWidget(parent), m_doc(doc), m_state(state)
    { }

    // Re-reads the document tables after a change.
    virtual void reload() = 0;
    // Height the part needs for its whole content at the given width, in pixels (as far as it has
    // measured it: see setShownArea).
    virtual int contentHeight(int width) const = 0;
    // The area of the part that the sheet's window shows, in the part's own coordinates (empty when
    // none of it). A part that measures its rows as they come into view lays those out, which may
    // change its contentHeight(); a part that is never told measures all of its content. Returns how
    // far the content at the top of the area moved down by it (up: negative), so that the sheet can
    // keep what the operator sees in its place.
    virtual int setShownArea(const QRect &area)
    {
        Q_UNUSED(area);
        return 0;
    }
    // AcceptText: commits the part's pending edit. 1 when there was none or it was taken, -1 when
    // the part refused it (and shows why).
    virtual int acceptText() { return 1; }
    // Makes `row` the current row; false for a row the part does not show.
    virtual bool setCurrentRow(int row)
    {
        Q_UNUSED(row);
        return false;
    }
    // Area of a row in the part's own coordinates, in pixels; empty for a row not shown.
    virtual QRect rowRect(int row) const
    {
        Q_UNUSED(row);
        return {};
    }

    uo_bjd &document() const { return m_doc; }
    SheetState &sheetState() const { return m_state; }

    // A part on its own re-reads the tables after each change the document reports (while it is not
    // shown, once as it is shown again); a sheet that holds the part reads all its parts itself and then
    // stacks them, once per change.
    bool readsChanges() const { return m_readsChanges; }
    void setReadsChanges(bool reads) { m_readsChanges = reads; }

signals:
    // The part's content height changed; the sheet relayouts.
    void contentHeightChanged();
    // The part took the focus: 1 title band, 2 day list, 3 standards panel, 4 item list.
    void focusTaken(int part);

private:
    uo_bjd &m_doc;
    SheetState &m_state;
    bool m_readsChanges = true;
};

} // namespace orv
