#pragma once

#include <QString>

#include <functional>

namespace orv {

// Key and button state that a mouse message carries (its `flags`).
namespace MouseKeys {
inline constexpr unsigned long kLeftButton = 0x0001;
inline constexpr unsigned long kRightButton = 0x0002;
inline constexpr unsigned long kShift = 0x0004;
inline constexpr unsigned long kControl = 0x0008;
inline constexpr unsigned long kMiddleButton = 0x0010;
inline constexpr unsigned long kXButton1 = 0x0020;
inline constexpr unsigned long kXButton2 = 0x0040;
} // namespace MouseKeys

// The message that tells a control it has lost the mouse capture.
inline constexpr int kMsgCaptureChanged = 533;

class PicButtonState;

// The one mouse capture of the process among picture buttons. Taking it takes it away from the
// button that held it, which then receives kMsgCaptureChanged at once; releasing it sends that
// message to the holder too. Each button gives up its own capture only after clearing its flag, so
// the message it receives then changes nothing; only a capture taken away resets a button.
// User-interface thread only.
class MouseCapture
{
public:
    // The button that holds the capture, or null.
    static PicButtonState *holder();
    static void set(PicButtonState *button);
    static void release();
    // A button that ends drops the capture silently.
    static void forget(PicButtonState *button);
};

// The state machine of the four-state picture button uo_picbutton2: which picture shows, whether
// the button holds the mouse capture, and when its click is posted. It draws nothing and knows no
// widget: the owner feeds it the mouse messages, shows `picturename` whenever pictureChanged runs
// and posts the click whenever postClicked runs.
//
// Positions and the size share one unit; "outside" is x < 0, y < 0, x > width or y > height, so a
// position equal to the width or the height is inside.
class PicButtonState
{
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2 };

    PicButtonState() = default;
    ~PicButtonState();
    PicButtonState(const PicButtonState &) = delete;
    PicButtonState &operator=(const PicButtonState &) = delete;

    // Each returns 1, as the runtime expects of a handled mouse message.
    int mousemove(unsigned long flags, int xpos, int ypos);
    int lbuttondown(unsigned long flags, int xpos, int ypos);
    int lbuttonup(unsigned long flags, int xpos, int ypos);
    // Messages without an event of their own: 1 when the message was the loss of a capture that the
    // button held, 0 otherwise.
    int other(int message);

    bool isOutside(int xpos, int ypos) const;

    // The picture shown now; the owner may set it too (then it calls pictureChanged itself).
    QString picturename;
    // Size of the control; the owner keeps it equal to the shown picture's size.
    int width = 302;
    int height = 248;

    bool ib_mousecaptured = false;
    QString is_picnormal;
    QString is_picdisabled; // after the pointer leaves while b_enabled is false
    QString is_picmouseover;
    QString is_picclickdown;
    int in_state = Normal;
    // The enabled look: only chooses the picture shown after the pointer has left.
    bool b_enabled = true;

    std::function<void()> pictureChanged;
    std::function<void()> postClicked;

private:
    void showPicture(const QString &name);
    void takeCapture();
    void giveUpCapture();
};

} // namespace orv
