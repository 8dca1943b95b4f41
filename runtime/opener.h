#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace orv {

// Opens a document or a web address with the user's default application. Only two kinds of
// target ever reach the desktop: a regular file (not a symbolic link) whose extension is one the
// caller allows, and an http or https address. The default backend is QDesktopServices::openUrl;
// tests replace it with OpenerRecorder.
class Opener
{
public:
    using Backend = std::function<bool(const QUrl &)>;

    // Opens the file at `path` when it exists, is a regular file and not itself a symbolic link, and
    // its extension is in `allowedExtensions` (without letter case, with or without a leading dot;
    // an empty list allows nothing). Returns false and sets *errorString otherwise, or when the
    // desktop cannot open it.
    [[nodiscard]] static bool openFile(const QString &path, const QStringList &allowedExtensions,
                                       QString *errorString = nullptr);

    // Opens an absolute http or https address (surrounding blanks ignored). Returns false and sets
    // *errorString for any other address, or when the desktop cannot open it.
    [[nodiscard]] static bool openWebAddress(const QString &address, QString *errorString = nullptr);

    // Replaces the backend; returns the previous one. An empty backend restores the real one.
    static Backend setBackend(Backend backend);
};

// Installs a recording backend for its lifetime: every address that passed the checks is recorded
// and answered with the result set by setOpened() (true by default). Nothing is really opened.
class OpenerRecorder
{
public:
    OpenerRecorder();
    ~OpenerRecorder();
    OpenerRecorder(const OpenerRecorder &) = delete;
    OpenerRecorder &operator=(const OpenerRecorder &) = delete;

    void setOpened(bool opened) { m_opened = opened; }
    const QList<QUrl> &urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

private:
    QList<QUrl> m_urls;
    bool m_opened = true;
    Opener::Backend m_previous;
};

} // namespace orv
