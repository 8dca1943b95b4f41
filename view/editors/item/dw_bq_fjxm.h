#pragma once

#include "view/editors/dialogtagpalette.h"

namespace orv {

class ItemEdit;

// The item dialog's floating tag palette: the item's tags and the three tags of every sub-item, which
// it inserts at the caret of the template; it also clears the template, turns it into fixed text and
// opens the setting of the automatic item text. It stands beside the dialog's template, is dragged by
// its caption and never takes the keyboard focus, so that the template keeps its caret.
class dw_bq_fjxm : public DialogTagPalette
{
    Q_OBJECT

public:
    dw_bq_fjxm(ItemEdit &edit, QPlainTextEdit *templ, QWidget *dialog);

    // Lists the sub-items, puts the palette back at its place beside the template, shows it and turns
    // the code view on.
    void uf_listxmbq();
    // Lists the sub-items of the dialog's list afresh.
    void reloadRows();

    void clicked(int row, const QString &object) override;

protected:
    QString storedTemplate() const override;
    bool storeTemplate(const QString &typed) override;
    int insertIntoTemplate(int caret, const QString &inserted) override;
    void convertTemplate() override;
    void clearTemplate() override;

private:
    ItemEdit &m_edit;
    QPlainTextEdit *m_template;
};

} // namespace orv
