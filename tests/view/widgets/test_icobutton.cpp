/*
 * Drives the icon button over a scratch program folder that is built anew for each test. Names go
 * in at construction or through setNames with ue_flash, and moves are handed straight to p_1
 * without real mouse events. Clicks are real mouse events, counted once the post queue is drained.
 * The checks then read back the picture name, the tip and the palettes. Picture names are compared
 * in their backslash form, while the files themselves lie under data/resource.
 */
#include "runtime/postqueue.h"
#include "view/widgets/uo_icobutton.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using orv::PicButtonNames;
using orv::uo_icobutton;

namespace {

// A program folder with the three pictures of an icon button.
class IconButton : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on a half-filled
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data/resource")));
        // new.png is not among the names that names() gives; the flash test switches to it.
        for (const char *file : {"up.png", "over.png", "off.png", "new.png"}) {
            QImage image(20, 18, QImage::Format_ARGB32);
            image.fill(Qt::darkBlue);
            ASSERT_TRUE(image.save(QDir(dir.path()).filePath(QStringLiteral("data/resource/") + file)));
        }
    }

    // The order is normal, hover and disabled picture, then the tip text and the caption. There is
    // no entry for a pressed picture.
    PicButtonNames names(const QString &tag = QStringLiteral("引用")) const
    {
        return {QStringLiteral("Resource\\up.png"), QStringLiteral("Resource\\over.png"),
                QStringLiteral("Resource\\off.png"), tag, QStringLiteral("标题")};
    }
    // Joined with a literal backslash, not by QDir, because the button's names are compared
    // character for character.
    QString full(const QString &relative) const { return dir.path() + QLatin1Char('\\') + relative; }

    // A move over the picture as the picture receives it.
    static void moveOver(uo_icobutton &button, int x = 4, int y = 4) { button.p_1()->mousemove(0, x, y); }

    QTemporaryDir dir;
};

TEST_F(IconButton, PicturesAreTheFolderOneBackslashAndTheName)
{
    uo_icobutton button(names(), dir.path());
    const orv::PicButtonState &state = button.p_1()->state();
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\up.png")));
    EXPECT_EQ(state.is_picnormal, full(QStringLiteral("Resource\\up.png")));
    EXPECT_EQ(state.is_picmouseover, full(QStringLiteral("Resource\\over.png")));
    // The pressed state shares the hover picture.
    EXPECT_EQ(state.is_picclickdown, full(QStringLiteral("Resource\\over.png")));
    EXPECT_EQ(state.is_picdisabled, full(QStringLiteral("Resource\\off.png")));
    EXPECT_EQ(button.p_1()->tag(), QStringLiteral("引用"));
    EXPECT_EQ(button.st_1()->text(), QStringLiteral("标题"));
    // The button is never shown here, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the caption itself is hidden.
    EXPECT_FALSE(button.st_1()->isVisibleTo(&button));
    EXPECT_FALSE(button.p_1()->pixmap().isNull()) << "the picture file is found in the data folder";
    EXPECT_EQ(button.palette().color(QPalette::Window), uo_icobutton::kBackground);
    EXPECT_EQ(button.st_1()->palette().color(QPalette::Window), uo_icobutton::kBackground);
}

TEST_F(IconButton, EnabledLookChangesThePictureButNotTheClicks)
{
    uo_icobutton button(names(), dir.path());
    button.show();
    QSignalSpy clicked(&button, &uo_icobutton::ue_clicked);

    // Only the look changes. The widget must stay enabled for Qt, which delivers no mouse clicks
    // to a disabled widget.
    button.ue_enabled(false);
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\off.png")));
    QTest::mouseClick(button.p_1(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    orv::PostQueue::drain();
    EXPECT_EQ(clicked.count(), 1);

    // Hovering shows the hover picture; leaving shows the disabled look again.
    moveOver(button);
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\over.png")));
    // x = -1 lies just left of the picture, so this counts as leaving it. The disabled look is
    // still set, hence off.png and not up.png.
    moveOver(button, -1, 4);
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\off.png")));

    // Enabled again while the pointer is over it: the normal picture at once.
    moveOver(button);
    button.ue_enabled(true);
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\up.png")));
}

TEST_F(IconButton, TipShowsOnlyForAVisibleTag)
{
    struct Case
    {
        QString tag;
        bool tip;
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("x"), true},
        // Only the test trims: the tip keeps its blanks.
        {QStringLiteral(" 删除 "), true},
    };
    for (const Case &c : cases) {
        uo_icobutton button(names(c.tag), dir.path());
        moveOver(button);
        const QString tip = button.tooltip().tipAt(button.p_1(), QPoint(4, 4));
        // A refused tag must give a null string, not just an empty one: for three blanks c.tip is
        // false, so tip.isNull() has to be true.
        EXPECT_EQ(tip.isNull(), !c.tip) << c.tag.toStdString();
        if (c.tip) {
            EXPECT_EQ(tip, c.tag);
        }
    }
}

TEST_F(IconButton, CaptionTakesTheHoverColourForGood)
{
    uo_icobutton button(names(), dir.path());
    moveOver(button);
    // (100, 100) is far outside the 20 x 18 picture. The caption keeps its hover colour after
    // this, and the button's own background never takes it.
    moveOver(button, 100, 100);
    EXPECT_EQ(button.st_1()->palette().color(QPalette::Window), uo_icobutton::kCaptionHover);
    EXPECT_EQ(button.palette().color(QPalette::Window), uo_icobutton::kBackground);
}

TEST_F(IconButton, FlashAppliesChangedSettings)
{
    uo_icobutton button(names(), dir.path());
    PicButtonNames changed = names(QStringLiteral("新提示"));
    changed.s_up1 = QStringLiteral("Resource\\new.png");

    // Without ue_flash the tip stays the old one.
    button.setNames(changed);
    moveOver(button);
    EXPECT_EQ(button.tooltip().tipAt(button.p_1(), QPoint(4, 4)), QStringLiteral("引用"));
    // Both sets of names have the same hover picture, so this holds before and after the flash.
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\over.png")));

    button.ue_flash();
    // The flash puts the new normal picture up at once, although the last move was over the
    // button.
    EXPECT_EQ(button.p_1()->picturename(), full(QStringLiteral("Resource\\new.png")));
    EXPECT_EQ(button.p_1()->state().is_picnormal, full(QStringLiteral("Resource\\new.png")));
    moveOver(button);
    EXPECT_EQ(button.tooltip().tipAt(button.p_1(), QPoint(4, 4)), QStringLiteral("新提示"));
}

} // namespace
