#pragma once

#include "tagpalette.h"

#include <functional>

namespace orv {

// The day tag palette: floats beside the day whose template is in code view and inserts day tags, the
// automatic tag and the name and detail tags of the day's items at the template's caret (through the
// document control's uf_addbq), clears the template, turns it into fixed text, opens the day text
// setting, moves the day's items up and down in the day's order, takes an item off the day and opens
// the editor of an item or a package.
class dw_bq_rcxm : public TagPalette
{
    Q_OBJECT

public:
    // Takes an item off a day (the editing command uf_delrcxm: asks, and changes nothing on No).
    using DelRcXm = std::function<int(qint64 rcid, qint64 jdid)>;

    explicit dw_bq_rcxm(QuotationSheet &sheet);

    void setDelRcXm(DelRcXm command) { m_delRcXm = std::move(command); }

    // Shows the palette for the day list's current day (hides it without one), sized to the day's
    // items and placed beside the day, and gives the focus back to the day list.
    void uf_listxmbq();
    // The day the palette was last shown for (compute_bqrcid).
    qint64 day() const { return m_day; }

    void clicked(int row, const QString &object) override;

    // The tag buttons and the tags they insert.
    static const QList<QPair<QString, QString>> &tagButtons();

protected:
    QList<Cell> rowCells(int row, const calc::DocCtx &ctx) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void refill() override;

private:
    void reorder(int row, bool up);
    void editItem(int row);
    void returnCaret();

    qint64 m_day = 0;
    DelRcXm m_delRcXm;
};

} // namespace orv
