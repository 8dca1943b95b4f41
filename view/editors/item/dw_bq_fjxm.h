#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPoint>

#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;

namespace orv {

class ItemEdit;

// The item dialog's floating tag palette: the item's tags and the three tags of every sub-item, which
// it inserts at the caret of the template; it also clears the template, turns it into fixed text and
// opens the setting of the automatic item text. It stands beside the dialog's template, is dragged by
// its caption and never takes the keyboard focus, so that the template keeps its caret.
class dw_bq_fjxm : public QFrame
{
    Q_OBJECT

public:
    // Opens the options window on a setting.
    using ConfigOpener = std::function<void(const QString &configid)>;

    dw_bq_fjxm(ItemEdit &edit, QPlainTextEdit *templ, QWidget *dialog);

    // Shows the dialog's changed values (the description among them).
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // Turns the dialog's code view on or off.
    void setCodeView(std::function<void(bool)> codeView) { m_codeView = std::move(codeView); }
    // Replaces the options window (tests record the setting instead).
    void setConfigOpener(ConfigOpener opener) { m_configOpener = std::move(opener); }

    // Lists the sub-items, puts the palette back at its place beside the template, shows it and turns
    // the code view on.
    void uf_listxmbq();
    // Inserts `bq` at the template's caret in place of its selection; the caret ends behind it.
    void uf_addbq(const QString &bq);
    // The template takes the description as fixed text.
    void uf_converttxt();
    // Lists the sub-items of the dialog's list afresh.
    void reloadRows();

    // What a click on an object does; `row` counts the sub-item rows from 1 (0 for the fixed part).
    void clicked(int row, const QString &object);
    // A clickable object of the fixed part (row 0) or of a sub-item row.
    QAbstractButton *object(const QString &name, int row = 0) const;
    int rowCount() const { return int(m_rows.size()); }
    QLabel *caption() const { return m_caption; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A click on the palette's background or a row's background.
    void mousePressEvent(QMouseEvent *event) override;

private:
    QAbstractButton *addButton(const QString &name, const QString &text, const QRect &units, QWidget *parent);
    // The caret of the template, counted from 1 in the template as stored (a line break counts two).
    int storedCaret() const;
    void showTemplate(int storedCaret);

    ItemEdit &m_edit;
    QPlainTextEdit *m_template;
    std::function<void()> m_refresh;
    std::function<void(bool)> m_codeView;
    ConfigOpener m_configOpener;
    QLabel *m_caption = nullptr;
    QHash<QString, QAbstractButton *> m_fixed;
    QList<QWidget *> m_rows;
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace orv
