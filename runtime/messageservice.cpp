#include "messageservice.h"

#include "postqueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace orv {

namespace {

MessageService::Handler &currentHandler()
{
    static MessageService::Handler handler;
    return handler;
}

QPointer<QWidget> &parentWindow()
{
    static QPointer<QWidget> parent;
    return parent;
}

QMessageBox::StandardButton toButton(MessageAnswer a)
{
    switch (a) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// A window that a box may stand with: shown, and no pop-up, tooltip or splash that goes away by
// itself.
bool holdsBoxes(const QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return false;
    default:
        return true;
    }
}

// A box never grows beyond the screen, whatever its text: one whose text would make it taller than
// the screen has room for shows the text's beginning, as much as fits, ending in "……", so that its
// buttons stay where the operator can reach them. The messages that list what went wrong count what
// they leave out themselves; this holds for every other text too.
class ScreenBoundBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    void setWholeText(const QString &text)
    {
        m_text = text;
        setText(text);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // Sizes the box for its text, then places it.
        QMessageBox::showEvent(event);
        fitScreen();
    }

private:
    // While the box is shown, each new text sizes it at once.
    void fitScreen()
    {
        const QScreen *shownOn = screen();
        if (!shownOn)
            return;
        const QRect area = shownOn->availableGeometry();
        // The window's frame and title are not known before it is on the screen: a fifth of the screen
        // is left for them and around.
        const int room = area.height() * 4 / 5;
        if (height() <= room)
            return;
        // The longest beginning of the text that fits (the box grows with the text it holds).
        qsizetype fits = 0;
        qsizetype over = m_text.size();
        while (over - fits > 1) {
            const qsizetype middle = fits + (over - fits) / 2;
            setText(beginning(middle));
            if (height() <= room)
                fits = middle;
            else
                over = middle;
        }
        setText(beginning(fits));
        // Placed again where it was meant to stand, over the centre of its window, wholly on the screen.
        QRect placed = geometry();
        placed.moveCenter(parentWidget() ? parentWidget()->window()->geometry().center() : area.center());
        placed.moveTop(
            std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - placed.height())));
        placed.moveLeft(
            std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - placed.width())));
        move(placed.topLeft());
    }

    QString beginning(qsizetype length) const
    {
        if (length > 0 && length < m_text.size() && m_text.at(length - 1).isHighSurrogate())
            --length;
        while (length > 0 && m_text.at(length - 1).isSpace())
            --length;
        return m_text.left(length) + QStringLiteral("……");
    }

    QString m_text;
};

MessageAnswer showGui(const MessageRequest &r)
{
    ScreenBoundBox box(MessageService::ownerWindow());
    box.setWindowTitle(r.title);
    box.setTextFormat(Qt::PlainText);
    box.setWholeText(r.text);
    switch (r.icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons buttons;
    switch (r.buttons) {
    case MessageButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case MessageButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    // The program speaks Chinese whatever the desktop's language: the buttons say what a Chinese
    // system's boxes say, with the same access keys.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")},
    };
    for (const auto &[which, caption] : captions) {
        if (QAbstractButton *button = box.button(which))
            button->setText(caption);
    }
    box.setDefaultButton(toButton(r.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        // Closing a box with Escape or the window button counts as its cancel choice.
        if (r.buttons == MessageButtons::YesNo)
            return MessageAnswer::No;
        if (r.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        return MessageAnswer::Cancel;
    }
}

} // namespace

MessageAnswer MessageService::show(const MessageRequest &request)
{
    // Calls posted by the code that asks must wait for its answer, not run inside the box.
    PostQueue::NestedLoopGuard hold;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->property(kHiddenByBoxProperty).toBool())
            window->hide();
    }
    const Handler &h = currentHandler();
    return h ? h(request) : showGui(request);
}

void MessageService::error(const QString &text, const QString &title)
{
    show({title, text, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

void MessageService::notice(const QString &text, const QString &title)
{
    show({title, text, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

MessageAnswer MessageService::question(const QString &text, MessageButtons buttons, const QString &title,
                                       MessageAnswer defaultAnswer)
{
    return show({title, text, MessageIcon::Exclamation, buttons, defaultAnswer});
}

MessageService::Handler MessageService::setHandler(Handler handler)
{
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

void MessageService::setParentWindow(QWidget *parent)
{
    parentWindow() = parent;
}

// A box or pop-up is the window's child, so the window manager keeps it over that window and gives the
// window back its place when it goes. A window that cannot hold it (a pop-up menu, a wait pop-up hidden
// for a box, a dialog just closed) hands it to the window it belongs to. A box given to the document
// window whatever raised it took that window to the front over the tool window the operator was working
// in. A window given to none (a closed dialog leaves no window active until the window manager's word
// comes back) is a window of its own, which a click on the document window covers.
QWidget *MessageService::ownerWindow()
{
    for (QWidget *candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        for (QWidget *window = candidate; window;
             window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
            if (holdsBoxes(window))
                return window;
        }
    }
    return parentWindow();
}

MessageRecorder::MessageRecorder()
{
    m_previous = MessageService::setHandler([this](const MessageRequest &r) {
        m_messages.append(r);
        if (m_duringBox)
            m_duringBox(r);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return r.defaultAnswer;
    });
}

MessageRecorder::~MessageRecorder()
{
    MessageService::setHandler(std::move(m_previous));
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const MessageRequest &r : m_messages)
        out.append(r.text);
    return out;
}

} // namespace orv
