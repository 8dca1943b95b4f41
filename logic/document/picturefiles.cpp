#include "picturefiles.h"

#include "common/stringhelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace orv::picturefiles {

namespace {

// The extension of a chosen file as a copy may carry it: a point and letters or digits.
QString safeExtension(const QString &chosenName)
{
    const QString extension = gf_getfileextname(chosenName);
    for (qsizetype i = 1; i < extension.size(); ++i) {
        if (!extension.at(i).isLetterOrNumber())
            return QString();
    }
    return extension;
}

} // namespace

QString stamp(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(d.year() % 100) + two(d.month()) + two(d.day()) + two(t.hour()) + two(t.minute())
        + two(t.second());
}

QString uniqueName(const QDateTime &now, const QString &chosenName, const QString &folder)
{
    const QString base = stamp(now);
    const QString extension = safeExtension(chosenName);
    const QDir dir(folder);
    QString name = base + extension;
    for (int n = 1; QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

bool isReadablePicture(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead() && !reader.read().isNull();
}

} // namespace orv::picturefiles
