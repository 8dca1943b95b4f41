#pragma once

#include "logic/control/uo_bjd.h"
#include "view/sheet/parts/sheetstate.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>

class QAbstractButton;

namespace orv {

class SheetView;
class ShownFollower;
class QuotationSheet;

// What the two floating tag palettes of the sheet share: they float over the sheet's page and scroll
// with it, follow the sheet's visibility of their pop-up (SheetState), can be dragged by their
// background, pass a wheel turn to the sheet, and never take the keyboard focus, so that the template
// being edited keeps its edit field and caret while the user clicks them.
//
// A palette shows a fixed part (its buttons) above one row per listed item. Every click reaches
// clicked() with the row (0 for the fixed part) and the name of the clicked object; a click on the
// background of a row or of the palette passes the object name "".
class TagPalette : public QFrame
{
    Q_OBJECT

public:
    // Opens the options window on a setting.
    using ConfigOpener = std::function<void(const QString &configid)>;

    TagPalette(QuotationSheet &sheet, SheetPopup popup, int widthUnits, int baseHeightUnits);

    // The template cells the palette's tags go into (the sheet's day list or standards panel).
    void setTemplateView(std::shared_ptr<TemplateView> view) { m_templateView = std::move(view); }
    TemplateView *templateView() const { return m_templateView.get(); }

    // Replaces the options window (tests record the setting instead).
    void setConfigOpener(ConfigOpener opener) { m_configOpener = std::move(opener); }

    // A clickable object: a button of the fixed part (row 0) or of a listed row.
    QAbstractButton *object(const QString &name, int row = 0) const;
    // Where the palette stands on the sheet's page, in pixels of the page.
    QRect pageGeometry() const { return geometry(); }
    // Item numbers (jdid) of the listed rows, in the palette's order.
    const QList<qint64> &listedItems() const { return m_items; }
    // How the palette follows the document: its rows are listed afresh after each change that rebuilds
    // the day item lists while it is shown, and once when it is shown again after such changes.
    const ShownFollower &changeFollower() const { return *m_follower; }

    // What a click on an object does.
    virtual void clicked(int row, const QString &object) = 0;

protected:
    QuotationSheet &sheet() const { return m_sheet; }
    uo_bjd &document() const { return m_doc; }
    SheetState &sheetState() const { return m_state; }
    SheetView *dayList() const;
    SheetView *standardsPanel() const;

    // Adds a button of the fixed part at a place given in window units.
    QAbstractButton *addButton(const QString &name, const QString &text, const QRect &units,
                               const QString &toolTip = {});
    // The action bar both palettes open with (自动, 清除, 转文本, 设置, 帮助, 关闭), left to right from x 20,
    // each button `width` × `height` units and `step` units after the previous one.
    void addActionBar(int y, int width, int height, int step);
    // A text of the fixed part that is no button (a label or a tag shown as text).
    void addLabel(const QString &name, const QString &text, const QRect &units);
    void setLabelText(const QString &name, const QString &text);
    QString labelText(const QString &name) const;

    // Lists the items; each row shows the cells rowCells gives, made on one context of the document.
    struct Cell
    {
        QString name;
        QString text;
        int xUnits = 0;
        int widthUnits = 0;
    };
    virtual QList<Cell> rowCells(int row, const calc::DocCtx &ctx) const = 0;
    // Lists the items; the palette grows or shrinks to hold their rows below the fixed part.
    void setItems(const QList<qint64> &items);
    // Lists the palette's items afresh: after a rebuild of the day item lists while the palette is shown,
    // and as a palette that missed one is shown again (changeFollower).
    virtual void refill() = 0;
    // Lists the items afresh now, shown or not (the palette is about to be shown for another day or
    // standard), so that showing it lists nothing again.
    void listAfresh();
    // Row of the items table that shows the item of palette row `row`; 0 when there is none.
    int itemsRow(int row) const;
    // The tag a click on a row's name ("compute_xmmc") or text ("compute_xmmcsm") inserts: the listed
    // item's name or text tag. Empty when the row shows no item.
    QString itemTag(int row, const QString &object) const;
    // Points the document's item editor data at the listed item of palette row `row`: its id (the main
    // item's for a sub-item), kind and package flag, with no name. False, leaving it as it was, when the
    // row shows no item.
    bool aimItemEditor(int row);
    // Opens the package editor or the item editor on what the item editor data holds.
    void openItemEditor();

    // Moves and sizes the palette to a rectangle given in the sheet's window units.
    void placeAt(const QRect &units);
    // Pixels the sheet moves its parts to the right of their places in units (when it is narrower than
    // its page).
    int sheetShift() const;

    void openConfig(const QString &configid);
    // Shown or hidden through the sheet's state, so that the sheet sees it too.
    void setShown(bool shown);
    // Shows the palette where it was placed and scrolls the sheet as far as needed to show all of it.
    void showInView();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int rowAt(const QPoint &pos) const;

    QuotationSheet &m_sheet;
    uo_bjd &m_doc;
    SheetState &m_state;
    SheetPopup m_popup;
    int m_widthUnits;
    int m_baseHeightUnits;
    ConfigOpener m_configOpener;
    ShownFollower *m_follower;
    std::shared_ptr<TemplateView> m_templateView;
    QList<qint64> m_items;
    QList<QWidget *> m_rowWidgets;
    QPoint m_pressAt;
    QPoint m_pressPos;
    bool m_dragging = false;
    bool m_pressed = false;
};

} // namespace orv
