/*
 * Chooses a button's picture from mouse messages and passes a single capture between buttons. The
 * first move over a button takes the capture, and holding it is what makes a later move outside
 * count as leaving. Pressing and releasing give up a held capture before they set the new state. A
 * button whose capture is taken by another is told through other() within that same call and falls
 * back to its normal picture.
 */
#include "picbuttonstate.h"

namespace orv {

namespace {

PicButtonState *g_holder = nullptr;

} // namespace

PicButtonState *MouseCapture::holder()
{
    return g_holder;
}

void MouseCapture::set(PicButtonState *button)
{
    PicButtonState *previous = g_holder;
    // The new holder is stored before the old one is told, so a picture callback of the old button
    // already finds the new one in holder().
    g_holder = button;
    if (previous && previous != button)
        previous->other(kMsgCaptureChanged);
}

void MouseCapture::release()
{
    PicButtonState *previous = g_holder;
    g_holder = nullptr;
    if (previous)
        previous->other(kMsgCaptureChanged);
}

void MouseCapture::forget(PicButtonState *button)
{
    if (g_holder == button)
        g_holder = nullptr;
}

PicButtonState::~PicButtonState()
{
    // Without this the holder pointer would outlive the button, and the next set or release would
    // call into a destroyed object.
    MouseCapture::forget(this);
}

bool PicButtonState::isOutside(int xpos, int ypos) const
{
    return xpos < 0 || ypos < 0 || xpos > width || ypos > height;
}

void PicButtonState::showPicture(const QString &name)
{
    picturename = name;
    if (pictureChanged)
        pictureChanged();
}

void PicButtonState::takeCapture()
{
    MouseCapture::set(this);
    ib_mousecaptured = true;
}

// The flag goes first: releasing sends the capture-changed message to this very button, which must
// not take it for a capture lost to someone else.
void PicButtonState::giveUpCapture()
{
    ib_mousecaptured = false;
    MouseCapture::release();
}

int PicButtonState::mousemove(unsigned long flags, int xpos, int ypos)
{
    // While the capture is held, a move inside changes nothing, so the pressed picture stays as
    // the pointer moves within the button.
    if (!ib_mousecaptured) {
        // Only the left button alone counts as pressed; with Shift or Ctrl it is a plain hover.
        showPicture(flags == MouseKeys::kLeftButton ? is_picclickdown : is_picmouseover);
        in_state = Hover;
        takeCapture();
    } else if (isOutside(xpos, ypos)) {
        giveUpCapture();
        in_state = Normal;
        showPicture(b_enabled ? is_picnormal : is_picdisabled);
    }
    return 1;
}

int PicButtonState::lbuttondown(unsigned long, int, int)
{
    if (ib_mousecaptured)
        giveUpCapture();
    in_state = Pressed;
    showPicture(is_picclickdown);
    takeCapture();
    return 1;
}

int PicButtonState::lbuttonup(unsigned long, int xpos, int ypos)
{
    if (ib_mousecaptured)
        giveUpCapture();
    if (isOutside(xpos, ypos)) {
        in_state = Normal;
        showPicture(is_picnormal);
    } else {
        in_state = Hover;
        showPicture(is_picmouseover);
        takeCapture();
    }
    // Runs last, so the callback finds state, picture and capture already settled.
    if (postClicked)
        postClicked();
    return 1;
}

int PicButtonState::other(int message)
{
    if (message != kMsgCaptureChanged || !ib_mousecaptured)
        return 0;
    ib_mousecaptured = false;
    in_state = Normal;
    showPicture(is_picnormal);
    return 1;
}

} // namespace orv
