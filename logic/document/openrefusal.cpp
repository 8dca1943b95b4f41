/*
 * Reports a refusal twice: briefly to the user, then as a fuller note for the error report.
 */
#include "openrefusal.h"

#include "common/apperror.h"
#include "runtime/messageservice.h"

namespace orv::openrefusal {

void refuse(const QString &message, const QString &reason, const QString &detail, const QString &file)
{
    MessageService::error(reason.isEmpty() ? message : message + u'\n' + reason);
    QString note = message + u'\n' + file;
    if (!reason.isEmpty())
        note += u'\n' + reason;
    // A detail that equals the reason is not written twice.
    if (!detail.isEmpty() && detail != reason)
        note += u'\n' + detail;
    appendAppErrorNote(note);
}

} // namespace orv::openrefusal
