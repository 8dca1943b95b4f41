#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace orv {

// Posted calls: a call posted now runs from the event loop once the current chain of event
// handlers has returned, after every call posted before it, and after the paints the windows asked
// for until then (a paint is asked for at a low priority, behind the calls posted while a change was
// made; the change is shown before the work it posted runs).
//
// A modal box or dialog runs a nested event loop, and a call posted before it opened must not
// run inside it: the code that posted the call has not finished yet (it is waiting for the
// answer). While a NestedLoopGuard lives, every call posted before the guard was made is held;
// when the guard ends, the held calls run from the event loop in their posting order.
// MessageService::show holds the queue around every box; any other modal dialog holds a guard
// around its exec().
//
// Calls posted while a guard lives (by code running inside the nested loop, such as the dialog's
// own handlers) are not held by it: they run inside that loop as usual, ahead of the held calls
// from outside it. Among the calls that are free to run, posting order always holds.
//
// Main (GUI) thread only; needs a QCoreApplication.
class PostQueue
{
public:
    // Queues call. When context is destroyed before the call runs, the call is dropped; a null
    // context ties the call to no object.
    static void post(QObject *context, std::function<void()> call);

    // Calls queued and not yet run, held ones included.
    static int pendingCount();

    // Runs the event loop until every call that is free to run has run (including calls those
    // post in turn). Returns true when the queue is then empty, false when calls are still held
    // or the calls keep posting new ones without end.
    static bool drain();

    // Holds the calls posted before it was made, for as long as it lives. Guards may nest.
    class NestedLoopGuard
    {
    public:
        NestedLoopGuard();
        ~NestedLoopGuard();
        NestedLoopGuard(const NestedLoopGuard &) = delete;
        NestedLoopGuard &operator=(const NestedLoopGuard &) = delete;

    private:
        quint64 m_lastHeld;
    };
};

} // namespace orv
