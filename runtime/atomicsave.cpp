#include "atomicsave.h"

#include <QSaveFile>

namespace orv {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileAtomically(
        path, [&bytes](QIODevice &out, QString *) { return out.write(bytes) == bytes.size(); }, error);
}

bool writeFileAtomically(const QString &path, const AtomicWriter &write, QString *error)
{
    // QSaveFile discards its temporary file when it is destroyed without a successful commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    QString reason;
    if (!write(file, &reason)) {
        if (reason.isEmpty())
            reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                          : QStringLiteral("Writing was given up");
        return fail(error, reason);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace orv
