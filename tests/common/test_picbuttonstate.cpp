/*
 * Drives the picture button's state machine without a window, by calling its mouse and message
 * handlers directly. The helper Button sets up a machine and records the pictures it shows and the
 * clicks it posts. A table checks single steps, each from a prepared state on a new Button, and
 * the later tests play sequences in which the capture is released, lost or handed on. The capture
 * holder is shared by the buttons, so one test's button must give it up before the next test
 * starts.
 */
#include "common/picbuttonstate.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

using orv::MouseCapture;
using orv::PicButtonState;
namespace keys = orv::MouseKeys;

namespace {

// Each value selects one handler in send(); Message stands for what goes to other().
enum class Event { Move, Down, Up, Message };

// A button at rest shows this until the machine picks a picture.
const QString kUnchanged = QStringLiteral("owner's picture");

// The machine with its four pictures, 20 x 10, recording what it shows and how often it posts its click.
struct Button
{
    // The two callbacks hold this Button's address, so a Button must not be copied or moved once
    // it is built.
    Button()
    {
        state.is_picnormal = QStringLiteral("normal");
        state.is_picdisabled = QStringLiteral("disabled");
        state.is_picmouseover = QStringLiteral("over");
        state.is_picclickdown = QStringLiteral("down");
        state.picturename = kUnchanged;
        // The size sets the limits used in the table: x from 0 to 20 and y from 0 to 10 count as
        // inside, so 21 or 11 is already outside.
        state.width = 20;
        state.height = 10;
        state.pictureChanged = [this] { shown.append(state.picturename); };
        state.postClicked = [this] { ++clicks; };
    }

    // Puts the machine in a state as a series of messages would have left it.
    void start(int inState, bool captured, bool enabled)
    {
        // The fields are written directly, so no picture is recorded and picturename keeps the
        // value kUnchanged. The shared holder and ib_mousecaptured are separate records of the
        // capture and must be set to agree.
        state.in_state = inState;
        state.b_enabled = enabled;
        if (captured)
            MouseCapture::set(&state);
        state.ib_mousecaptured = captured;
    }

    // For Event::Message just the message number is used; flags and position are ignored.
    int send(Event event, unsigned long flags, int x, int y, int message = 0)
    {
        switch (event) {
        case Event::Move:
            return state.mousemove(flags, x, y);
        case Event::Down:
            return state.lbuttondown(flags, x, y);
        case Event::Up:
            return state.lbuttonup(flags, x, y);
        case Event::Message:
            return state.other(message);
        }
        // Reached by none of the four events. The value differs from the 0 and 1 that the table
        // expects, so a new event without a case would show up as a failure.
        return -1;
    }

    PicButtonState state;
    // Holds one entry per notification, in order, so a picture that flashes up briefly is seen as
    // well as the last one.
    QStringList shown;
    int clicks = 0;
};

// The fields up to message are the starting state and the input; the rest is what must hold
// afterwards. In fromState and toState, 0 is at rest, 1 is hovering and 2 is pressed.
struct Transition
{
    const char *name;
    int fromState;
    bool captured;
    bool enabled;
    Event event;
    unsigned long flags;
    int x;
    int y;
    int message;
    // Expected
    int result;
    int toState;
    // kUnchanged here means that the step must not pick a picture at all.
    QString picture;
    bool capturedAfter;
    int clicks;
};

// Short names keep the table rows readable. D is the disabled picture; the one for a pressed
// button is P, although its text is "down".
const QString N = QStringLiteral("normal");
const QString D = QStringLiteral("disabled");
const QString O = QStringLiteral("over");
const QString P = QStringLiteral("down");

// Read the first row as: at rest, not captured, enabled, a move without buttons to 5,5. It must
// return 1, go to state 1, show the hover picture, take the capture and post no click.
const Transition kTransitions[] = {
    // Coming onto the picture.
    {"hover", 0, false, true, Event::Move, 0, 5, 5, 0, 1, 1, O, true, 0},
    {"left button alone shows pressed", 0, false, true, Event::Move, keys::kLeftButton, 5, 5, 0, 1, 1, P,
     true, 0},
    {"left with shift is a hover", 0, false, true, Event::Move, keys::kLeftButton | keys::kShift, 5, 5, 0, 1,
     1, O, true, 0},
    {"left with ctrl is a hover", 0, false, true, Event::Move, keys::kLeftButton | keys::kControl, 5, 5, 0, 1,
     1, O, true, 0},
    {"right button is a hover", 0, false, true, Event::Move, keys::kRightButton, 5, 5, 0, 1, 1, O, true, 0},
    {"disabled look still hovers", 0, false, false, Event::Move, 0, 5, 5, 0, 1, 1, O, true, 0},
    // Moving while captured.
    {"inside keeps hover", 1, true, true, Event::Move, 0, 7, 3, 0, 1, 1, kUnchanged, true, 0},
    {"right and bottom edges are inside", 1, true, true, Event::Move, 0, 20, 10, 0, 1, 1, kUnchanged, true,
     0},
    {"top-left corner is inside", 2, true, true, Event::Move, 0, 0, 0, 0, 1, 2, kUnchanged, true, 0},
    {"leaving left", 1, true, true, Event::Move, 0, -1, 5, 0, 1, 0, N, false, 0},
    {"leaving right", 1, true, true, Event::Move, 0, 21, 5, 0, 1, 0, N, false, 0},
    {"leaving below while pressed", 2, true, true, Event::Move, keys::kLeftButton, 5, 11, 0, 1, 0, N, false,
     0},
    {"leaving above", 1, true, true, Event::Move, 0, 5, -1, 0, 1, 0, N, false, 0},
    {"leaving with disabled look", 1, true, false, Event::Move, 0, -1, 5, 0, 1, 0, D, false, 0},
    // Pressing.
    {"press at rest", 0, false, true, Event::Down, keys::kLeftButton, 5, 5, 0, 1, 2, P, true, 0},
    {"press while hovering", 1, true, true, Event::Down, keys::kLeftButton, 5, 5, 0, 1, 2, P, true, 0},
    {"second press while pressed", 2, true, true, Event::Down, keys::kLeftButton, 5, 5, 0, 1, 2, P, true, 0},
    {"press with disabled look", 1, true, false, Event::Down, keys::kLeftButton, 5, 5, 0, 1, 2, P, true, 0},
    // Releasing: always a click.
    {"release inside", 2, true, true, Event::Up, 0, 5, 5, 0, 1, 1, O, true, 1},
    {"release on the edge", 2, true, true, Event::Up, 0, 20, 10, 0, 1, 1, O, true, 1},
    {"release outside", 2, true, true, Event::Up, 0, 25, 5, 0, 1, 0, N, false, 1},
    {"release outside ignores the disabled look", 2, true, false, Event::Up, 0, -3, 5, 0, 1, 0, N, false, 1},
    {"release inside with disabled look", 2, true, false, Event::Up, 0, 5, 5, 0, 1, 1, O, true, 1},
    {"release over it after coming on pressed", 1, true, true, Event::Up, 0, 5, 5, 0, 1, 1, O, true, 1},
    {"release without capture", 0, false, true, Event::Up, 0, 5, 5, 0, 1, 1, O, true, 1},
    // Capture taken away.
    {"capture lost while hovering", 1, true, true, Event::Message, 0, 0, 0, orv::kMsgCaptureChanged, 1, 0, N,
     false, 0},
    {"capture lost while pressed", 2, true, true, Event::Message, 0, 0, 0, orv::kMsgCaptureChanged, 1, 0, N,
     false, 0},
    {"capture lost ignores the disabled look", 1, true, false, Event::Message, 0, 0, 0,
     orv::kMsgCaptureChanged, 1, 0, N, false, 0},
    {"capture message without capture", 0, false, true, Event::Message, 0, 0, 0, orv::kMsgCaptureChanged, 0,
     0, kUnchanged, false, 0},
    {"other messages", 1, true, true, Event::Message, 0, 0, 0, 512, 0, 1, kUnchanged, true, 0},
};

// gtest finds this by its name and parameter type and prints the row's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const Transition &t, std::ostream *os)
{
    *os << t.name;
}

class PicButtonTransitions : public ::testing::TestWithParam<Transition>
{
};

TEST_P(PicButtonTransitions, FollowTheTable)
{
    const Transition &t = GetParam();
    // Each row gets its own Button, whose end releases the capture, so rows do not influence one
    // another.
    Button button;
    button.start(t.fromState, t.captured, t.enabled);

    EXPECT_EQ(button.send(t.event, t.flags, t.x, t.y, t.message), t.result);

    EXPECT_EQ(button.state.in_state, t.toState);
    EXPECT_EQ(button.state.picturename, t.picture);
    EXPECT_EQ(button.state.ib_mousecaptured, t.capturedAfter);
    // A capture message is sent once the capture has gone elsewhere; here it is sent directly.
    if (t.event != Event::Message) {
        // The flag inside the machine and the shared holder must tell the same story after a mouse
        // event.
        EXPECT_EQ(MouseCapture::holder() == &button.state, t.capturedAfter);
    }
    EXPECT_EQ(button.clicks, t.clicks);
    EXPECT_EQ(button.state.b_enabled, t.enabled) << "the machine never changes the enabled look";
}

INSTANTIATE_TEST_SUITE_P(Table, PicButtonTransitions, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition> &info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and wants them unique. "press at rest" becomes "press_at_rest", so
                             // two rows must not differ merely in spaces or punctuation.
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// Giving up its own capture sends the capture message to the button itself; it must not be taken for
// a capture lost to someone else, which would flash the normal picture first.
TEST(PicButtonCapture, OwnReleaseNeverResetsTheButton)
{
    Button button;
    // Hovering with the disabled look gives the three steps below three different pictures, none
    // of them the normal one. A wrongly handled release would therefore add "normal" to the list.
    button.start(1, true, false);
    button.state.lbuttondown(keys::kLeftButton, 5, 5);
    EXPECT_EQ(button.shown, QStringList({P}));

    button.shown.clear();
    button.state.lbuttonup(0, 5, 5);
    EXPECT_EQ(button.shown, QStringList({O}));

    button.shown.clear();
    // 30 lies beyond the width of 20, so the button leaves the hover state, gives up the capture
    // and shows the disabled picture.
    button.state.mousemove(0, 30, 5);
    EXPECT_EQ(button.shown, QStringList({D}));
    EXPECT_EQ(MouseCapture::holder(), nullptr);
}

TEST(PicButtonCapture, AnotherButtonTakingTheCaptureResetsTheFirst)
{
    Button first;
    Button second;
    // With the disabled look, moving off would show the disabled picture, while a lost capture
    // shows the normal one. This tells the two ways out apart.
    first.state.b_enabled = false;
    first.state.mousemove(0, 5, 5);
    ASSERT_EQ(MouseCapture::holder(), &first.state);

    // Taking the capture informs the first button within this call; no event loop runs before the
    // checks.
    second.state.mousemove(0, 5, 5);

    EXPECT_EQ(MouseCapture::holder(), &second.state);
    EXPECT_FALSE(first.state.ib_mousecaptured);
    EXPECT_EQ(first.state.in_state, 0);
    EXPECT_EQ(first.state.picturename, N) << "a lost capture shows the normal picture, whatever the look";
    EXPECT_TRUE(second.state.ib_mousecaptured);
    EXPECT_EQ(second.state.in_state, 1);
}

TEST(PicButtonCapture, PressAndDragOffStillClicksOnce)
{
    Button button;
    button.state.mousemove(0, 5, 5);
    button.state.lbuttondown(keys::kLeftButton, 5, 5);
    // Dragging to x 40 leaves the picture, which drops the capture and returns the machine to
    // state 0. The release afterwards still posts the click.
    button.state.mousemove(keys::kLeftButton, 40, 5);
    EXPECT_EQ(button.state.picturename, N);
    button.state.lbuttonup(0, 40, 5);

    EXPECT_EQ(button.state.in_state, 0);
    EXPECT_EQ(button.state.picturename, N);
    EXPECT_EQ(button.clicks, 1);
}

TEST(PicButtonCapture, AButtonThatEndsGivesUpTheCapture)
{
    // Held by pointer so that the test can choose the moment of its destruction.
    auto button = std::make_unique<Button>();
    button->state.mousemove(0, 5, 5);
    ASSERT_EQ(MouseCapture::holder(), &button->state);
    // The shared holder must not keep pointing at a machine that no longer exists, or the next
    // button to take the capture would run into it.
    button.reset();
    EXPECT_EQ(MouseCapture::holder(), nullptr);

    Button next;
    next.state.mousemove(0, 5, 5);
    EXPECT_EQ(MouseCapture::holder(), &next.state);
}

} // namespace
