/*
 * Tells keys that type into a template from those that only navigate or modify.
 */
#include "templatekeys.h"

namespace orv {

bool typesIntoTemplate(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt and Meta are not tested here, so a letter pressed with Alt held still counts as typing.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    // A modifier pressed alone is no typing.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return false;
    default:
        return true;
    }
}

} // namespace orv
