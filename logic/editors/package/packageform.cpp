/*
 * Turns a click or double click on a named form object into a new view and a follow-up action, and
 * decides which keys the form swallows or passes to the template. The old view comes in by value
 * and goes back changed inside a Click, which the caller has to apply. Object names must match
 * exactly, case included.
 */
#include "packageform.h"

#include "logic/text/templatekeys.h"

#include <Qt>

namespace orv::packageform {

namespace {

bool isOneOf(const QString &object, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (object == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

Click clicked(View view, const QString &object)
{
    Click click {view};
    View &v = click.view;
    // Palette and template view go on together, since the palette's tags are put into the
    // template.
    const auto listPalette = [&] {
        click.listPalette = true;
        v.palette = true;
        v.code = true;
    };
    if (object == QLatin1String("xmsm")) {
        listPalette();
        click.then = Then::TemplateAtCaret;
    } else if (object == QLatin1String("t_mbq")) {
        // Unlike a click on xmsm, which keeps tab and member list, this one also brings the
        // Description tab forward.
        v.memberList = false;
        listPalette();
        v.tab = Tab::Description;
        click.then = Then::TemplateAtCaret;
    } else if (object == QLatin1String("t_mbclose")) {
        // Only the template view ends here; the palette stays as it was.
        v.code = false;
        click.then = Then::Description;
    } else if (isOneOf(object, {"t_mb", "jdsm"})) {
        // The template and its area keep the view and the palette.
    } else if (isOneOf(object, {"t_tcxm", "t_tcxmb"})) {
        v.tab = Tab::Members;
        v.memberList = true;
        // `code` is left alone, so a later return to the Description tab shows the template again
        // if it was showing before.
        v.palette = false;
    } else if (isOneOf(object, {"jdsm_t", "t_xmsmb"})) {
        v.memberList = false;
        v.tab = Tab::Description;
    } else if (isOneOf(object, {"bz_t", "t_bzb"})) {
        v.memberList = false;
        v.tab = Tab::Remarks;
        click.then = Then::Remarks;
    } else if (object == QLatin1String("xmje")) {
        click.then = Then::PriceFromMembers;
    } else if (object == QLatin1String("t_deljg")) {
        click.then = Then::ClearPackagePrice;
    } else if (object == QLatin1String("t_deljgz")) {
        click.then = Then::ClearMemberPrices;
    } else {
        // Any other object, an empty name included, closes the palette and the template view but
        // keeps the tab and the member list.
        v.palette = false;
        v.code = false;
    }
    return click;
}

Click doubleClicked(View view, const QString &object)
{
    Click click {view};
    if (object == QLatin1String("jdsm")) {
        click.listPalette = true;
        click.view.palette = true;
        click.view.code = true;
        click.then = Then::TemplateAtCaret;
    }
    return click;
}

bool swallowsKey(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

bool keyEntersTemplate(const QString &currentColumn, int key, bool shift, bool ctrl)
{
    Qt::KeyboardModifiers held;
    // Only Shift and Ctrl are passed on; other modifiers do not reach typesIntoTemplate().
    held.setFlag(Qt::ShiftModifier, shift);
    held.setFlag(Qt::ControlModifier, ctrl);
    return currentColumn == QLatin1String("xmsm") && typesIntoTemplate(key, held);
}

} // namespace orv::packageform
