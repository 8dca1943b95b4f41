#pragma once

#include <functional>

class QObject;

namespace orv::FirstPaint {

// Start-up work that the main window's first paint does not need waits for that paint, so that the
// window is on the screen as early as it can be and the rest of the start-up follows it.

// Posts call (PostQueue::post, with the same rule for context) once the main window has been painted
// for the first time; at once when it has been already. Held calls are posted in the order given.
void post(QObject *context, std::function<void()> call);

// The main window has been painted, or can wait no longer: posts the held calls. Once is enough; a
// later call does nothing.
void done();

// True once done() has been called.
bool isDone();

// Back to the state of a process that has painted nothing yet; held calls are dropped. For tests that
// start the program more than once in one process.
void reset();

} // namespace orv::FirstPaint
