/*
 * Gives uo_icobutton two fixed looks, differing in size, caption rectangle and background. Both
 * constructors read globals(), so as_apppath, and gl_color for the v32 look, must be set before a
 * button is made.
 */
#include "uo_pcibutton.h"

#include "app/orvanta.h"

namespace orv {

uo_pcibuttonh16::uo_pcibuttonh16(const PicButtonNames &names, QWidget *parent)
    : uo_icobutton(names, globals().as_apppath,
                   Look {QSize(357, 104), QRect(110, 20, 219, 52), Qt::AlignLeft | Qt::AlignVCenter, true,
                         kBackground, false},
                   parent)
{ }

namespace {

// An invalid gl_color falls back to kBackground.
QColor windowColour()
{
    const QColor colour = globals().gl_color;
    return colour.isValid() ? colour : uo_icobutton::kBackground;
}

} // namespace

uo_pcibuttonv32::uo_pcibuttonv32(const PicButtonNames &names, QWidget *parent)
    : uo_icobutton(names, globals().as_apppath,
                   Look {QSize(242, 312), QRect(9, 200, 225, 52), Qt::AlignHCenter | Qt::AlignVCenter, true,
                         windowColour(), false},
                   parent)
{ }

} // namespace orv
