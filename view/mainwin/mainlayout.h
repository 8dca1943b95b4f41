#pragma once

#include <QRect>

namespace orv {

// Where the main window puts its document control and its help panel for a window size; every value
// in window units. The toolbar band keeps its place whatever the size.
struct MainLayout
{
    static constexpr int kSheetY = 372;
    static constexpr int kSheetRightMargin = 60;
    static constexpr int kSheetBottomMargin = 160;
    static constexpr int kHelpWidth = 462;
    static constexpr int kHelpHeight = 300;
    static constexpr int kHelpRightMargin = 30;
    // The help panel shows only right of the toolbar band.
    static constexpr int kHelpMinimumX = 3590;

    QRect sheet;
    QRect help;
    bool helpVisible = false;

    // The layout for a window `width` × `height` units large.
    static MainLayout forWindow(int width, int height);
};

} // namespace orv
