#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace orv {

// The please-wait and progress pop-ups, as logic asks for them: "show this while I work". The GUI
// installs the program's pop-ups; without a handler nothing is shown. Each pop-up closes by itself once
// the caller's handler chain has ended (its close is posted when it opens).
class PopupService
{
public:
    struct Handler
    {
        std::function<void(const QString &text)> openWait; // the please-wait pop-up
        std::function<void(const QString &text)> openProgress; // the progress pop-up, bar empty
        std::function<void(int amount)> advanceProgress; // moves the open progress bar
        // True: the open progress bar shows that work goes on where no fraction of it is known (a busy
        // bar); false: it shows its position again.
        std::function<void(bool busy)> progressBusy;
    };

    static void openWait(const QString &text);
    static void openProgress(const QString &text);
    static void advanceProgress(int amount);
    static void setProgressBusy(bool busy);

    // Replaces the handler; returns the previous one.
    static Handler setHandler(Handler handler);
};

// Installs a recording handler for its lifetime: each call is kept as "wait: …", "progress: …",
// "advance: n" or "busy: 1" / "busy: 0".
class PopupRecorder
{
public:
    PopupRecorder();
    ~PopupRecorder();
    PopupRecorder(const PopupRecorder &) = delete;
    PopupRecorder &operator=(const PopupRecorder &) = delete;

    const QList<QString> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<QString> m_calls;
    PopupService::Handler m_previous;
};

} // namespace orv
