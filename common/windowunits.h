#pragma once

#include <QRect>

namespace orv {

// Window units, the layout units of the program's window designs, in pixels. Layout arithmetic stays
// in units; only the final geometry is converted.
constexpr int xPixels(int units)
{
    return units * 7 / 32;
}

constexpr int yPixels(int units)
{
    return units / 4;
}

// Window units of a pixel size, the inverse of xPixels and yPixels.
constexpr int xUnits(int pixels)
{
    return pixels * 32 / 7;
}

constexpr int yUnits(int pixels)
{
    return pixels * 4;
}

inline QRect unitsRect(int x, int y, int width, int height)
{
    return QRect(xPixels(x), yPixels(y), xPixels(width), yPixels(height));
}

} // namespace orv
