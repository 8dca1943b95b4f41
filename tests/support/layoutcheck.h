#pragma once

// Layout checks for a window as it stands on screen: which of its controls overlap, and which named
// controls are not wholly in sight. A control is a widget the user reads or clicks (a button, a label,
// an edit field, a list, a tab strip, a check box); plain containers (frames, stacks, the contents of a
// scrolling form) are looked through. Only what is shown counts: hidden widgets, the pages a stack
// does not show and the parts a scrolling area or the window cuts away.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

namespace layoutdetail {

inline bool isControl(const QWidget *w)
{
    if (qobject_cast<const QScrollArea *>(w))
        return false; // a scrolling form: its contents are the controls
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabBar *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w);
}

// The part of `w` in sight, in `window`'s coordinates: its rectangle cut by every ancestor up to the
// window.
inline QRect shownRect(const QWidget *w, const QWidget *window)
{
    if (w == window)
        return window->rect();
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return shown & window->rect();
}

inline void collect(const QWidget *w, const QWidget *window, QList<const QWidget *> &controls)
{
    for (const QObject *child : w->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(window))
            continue;
        if (isControl(widget))
            controls.append(widget);
        else
            collect(widget, window, controls);
    }
}

inline QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            name = button->text();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            name = label->text();
    }
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

} // namespace layoutdetail

// The visible controls of `window` (looked for under it, `window` itself excluded).
inline QList<const QWidget *> shownControls(const QWidget *window)
{
    QList<const QWidget *> controls;
    layoutdetail::collect(window, window, controls);
    return controls;
}

// Every pair of visible controls of `window` whose shown parts overlap, as "A / B" with class and
// name; empty when no control covers another. `floating` controls (pop-ups that lie over the form by
// design) and everything inside them are left out.
inline QStringList overlappingControls(const QWidget *window, const QList<const QWidget *> &floating = {})
{
    QList<const QWidget *> controls;
    for (const QWidget *c : shownControls(window)) {
        bool inFloating = false;
        for (const QWidget *f : floating)
            inFloating = inFloating || c == f || f->isAncestorOf(c);
        if (!inFloating)
            controls.append(c);
    }
    QStringList overlaps;
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a = layoutdetail::shownRect(controls[i], window);
        for (int j = i + 1; j < controls.size(); ++j) {
            if (a.intersects(layoutdetail::shownRect(controls[j], window)))
                overlaps.append(layoutdetail::nameOf(controls[i]) + QStringLiteral(" / ")
                                + layoutdetail::nameOf(controls[j]));
        }
    }
    return overlaps;
}

// The names of `names` for which `window` holds no visible widget of that object name that is wholly
// in sight (not cut by the window's edge or by a scrolling area).
inline QStringList controlsNotInSight(const QWidget *window, const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        bool seen = false;
        for (const QWidget *w : window->findChildren<QWidget *>(name)) {
            const QRect full(w->mapTo(window, QPoint(0, 0)), w->size());
            seen = seen
                || (w->isVisibleTo(window) && !full.isEmpty() && layoutdetail::shownRect(w, window) == full);
        }
        if (!seen)
            missing.append(name);
    }
    return missing;
}

// Runs `drive` on the modal dialog of type T once the command under test has opened it (the command
// itself waits in the dialog's own loop).
template<typename T> void whenModalOpens(std::function<void(T &)> drive, int tries = 200)
{
    QTimer::singleShot(10, [drive, tries] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()))
            drive(*d);
        else if (tries > 0)
            whenModalOpens<T>(drive, tries - 1);
    });
}

} // namespace testsupport
