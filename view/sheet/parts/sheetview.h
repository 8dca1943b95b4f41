#pragma once

#include "sheetpart.h"

#include "logic/control/refreshchain.h"
#include "runtime/table.h"

#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <optional>

class QKeyEvent;
class QLineEdit;
class QPainter;

namespace orv {

struct st_tools_drop;

// One drawn object of a sheet view: a column, a computed value, a caption or a picture button. The
// view's event scripts tell objects apart by `name`, which is the column name for columns.
struct SheetObject
{
    enum class Kind {
        Text, // a text; editable when `column` is set
        Caption, // a fixed label
        Button, // a picture button (clickable text button)
        Mark, // a small tick box showing `text` ("√" or empty)
        Picture, // a picture drawn from `picturePath`, a frame with `text` when there is none
        Frame, // a filled area behind other objects
    };
    enum Flag {
        Wrap = 0x1,
        Bold = 0x2,
        Center = 0x4,
        Right = 0x8,
        Muted = 0x10,
        Large = 0x20,
        Multiline = 0x40, // edited in a multi-line editor
        Small = 0x80,
        Accent = 0x100, // drawn in the sheet's accent colour
        Choice = 0x200, // edited with a list of choices (SheetView::editChoices)
        Shaded = 0x400, // filled with the panel colour
        Inverse = 0x800, // light text on the accent colour
    };

    SheetObject() = default;
    SheetObject(QString name_, QRect rect_, QString text_, Kind kind_ = Kind::Text, QString column_ = {},
                int flags_ = 0, QString picturePath_ = {}, QString toolTip_ = {})
        : name(std::move(name_)), rect(rect_), text(std::move(text_)), kind(kind_),
          column(std::move(column_)), flags(flags_), picturePath(std::move(picturePath_)),
          toolTip(std::move(toolTip_))
    { }

    QString name;
    QRect rect;
    QString text;
    Kind kind = Kind::Text;
    QString column; // the table column an in-place edit writes; empty when read-only
    int flags = 0;
    QString picturePath; // Picture: checked full path of the file, empty when none
    QString toolTip;

    // Equal objects draw the same pixels.
    bool operator==(const SheetObject &) const = default;
};

// Base of the sheet's table views: draws rows of objects sized to their content, maps clicks,
// double-clicks and keys to (row, object) for the view's event scripts, edits one column at a time
// in place and takes drops of toolbox nodes.
//
// The view keeps the layout of each row (and of its band above and below the rows) until reload() says
// the tables changed or its width changes. Measuring texts is the costly part of a layout, so a row is
// measured again only when it is needed: every row at once for a view on its own; only the rows in
// the area the sheet shows (setShownArea) for a view in the sheet, the others keeping the height they
// had (a row never measured: the mean of the first rows) until they come into view or are asked for
// by position (hitTest, objectRect, rowRect). contentHeight() is the sum of those heights. A row
// measured again draws again only where its objects changed.
//
// Row numbers are the view's rows from 1; row 0 stands for "no row" (a click on the band above the
// rows or below the last one). Editing writes through Table::setValue() on the view's table: text
// columns hold CRLF line breaks, editors show and hand back "\n".
//
// The accepting of a pending edit (acceptText) hands the value to the document control's one entry
// for edits (uo_bjd::uf_setvalue), which writes it and runs what follows. A value the column cannot
// take runs the item-error script instead.
class SheetView : public SheetPart
{
    Q_OBJECT

public:
    SheetView(uo_bjd &doc, SheetState &state, QWidget *parent = nullptr);
    ~SheetView() override;

    // Rows the view shows.
    virtual int rowCount() const = 0;

    void reload() override;
    int contentHeight(int width) const override;
    int setShownArea(const QRect &area) override;

    // --- current row and column (SetRow / GetRow, SetColumn / GetColumnName)
    int currentRow() const { return m_currentRow; }
    // Rows outside 1..rowCount() are refused (false).
    bool setCurrentRow(int row) override;
    QString currentColumn() const { return m_currentColumn; }
    void setCurrentColumn(const QString &column) { m_currentColumn = column; }

    // --- what is drawn, in widget coordinates
    struct Hit
    {
        int row = 0;
        QString object;
    };
    Hit hitTest(const QPoint &pos) const;
    // The rectangle of a named object of a row (row 0: the band above the rows); empty when the row
    // does not draw it.
    QRect objectRect(int row, const QString &name) const;
    QStringList objectNames(int row) const;
    QString objectText(int row, const QString &name) const;
    // The area of a row; empty for a row not shown.
    QRect rowRect(int row) const override;
    // The pixel sizes of the pictures the view keeps decoded for drawing: each read at the size of the
    // box it is drawn in, never whole.
    QList<QSize> keptPictureSizes() const;

    // --- in-place editing
    // Opens the editor on an editable object of a row; false when the row draws no editable object of
    // that name.
    bool editObject(int row, const QString &name);
    bool isEditing() const { return m_editor != nullptr; }
    QWidget *editor() const { return m_editor; }
    int editRow() const { return m_editRow; }
    QString editColumn() const { return m_editColumn; }
    // The editor's text as a widget holds it ("\n" line breaks).
    // A text as drawn in `width` pixels: a line that may not wrap, or a figure, is cut at its end with
    // "…" when it does not fit, so that the start of a long figure is never lost to the column's edge.
    static QString fittedText(const QString &text, int width, int flags, const QFontMetrics &metrics);
    // The distance between two lines of the views' body text, in pixels.
    static int bodyLineHeight();
    QString editorText() const;
    void setEditorText(const QString &text);
    // AcceptText: commits the pending edit. 1 when there was none or it was taken, -1 when refused.
    // The edit field closes with it, unless nothing was typed into it and it still has the focus.
    int acceptText() override;
    // Drops the pending edit.
    void cancelEdit();
    // Shows text found in a cell: the row becomes current and, in a column typed into in place, the
    // editor opens with `length` characters from `start` selected (from 1, counted in the stored text,
    // whose line breaks are CRLF). False when the row has no editor for the column.
    // A hit in a text that has no editor is marked where the text is drawn, until the next hit, a
    // reload or clearFoundText(). foundText() is the marked part ("" when none).
    bool showFoundText(int row, const QString &column, int start, int length);
    void clearFoundText();
    QString foundText() const;
    // The line of the marked part, in the view's coordinates; empty when nothing is marked.
    QRect foundRect() const;
    // The caret (the start of the selection, if any) and the selected text of the editor when it is
    // open on that cell, with positions from 1 in the stored text; start 0 when it is not.
    struct EditorSelection
    {
        int start = 0;
        QString text;
    };
    EditorSelection editorSelection(int row, const QString &column) const;

protected:
    // The table whose columns the view edits, and the table row of a view row.
    virtual SharedTable viewTable() const = 0;
    virtual int tableRow(int row) const { return row; }

    // --- layout, in pixels relative to the block's top-left corner
    // Runs before the first row is measured after the tables changed; what it prepares serves every row
    // measured until the next change.
    virtual void prepareLayout() const { }
    virtual QList<SheetObject> headerObjects(int width) const;
    virtual QList<SheetObject> rowObjects(int row, int width) const = 0;
    virtual QList<SheetObject> footerObjects(int width) const;
    // Space below the last object of a block.
    virtual int blockPadding() const { return 6; }
    // Whether a row lays out otherwise while an editor is open on it (a text that becomes a box to write
    // in): the row is measured again as the editor opens, which takes the place its object then has, and
    // as it closes.
    virtual bool layoutFollowsEditor() const { return false; }
    // Choices of a Choice object's editor.
    virtual QStringList editChoices(int row, const QString &column) const;

    // --- event scripts
    virtual void clicked(int row, const QString &object);
    virtual void doubleClicked(int row, const QString &object);
    // The part of the sheet whose edits the view hands to the document control (which writes the value
    // and runs what follows it); nothing for a view whose edits are plain writes to its table.
    virtual std::optional<RefreshChain::Part> editPart() const;
    // Run just before an accepted edit is written, and after it was written and its refresh has run.
    virtual void editStarting(int row, const QString &column);
    virtual void editDone(int row, const QString &column);
    // The value is refused; returns 1 to keep the editor open with its text, 3 to drop it. The
    // default shows "您输入的数值无效！" and returns 3.
    virtual int itemError(int row, const QString &column, const QString &text);
    virtual void gotFocus() { }
    // The default commits the pending edit.
    virtual void lostFocus();
    // A key typed while the view itself (not its editor) has the focus; true when used.
    virtual bool keyDown(QKeyEvent *event);
    // Whether a key types text into a field: it carries printable text (a capital or a punctuation mark
    // with Shift too) and neither Ctrl, Alt nor Meta is held.
    static bool typesText(const QKeyEvent *event);
    // Opens the editor on an editable object of a row for a key typed on the view, and hands the key on
    // to it: the text it types is the field's first character typed (after what the field holds). False
    // when the row draws no editable object of that name.
    bool editObjectTyping(int row, const QString &name, const QKeyEvent *key);
    // A toolbox node dropped on a row (0: on no row).
    virtual void dropped(const st_tools_drop &record, int row);
    // Whether the view's focus mark (compute_focus) is shown.
    virtual bool focusMarkShown() const { return false; }
    // Tint of a row's background; invalid for none.
    virtual QColor rowColor(int row) const;
    // Draws the focus mark again where focusMarkShown() changed since it was last drawn; for the sheet
    // state's changes that move the marks and nothing else of the view.
    void refreshFocusMark();

    // --- helpers for the layouts
    static QFont fontFor(int flags);
    // Width of a one-line text under the flags.
    static int textWidth(const QString &text, int flags);
    // Height that a text needs at a width under the flags.
    static int textHeight(const QString &text, int width, int flags);
    // Text as drawn: CRLF and CR shown as line breaks.
    static QString shownText(const QString &text);
    // Bottom of the lowest object.
    static int bottomOf(const QList<SheetObject> &objects);
    // A day or item picture: its checked path inside the working folder, empty when none.
    static QString picturePath(const QString &name);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // One band of the view: the header above the rows (row 0), a row (1 …), the footer (-1).
    struct Block
    {
        int row = 0;
        QRect rect; // widget coordinates; for a block not measured yet, its estimated height
        QList<SheetObject> objects; // widget coordinates
        bool measured = false; // objects and height are those of the tables and width in hand
        bool laidOut = false; // objects were made at least once (else the height is an estimate)
    };
    // The blocks follow the view's rows: header, rows 1 … rowCount(), footer. Blocks that stay keep
    // their objects and heights as estimates; every block is to be measured again.
    void takeRows() const;
    // Measures the blocks wanted (all of them, or those in the shown area) at `width` and stacks them.
    void layOutRows(int width) const;
    // Makes the objects of a block at its present top; marks what draws differently.
    void measure(Block &block, int width) const;
    // Puts the blocks one below the other from the top, moving the objects of those that moved.
    void stack() const;
    void moveBlock(Block &block, int top) const;
    // The height a row never measured is given: the mean of the first rows.
    int estimatedRowHeight() const;
    // Lays the rows out at `width` unless the layout in hand is of the tables as they stand, of that
    // width and, for a view in the sheet, of the area shown.
    void ensureLayout(int width) const;
    void relayout();
    // The block of a row (0 header, -1 footer), measured first when it is not; null for none.
    const Block *blockOf(int row) const;
    int blockIndex(int row) const;
    // Measures a block that is asked for by position; a new height stacks the view again.
    void measureOnDemand(int index) const;
    // Measures a row again at once (when it is wanted), and follows it as after a change of the tables.
    void measureRowAgain(int row);
    // Repaints what was marked as drawing differently, and tells the sheet of a new content height.
    void flushChanges() const;
    void markChanged(const QRect &rect) const;
    int contentBottom() const;
    const SheetObject *findObject(int row, const QString &name) const;
    void paintObject(QPainter &painter, const SheetObject &object);
    void paintFoundText(QPainter &painter, const SheetObject &object);
    // The picture file drawn in a box of that size: read at the box's size, kept until reload().
    QPixmap pixmapFor(const QString &path, const QSize &box);
    void closeEditor();
    // AcceptText that also closes an untouched field, for the operator's own ways of leaving it (Enter,
    // Tab, opening another field).
    int commitEdit();
    // Whether the operator is typing in the open editor (it or a part of it has the focus).
    bool editorHasFocus() const;
    // The open editor's one-line edit field: the editor itself or that of its combo box; null for a
    // multi-line editor or none.
    QLineEdit *lineEditor() const;
    // A double-click that reached the open editor; true when the editor must not see it.
    bool editorDoubleClicked();
    void onFocusChanged(QWidget *old, QWidget *now);
    bool isInside(QWidget *widget) const;

    mutable QList<Block> m_blocks;
    mutable int m_layoutWidth = -1;
    mutable bool m_layoutStale = true;
    mutable bool m_prepared = false;
    mutable quint64 m_readStamp = 0; // the view table's stamp when the rows were taken
    mutable int m_rowEstimate = 0;
    mutable QRegion m_changed; // what draws differently since the last repaint asked for
    mutable int m_reportedBottom = -1; // the content height the view last told of
    std::optional<QRect> m_shownArea;
    bool m_focusMarkDrawn = false;
    int m_currentRow = 0;
    QString m_currentColumn;
    QPointer<QWidget> m_editor;
    int m_editRow = 0;
    QString m_editColumn;
    QString m_editOriginal;
    struct FoundMark
    {
        int row = 0;
        QString object;
        int from = 0; // in the text as drawn
        int length = 0;
    };
    FoundMark m_found;
    bool m_accepting = false;
    bool m_hadFocus = false;
    QHash<QString, QPixmap> m_pixmaps; // by path and size in pixels
};

} // namespace orv
