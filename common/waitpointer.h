#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include "runtime/postqueue.h"

namespace orv {

// The wait pointer for the lifetime of the object. Does nothing without a GUI application (tests
// driving the logic from a plain core application, benchmarks).
class WaitPointer
{
public:
    WaitPointer() : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitPointer()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;

private:
    bool m_shown;
};

// The wait pointer until the current command, with everything it has posted so far, has ended.
inline void showWaitPointerForCommand()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    PostQueue::post(nullptr, [] { QGuiApplication::restoreOverrideCursor(); });
}

} // namespace orv
