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

struct OpenResult
{
    enum Failure {
        None, // handed to the desktop
        Refused, // not a file or address that may be opened; nothing was handed on
        NoOpener, // the desktop could not open it and its opener is not installed
        NotOpened, // the desktop could not open it
    };

    Failure failure = Refused;
    QString errorString; // why it failed, for the log; empty on success
    // For NoOpener and NotOpened a message for the user that names what is missing or what could
    // not be opened; empty otherwise.
    QString message;

    explicit operator bool() const { return failure == None; }
};

// Opens a document or a web address with the user's default application. Only two kinds of
// target ever reach the desktop: a regular file (not a symbolic link) whose extension is one the
// caller allows, and an http or https address. The default backend is QDesktopServices::openUrl;
// tests replace it with OpenerRecorder.
class Opener
{
public:
    // Hands an address to the desktop; answers None, NoOpener or NotOpened.
    using Backend = std::function<OpenResult::Failure(const QUrl &)>;

    // Opens the file at `path` when it exists, is a regular file and not itself a symbolic link, and
    // its extension is in `allowedExtensions` (without letter case, with or without a leading dot;
    // an empty list allows nothing). Any other file is Refused.
    [[nodiscard]] static OpenResult openFile(const QString &path, const QStringList &allowedExtensions);

    // Opens an absolute http or https address (surrounding blanks ignored); any other address is
    // Refused.
    [[nodiscard]] static OpenResult openWebAddress(const QString &address);

    // For a caller with no message of its own: logs a failure and shows its message, when it has
    // one, in an error box. A refused target is only logged.
    static void report(const OpenResult &result);

    // Replaces the backend; returns the previous one. An empty backend restores the real one.
    static Backend setBackend(Backend backend);
};

// Installs a recording backend for its lifetime: every address that passed the checks is recorded
// and answered as set by setOpened() or setAnswer() (opened by default). Nothing is really opened.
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

private:
    QList<QUrl> m_urls;
    OpenResult::Failure m_answer = OpenResult::None;
    Opener::Backend m_previous;
};

} // namespace orv
