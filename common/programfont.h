#pragma once

#include <QFont>
#include <QStringList>

namespace orv {

// The program's text font "宋体" at the given size. Where that face is not installed, a Simplified
// Chinese face of the system draws the Chinese texts, so captions never fall back to glyphs of
// another language.
inline QFont programFont(int pointSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace orv
