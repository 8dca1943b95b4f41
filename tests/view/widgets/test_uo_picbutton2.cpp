/*
 * Checks the picture button first through two static functions, which turn a picture name into a
 * file path and Qt's buttons and keys into a flag word. A live widget over scratch pictures then
 * goes through sizing, press and release, and loss of the pointer. A release only posts the click,
 * so the queue has to be drained before clicks are counted. A move inside takes the mouse capture,
 * and a Leave or Hide during it is handled as a move outside.
 */
#include "runtime/postqueue.h"
#include "view/widgets/uo_picbutton2.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using orv::uo_picbutton2;

namespace {

struct PictureCase
{
    const char *name;
    const char *expected;
};

TEST(PicButtonPictureFile, ProgramPicturesLieInTheDataFolder)
{
    // A folder called resource, in any case, becomes data/resource and backslashes become slashes,
    // while the file name keeps its case, as Orvanta16.ico shows. The match is on the whole folder
    // name: myresource is left alone.
    const PictureCase cases[] = {
        {"/opt/orv\\Resource\\wbsave.bmp", "/opt/orv/data/resource/wbsave.bmp"},
        {"/opt/orv\\resource\\Orvanta16.ico", "/opt/orv/data/resource/Orvanta16.ico"},
        {"/opt/orv/RESOURCE/wbmnew.bmp", "/opt/orv/data/resource/wbmnew.bmp"},
        {"Resource\\wbsave.bmp", "data/resource/wbsave.bmp"},
        {"/opt/orv\\pictures\\a.bmp", "/opt/orv/pictures/a.bmp"},
        {"/opt/myresource/a.bmp", "/opt/myresource/a.bmp"},
        {"logo.jpg", "logo.jpg"},
        // An empty picture name leaves the folder and its separator: no file.
        {"/opt/orv\\", ""},
        {"", ""},
    };
    for (const PictureCase &c : cases)
        EXPECT_EQ(uo_picbutton2::pictureFile(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(PicButtonMouseFlags, CarryButtonsAndKeys)
{
    struct Case
    {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        unsigned long flags;
    };
    // The flags add up: left is 0x01 and Shift adds 0x04, giving 0x05; right and Control together
    // add 0x0A, giving 0x0B. The middle button with Alt sets a single bit, not two.
    const Case cases[] = {
        {Qt::NoButton, Qt::NoModifier, 0x00},
        {Qt::LeftButton, Qt::NoModifier, 0x01},
        {Qt::LeftButton, Qt::ShiftModifier, 0x05},
        {Qt::LeftButton | Qt::RightButton, Qt::ControlModifier, 0x0B},
        {Qt::MiddleButton, Qt::AltModifier, 0x10},
        {Qt::BackButton | Qt::ForwardButton, Qt::NoModifier, 0x60},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uo_picbutton2::mouseFlags(c.buttons, c.modifiers), c.flags);
}

// A picture button over four pictures of its own, 16 x 16 each.
class PicButtonWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data/resource")));
        // Inside the loop this variable hides the method name(); the calls after the loop reach
        // the method again.
        for (const char *name : {"n.png", "d.png", "o.png", "p.png"}) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(QDir(dir.path()).filePath(QStringLiteral("data/resource/") + name)));
        }
        // The order is normal, disabled, hover, pressed.
        button.setStatePictures(name("n.png"), name("d.png"), name("o.png"), name("p.png"));
        button.setPicturename(name("n.png"));
        button.show();
    }

    // Gives the name in the program's own form; the file is found because Resource leads to
    // data/resource.
    QString name(const QString &file) const { return dir.path() + QStringLiteral("\\Resource\\") + file; }

    // Declared before the button, so the folder is removed only after the button is destroyed.
    QTemporaryDir dir;
    uo_picbutton2 button;
};

TEST_F(PicButtonWidget, TakesTheSizeOfItsPicture)
{
    EXPECT_FALSE(button.pixmap().isNull());
    EXPECT_EQ(button.size(), QSize(16, 16));
    EXPECT_EQ(button.state().width, 16);

    // A missing file shows nothing and keeps the size.
    button.setPicturename(name("missing.png"));
    EXPECT_TRUE(button.pixmap().isNull());
    EXPECT_EQ(button.size(), QSize(16, 16));
}

TEST_F(PicButtonWidget, ReleasePostsOneClick)
{
    QSignalSpy clicked(&button, &uo_picbutton2::clicked);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(button.picturename(), name("p.png"));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    EXPECT_EQ(clicked.count(), 0) << "the click is posted, not raised within the release";
    // The pointer is still on the button after the release, so the hover picture follows the
    // pressed one.
    EXPECT_EQ(button.picturename(), name("o.png"));
    orv::PostQueue::drain();
    EXPECT_EQ(clicked.count(), 1);

    // Other buttons do nothing.
    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    orv::PostQueue::drain();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(PicButtonWidget, PointerGoneWhileCapturedIsAMoveOutside)
{
    const QEvent::Type ways[] = {QEvent::Leave, QEvent::Hide};
    for (const QEvent::Type way : ways) {
        // Needed on each round: a hidden button gets no Hide event, and a round with Hide leaves
        // it hidden.
        button.show();
        // With the disabled look set, the move outside ends in d.png, which differs from the o.png
        // shown while inside.
        button.setEnabledLook(false);
        button.mousemove(0, 5, 5);
        ASSERT_EQ(button.picturename(), name("o.png"));
        // Set up after the move inside, so that the move which leaves is the only one counted.
        QSignalSpy moved(&button, &uo_picbutton2::mouseMoved);

        if (way == QEvent::Hide) {
            button.hide();
        } else {
            QEvent leave(way);
            QCoreApplication::sendEvent(&button, &leave);
        }

        EXPECT_EQ(button.state().in_state, 0) << way;
        EXPECT_EQ(button.picturename(), name("d.png")) << "a move outside shows the disabled look";
        EXPECT_FALSE(button.state().ib_mousecaptured);
        EXPECT_EQ(moved.count(), 1) << "the owner sees the move that leaves";
    }

    // Leaving without the capture is no move at all.
    QSignalSpy moved(&button, &uo_picbutton2::mouseMoved);
    // The last round has already given up the capture, so this Leave finds none.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(button.state().ib_mousecaptured);
}

} // namespace
