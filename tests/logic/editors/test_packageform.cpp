// What a click or a key does to the package form's view: tab, code view, member list and palette.

#include "logic/editors/package/packageform.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

using namespace orv::packageform;

// Feeds each row's starting view and object name to clicked() and checks three results: the new
// view, whether the palette is to be listed, and the follow-up action. Rows don't build on each
// other, as each brings its own starting view.
TEST(PackageForm, ClicksChangeTheViewAsTheirObjectSays)
{
    // The values are, in order, code view, tab, member list and palette. The two starting views
    // differ in all four, and in every view here the member list is on exactly when the tab is
    // Members.
    const View codeWithPalette {true, Tab::Description, false, true};
    const View membersText {false, Tab::Members, true, false};
    const struct
    {
        View before;
        const char *object;
        View after;
        bool listPalette;
        Then then;
    } cases[] = {
        {membersText, "xmsm", {true, Tab::Members, true, true}, true, Then::TemplateAtCaret},
        {membersText, "t_mbq", codeWithPalette, true, Then::TemplateAtCaret},
        // Leaving code view does not touch the palette.
        {codeWithPalette, "t_mbclose", {false, Tab::Description, false, true}, false, Then::Description},
        {codeWithPalette, "jdsm", codeWithPalette, false, Then::Nothing},
        {codeWithPalette, "t_mb", codeWithPalette, false, Then::Nothing},
        {codeWithPalette, "t_tcxm", {true, Tab::Members, true, false}, false, Then::Nothing},
        {codeWithPalette, "t_tcxmb", {true, Tab::Members, true, false}, false, Then::Nothing},
        {membersText, "jdsm_t", {false, Tab::Description, false, false}, false, Then::Nothing},
        {codeWithPalette, "bz_t", {true, Tab::Remarks, false, true}, false, Then::Remarks},
        {membersText, "xmje", membersText, false, Then::PriceFromMembers},
        {membersText, "t_deljg", membersText, false, Then::ClearPackagePrice},
        {membersText, "t_deljgz", membersText, false, Then::ClearMemberPrices},
        // Any other object hides the palette and leaves code view.
        {codeWithPalette, "jdmc", {false, Tab::Description, false, false}, false, Then::Nothing},
    };
    for (const auto &c : cases) {
        // Names the clicked object in a failure, since the loop goes on after a failed EXPECT.
        SCOPED_TRACE(c.object);
        const Click click = clicked(c.before, QString::fromLatin1(c.object));
        EXPECT_EQ(click.view, c.after);
        EXPECT_EQ(click.listPalette, c.listPalette);
        EXPECT_EQ(click.then, c.then);
    }
    // A double click on jdsm lists the palette, which the single click above does not; on jdmc it
    // leaves the view alone, where a single click changes it.
    EXPECT_TRUE(doubleClicked(membersText, QStringLiteral("jdsm")).listPalette);
    EXPECT_EQ(doubleClicked(membersText, QStringLiteral("jdmc")).view, membersText);
}

TEST(PackageForm, KeysThatMoveIntoTheTemplate)
{
    for (const int key :
         {int(Qt::Key_A), int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Delete), int(Qt::Key_Backspace)})
        EXPECT_TRUE(keyEntersTemplate(QStringLiteral("xmsm"), key, false, false)) << key;
    // Keys that page or move the caret stay out of the template, even on an object that lets
    // typing and deleting keys in.
    for (const int key : {int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_End), int(Qt::Key_Home),
                          int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_Right), int(Qt::Key_Down)})
        EXPECT_FALSE(keyEntersTemplate(QStringLiteral("xmsm"), key, false, false)) << key;
    // Each flag alone is enough to refuse a key that the same object accepts above with both flags
    // false.
    EXPECT_FALSE(keyEntersTemplate(QStringLiteral("xmsm"), Qt::Key_A, true, false));
    EXPECT_FALSE(keyEntersTemplate(QStringLiteral("xmsm"), Qt::Key_A, false, true));
    EXPECT_FALSE(keyEntersTemplate(QStringLiteral("jdmc"), Qt::Key_A, false, false));
    EXPECT_TRUE(swallowsKey(Qt::Key_PageUp));
    EXPECT_TRUE(swallowsKey(Qt::Key_PageDown));
    // Down is refused by keyEntersTemplate() yet not swallowed, so the two answers are separate.
    EXPECT_FALSE(swallowsKey(Qt::Key_Down));
}

} // namespace
