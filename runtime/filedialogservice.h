#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

// What logic asks of a file dialog: a file to open (it must exist) or a name to save under.
struct FileDialogRequest
{
    enum class Mode { Open, Save };

    Mode mode = Mode::Open;
    QString title;
    QString folder; // folder the dialog opens in
    QString name; // file name filled in, or empty
    QStringList filters; // Qt name filters, in order
    QString defaultExtension; // without the dot; added to a name typed without an extension
};

// The one way logic asks for a file name. The GUI installs the program's file dialog; without a
// handler every dialog counts as cancelled. A save dialog never asks before it names an existing
// file: the caller asks itself, and tests whether the file is free.
class FileDialogService
{
public:
    // Full path of the chosen file; empty when cancelled.
    using Handler = std::function<QString(const FileDialogRequest &)>;

    static QString choose(const FileDialogRequest &request);
    static QString chooseOpen(const QString &title, const QString &folder, const QStringList &filters,
                              const QString &defaultExtension);
    static QString chooseSave(const QString &title, const QString &folder, const QString &name,
                              const QStringList &filters, const QString &defaultExtension);

    // Replaces the handler; returns the previous one.
    static Handler setHandler(Handler handler);
};

// Installs a recording handler for its lifetime. Each request is recorded; the answer is taken from
// the queue given by answer(), else the dialog counts as cancelled.
class FileDialogRecorder
{
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder &) = delete;
    FileDialogRecorder &operator=(const FileDialogRecorder &) = delete;

    // The next dialog chooses `path` (an empty path cancels it).
    void answer(const QString &path) { m_answers.append(path); }
    const QList<FileDialogRequest> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }
    void clearAnswers() { m_answers.clear(); }

private:
    QList<FileDialogRequest> m_requests;
    QList<QString> m_answers;
    FileDialogService::Handler m_previous;
};

} // namespace orv
