#pragma once

#include <QPalette>

#include <initializer_list>

class QWidget;

namespace orv {

// Gives a widget the program's window colour (gl_color) as its background: the colour goes into the
// given roles of its palette and the widget fills its background with it. Nothing changes when the
// colour is not set.
void applyWindowColour(QWidget *widget,
                       std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window});

} // namespace orv
