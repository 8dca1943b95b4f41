#include "view/widgets/findboxwatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using orv::FindBoxWatch;

namespace {

// A window with a searching box that has the focus, and a button to move the focus to.
struct FindBoxWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QComboBox *box = new QComboBox(window.get());
    QPushButton *other = new QPushButton(QStringLiteral("x"), window.get());
    int entered = 0;
    QStringList left; // the box's text each time it was left

    FindBoxWindow()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(box);
        layout->addWidget(other);
        box->setEditable(true);
        new FindBoxWatch(
            *box, [this] { ++entered; }, [this] { left.append(box->currentText()); });
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        box->setFocus();
        EXPECT_TRUE(box->lineEdit()->hasFocus());
    }
};

TEST(FindBoxWatch, EnterCountsOnceAndLeavingTheBoxIsSeen)
{
    FindBoxWindow w;
    QTest::keyClicks(w.box, QStringLiteral("Li"));
    QTest::keyClick(w.box, Qt::Key_Return);
    QTest::keyClick(w.box->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(w.entered, 2);
    w.other->setFocus();
    EXPECT_EQ(w.left, QStringList({QStringLiteral("Li")}));
}

// A box destroyed while it has the focus still loses it on the way out, when it is no combo box any more:
// the callback, which reads the box, must not run then.
TEST(FindBoxWatch, ABoxDestroyedWithTheFocusCallsNothing)
{
    FindBoxWindow w;
    delete w.box;
    EXPECT_TRUE(w.left.isEmpty());
    EXPECT_EQ(w.entered, 0);
}

} // namespace
