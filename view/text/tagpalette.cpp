/*
 * Builds a floating palette from child buttons and labels and turns every left click on it into
 * one call of clicked(). The fixed part is added through addButton and addLabel, while setItems
 * replaces the item rows below it. Rows keep item numbers, which itemsRow looks up in the items
 * table at each use. Visibility runs one way: setShown writes the sheet's state, and the signal of
 * that state shows or hides the widget. Mouse handling separates a drag of the background from a
 * click on it.
 */
#include "tagpalette.h"

#include "logic/text/paletteplace.h"

#include "common/windowunits.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "view/settings/w_config.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/widgets/shownfollower.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>

namespace orv {

namespace {

QRect toPixels(const QRect &units)
{
    return unitsRect(units.x(), units.y(), units.width(), units.height());
}

} // namespace

TagPalette::TagPalette(QuotationSheet &sheet, SheetPopup popup, int widthUnits, int baseHeightUnits)
    : QFrame(sheet.page()), m_sheet(sheet), m_doc(sheet.document()), m_state(sheet.sheetState()),
      m_popup(popup), m_widthUnits(widthUnits), m_baseHeightUnits(baseHeightUnits)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    resize(xPixels(widthUnits), yPixels(baseHeightUnits));
    // The signal connected below reports only later changes, so the present state is taken over
    // here.
    setVisible(m_state.popupVisible(popup));
    // A hidden palette lists nothing that anyone sees: its rows, each made from the whole document, wait
    // for it to be shown.
    m_follower = new ShownFollower(*this, [this] { refill(); });
    // Other document changes leave the rows as they are.
    connect(&m_doc, &uo_bjd::changed, this, [this](const DocChange &change) {
        if (change.has(RefreshStep::ItemLists))
            m_follower->follow();
    });
    // One signal serves all pop-ups of the sheet, hence the test for this one.
    connect(&m_state, &SheetState::popupVisibilityChanged, this, [this](SheetPopup which, bool visible) {
        if (which != m_popup)
            return;
        setVisible(visible);
        // Brings it above the sheet parts that share its parent.
        if (visible)
            raise();
    });
    // A click gives the focus to the nearest ancestor that takes it, unless the way up meets the widget
    // that has the focus; with that widget as the palette's focus proxy, a click on the palette leaves
    // the focus, and with it the sheet's edit field and its caret, where they are.
    const auto followFocus = [this](QWidget *now) {
        // The palette and its children are left out, since a focus proxy inside the palette would
        // lead back to it; so are widgets of other windows.
        if (now && now != this && !isAncestorOf(now) && now->window() == window())
            setFocusProxy(now);
    };
    // focusChanged tells only of later moves, so the widget that has the focus now is taken first.
    followFocus(QApplication::focusWidget());
    connect(qApp, &QApplication::focusChanged, this,
            [followFocus](QWidget *, QWidget *now) { followFocus(now); });
}

SheetView *TagPalette::dayList() const
{
    return qobject_cast<SheetView *>(m_sheet.part(QuotationSheet::PartKind::dw_rc));
}

SheetView *TagPalette::standardsPanel() const
{
    return qobject_cast<SheetView *>(m_sheet.part(QuotationSheet::PartKind::dw_orv_bjd_jdbzsm));
}

// The names given here are the object names that clicked() receives with row 0.
void TagPalette::addActionBar(int y, int width, int height, int step)
{
    const QList<QPair<QString, QString>> bar {
        {QStringLiteral("b_auto"), QStringLiteral("自动")},
        {QStringLiteral("b_clear"), QStringLiteral("清除")},
        {QStringLiteral("b_convert"), QStringLiteral("转文本")},
        {QStringLiteral("b_config"), QStringLiteral("设置")},
        {QStringLiteral("b_help"), QStringLiteral("帮助")},
        {QStringLiteral("b_close"), QStringLiteral("关闭")},
    };
    int x = 20;
    for (const auto &[name, text] : bar) {
        addButton(name, text, QRect(x, y, width, height));
        x += step;
    }
}

QAbstractButton *TagPalette::addButton(const QString &name, const QString &text, const QRect &units,
                                       const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(toPixels(units));
    // clicked() is virtual and called only at the click, so the derived palette's version runs
    // although the button may be added during construction.
    connect(button, &QToolButton::clicked, this, [this, name] { clicked(0, name); });
    return button;
}

void TagPalette::addLabel(const QString &name, const QString &text, const QRect &units)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // A text longer than its place goes on in the lines below rather than being cut off.
    label->setWordWrap(true);
    label->setGeometry(toPixels(units));
    // The mouse passes through to the palette, so a label can be used to drag it and a click on it
    // counts as a click on the background.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TagPalette::setLabelText(const QString &name, const QString &text)
{
    // Only direct children are searched, so an object of the same name inside an item row is not
    // found.
    if (auto *label = findChild<QLabel *>(name, Qt::FindDirectChildrenOnly))
        label->setText(text);
}

QString TagPalette::labelText(const QString &name) const
{
    const auto *label = findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

QAbstractButton *TagPalette::object(const QString &name, int row) const
{
    if (row == 0)
        return findChild<QAbstractButton *>(name, Qt::FindDirectChildrenOnly);
    if (row < 1 || row > m_rowWidgets.size())
        return nullptr;
    // The same names recur in each row, so the search stays within that row's widget.
    return m_rowWidgets[row - 1]->findChild<QAbstractButton *>(name, Qt::FindDirectChildrenOnly);
}

int TagPalette::itemsRow(int row) const
{
    if (row < 1 || row > m_items.size())
        return 0;
    const Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const qint64 jdid = m_items[row - 1];
    // Looked up by item number because the table's order need not be the palette's.
    return items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
}

QString TagPalette::itemTag(int row, const QString &object) const
{
    const int itemRow = itemsRow(row);
    if (itemRow < 1)
        return QString();
    const Record item = m_doc.dw_orv_bjd_rc_jindian_data()->record(itemRow);
    // Any object name other than "compute_xmmc" gives the detail tag.
    return calc::paletteTag(
        item, object == QLatin1String("compute_xmmc") ? calc::PaletteCell::Name : calc::PaletteCell::Detail);
}

bool TagPalette::aimItemEditor(int row)
{
    const int itemRow = itemsRow(row);
    if (itemRow < 1)
        return false;
    const Record item = m_doc.dw_orv_bjd_rc_jindian_data()->record(itemRow);
    const qint64 mainId = item.integer(col::ssjdid);
    // A reference into the document: the fields are changed in place, and openItemEditor reads
    // them from there.
    st_rcxm &xm = m_doc.rcxm();
    // An item 57 with ssjdid 0 is edited as 57; with ssjdid 12 the editor gets 12.
    xm.id = mainId < 1 ? item.integer(col::jdid) : mainId;
    xm.lx = item.text(col::lx);
    xm.tc = int(item.integer(col::tc));
    xm.jdmc = QString();
    return true;
}

// Relies on the editor data having been filled before, as aimItemEditor does when it returns true.
// A package is opened by its id alone, an item with the whole structure.
void TagPalette::openItemEditor()
{
    const st_rcxm &xm = m_doc.rcxm();
    if (xm.tc == 2)
        m_doc.ue_edittc(xm.id);
    else
        m_doc.ue_editjd(xm);
}

void TagPalette::listAfresh()
{
    m_follower->update();
}

void TagPalette::setItems(const QList<qint64> &items)
{
    const calc::DocCtx ctx = m_doc.context();
    // A row may be rebuilt from inside the click of one of its own buttons.
    for (QWidget *line : std::as_const(m_rowWidgets)) {
        // Deletion waits for the event loop, so the old row is hidden at once to keep it from
        // showing together with the new ones.
        line->hide();
        line->deleteLater();
    }
    m_rowWidgets.clear();
    // Set before the loop, so that itemsRow can already resolve the new rows while their cells are
    // made.
    m_items = items;
    for (int row = 1; row <= m_items.size(); ++row) {
        auto *line = new QWidget(this);
        line->setFocusPolicy(Qt::NoFocus);
        // Rows are stacked without gaps: row 1 starts right at the base height, row 3 two row
        // heights below it.
        line->setGeometry(toPixels(QRect(0, m_baseHeightUnits + (row - 1) * text::paletteunits::kRowHeight,
                                         m_widthUnits, text::paletteunits::kRowHeight)));
        for (const Cell &cell : rowCells(row, ctx)) {
            auto *button = new QToolButton(line);
            button->setObjectName(cell.name);
            button->setText(cell.text);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setGeometry(
                toPixels(QRect(cell.xUnits, 0, cell.widthUnits, text::paletteunits::kRowHeight)));
            // The row number is fixed at creation. It stays right because each new listing
            // replaces all row widgets.
            connect(button, &QToolButton::clicked, this,
                    [this, row, name = cell.name] { clicked(row, name); });
        }
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        line->show();
        m_rowWidgets.append(line);
    }
    resize(width(), yPixels(m_baseHeightUnits + text::paletteunits::kRowHeight * int(m_items.size())));
}

void TagPalette::placeAt(const QRect &units)
{
    // The shift is in pixels already, so it is added after the conversion from units.
    setGeometry(toPixels(units).translated(sheetShift(), 0));
}

int TagPalette::sheetShift() const
{
    // The sheet moves its parts right when it is narrower than its page; the palettes go with them.
    SheetView *days = dayList();
    // The difference between where the day list stands and where the layout puts it: at pixel 60
    // instead of 20, the shift is 40. Without a day list there is none.
    return days ? days->x() - xPixels(m_sheet.sheetLayout().rect(SheetLayout::dw_rc).x()) : 0;
}

void TagPalette::openConfig(const QString &configid)
{
    if (m_configOpener)
        m_configOpener(configid);
    else
        w_config::open(window(), configid);
}

void TagPalette::setShown(bool shown)
{
    m_state.setPopupVisible(m_popup, shown);
}

void TagPalette::showInView()
{
    // Uses the present position and height, so the palette must be placed and its rows listed
    // before this call.
    setShown(true);
    // Its place follows the sheet's design, which can lie below the part of the page in view.
    m_sheet.showPageArea(y(), height());
}

int TagPalette::rowAt(const QPoint &pos) const
{
    for (int row = 1; row <= m_rowWidgets.size(); ++row) {
        if (m_rowWidgets[row - 1]->geometry().contains(pos))
            return row;
    }
    // Not on a row, so the point belongs to the fixed part.
    return 0;
}

void TagPalette::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    // Kept in global coordinates, because positions relative to the palette would shift as it
    // moves under the pointer.
    m_pressAt = event->globalPosition().toPoint();
    m_pressPos = pos();
    event->accept();
}

void TagPalette::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return QFrame::mouseMoveEvent(event);
    const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
    // Small movements still count as a click. Once a drag has begun the threshold no longer
    // applies, so the palette can also be moved back close to its start.
    if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // Computed from the position at the press, so rounding or skipped events do not add up.
    move(m_pressPos + delta);
    event->accept();
}

void TagPalette::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QFrame::mouseReleaseEvent(event);
    m_pressed = false;
    const bool dragged = m_dragging;
    // The press state is cleared before clicked() runs, so whatever the click sets off finds no
    // drag pending.
    m_dragging = false;
    event->accept();
    if (!dragged)
        clicked(rowAt(event->position().toPoint()), QString());
}

void TagPalette::wheelEvent(QWheelEvent *event)
{
    m_sheet.scrollByWheel(event->angleDelta().y());
    // Accepted so that the turn does not go on to the parent and get handled twice.
    event->accept();
}

} // namespace orv
