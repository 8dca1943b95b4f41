/*
 * Derives both rectangles from the window size and fixed margins.
 */
#include "mainlayout.h"

namespace orv {

MainLayout MainLayout::forWindow(int width, int height)
{
    MainLayout layout;
    layout.sheet = QRect(0, kSheetY, width - kSheetRightMargin, height - kSheetY - kSheetBottomMargin);
    // A width of 4082 gives 3590, the smallest value that shows the panel.
    const int helpX = width - kHelpWidth - kHelpRightMargin;
    layout.help = QRect(helpX, 0, kHelpWidth, kHelpHeight);
    layout.helpVisible = helpX >= kHelpMinimumX;
    return layout;
}

} // namespace orv
