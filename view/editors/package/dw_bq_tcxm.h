#pragma once

#include "view/editors/dialogtagpalette.h"

namespace orv {

class PackageEdit;

// The package dialog's floating tag palette: the package's tags and, per ticked member, its name and
// description tags, inserted at the caret of the template; it also empties the template, turns it into
// fixed text and opens the setting of the automatic package text.
class dw_bq_tcxm : public DialogTagPalette
{
    Q_OBJECT

public:
    dw_bq_tcxm(PackageEdit &edit, QPlainTextEdit *templ, QWidget *dialog);

    // Lists the members, sizes the palette to them (growing upwards until it reaches the dialog's top),
    // shows it and gives the template the focus. Its left and width stay, so a palette dragged sideways
    // keeps its place.
    void uf_listxmbq();
    void clicked(int row, const QString &object) override;
    // Item numbers of the listed members.
    const QList<qint64> &members() const { return m_members; }

protected:
    QString storedTemplate() const override;
    bool storeTemplate(const QString &typed) override;
    int insertIntoTemplate(int caret, const QString &inserted) override;
    void convertTemplate() override;
    void clearTemplate() override;

private:
    void reloadRows();

    PackageEdit &m_edit;
    QPlainTextEdit *m_template;
    QList<qint64> m_members;
    bool m_placed = false;
};

namespace packagepalette::msg {
inline const QString kClearQuestion = QStringLiteral("您确定要清除套餐详情的内容吗？");
} // namespace packagepalette::msg

} // namespace orv
