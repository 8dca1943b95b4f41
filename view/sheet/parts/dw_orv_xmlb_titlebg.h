#pragma once

#include "sheetview.h"

namespace orv {

// The item-type band that heads the item list: the band's title with the number of items, and the
// buttons p_add (a new item of no preset kind on no day) and p_filter.
//
// A click closes the floating pop-ups and clears the focus marks of the day list and the standards
// panel; the band's own mark follows its focus. An accepted change of the header row made through the
// band refreshes the heights and the texts at once and posts the day item lists, the costs and one
// undo step. A toolbox node dropped on the band goes to the drop import.
class dw_orv_xmlb_titlebg : public SheetView
{
    Q_OBJECT

public:
    dw_orv_xmlb_titlebg(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr);

    int rowCount() const override;

protected:
    SharedTable viewTable() const override;
    int tableRow(int row) const override;
    QList<SheetObject> rowObjects(int row, int width) const override;
    int blockPadding() const override { return 0; }
    void clicked(int row, const QString &object) override;
    std::optional<RefreshChain::Part> editPart() const override;
    void gotFocus() override;
    void lostFocus() override;
    void dropped(const st_tools_drop &record, int row) override;
    bool focusMarkShown() const override;
};

} // namespace orv
