#pragma once

#include <QString>

#include <functional>

namespace orv {

// Name of the error report in the program folder.
inline const QString kAppErrorFile = QStringLiteral("AppError.txt");

// What is known of a run-time error that nothing handled.
struct AppErrorRecord
{
    int number = 0; // error number
    QString text; // error text
    QString windowName; // window or menu in which it happened
    QString objectName; // control or object in which it happened
    QString scriptName; // event or function that was running
    int line = 0; // line in that event or function
};

// Appends a dated block describing the error to AppError.txt in the program folder (UTF-8, CRLF line
// ends; a report that cannot be written is passed over in silence), then shows the same facts in a box
// titled "提示信息" and asks whether to quit. Returns 1 when the user goes on. On Yes the quit action
// runs; the program's own quit action closes every window and ends the process, so the call does not
// come back. Returns 0 only when a replaced quit action returns.
int gf_apperror(const AppErrorRecord &error);

// Appends a dated block with the lines of `text` to AppError.txt, as gf_apperror writes its blocks: for a
// refusal the user has been told of, so that its reason can be read later. Nothing is shown; a report that
// cannot be written is passed over in silence.
void appendAppErrorNote(const QString &text);

// Full path of the error report.
QString appErrorFilePath();

// Replaces what runs when the user chooses to quit (tests must never end their process); returns the
// previous action. An empty action restores the program's own.
using AppErrorQuitAction = std::function<void()>;
AppErrorQuitAction setAppErrorQuitAction(AppErrorQuitAction action);

} // namespace orv
