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
    return uniqueName(now, chosenName, folder, {});
}

QString uniqueName(const QDateTime &now, const QString &chosenName, const QString &folder,
                   const std::function<bool(const QString &)> &taken)
{
    const QString base = stamp(now);
    const QString extension = safeExtension(chosenName);
    const QDir dir(folder);
    const auto used = [&](const QString &name) {
        return QFileInfo::exists(dir.filePath(name)) || (taken && taken(name));
    };
    QString name = base + extension;
    for (int n = 1; used(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

bool isReadablePicture(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead() && !reader.read().isNull();
}

bool isPictureName(const QString &name)
{
    static const QStringList extensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jfif"), QStringLiteral("png"),
        QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("ico"),
    };
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && extensions.contains(QStringView(name).sliced(dot + 1), Qt::CaseInsensitive);
}

} // namespace orv::picturefiles
