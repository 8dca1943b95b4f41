#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace orv {

// The desktop's program that opens files and addresses with their default applications, and the
// package that installs it.
inline const QString kDesktopOpener = QStringLiteral("xdg-open");
inline const QString kDesktopOpenerPackage = QStringLiteral("xdg-utils");

// The user's message when the desktop's opener is not installed: names the program and its package.
// `target` is what could not be opened (a file path, an address, or a word such as "文件").
QString missingOpenerMessage(const QString &target);

// The line of a final message that says where a written file is: "文件位置：" and the path.
QString fileLocationLine(const QString &path);

struct OpenResult
{
    enum Failure {
        None, // handed to the desktop; a failure it reports later goes to the late-failure handler
        Refused, // not a file or address that may be opened; nothing was handed on
        NoOpener, // the desktop could not open it and its opener is not installed
        NotOpened, // the desktop could not open it
    };

    Failure failure = Refused;
    QString errorString; // why it failed, for the log; empty on success
    // For NoOpener and NotOpened a message for the user that names what is missing and what could
    // not be opened (a file by its path); empty otherwise.
    QString message;

    explicit operator bool() const { return failure == None; }
};

// Opens a document or a web address with the user's default application. Only two kinds of
// target ever reach the desktop: a regular file (not a symbolic link) whose extension is one the
// caller allows, and an http or https address.
//
// The opener never waits for the desktop: the desktop's opener may take seconds to find out that no
// application takes the file, and the window must not freeze meanwhile. A call answers at once with
// what it knows then (refused, the desktop's opener missing or not startable, or handed on); when
// the desktop reports later that it could not open the target, at any time, the call's late-failure
// handler runs from the event loop, never before the call has returned and never inside a message
// box opened before the report came (PostQueue).
// The default backend runs the desktop's opener; tests replace it with OpenerRecorder.
class Opener
{
public:
    // Runs with the failure (NotOpened, message naming the target) that the desktop reported after
    // the call had answered None. Empty: report() shows the message.
    using LateFailure = std::function<void(const OpenResult &)>;
    // How a backend gives its verdict on a hand-over later: None (opened) or NotOpened. At most once.
    using LateAnswer = std::function<void(OpenResult::Failure)>;
    // Hands an address to the desktop without waiting: answers None (handed on; the verdict, if
    // any, goes to `later`), NoOpener or NotOpened.
    using Backend = std::function<OpenResult::Failure(const QUrl &, const LateAnswer &later)>;

    // Opens the file at `path` when it exists, is a regular file and not itself a symbolic link, and
    // its extension is in `allowedExtensions` (without letter case, with or without a leading dot;
    // an empty list allows nothing). Any other file is Refused.
    [[nodiscard]] static OpenResult openFile(const QString &path, const QStringList &allowedExtensions,
                                             LateFailure lateFailure = {});

    // Opens an absolute http or https address (surrounding blanks ignored); any other address is
    // Refused.
    [[nodiscard]] static OpenResult openWebAddress(const QString &address, LateFailure lateFailure = {});

    // For a caller with no message of its own: logs a failure and shows its message, when it has
    // one, in an error box. A refused target is only logged.
    static void report(const OpenResult &result);

    // Replaces the backend; returns the previous one. An empty backend restores the real one.
    static Backend setBackend(Backend backend);
};

// Installs a recording backend for its lifetime: every address that passed the checks is recorded
// and answered at once as set by setOpened() or setAnswer() (handed on by default). A hand-over
// waits for the desktop's verdict until answerLater() gives it. Nothing is really opened.
class OpenerRecorder
{
public:
    OpenerRecorder();
    ~OpenerRecorder();
    OpenerRecorder(const OpenerRecorder &) = delete;
    OpenerRecorder &operator=(const OpenerRecorder &) = delete;

    void setOpened(bool opened) { m_answer = opened ? OpenResult::None : OpenResult::NotOpened; }
    void setAnswer(OpenResult::Failure answer) { m_answer = answer; }
    const QList<QUrl> &urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

    // The desktop's verdict (None or NotOpened) on every hand-over still waiting for one, as the
    // desktop's opener gives it when it ends. The late-failure handlers run from the event loop.
    void answerLater(OpenResult::Failure answer);
    // Hand-overs still waiting for the desktop's verdict.
    int waitingCount() const { return int(m_waiting.size()); }

private:
    QList<QUrl> m_urls;
    QList<Opener::LateAnswer> m_waiting;
    OpenResult::Failure m_answer = OpenResult::None;
    Opener::Backend m_previous;
};

} // namespace orv
