/*
 * Shows a please-wait window that must be visible before its caller blocks the event loop. open()
 * reuses or creates the single instance, sets its text, centres it and has showPopupNow wait for
 * the screen and paint. openForWork adds the busy pointer and queues the close and the pointer's
 * return, which run when control is back in the event loop. installPopupService routes
 * PopupService calls here and to w_msgpro.
 */
#include "w_message.h"

#include "runtime/messageservice.h"
#include "runtime/popupservice.h"
#include "w_msgpro.h"

#include "common/programfont.h"
#include "common/windowunits.h"
#include "runtime/postqueue.h"
#include "view/windowcolour.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace orv {

namespace {

const QString kDesignText = QStringLiteral("正在处理，请稍候……");

constexpr int kWidthUnits = 1541;
constexpr int kHeightUnits = 376;

// Long enough for any window system to put a small window on the screen.
constexpr int kExposeWaitMs = 300;

} // namespace

QPointer<w_message> w_message::s_instance;

void showPopupNow(QWidget *popup)
{
    popup->show();
    popup->raise();
    {
        // The guard must live as long as the loop below: processEvents would otherwise be able to
        // run queued calls, among them a close posted for this very pop-up.
        const PostQueue::NestedLoopGuard hold;
        const QDeadlineTimer deadline(kExposeWaitMs);
        // Waits in slices of up to 10 ms until the window is exposed, and gives up after
        // kExposeWaitMs so that an unexposed window can't hang the caller.
        while (popup->windowHandle() && !popup->windowHandle()->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    // repaint draws at once, whereas update would wait for an event loop the caller is about to
    // block.
    popup->repaint();
}

void centreOnScreen(QWidget *window)
{
    QWidget *active = QApplication::activeWindow();
    QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On a 1920 by 1080 screen at the origin, a 400 by 100 window lands at 760, 490. Without a
    // screen the window stays where it is.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window->move(frame.topLeft());
}

w_message::w_message(QWidget *parent) : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedSize(xPixels(kWidthUnits), yPixels(kHeightUnits));

    m_text = new QLabel(kDesignText, this);
    m_text->setObjectName(QStringLiteral("st_1"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(programFont(9));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setGeometry(unitsRect(105, 156, 1307, 68).adjusted(0, -2, 0, 2));
}

w_message *w_message::open(const QString &text)
{
    // The owner window is chosen only at creation; a reused pop-up keeps its first one.
    if (!s_instance)
        s_instance = new w_message(MessageService::ownerWindow());
    s_instance->ue_open(text);
    centreOnScreen(s_instance);
    showPopupNow(s_instance);
    return s_instance;
}

w_message *w_message::instance()
{
    return s_instance;
}

void w_message::ue_open(const QString &text)
{
    m_text->setText(text);
    applyWindowColour(this);
    applyWindowColour(m_text);
}

void w_message::openForWork(const QString &text)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    open(text);
    postClose();
    // Posted without a receiver, so it doesn't depend on the pop-up. Override cursors stack in Qt,
    // so each setOverrideCursor needs exactly one restore.
    PostQueue::post(nullptr, [] { QGuiApplication::restoreOverrideCursor(); });
}

void w_message::postClose()
{
    if (s_instance)
        PostQueue::post(s_instance, [popup = s_instance] { popup->wf_close(); });
}

void w_message::wf_close()
{
    // Gone for the program at once, although Qt frees the window a little later.
    if (s_instance == this)
        s_instance = nullptr;
    close();
}

void installPopupService()
{
    PopupService::setHandler({
        [](const QString &text) { w_message::openForWork(text); },
        [](const QString &text) { w_msgpro::openForWork(text); },
        [](int amount) {
            // Progress calls arriving with no pop-up open are ignored, here and in the busy
            // handler.
            if (w_msgpro *popup = w_msgpro::instance())
                popup->advance(amount);
        },
        [](bool busy) {
            if (w_msgpro *popup = w_msgpro::instance())
                popup->setBusy(busy);
        },
    });
}

} // namespace orv
