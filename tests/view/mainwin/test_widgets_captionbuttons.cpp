/*
 * Checks the toolbar buttons made of a picture and a caption: that their picture files exist and
 * fit, how clicks become commands, and how names, colours and layout are applied. A click on the
 * caption raises the command directly, while one on the picture goes through the post queue, so
 * the tests drain the queue at chosen points to tell the two apart. Buttons find their pictures
 * through the program folder in the globals, and one kind takes its background from there too, so
 * the globals must be set before a button is built.
 */
#include "app/orvanta.h"
#include "common/windowunits.h"
#include "runtime/postqueue.h"
#include "view/mainwin/uo_pcibutton.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

class CaptionButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        // The buttons only read their pictures: the built program folder serves as it is.
        globals().as_apppath = QStringLiteral(ORVANTA_BIN_DIR);
        // The background test relies on this value: it is the colour the h16 button must keep
        // after the global has changed.
        globals().gl_color = QColor(247, 245, 230);
    }
    void TearDown() override { resetGlobals(); }

    // The normal picture comes first, then the one for the pointer over the button, then the
    // disabled one, which here repeats the normal file. Of the two texts, the last is the caption
    // shown.
    static PicButtonNames save()
    {
        return {QStringLiteral("Resource\\wbsave.bmp"), QStringLiteral("Resource\\wbsave2.bmp"),
                QStringLiteral("Resource\\wbsave.bmp"), QStringLiteral("保存 Ctrl+S"),
                QStringLiteral("保存")};
    }
    // Builds the form in which picturename() reports a file, with a backslash after the program
    // folder. pictureFile turns it into a path that QImage can open.
    static QString full(const QString &relative)
    {
        return QStringLiteral(ORVANTA_BIN_DIR) + QLatin1Char('\\') + relative;
    }
};

// Every picture the toolbar names is there, all looks of a button have one size (the button must not
// change size as the pointer passes), and each fits its button beside or above the caption.
TEST_F(CaptionButtons, ToolbarPicturesFitTheirButtons)
{
    // One toolbar picture set: vertical means the picture sits above the caption, otherwise left
    // of it, and disabledLook means a third file exists.
    struct Pictures
    {
        const char *base;
        bool vertical;
        bool disabledLook;
    };
    const Pictures toolbar[] = {
        {"wbexcel", true, false},   {"wbreflash", true, false},   {"wbclose", true, false},
        {"wbjsq", true, false},     {"wbtool", true, true},       {"wbword", true, false},
        {"wbsave", true, false},    {"wbmwmbs", false, false},    {"wbmnew", false, false},
        {"wbmopen", false, false},  {"wbmsave", false, false},    {"wbmundo", false, true},
        {"wbmredo", false, true},   {"wbmfind", false, false},    {"wbmxc", false, false},
        {"wbmaddxm", false, false}, {"wbmtc", false, false},      {"wbmmbedit", false, false},
        {"wbmsjedit", false, true}, {"wbmclearjg", false, false},
    };
    for (const Pictures &p : toolbar) {
        const QString base = QStringLiteral("Resource\\") + QLatin1String(p.base);
        // For wbtool this gives wbtool.bmp, wbtool2.bmp and, because its disabledLook is set,
        // wbtool3.bmp. For wbexcel it stops after the second.
        QStringList looks = {base + ".bmp", base + "2.bmp"};
        if (p.disabledLook)
            looks << base + "3.bmp";
        const QSize size = QImage(uo_picbutton2::pictureFile(full(looks.first()))).size();
        // A picture that fails to load has an empty size. Without this stop, a set whose files
        // were all missing would pass the comparison below, since empty sizes equal each other.
        ASSERT_FALSE(size.isEmpty()) << p.base;
        for (const QString &look : looks) {
            const QImage image(uo_picbutton2::pictureFile(full(look)));
            EXPECT_EQ(image.size(), size) << qPrintable(look);
            EXPECT_TRUE(image.hasAlphaChannel()) << qPrintable(look);
        }
        // The limits are converted from the program's window units to pixels. The tighter one lies
        // on the side shared with the caption: height for vertical buttons, width for the others.
        if (p.vertical) {
            EXPECT_LE(size.width(), xPixels(242)) << p.base;
            EXPECT_LE(size.height(), yPixels(200)) << p.base << " stays above the caption";
        } else {
            EXPECT_LE(size.width(), xPixels(110)) << p.base << " stays left of the caption";
            EXPECT_LE(size.height(), yPixels(104)) << p.base;
        }
    }
    // The folder is spelled in lower case here, unlike in the other paths, so both spellings must
    // lead to a file.
    EXPECT_FALSE(QIcon(uo_picbutton2::pictureFile(full(QStringLiteral("resource\\Orvanta16.ico")))).isNull());
    EXPECT_EQ(QImage(uo_picbutton2::pictureFile(full(QStringLiteral("Resource\\logo.jpg")))).size(),
              QSize(xPixels(677) - 2, yPixels(1464) - 2));
}

TEST_F(CaptionButtons, CaptionClickRaisesTheCommandAtOnce)
{
    uo_pcibuttonh16 h16(save());
    uo_pcibuttonv32 v32(save());
    // The casts give both buttons one pointer type, which the braced list needs before the loop
    // can deduce its element type.
    for (uo_icobutton *button : {static_cast<uo_icobutton *>(&h16), static_cast<uo_icobutton *>(&v32)}) {
        button->show();
        QSignalSpy clicked(button, &uo_icobutton::ue_clicked);
        QTest::mouseClick(button->st_1(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // Counted before the drain, so the command must come within the click itself. The second
        // count, after the drain, shows that no posted call raises it again.
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_EQ(button->p_1()->picturename(), full(QStringLiteral("Resource\\wbsave.bmp")));
        EXPECT_EQ(button->p_1()->state().in_state, 0);
        PostQueue::drain();
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST_F(CaptionButtons, PictureClickRaisesTheCommandAfterTheRelease)
{
    uo_pcibuttonv32 button(save());
    button.show();
    QStringList shownDuringCommand;
    // Notes the picture at the moment the command runs, because the button may change it again
    // afterwards.
    QObject::connect(&button, &uo_icobutton::ue_clicked,
                     [&] { shownDuringCommand << button.p_1()->picturename(); });

    QTest::mousePress(button.p_1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(button.p_1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Press and release alone must not raise the command: it waits in the queue until the drain.
    // By then the button shows wbsave2.bmp, not its normal picture.
    EXPECT_TRUE(shownDuringCommand.isEmpty());
    PostQueue::drain();
    EXPECT_EQ(shownDuringCommand, QStringList({full(QStringLiteral("Resource\\wbsave2.bmp"))}));
}

TEST_F(CaptionButtons, FlashUsesTheNamesAsTheyStand)
{
    uo_pcibuttonh16 h16(save());
    uo_pcibuttonv32 v32(save());
    for (uo_icobutton *button : {static_cast<uo_icobutton *>(&h16), static_cast<uo_icobutton *>(&v32)}) {
        // Disabled first, so that the check of b_enabled below can show that the flash does not
        // switch the button back on.
        button->ue_enabled(false);
        button->ue_flash();
        const PicButtonState &state = button->p_1()->state();
        // The state keeps the relative names as given, without the program folder. The second name
        // serves both the pointer-over and the pressed look.
        EXPECT_EQ(state.picturename, QStringLiteral("Resource\\wbsave.bmp"));
        EXPECT_EQ(state.is_picnormal, QStringLiteral("Resource\\wbsave.bmp"));
        EXPECT_EQ(state.is_picmouseover, QStringLiteral("Resource\\wbsave2.bmp"));
        EXPECT_EQ(state.is_picclickdown, QStringLiteral("Resource\\wbsave2.bmp"));
        EXPECT_EQ(state.is_picdisabled, QStringLiteral("Resource\\wbsave.bmp"));
        EXPECT_FALSE(state.b_enabled) << "ue_flash leaves the enabled look alone";
        // The caption is the last name, not the longer text with the shortcut.
        EXPECT_EQ(button->st_1()->text(), QStringLiteral("保存"));
    }
}

TEST_F(CaptionButtons, BackgroundIsFixedAtConstruction)
{
    // Three colours tell the cases apart. The h16 button ignores the global and keeps its own
    // colour, while the v32 button takes the global's value when built and does not follow the
    // later change to (10, 20, 30).
    globals().gl_color = QColor(200, 210, 220);
    uo_pcibuttonh16 h16(save());
    uo_pcibuttonv32 v32(save());
    globals().gl_color = QColor(10, 20, 30);

    EXPECT_EQ(h16.palette().color(QPalette::Window), QColor(247, 245, 230));
    EXPECT_EQ(h16.st_1()->palette().color(QPalette::Window), QColor(247, 245, 230));
    EXPECT_EQ(v32.palette().color(QPalette::Window), QColor(200, 210, 220));
    EXPECT_EQ(v32.st_1()->palette().color(QPalette::Window), QColor(200, 210, 220));

    // A v32 button built after the change does get the new colour, so the value is read for each
    // button and not once for the class.
    uo_pcibuttonv32 later(save());
    EXPECT_EQ(later.palette().color(QPalette::Window), QColor(10, 20, 30));
}

TEST_F(CaptionButtons, CaptionsAreShownWhole)
{
    const QString longest = QStringLiteral("撤消操作");
    const PicButtonNames undo {QStringLiteral("Resource\\wbmundo.bmp"),
                               QStringLiteral("Resource\\wbmundo2.bmp"),
                               QStringLiteral("Resource\\wbmundo3.bmp"), longest, longest};
    uo_pcibuttonh16 h16(undo);
    h16.resize(xPixels(361), h16.height());
    // The button is never shown, so isVisible would be false. isVisibleTo asks whether the caption
    // would appear if its button did.
    EXPECT_TRUE(h16.st_1()->isVisibleTo(&h16));
    // The label must be at least as wide as the text drawn in its own font, or the end of the
    // caption would be cut off.
    EXPECT_GE(h16.st_1()->width(), h16.st_1()->fontMetrics().horizontalAdvance(longest));
    EXPECT_LE(h16.st_1()->geometry().right(), h16.width());
    EXPECT_GE(h16.st_1()->x(), h16.p_1()->width()) << "the caption starts right of the picture";

    uo_pcibuttonv32 v32(save());
    EXPECT_GE(v32.st_1()->y(), v32.p_1()->height()) << "the caption starts below the picture";
    EXPECT_LE(v32.st_1()->geometry().bottom(), v32.height());
}

} // namespace
