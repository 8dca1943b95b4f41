#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace orv {

// Titles every box of the program uses.
inline const QString kTitleError = QStringLiteral("错误提示");
inline const QString kTitleNotice = QStringLiteral("操作提示");

enum class MessageIcon { None, Information, Exclamation, Question, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // Button that Enter chooses; Yes for Yes/No boxes unless told otherwise.
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

// The one way the program shows a message box. The GUI handler shows a QMessageBox (text as plain
// text); tests install a handler that records each box and answers it. Calls posted before a box
// opens wait until it is answered (PostQueue), whichever handler shows it.
class MessageService
{
public:
    using Handler = std::function<MessageAnswer(const MessageRequest &)>;

    static MessageAnswer show(const MessageRequest &request);

    // "错误提示" with the information icon (what a plain box shows) and an OK button.
    static void error(const QString &text, const QString &title = kTitleError);
    // "操作提示" with the information icon and an OK button.
    static void notice(const QString &text, const QString &title = kTitleNotice);
    // "操作提示" with the exclamation icon and Yes/No (or Yes/No/Cancel).
    static MessageAnswer question(const QString &text, MessageButtons buttons = MessageButtons::YesNo,
                                  const QString &title = kTitleNotice,
                                  MessageAnswer defaultAnswer = MessageAnswer::Yes);

    // A top-level window with this property set to true goes out of sight when a box opens: a
    // progress pop-up whose close is posted would otherwise stay behind the box until it is answered,
    // its work long over.
    static constexpr const char *kHiddenByBoxProperty = "orvHiddenByBox";

    // Replaces the handler; returns the previous one. An empty handler restores the GUI boxes.
    static Handler setHandler(Handler handler);
    // The window a GUI box stays with when no window of the program is in front (may be null). A box
    // otherwise stays with the window that raised it: the modal dialog in front, else the active
    // window.
    static void setParentWindow(QWidget *parent);
    // The window that raises a box now, and that a box or another window the program puts up over the
    // operator's work (a pop-up) belongs to, so that the window manager keeps it above that window: the
    // modal dialog in front, else the active window, else the window set with setParentWindow (the
    // document window). A window out of sight hands it to the window it belongs to; null when there is
    // none at all.
    static QWidget *ownerWindow();
};

// Installs a recording handler for its lifetime. Each box is recorded; the answer is taken from the
// queue given by answer(), else the box's default answer.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void answer(MessageAnswer next) { m_answers.append(next); }
    const QList<MessageRequest> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    // Runs inside each box, before it is answered (a test can check what is pending meanwhile).
    void setDuringBox(std::function<void(const MessageRequest &)> f) { m_duringBox = std::move(f); }

private:
    QList<MessageRequest> m_messages;
    QList<MessageAnswer> m_answers;
    std::function<void(const MessageRequest &)> m_duringBox;
    MessageService::Handler m_previous;
};

} // namespace orv
