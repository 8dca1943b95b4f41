/*
 * Composes a button from a picture child and a caption label, laid out by a Look that is fixed at
 * construction. The name settings reach both children through applyNames, at construction and at
 * each ue_flash. Clicks come in two ways, the picture's signal and the releases caught on the
 * caption by the event filter, and both end in ue_clicked. Moves over the picture come to
 * pictureMoved, which tints the caption and shows the tooltip.
 */
#include "uo_icobutton.h"

#include "common/programfont.h"
#include "common/windowunits.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace orv {

namespace {

// An invalid colour leaves the widget as it is, so a Look without a background sets none.
void setBackground(QWidget *widget, const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

uo_icobutton::Look uo_icobutton::iconLook()
{
    Look look;
    look.size = QSize(174, 136);
    look.caption = QRect(114, 44, 238, 208);
    look.captionAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    look.captionVisible = false;
    look.background = kBackground;
    look.flashWithFolder = true;
    return look;
}

uo_icobutton::uo_icobutton(const PicButtonNames &names, const QString &appPath, QWidget *parent)
    : uo_icobutton(names, appPath, iconLook(), parent)
{ }

uo_icobutton::uo_icobutton(const PicButtonNames &names, const QString &appPath, const Look &look,
                           QWidget *parent)
    : QWidget(parent), m_names(names), m_appPath(appPath), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    resize(xPixels(look.size.width()), yPixels(look.size.height()));

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("st_1"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(programFont(9));
    m_caption->setAlignment(look.captionAlignment);
    m_caption->setCursor(Qt::PointingHandCursor);
    m_caption->setVisible(look.captionVisible);
    // A label has no signal for a plain click, so its mouse releases are picked up in eventFilter.
    m_caption->installEventFilter(this);

    m_picture = new uo_picbutton2(this);
    m_picture->setObjectName(QStringLiteral("p_1"));
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->move(0, 0);
    // This size holds only until a picture loads: applyNames below makes the child take the size
    // of its picture.
    m_picture->resize(xPixels(look.size.width()), yPixels(look.size.height()));
    connect(m_picture, &uo_picbutton2::clicked, this, &uo_icobutton::ue_clicked);
    connect(m_picture, &uo_picbutton2::mouseMoved, this,
            [this](unsigned long, int xpos, int ypos) { pictureMoved(xpos, ypos); });

    setBackground(this, look.background);
    setBackground(m_caption, look.background);
    // The first load puts the program folder before the names even where flashWithFolder is false;
    // that flag counts in ue_flash alone.
    applyNames(true);
    placeCaption();
}

// The picture hides as its parent ends, which is a move that leaves it: by then the caption and the
// tooltip are gone.
uo_icobutton::~uo_icobutton()
{
    disconnect(m_picture, nullptr, this, nullptr);
}

QString uo_icobutton::fullName(const QString &relative) const
{
    return m_appPath + QLatin1Char('\\') + relative;
}

void uo_icobutton::applyNames(bool withFolder)
{
    const auto name = [&](const QString &relative) { return withFolder ? fullName(relative) : relative; };
    m_picture->setPicturename(name(m_names.s_up1));
    // The order is normal, disabled, hover, pressed: s_up3 is the disabled picture and s_up2
    // serves for both hover and pressed.
    m_picture->setStatePictures(name(m_names.s_up1), name(m_names.s_up3), name(m_names.s_up2),
                                name(m_names.s_up2));
    m_picture->setTag(m_names.s_tag);
    m_caption->setText(m_names.s_text);
}

void uo_icobutton::ue_flash()
{
    applyNames(m_look.flashWithFolder);
}

void uo_icobutton::ue_enabled(bool b_enabled)
{
    m_picture->setEnabledLook(b_enabled);
    // The folder is put in front here whatever flashWithFolder says, and the picture is loaded at
    // once.
    m_picture->setPicturename(fullName(b_enabled ? m_names.s_up1 : m_names.s_up3));
}

// Runs after the picture's own handling, for every move it receives, the one that leaves it too.
void uo_icobutton::pictureMoved(int xpos, int ypos)
{
    // The tint comes before the test of the tag, so a button without a tooltip changes its caption
    // colour too.
    setBackground(m_caption, kCaptionHover);
    if (m_names.s_tag.trimmed().isEmpty())
        return;
    m_tooltip.controlregister(m_picture, m_picture->tag(), 0);
    m_tooltip.showtip(m_picture, QPoint(xpos, ypos));
}

// The caption keeps its designed place; it reaches to the button's right edge when the button is
// wider, and is never lower than one line of its font, so that no caption is cut.
void uo_icobutton::placeCaption()
{
    const QRect design
        = unitsRect(m_look.caption.x(), m_look.caption.y(), m_look.caption.width(), m_look.caption.height());
    const int width = std::max(design.width(), this->width() - design.x());
    const int height = std::max(design.height(), m_caption->fontMetrics().height());
    // Extra height is shared above and below: a design 20 pixels high at y 10, with a font line of
    // 26, becomes 26 high at y 7. Near the top edge y stops at 0 and the rest goes downward.
    const int y = std::max(0, design.y() - (height - design.height()) / 2);
    m_caption->setGeometry(design.x(), y, width, height);
}

void uo_icobutton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCaption();
}

bool uo_icobutton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_caption && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press that is dragged off the caption before the release is no click.
        if (mouse->button() == Qt::LeftButton && m_caption->rect().contains(mouse->position().toPoint())) {
            emit ue_clicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
