#include "w_msgpro.h"

#include "common/programfont.h"
#include "common/windowunits.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/windowcolour.h"
#include "w_message.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace orv {

namespace {

const QString kDesignText = QStringLiteral("正在处理，请稍候……");

constexpr int kWidthUnits = 1733;
constexpr int kHeightUnits = 376;

} // namespace

QPointer<w_msgpro> w_msgpro::s_instance;

w_msgpro::w_msgpro(QWidget *parent) : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window it stands over takes no input while the work runs; the window manager keeps the pop-up
    // above it, a click on that window included, and gives it the focus the click asks for.
    setWindowModality(Qt::WindowModal);
    setProperty(MessageService::kHiddenByBoxProperty, true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedSize(xPixels(kWidthUnits), yPixels(kHeightUnits));

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("hpb_1"));
    m_bar->setRange(kMinimum, kMaximum);
    m_bar->setValue(kMinimum);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(unitsRect(101, 192, 1513, 92));

    m_text = new QLabel(kDesignText, this);
    m_text->setObjectName(QStringLiteral("st_1"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(programFont(9));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setGeometry(unitsRect(114, 76, 1463, 68).adjusted(0, -2, 0, 2));
}

w_msgpro *w_msgpro::open(const QString &text)
{
    if (!s_instance)
        s_instance = new w_msgpro(MessageService::ownerWindow());
    s_instance->ue_open(text);
    centreOnScreen(s_instance);
    showPopupNow(s_instance);
    return s_instance;
}

w_msgpro *w_msgpro::instance()
{
    return s_instance;
}

void w_msgpro::ue_open(const QString &text)
{
    m_text->setText(text);
    applyWindowColour(this);
    applyWindowColour(m_text);
}

void w_msgpro::openForWork(const QString &text)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    open(text);
    postClose();
    PostQueue::post(nullptr, [] { QGuiApplication::restoreOverrideCursor(); });
}

void w_msgpro::postClose()
{
    if (s_instance)
        PostQueue::post(s_instance, [popup = s_instance] { popup->wf_close(); });
}

void w_msgpro::wf_close()
{
    // Gone for the program at once, although Qt frees the window a little later.
    if (s_instance == this)
        s_instance = nullptr;
    close();
}

int w_msgpro::clampPosition(qint64 position, int minimum, int maximum)
{
    return int(std::clamp<qint64>(position, minimum, maximum));
}

int w_msgpro::position() const
{
    return m_position;
}

// A progress bar ignores a value outside its range and would stay where it was; the bar shows the
// nearest end instead, so that a caller's last step always fills it.
void w_msgpro::setPosition(int position)
{
    m_position = clampPosition(position, kMinimum, kMaximum);
    if (isBusy())
        return;
    m_bar->setValue(m_position);
    m_bar->repaint();
}

// A bar whose range is empty is Qt's busy indicator.
void w_msgpro::setBusy(bool busy)
{
    if (busy == isBusy())
        return;
    if (busy) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(kMinimum, kMaximum);
        m_bar->setValue(m_position);
    }
    m_bar->repaint();
}

bool w_msgpro::isBusy() const
{
    return m_bar->minimum() == m_bar->maximum();
}

void w_msgpro::advance(int amount)
{
    setPosition(clampPosition(qint64(position()) + amount, kMinimum, kMaximum));
}

} // namespace orv
