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

// What the editor dialogs' floating tag palettes share: a caption to drag the palette by, a fixed part
// of buttons above one strip per listed row, the insertion of a tag at the caret of the dialog's
// template, and the template turned into fixed text. The palette never takes the keyboard focus, so the
// template keeps its caret while the user clicks it, and a wheel turn over it moves nothing.
//
// Every click reaches clicked() with the row (0 for the fixed part) and the name of the clicked
// object; a click on the palette's background passes the object name "".
class DialogTagPalette : public QFrame
{
    Q_OBJECT

public:
    // Opens the options window on a setting.
    using ConfigOpener = std::function<void(const QString &configid)>;

    DialogTagPalette(QPlainTextEdit *templ, QWidget *dialog);

    // Shows the dialog's changed values (the description among them).
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // Turns the dialog's code view on or off.
    void setCodeView(std::function<void(bool)> codeView) { m_codeView = std::move(codeView); }
    // Replaces the options window (tests record the setting instead).
    void setConfigOpener(ConfigOpener opener) { m_configOpener = std::move(opener); }

    // Inserts `bq` at the template's caret in place of its selection; the caret ends behind it.
    void uf_addbq(const QString &bq);
    // The template takes the description as fixed text.
    void uf_converttxt();

    // What a click on an object does; `row` counts the listed rows from 1 (0 for the fixed part).
    virtual void clicked(int row, const QString &object) = 0;
    // A clickable object of the fixed part (row 0) or of a listed row.
    QAbstractButton *object(const QString &name, int row = 0) const;
    int rowCount() const { return int(m_rows.size()); }
    QLabel *caption() const { return m_caption; }

protected:
    // The template as stored (line breaks as CR LF).
    virtual QString storedTemplate() const = 0;
    // Stores what the user typed into the template; false when refused.
    virtual bool storeTemplate(const QString &typed) = 0;
    // Inserts a tag into the stored template at `caret`; returns the caret behind it.
    virtual int insertIntoTemplate(int caret, const QString &inserted) = 0;
    virtual void convertTemplate() = 0;
    // Empties the template.
    virtual void clearTemplate() = 0;

    // The clicks every palette answers alike: the automatic tag, a tag button of the fixed part, clearing
    // after `clearQuestion`, turning into fixed text after its question, and the setting `configid`. False
    // when `object` is none of them.
    bool commonClick(int row, const QString &object, const QString &clearQuestion, const QString &configid);

    // The caption, at a place given in window units; dragging it moves the palette.
    void addCaption(const QString &name, const QString &text, const QRect &units);
    // A button of the fixed part (parent this) or of a row strip, at a place given in window units.
    QAbstractButton *addButton(const QString &name, const QString &text, const QRect &units, QWidget *parent);
    // A tag button of the fixed part: a click inserts the tag named `tagName`, which its tooltip shows;
    // the caption tells it apart from the other buttons (two buttons may insert the same tag).
    QAbstractButton *addTagButton(const QString &name, const QString &tagName, const QString &caption,
                                  const QRect &units);
    // Replaces the listed rows by `count` strips of `heightUnits`, the first at `topUnits`; `fill` adds
    // each strip's buttons (row from 1).
    void setRows(int count, int topUnits, int widthUnits, int heightUnits,
                 const std::function<void(QWidget *strip, int row)> &fill);
    void placeAt(const QRect &units);

    void openConfig(const QString &configid);
    void setCodeViewOn(bool on);
    // Posts `call` so it runs once the click has been handled.
    void post(std::function<void()> call);
    // The caret of the template, counted from 1 in the template as stored (a line break counts two).
    int storedCaret() const;
    // Shows the stored template with the caret at `storedCaret` and the dialog's values.
    void showTemplate(int storedCaret);
    // Back to the template with its caret where it was.
    void focusTemplate();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPlainTextEdit *m_template;
    std::function<void()> m_refresh;
    std::function<void(bool)> m_codeView;
    ConfigOpener m_configOpener;
    QLabel *m_caption = nullptr;
    QHash<QString, QAbstractButton *> m_fixed;
    QHash<QString, QString> m_tags; // the tag each tag button inserts, by its name
    QList<QWidget *> m_rows;
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace orv
