#pragma once

// Driving windows as an operator does: a press and release where a control stands on its window, a
// menu entry chosen by clicking the menu bar and the menus at their places, and a modal window used
// while the command that opened it waits in it. A control that is hidden, cut away by its window or a
// scrolling area, or covered by another one cannot be clicked, and the test says so.

#include "layoutcheck.h"
#include "runtime/postqueue.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace testsupport {

namespace screendetail {

inline QString describe(const QWidget *w)
{
    return w ? layoutdetail::nameOf(w) : QStringLiteral("nothing");
}

} // namespace screendetail

// Clicks `control` at `point` (in its own coordinates; its centre when none) as the pointer would: the
// press and release go to the widget of the window that lies on top there, then the posted work of the
// click runs. Fails, clicking nothing, when the place is not in sight on the window or another widget
// covers it.
inline ::testing::AssertionResult clickWhereItStands(QWidget *control, std::optional<QPoint> point = {})
{
    if (!control)
        return ::testing::AssertionFailure() << "no control";
    QWidget *window = control->window();
    const QPoint local = point.value_or(control->rect().center());
    const QPoint place = control->mapTo(window, local);
    const QString name = screendetail::describe(control);
    if (!control->isVisible() || !layoutdetail::shownRect(control, window).contains(place))
        return ::testing::AssertionFailure()
            << name.toStdString() << " is not in sight at " << local.x() << "," << local.y();
    QWidget *hit = window->childAt(place);
    if (!hit)
        hit = window;
    if (hit != control && !control->isAncestorOf(hit))
        return ::testing::AssertionFailure()
            << name.toStdString() << " is covered by " << screendetail::describe(hit).toStdString();
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, place));
    orv::PostQueue::drain();
    return ::testing::AssertionSuccess();
}

// A key pressed and released on `widget`, the one with the keyboard focus, then the event loop runs
// as it does between an operator's keystrokes (an item view keeps a cell's edit on Enter that way).
inline void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
    orv::PostQueue::drain();
}

// Keyboard text typed over what a field holds: a click puts the caret there and Ctrl+A selects it all.
inline void typeOver(QWidget *field, const QString &text)
{
    ASSERT_TRUE(clickWhereItStands(field));
    pressKey(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    orv::PostQueue::drain();
}

// Chinese text arrives as an input method's commit into the widget that has the caret (after a click
// has put it there).
inline void commitText(QWidget *field, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

// Chooses `item` from `bar` with the pointer: a click on the bar's title of its menu opens that menu, a
// click on each submenu's entry opens the next one, and a click on the item chooses it. Fails when a
// menu does not open or an entry on the way is hidden, disabled or not in sight.
inline ::testing::AssertionResult chooseFromMenuBar(QMenuBar *bar, QAction *item)
{
    if (!bar || !item)
        return ::testing::AssertionFailure() << "no menu bar or no item";
    // The way from the bar down to the item: each entry with the menu that holds it.
    QList<QPair<QWidget *, QAction *>> way;
    for (QAction *entry = item; entry;) {
        // The bar first: an entry the bar has no room for is also in its overflow menu.
        QWidget *holder = nullptr;
        for (QObject *object : entry->associatedObjects()) {
            if (object == bar || (!holder && qobject_cast<QMenu *>(object)))
                holder = qobject_cast<QWidget *>(object);
        }
        if (!holder)
            return ::testing::AssertionFailure() << entry->text().toStdString() << " is in no menu";
        way.prepend({holder, entry});
        auto *menu = qobject_cast<QMenu *>(holder);
        entry = menu ? menu->menuAction() : nullptr;
    }
    if (way.first().first != bar)
        return ::testing::AssertionFailure() << item->text().toStdString() << " is not on the bar";
    for (const auto &[holder, entry] : way) {
        const std::string name
            = (entry->objectName().isEmpty() ? entry->text() : entry->objectName()).toStdString();
        if (!entry->isVisible() || !entry->isEnabled())
            return ::testing::AssertionFailure() << name << " is hidden or disabled";
        // A menu opens within the click on its entry; the wait is for a slow machine's event delivery.
        if (!holder->isVisible() && !QTest::qWaitFor([holder] { return holder->isVisible(); }, 30000))
            return ::testing::AssertionFailure() << "the menu holding " << name << " did not open";
        auto *menu = qobject_cast<QMenu *>(holder);
        const QRect place = menu ? menu->actionGeometry(entry) : bar->actionGeometry(entry);
        const QAction *there = menu ? menu->actionAt(place.center()) : bar->actionAt(place.center());
        if (place.isEmpty() || there != entry)
            return ::testing::AssertionFailure() << name << " has no place of its own in its menu";
        if (auto result = clickWhereItStands(holder, place.center()); !result)
            return result << " (choosing " << name << ")";
    }
    return ::testing::AssertionSuccess();
}

// Uses the modal window of type T once the command under test has opened it and waits in its loop:
// `use` runs inside that loop and must close the window. A window still open after it fails the test
// and is closed; whether it ran at all is `used()`, for the test to check once the command returned.
// Nothing is looked for once this object is gone.
template<typename T> class OnModal
{
public:
    explicit OnModal(std::function<void(T &)> use) : m_use(std::move(use))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }

    bool used() const { return m_used; }

private:
    void poll()
    {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        m_poll.stop();
        m_used = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        const QPointer<T> open(window);
        m_use(*window);
        if (open && open->isVisible()) {
            ADD_FAILURE() << layoutdetail::nameOf(open).toStdString() << " is still open";
            open->hide();
        }
    }

    std::function<void(T &)> m_use;
    QTimer m_poll;
    bool m_used = false;
};

} // namespace testsupport
