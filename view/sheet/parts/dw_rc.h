#pragma once

#include "dw_orv_jdtp.h"
#include "sheetview.h"

#include <QPointer>

namespace orv {

// The day list of the sheet: one row per day of the days table with its number and date, its
// picture, its name, city and driving distance (edited in place), its day text (or, in code view,
// the tag template it is generated from, edited in place), its lodging and meal marks and the
// buttons of the day commands.
//
// Every click sets the day list's focus mark and clears the standards panel's, closes the standards
// tag palette and the picture list, commits a pending edit, and closes the day tag palette unless it
// belongs to the clicked day; then the clicked object's command runs on the document control (add,
// insert, move, delete or edit a day, add a sight, arrange lodging or a meal, choose the picture,
// switch the code view). An accepted change posts the refreshes and one undo step; a city chosen
// from the region list brings its country and province along. A toolbox node dropped on a row goes to
// the drop import with that day as its target.
//
// Below the days the list sums up the document's lodging, breakfast, lunch and dinner arrangements
// (compute_zslb, compute_zclb, compute_wclb, compute_yclb) as the last costing refresh built them;
// a list without entries is left out.
class dw_rc : public SheetView
{
    Q_OBJECT

public:
    dw_rc(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr);

    int rowCount() const override;
    // The least height of a day's row: its left column of number, date and picture.
    static int shortestRowHeight();
    // The picture list the day's picture opens (uf_setrcjindiantplist); set by the list itself.
    void setPictureList(dw_orv_jdtp *list);

protected:
    SharedTable viewTable() const override;
    QList<SheetObject> rowObjects(int row, int width) const override;
    QList<SheetObject> footerObjects(int width) const override;
    QStringList editChoices(int row, const QString &column) const override;
    void clicked(int row, const QString &object) override;
    void doubleClicked(int row, const QString &object) override;
    std::optional<RefreshChain::Part> editPart() const override;
    void gotFocus() override;
    void dropped(const st_tools_drop &record, int row) override;
    bool focusMarkShown() const override;
    QColor rowColor(int row) const override;

private:
    qint64 dayId(int row) const;
    void setFocusMarks();
    void endCodeView();
    void uf_setrcjindiantplist(int row);

    QPointer<dw_orv_jdtp> m_pictureList;
};

} // namespace orv
