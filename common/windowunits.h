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

// Window units of a pixel size, the inverse of xPixels and yPixels: xPixels(xUnits(p)) is p again, so a
// size or place kept in units comes back to the very pixel (the horizontal units are rounded away from
// zero, where xPixels truncates).
constexpr int xUnits(int pixels)
{
    const int scaled = pixels * 32;
    return scaled >= 0 ? (scaled + 6) / 7 : (scaled - 6) / 7;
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
