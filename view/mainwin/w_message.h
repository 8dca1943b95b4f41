#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;

namespace orv {

// The please-wait pop-up: one centred line of text in a small frameless window centred on the
// screen, shown while a long operation runs on the user-interface thread. It is a window of the
// window the operator works in (MessageService::ownerWindow: a dialog just closed hands it to the
// window below), so the window manager keeps it above that window. One pop-up exists at a time;
// instance() is the program-wide reference.
//
// Callers follow one protocol (openForWork does it in one call): busy pointer, open the pop-up, post
// wf_close at once, then do the work; the posted close runs once the caller's handler chain has
// ended, however it ends.
class w_message : public QFrame
{
    Q_OBJECT

public:
    // Opens the pop-up with `text` (the one already open takes the new text) and puts it on the
    // screen painted before returning: the caller keeps the thread busy from here on.
    static w_message *open(const QString &text);
    // The open pop-up, or null.
    static w_message *instance();
    // Busy pointer, open(text), and wf_close and the pointer's return posted at once.
    static void openForWork(const QString &text);
    // Posts the close of the open pop-up, if any.
    static void postClose();

    // Closes and frees the pop-up.
    void wf_close();

    QLabel *st_1() const { return m_text; }

private:
    explicit w_message(QWidget *parent);
    void ue_open(const QString &text);

    QLabel *m_text = nullptr;
    static QPointer<w_message> s_instance;
};

// Shows a top-level pop-up and paints it before returning, without running calls posted before
// (they stay queued for the event loop) and without taking user input.
void showPopupNow(QWidget *popup);
// Centres a top-level window on the screen of the active window (else the primary screen).
void centreOnScreen(QWidget *window);
// Installs the please-wait and progress pop-ups as the program's popup service.
void installPopupService();

} // namespace orv
