#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;

namespace orv {

// The progress pop-up: a line of text above a horizontal bar from 0 to 100, in a small frameless
// window centred on the screen. Callers follow the protocol of w_message (openForWork does it in
// one call) and move the bar as their work advances; the bar opens empty. One pop-up exists at a
// time; instance() is the program-wide reference.
//
// Like the please-wait pop-up it is a window of the window the operator works in, kept above it by the
// window manager; that window is blocked (window-modal) while the bar shows, so a click on it during a
// long wait leaves the bar in sight above it.
class w_msgpro : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 100;

    // Opens the pop-up with `text` and an empty bar (the one already open takes the new text and
    // keeps its bar) and puts it on the screen painted before returning.
    static w_msgpro *open(const QString &text);
    // The open pop-up, or null.
    static w_msgpro *instance();
    // Busy pointer, open(text), and wf_close and the pointer's return posted at once.
    static void openForWork(const QString &text);
    // Posts the close of the open pop-up, if any.
    static void postClose();

    // Closes and frees the pop-up.
    void wf_close();

    // The bar's position, kMinimum to kMaximum. A position beyond either end shows that end: above
    // kMaximum the bar is full. The new position shows at once.
    int position() const;
    void setPosition(int position);
    // Moves the bar on by `amount` from where it is.
    void advance(int amount);
    // Busy: the bar shows that work goes on without a measure of how far (it keeps moving while the
    // event loop runs); the position is kept, and shows again when the bar is no longer busy.
    void setBusy(bool busy);
    bool isBusy() const;

    // A position as the bar shows it.
    static int clampPosition(qint64 position, int minimum, int maximum);

    QLabel *st_1() const { return m_text; }
    const QProgressBar *hpb_1() const { return m_bar; }

private:
    explicit w_msgpro(QWidget *parent);
    void ue_open(const QString &text);

    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    int m_position = kMinimum;
    static QPointer<w_msgpro> s_instance;
};

} // namespace orv
