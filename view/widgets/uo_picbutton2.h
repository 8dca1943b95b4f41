#pragma once

#include "common/picbuttonstate.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace orv {

// The five settings a placing window gives a picture button with a caption (the icon button and
// the toolbar's caption buttons): the pictures of the normal, hover-and-pressed and disabled looks,
// relative to the program folder, the tip text and the caption.
struct PicButtonNames
{
    QString s_up1;
    QString s_up2;
    QString s_up3;
    QString s_tag;
    QString s_text;
};

// A flat button drawn from whole picture files: normal, hover, pressed and the disabled look. It
// takes the size of the picture it shows. The state machine (PicButtonState) decides which picture
// shows; this control turns Qt's mouse events into its messages, with positions in pixels:
// entering and moving give mouse moves, leaving the control while it holds the capture (also by the
// window going inactive or the control hiding) gives a move outside, the left button's press and
// release give lbuttondown and lbuttonup. The only click is the one the release posts.
class uo_picbutton2 : public QWidget
{
    Q_OBJECT

public:
    explicit uo_picbutton2(QWidget *parent = nullptr);

    QString picturename() const { return m_state.picturename; }
    // Shows the picture file `name` at once; see pictureFile() for how the name finds its file.
    void setPicturename(const QString &name);
    // The four state pictures, in the order normal, disabled look, hover, pressed.
    void setStatePictures(const QString &normal, const QString &disabled, const QString &mouseover,
                          const QString &clickdown);
    bool enabledLook() const { return m_state.b_enabled; }
    // b_enabled: only decides which picture shows after the pointer has left; clicks go on.
    void setEnabledLook(bool enabled) { m_state.b_enabled = enabled; }
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    const PicButtonState &state() const { return m_state; }
    // The picture now shown; null when its file is missing or unreadable.
    const QPixmap &pixmap() const { return m_pixmap; }

    // The mouse messages, positions in pixels relative to the control. mousemove also emits mouseMoved.
    int mousemove(unsigned long flags, int xpos, int ypos);
    int lbuttondown(unsigned long flags, int xpos, int ypos);
    int lbuttonup(unsigned long flags, int xpos, int ypos);
    int other(int message) { return m_state.other(message); }

    // `flags` of a mouse message for Qt's button and key state.
    static unsigned long mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The file that shows for a picture name. Names use `\` or `/`; the program's pictures are named
    // under a "Resource" folder of the program folder (any letter case) and lie in its data/resource
    // folder. An empty file part names no file.
    static QString pictureFile(const QString &picturename);

    QSize sizeHint() const override;

signals:
    // Posted after every release of the left button over the control or while it holds the capture.
    void clicked();
    // Every mouse move the control receives, after the state machine has handled it.
    void mouseMoved(unsigned long flags, int xpos, int ypos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void loadPicture();
    void pointerGone();

    PicButtonState m_state;
    QPixmap m_pixmap;
    QString m_tag;
};

} // namespace orv
