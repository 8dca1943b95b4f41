#pragma once

#include "view/widgets/uo_icobutton.h"

namespace orv {

// The toolbar's caption buttons: a picture button with its caption, a tip on the picture, and the
// command in ue_clicked (connect to it; menu items call it). Both classes run the icon button's
// scripts with the program folder as_apppath; their ue_flash uses the names as they stand.
//
// uo_pcibuttonh16: a picture of about 16 pixels with the caption at its right; background
// RGB(247,245,230) whatever gl_color holds.
class uo_pcibuttonh16 : public uo_icobutton
{
    Q_OBJECT

public:
    explicit uo_pcibuttonh16(const PicButtonNames &names, QWidget *parent = nullptr);
};

// uo_pcibuttonv32: a picture of about 32 pixels with the caption centred below it; background
// gl_color as it is when the button is made.
class uo_pcibuttonv32 : public uo_icobutton
{
    Q_OBJECT

public:
    explicit uo_pcibuttonv32(const PicButtonNames &names, QWidget *parent = nullptr);
};

} // namespace orv
