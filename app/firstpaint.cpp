/*
 * Keeps calls in a process-wide list until done() hands them to PostQueue in order; from then on
 * post() passes calls straight through.
 */
#include "firstpaint.h"

#include "runtime/postqueue.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace orv::FirstPaint {

namespace {

struct Held
{
    // A null QPointer alone cannot tell a call given without a context from one whose context was
    // deleted meanwhile.
    bool hasContext;
    QPointer<QObject> context;
    std::function<void()> call;
};

struct State
{
    bool done = false;
    std::vector<Held> held;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void post(QObject *context, std::function<void()> call)
{
    State &s = state();
    if (s.done) {
        PostQueue::post(context, std::move(call));
        return;
    }
    s.held.push_back({context != nullptr, context, std::move(call)});
}

void done()
{
    State &s = state();
    if (s.done)
        return;
    // Set before the loop, so that a post() made from here on is not added to the held list.
    s.done = true;
    std::vector<Held> held = std::exchange(s.held, {});
    for (Held &entry : held) {
        // A context gone meanwhile takes its call with it, as a posted call's would.
        if (entry.hasContext && !entry.context)
            continue;
        PostQueue::post(entry.context, std::move(entry.call));
    }
}

bool isDone()
{
    return state().done;
}

void reset()
{
    state() = State();
}

} // namespace orv::FirstPaint
