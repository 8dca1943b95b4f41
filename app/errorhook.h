#pragma once

#include "common/apperror.h"

#include <QString>

#include <exception>
#include <functional>

class QEvent;
class QObject;

namespace orv {

// What the error report says of an exception that nothing handled: its message as the error text,
// the receiver's window and class as window and object, and scriptName as the running script.
AppErrorRecord describeException(std::exception_ptr error, const QString &scriptName,
                                 const QObject *receiver = nullptr);

// Runs call and returns its result. An exception escaping it goes to the error hook
// (orvanta::systemerror) and the result is false; nothing is thrown on.
bool callGuarded(const std::function<bool()> &call, const QString &scriptName,
                 const QObject *receiver = nullptr);

// Makes std::terminate report through the error hook before the process aborts. Returns the
// previous handler.
std::terminate_handler installTerminateHook();

} // namespace orv
