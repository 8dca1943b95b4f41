/*
 * Turns exceptions that nothing caught into an AppErrorRecord and hands it to
 * orvanta::systemerror. callGuarded does this around one call and carries on with false, while the
 * terminate handler does it as a last act before aborting. Both give std::current_exception() to
 * describeException, which builds the record.
 */
#include "errorhook.h"

#include "orvanta_app.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cstdlib>

namespace orv {

namespace {

QString exceptionText(std::exception_ptr error)
{
    // Terminate can be reached with no exception in flight, and rethrowing a null pointer is
    // undefined.
    if (!error)
        return QStringLiteral("Terminated without an exception");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QString describeObject(const QObject *object)
{
    // A QWidget with the object name main gives "QWidget main"; without a name the class stands
    // alone.
    const QString className = QString::fromLatin1(object->metaObject()->className());
    return object->objectName().isEmpty() ? className : className + QLatin1Char(' ') + object->objectName();
}

[[noreturn]] void onTerminate()
{
    // A failure inside the report itself must not come back here.
    static bool reporting = false;
    const QCoreApplication *app = QCoreApplication::instance();
    // Message boxes can only be shown on the thread of the user interface.
    if (!reporting && app && QThread::currentThread() == app->thread()) {
        reporting = true;
        orvanta::systemerror(describeException(std::current_exception(), QStringLiteral("terminate")));
    }
    // A terminate handler must not return; other threads and a nested call come straight here
    // without a report.
    std::abort();
}

} // namespace

AppErrorRecord describeException(std::exception_ptr error, const QString &scriptName, const QObject *receiver)
{
    AppErrorRecord record;
    record.text = exceptionText(error);
    record.scriptName = scriptName;
    if (receiver) {
        record.objectName = describeObject(receiver);
        const auto *widget = qobject_cast<const QWidget *>(receiver);
        // A receiver that is not a widget has no window, so its own description fills both fields.
        record.windowName = widget ? describeObject(widget->window()) : record.objectName;
    }
    return record;
}

bool callGuarded(const std::function<bool()> &call, const QString &scriptName, const QObject *receiver)
{
    // The failing handler may have deleted its receiver before throwing.
    const QPointer<const QObject> guard(receiver);
    try {
        return call();
    } catch (...) {
        // guard.data() is null once the receiver is gone, which leaves the window and object names
        // unset.
        orvanta::systemerror(describeException(std::current_exception(), scriptName, guard.data()));
    }
    return false;
}

std::terminate_handler installTerminateHook()
{
    return std::set_terminate(&onTerminate);
}

} // namespace orv
