#pragma once

#include "tagpalette.h"

#include <functional>

namespace orv {

namespace text {
struct StandardTags;
}

// The reception-standard tag palette: one palette for the seven standards. Opened for the standard in
// code view, it lists the items of the standard's kinds and inserts the standard's list and detail
// tags, the automatic tag and the items' name and detail tags at the template's caret (through the
// document control's uf_addjdbq), clears the template, turns it into fixed text, opens the
// standard's setting, opens the editor of a listed item and deletes a listed item.
class dw_bq_jdxm : public TagPalette
{
    Q_OBJECT

public:
    // Deletes an item with its sub-items or members (the editing command uf_delxm: asks first).
    using DelXm = std::function<int(qint64 jdid)>;

    explicit dw_bq_jdxm(QuotationSheet &sheet);

    void setDelXm(DelXm command) { m_delXm = std::move(command); }

    // Sets the palette up for the standard of the palette word `lx` ("交通" … "其它"), places it below
    // the day list by the standard's offset, shows it and makes the standard's code column current in
    // the standards panel. A blank or unknown word, or a document without header row, hides it.
    void uf_listjdbq(const QString &lx);
    // The standard set up last; null before the first.
    const text::StandardTags *standard() const { return m_standard; }

    void clicked(int row, const QString &object) override;

protected:
    QList<Cell> rowCells(int row, const calc::DocCtx &ctx) const override;

    void refill() override;

private:
    void focusPanel();
    void editItem(int row);

    const text::StandardTags *m_standard = nullptr;
    DelXm m_delXm;
};

} // namespace orv
