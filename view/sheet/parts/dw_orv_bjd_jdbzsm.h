#pragma once

#include "sheetview.h"

namespace orv {

// The reception-standards and totals panel of the sheet: the seven standards of the header row, each
// showing its generated text or, for the one standard in code view, its tag template edited in
// place; the quotation's notes 温馨提示, 注意事项 and 报价备注 (wxts, zysx, bz), free texts typed in place,
// each a box of several lines while it is typed; and the price figures (standard and self-paid totals,
// cost price, discount and quoted total, the last two edited in place) with the buttons that clear
// prices.
//
// A click commits a pending edit, closes the day tag palette and the picture list, moves the focus
// mark from the day list to the panel and runs the clicked object's command: a click on a standard's
// text puts that standard into code view and opens its tag palette; a click on a note opens it to be
// typed into; p_add asks for a new item of the current standard's kind; the clearing buttons ask
// before they clear. A key typed on a standard's text opens its template, on a note the note. Up and
// Down move through the standards' texts and the notes. An accepted change goes to the document
// control's one entry, which runs its refreshes and records one undo step.
class dw_orv_bjd_jdbzsm : public SheetView
{
    Q_OBJECT

public:
    dw_orv_bjd_jdbzsm(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr);

    int rowCount() const override;
    // Position of the marker b_menu of the last clicked standard text, in layout units.
    int bMenuPosition() const { return m_bMenuY; }

protected:
    SharedTable viewTable() const override;
    int tableRow(int row) const override;
    QList<SheetObject> rowObjects(int row, int width) const override;
    void clicked(int row, const QString &object) override;
    void doubleClicked(int row, const QString &object) override;
    bool keyDown(QKeyEvent *event) override;
    std::optional<RefreshChain::Part> editPart() const override;
    int itemError(int row, const QString &column, const QString &text) override;
    void gotFocus() override;
    void dropped(const st_tools_drop &record, int row) override;
    bool focusMarkShown() const override;
    bool layoutFollowsEditor() const override;

private:
    void beforeClick();
    void endCodeView();
    void listStandard(const QString &word);
    void clearPrices(const QString &question, int jgtype);

    int m_bMenuY = 196;
};

} // namespace orv
