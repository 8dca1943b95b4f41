// Which keys pressed on a generated text type into it and move the user into its template.

#include "logic/text/templatekeys.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(TemplateKeys, OnlyATypedKeyWithoutShiftOrCtrlMovesIntoTheTemplate)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool types;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, true},
        {Qt::Key_Tab, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_Backspace, Qt::NoModifier, true},
        // Alt and the keypad are no key flags: they leave the key a typed one.
        {Qt::Key_A, Qt::AltModifier, true},
        {Qt::Key_5, Qt::KeypadModifier, true},
        {Qt::Key_A, Qt::ShiftModifier, false},
        {Qt::Key_A, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier, false},
        // The eight navigation keys.
        {Qt::Key_PageUp, Qt::NoModifier, false},
        {Qt::Key_PageDown, Qt::NoModifier, false},
        {Qt::Key_End, Qt::NoModifier, false},
        {Qt::Key_Home, Qt::NoModifier, false},
        {Qt::Key_Left, Qt::NoModifier, false},
        {Qt::Key_Up, Qt::NoModifier, false},
        {Qt::Key_Right, Qt::NoModifier, false},
        {Qt::Key_Down, Qt::NoModifier, false},
        // A modifier pressed alone, whether or not the platform reports it as held.
        {Qt::Key_Shift, Qt::NoModifier, false},
        {Qt::Key_Control, Qt::NoModifier, false},
        {Qt::Key_Alt, Qt::NoModifier, false},
        {Qt::Key_Alt, Qt::AltModifier, false},
        {Qt::Key_Meta, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " " << c.modifiers.toInt());
        EXPECT_EQ(typesIntoTemplate(c.key, c.modifiers), c.types);
    }
}

} // namespace
