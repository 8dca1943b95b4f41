#pragma once

#include "sheetview.h"

#include <memory>

namespace orv {

namespace calc {
class DocCtx;
}

// The item list of the sheet under its column titles (dw_orv_bjd_jdbz_title): one row per row of the
// items table, in the table's order, with the item's days, kind, name, text, unit price, quantity and
// cost; sub-items and package members indented under their main item or package. Name, unit price and
// quantity are edited in place; p_edit, p_del and, on package rows, p_cancel run the item commands.
//
// Every click, on a row or on the column titles, closes the floating pop-ups and clears the focus
// marks of the day list and the standards panel; the item list's own mark follows its focus. A
// double-click or p_edit asks for the row's item to be edited (a sub-item through its main item, a
// package through the package editor) and afterwards makes the edited item's row current again. An
// accepted change re-sizes the sheet at once and posts the refreshes and one undo step.
class dw_orv_bjd_jdbz : public SheetView
{
    Q_OBJECT

public:
    dw_orv_bjd_jdbz(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr);
    ~dw_orv_bjd_jdbz() override;

    int rowCount() const override;

    // Makes the first row of item jdid current and reports it through rowFocusChanged; nothing when
    // jdid is below 1 or no row holds it.
    void ue_gotoxm(qint64 jdid);

signals:
    // The current row moved to this row by ue_gotoxm.
    void rowFocusChanged(int row);

protected:
    SharedTable viewTable() const override;
    void prepareLayout() const override;
    QList<SheetObject> headerObjects(int width) const override;
    QList<SheetObject> rowObjects(int row, int width) const override;
    void clicked(int row, const QString &object) override;
    void doubleClicked(int row, const QString &object) override;
    std::optional<RefreshChain::Part> editPart() const override;
    void editStarting(int row, const QString &column) override;
    void editDone(int row, const QString &column) override;
    int itemError(int row, const QString &column, const QString &text) override;
    void gotFocus() override;
    void lostFocus() override;
    void dropped(const st_tools_drop &record, int row) override;
    bool focusMarkShown() const override;
    QColor rowColor(int row) const override;

private:
    void editRequest(int row);

    mutable std::unique_ptr<calc::DocCtx> m_ctx;
    qint64 m_editedItem = 0; // jdid of the row being edited, kept across the refresh
};

} // namespace orv
