#pragma once

#include <QString>

// How the package dialog's form answers clicks and keys: which tab and which view (the generated
// description or its template) it shows, and when the member list and the tag palette stand. Pure
// state, so the dialog only shows what it is told.
namespace orv::packageform {

enum class Tab { Description = 1, Members = 2, Remarks = 3 };

struct View
{
    bool code = false; // the template jdsm in place of the description xmsm
    Tab tab = Tab::Members;
    bool memberList = true;
    bool palette = false;

    bool operator==(const View &) const = default;
};

// What the dialog does after the view has changed.
enum class Then {
    Nothing,
    TemplateAtCaret, // the template takes the focus, its caret where the description's caret was
    Description, // the description takes the focus
    Remarks, // the remarks take the focus
    PriceFromMembers,
    ClearPackagePrice, // the package's price and its members'
    ClearMemberPrices,
};

struct Click
{
    View view;
    bool listPalette = false; // the palette is sized to its members and shown
    Then then = Then::Nothing;
};

// A click on the form object `object` (the names of the form's tabs, buttons and fields).
Click clicked(View view, const QString &object);
// A double click: on the template it opens the palette and keeps the caret; elsewhere nothing.
Click doubleClicked(View view, const QString &object);

// PageUp and PageDown never page the form.
bool swallowsKey(int key);
// A key pressed in the description that types into it (typesIntoTemplate) moves the user into the
// template (the key then goes there).
bool keyEntersTemplate(const QString &currentColumn, int key, bool shift, bool ctrl);

} // namespace orv::packageform
