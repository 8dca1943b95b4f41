/*
 * Checks that applyWindowColour() paints a widget's palette from the colour in the program
 * globals: the window role by default, or the roles passed in. An invalid colour leaves the
 * palette and the background filling alone.
 */
#include "app/orvanta.h"
#include "view/windowcolour.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class WindowColour : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

TEST_F(WindowColour, PaintsTheGivenRolesInTheProgramColour)
{
    const QColor colour(247, 245, 230);
    globals().gl_color = colour;
    QWidget plain;
    // Read before painting, to show that the default call leaves the base role as it was.
    const QColor base = plain.palette().color(QPalette::Base);
    applyWindowColour(&plain);
    EXPECT_EQ(plain.palette().color(QPalette::Window), colour);
    EXPECT_EQ(plain.palette().color(QPalette::Base), base);
    EXPECT_TRUE(plain.autoFillBackground());

    QWidget withBase;
    applyWindowColour(&withBase, {QPalette::Window, QPalette::Base});
    EXPECT_EQ(withBase.palette().color(QPalette::Window), colour);
    EXPECT_EQ(withBase.palette().color(QPalette::Base), colour);
}

TEST_F(WindowColour, LeavesTheWidgetAloneWithoutAColour)
{
    // A default QColor is invalid, which here means that no colour is set.
    globals().gl_color = QColor();
    QWidget widget;
    const QPalette before = widget.palette();
    applyWindowColour(&widget, {QPalette::Window, QPalette::Base});
    EXPECT_EQ(widget.palette(), before);
    EXPECT_FALSE(widget.autoFillBackground());
}

} // namespace
