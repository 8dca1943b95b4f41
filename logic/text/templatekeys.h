#pragma once

#include <Qt>

namespace orv {

// Whether a key pressed on a generated text types into it, and so moves the user into its template
// (the palette opens and the key goes on into the template): neither Shift nor Ctrl held, and the key
// none of the eight navigation keys (Page Up, Page Down, End, Home and the arrows) nor a modifier key
// pressed alone.
bool typesIntoTemplate(int key, Qt::KeyboardModifiers modifiers);

} // namespace orv
