/*
 * Turns Qt's mouse, hide and activation events into calls on m_state, with the buttons and
 * modifier keys packed into one flag word. m_state answers through two callbacks set in the
 * constructor: one loads the picture now named, the other posts the clicked signal. Loading a
 * picture resizes the control to it, and resizeEvent copies the new size back into m_state. A
 * pointer that goes elsewhere is reported as a move to -1, -1.
 */
#include "uo_picbutton2.h"

#include "common/windowunits.h"
#include "picturepixmap.h"
#include "runtime/postqueue.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace orv {

namespace {

// Where the program folder keeps its pictures.
const QString kPictureFolderName = QStringLiteral("resource");
const QString kPictureFolder = QStringLiteral("data/resource");

// Size as designed, until a picture gives the control its own.
constexpr int kDesignWidthUnits = 302;
constexpr int kDesignHeightUnits = 248;

} // namespace

uo_picbutton2::uo_picbutton2(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and moves inside the control
    // would go unseen.
    setMouseTracking(true);
    m_state.pictureChanged = [this] { loadPicture(); };
    // Posted, so that the slots of clicked do not run inside the mouse handling of m_state that
    // asked for it.
    m_state.postClicked = [this] { PostQueue::post(this, [this] { emit clicked(); }); };
    resize(xPixels(kDesignWidthUnits), yPixels(kDesignHeightUnits));
    // Qt holds back the resize event of a widget not yet shown, so the size is copied by hand
    // here.
    m_state.width = width();
    m_state.height = height();
}

void uo_picbutton2::setPicturename(const QString &name)
{
    m_state.picturename = name;
    loadPicture();
}

// Stores the names only; the picture on show stays until setPicturename or the pictureChanged
// callback loads another.
void uo_picbutton2::setStatePictures(const QString &normal, const QString &disabled, const QString &mouseover,
                                     const QString &clickdown)
{
    m_state.is_picnormal = normal;
    m_state.is_picdisabled = disabled;
    m_state.is_picmouseover = mouseover;
    m_state.is_picclickdown = clickdown;
}

// Changes backslashes to slashes and sends a last folder named "resource", in any case, to
// "data/resource": "C:\app\Resource\a.png" becomes "C:/app/data/resource/a.png". A bare file name
// comes back as it is, and a name that ends in a separator gives an empty string. Whether the file
// exists is not tested.
QString uo_picbutton2::pictureFile(const QString &picturename)
{
    QString name = picturename;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString file = name.mid(slash + 1);
    if (file.isEmpty())
        return QString();
    if (slash < 0)
        return file;
    QString folder = name.left(slash);
    const qsizetype parentSlash = folder.lastIndexOf(QLatin1Char('/'));
    if (folder.mid(parentSlash + 1).compare(kPictureFolderName, Qt::CaseInsensitive) == 0) {
        const QString parent = parentSlash < 0 ? QString() : folder.left(parentSlash + 1);
        folder = parent + kPictureFolder;
    }
    return folder + QLatin1Char('/') + file;
}

void uo_picbutton2::loadPicture()
{
    const QString file = pictureFile(m_state.picturename);
    // With no name or an unreadable file the pixmap is null: the control keeps its size and paints
    // nothing.
    m_pixmap = file.isEmpty() ? QPixmap() : picturePixmap(file);
    // The control takes the size of its picture.
    if (!m_pixmap.isNull() && size() != m_pixmap.deviceIndependentSize().toSize())
        resize(m_pixmap.deviceIndependentSize().toSize());
    // The size hint follows the pixmap, so a layout has to be told even when the size stays the
    // same.
    updateGeometry();
    update();
}

QSize uo_picbutton2::sizeHint() const
{
    return m_pixmap.isNull() ? size() : m_pixmap.deviceIndependentSize().toSize();
}

unsigned long uo_picbutton2::mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned long flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MouseKeys::kLeftButton;
    if (buttons & Qt::RightButton)
        flags |= MouseKeys::kRightButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= MouseKeys::kShift;
    if (modifiers & Qt::ControlModifier)
        flags |= MouseKeys::kControl;
    if (buttons & Qt::MiddleButton)
        flags |= MouseKeys::kMiddleButton;
    if (buttons & Qt::BackButton)
        flags |= MouseKeys::kXButton1;
    if (buttons & Qt::ForwardButton)
        flags |= MouseKeys::kXButton2;
    return flags;
}

int uo_picbutton2::mousemove(unsigned long flags, int xpos, int ypos)
{
    const int result = m_state.mousemove(flags, xpos, ypos);
    // Sent after m_state has dealt with the move, and for the leaving move too, where listeners
    // get -1, -1.
    emit mouseMoved(flags, xpos, ypos);
    return result;
}

int uo_picbutton2::lbuttondown(unsigned long flags, int xpos, int ypos)
{
    return m_state.lbuttondown(flags, xpos, ypos);
}

int uo_picbutton2::lbuttonup(unsigned long flags, int xpos, int ypos)
{
    return m_state.lbuttonup(flags, xpos, ypos);
}

// While the button holds the capture, the pointer going elsewhere is the move that leaves it.
void uo_picbutton2::pointerGone()
{
    // Without the capture there is nothing to leave, so a leave, a hide or a lost activation then
    // sends no move.
    if (m_state.ib_mousecaptured)
        mousemove(mouseFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()), -1, -1);
}

void uo_picbutton2::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

void uo_picbutton2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_state.width = width();
    m_state.height = height();
}

void uo_picbutton2::enterEvent(QEnterEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Entering counts as a move at the entry point, so m_state need not wait for the next mouse
    // move.
    mousemove(mouseFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()), pos.x(),
              pos.y());
}

void uo_picbutton2::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    pointerGone();
}

void uo_picbutton2::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    pointerGone();
}

void uo_picbutton2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends this event for gaining activation as well; only losing it counts as the pointer
    // leaving.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        pointerGone();
}

void uo_picbutton2::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    mousemove(mouseFlags(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void uo_picbutton2::mousePressEvent(QMouseEvent *event)
{
    // Other buttons end here: the event stays accepted, so the parent does not receive it.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    lbuttondown(mouseFlags(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void uo_picbutton2::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // On a release Qt's buttons() no longer holds the button let go, so these flags come without
    // kLeftButton.
    lbuttonup(mouseFlags(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

} // namespace orv
