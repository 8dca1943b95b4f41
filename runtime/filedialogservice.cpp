/*
 * Sends each file path request to one replaceable, process-wide handler: the open and save helpers
 * fill in a request for choose, and a recorder installs its own handler while it lives.
 */
#include "filedialogservice.h"

#include <utility>

namespace orv {

namespace {

FileDialogService::Handler &handler()
{
    static FileDialogService::Handler current;
    return current;
}

} // namespace

QString FileDialogService::choose(const FileDialogRequest &request)
{
    // Without a handler the answer is a null string.
    return handler() ? handler()(request) : QString();
}

QString FileDialogService::chooseOpen(const QString &title, const QString &folder, const QStringList &filters,
                                      const QString &defaultExtension)
{
    return choose({FileDialogRequest::Mode::Open, title, folder, {}, filters, defaultExtension});
}

QString FileDialogService::chooseSave(const QString &title, const QString &folder, const QString &name,
                                      const QStringList &filters, const QString &defaultExtension)
{
    return choose({FileDialogRequest::Mode::Save, title, folder, name, filters, defaultExtension});
}

FileDialogService::Handler FileDialogService::setHandler(Handler next)
{
    // Taken out first, because the assignment below overwrites the old handler that the caller
    // gets back.
    Handler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

FileDialogRecorder::FileDialogRecorder()
{
    m_previous = FileDialogService::setHandler([this](const FileDialogRequest &request) {
        m_requests.append(request);
        // Answers are used up in order; later requests get a null string.
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

FileDialogRecorder::~FileDialogRecorder()
{
    // Nested recorders must end in reverse order, or this reinstates a handler whose captured
    // recorder is gone.
    FileDialogService::setHandler(std::move(m_previous));
}

} // namespace orv
