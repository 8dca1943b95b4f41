#pragma once

#include "sheetview.h"

namespace orv {

// The title band of the sheet: the document name bjdmc, the head count renshu and the start date ksrq
// of the header row, edited in place, with the number of days beside them.
//
// A click closes the floating pop-ups and clears the focus marks of the day list and the standards
// panel. An accepted change posts the refreshes that depend on the column (the day item lists and the
// costs for the head count; the day numbers and dates first for the start date), then the texts and
// one undo step. Taking the focus makes the title band the find command's starting part. A toolbox
// node dropped on the band goes to the document control's drop import.
class dw_title : public SheetView
{
    Q_OBJECT

public:
    dw_title(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr);

    // One row while the document has a header row.
    int rowCount() const override;

protected:
    SharedTable viewTable() const override;
    int tableRow(int row) const override;
    QList<SheetObject> rowObjects(int row, int width) const override;
    int blockPadding() const override { return 0; }
    void clicked(int row, const QString &object) override;
    std::optional<RefreshChain::Part> editPart() const override;
    void gotFocus() override;
    void dropped(const st_tools_drop &record, int row) override;
};

} // namespace orv
