/*
 * Forwards each pop-up request to the matching function of one process-wide handler and drops it
 * when that function is empty. A recorder puts its own functions in place when constructed and
 * restores the displaced ones when destroyed, so nested recorders must end in reverse order.
 */
#include "popupservice.h"

namespace orv {

namespace {

PopupService::Handler &handler()
{
    static PopupService::Handler current;
    return current;
}

} // namespace

void PopupService::openWait(const QString &text)
{
    if (handler().openWait)
        handler().openWait(text);
}

void PopupService::openProgress(const QString &text)
{
    if (handler().openProgress)
        handler().openProgress(text);
}

void PopupService::advanceProgress(int amount)
{
    if (handler().advanceProgress)
        handler().advanceProgress(amount);
}

void PopupService::setProgressBusy(bool busy)
{
    if (handler().progressBusy)
        handler().progressBusy(busy);
}

PopupService::Handler PopupService::setHandler(Handler next)
{
    // Moved out before the assignment below, which would otherwise destroy the functions the
    // caller needs for restoring them.
    Handler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

PopupRecorder::PopupRecorder()
{
    // Filled by position: these must keep the order of Handler's fields.
    m_previous = PopupService::setHandler({
        [this](const QString &text) { m_calls.append(QStringLiteral("wait: ") + text); },
        [this](const QString &text) { m_calls.append(QStringLiteral("progress: ") + text); },
        [this](int amount) { m_calls.append(QStringLiteral("advance: ") + QString::number(amount)); },
        [this](bool busy) { m_calls.append(QStringLiteral("busy: ") + QString::number(int(busy))); },
    });
}

PopupRecorder::~PopupRecorder()
{
    PopupService::setHandler(std::move(m_previous));
}

} // namespace orv
