/*
 * Names pictures copied into a document's folder and decides which files may be chosen as
 * pictures. uniqueName() joins a time stamp to a checked extension and counts up until the name is
 * free. usable() keeps the kinds that both DocxDocument and Qt's image reader list; the dialog's
 * general filter, the refusal texts and the check in choiceRefusal() draw on it and so agree.
 * isPictureName() stands apart, with a wider list of its own.
 */
#include "picturefiles.h"

#include "common/stringhelpers.h"
#include "logic/document/documentlimits.h"
#include "runtime/docxdocument.h"
#include "runtime/picturereader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace orv::picturefiles {

namespace {

// The extension of a chosen file as a copy may carry it: a point and letters or digits.
QString safeExtension(const QString &chosenName)
{
    const QString extension = gf_getfileextname(chosenName);
    // Index 0 is the point, so the check starts at 1. One bad character drops the whole extension:
    // ".p-g" gives none, not ".pg".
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
    // Two digits for each part keep the stamp at twelve characters: 5 March 2024, 07:08:09 gives
    // "240305070809".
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
        // An empty `taken` must be tested before the call, since calling an empty std::function
        // throws; the shorter overload passes one.
        return QFileInfo::exists(dir.filePath(name)) || (taken && taken(name));
    };
    QString name = base + extension;
    // Copies made within one second share a stamp: after "240305070809.png" come
    // "240305070809_1.png" and "240305070809_2.png".
    for (int n = 1; used(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

namespace {

struct Kind
{
    QByteArray format; // as the picture reader names it
    const char *name; // as the user knows it
    QStringList extensions;
};

QList<Kind> usable()
{
    static const QList<Kind> known = {
        {"jpeg", "JPG", {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
        {"png", "PNG", {QStringLiteral("png")}},
        {"gif", "GIF", {QStringLiteral("gif")}},
        {"bmp", "BMP", {QStringLiteral("bmp")}},
    };
    const QList<QByteArray> published = DocxDocument::pictureFormats();
    const QList<QByteArray> drawn = QImageReader::supportedImageFormats();
    QList<Kind> kinds;
    // The order of `known` carries through to the texts and filters built from the result.
    for (const Kind &kind : known) {
        if (published.contains(kind.format) && drawn.contains(kind.format))
            kinds.append(kind);
    }
    return kinds;
}

} // namespace

QStringList usableKinds()
{
    QStringList names;
    for (const Kind &kind : usable())
        names.append(QString::fromLatin1(kind.name));
    return names;
}

QStringList chooserFilters()
{
    QStringList patterns;
    for (const Kind &kind : usable()) {
        for (const QString &extension : kind.extensions)
            patterns.append(QStringLiteral("*.") + extension);
    }
    return {QStringLiteral("JPG 图片 (*.jpg)"), QStringLiteral("图片 (") + patterns.join(u' ') + u')'};
}

QString choiceRefusal(const QString &path, const QString &unchanged)
{
    // The size is checked first, so that an oversized file is refused before the picture reader is
    // given it.
    if (const QString tooLarge = doclimits::pictureRefusal(path); !tooLarge.isEmpty())
        return tooLarge;
    const QString name = QFileInfo(path).fileName();
    const QString kinds
        = QStringLiteral("（可以使用的图片：") + usableKinds().join(u'、') + QStringLiteral("）");
    PictureReader reader(path);
    const QByteArray format = reader.format();
    // A recognised format is not enough: a file can have a good header and damaged data, so a tiny
    // read must also succeed.
    if (format.isEmpty() || reader.read(QSize(1, 1)).isNull())
        return QStringLiteral("所选文件“%1”不是本程序能读取的图片%2，%3").arg(name, kinds, unchanged);
    const QList<Kind> kindsUsable = usable();
    // A picture can be readable here and still be of a kind that usable() leaves out, which gets
    // its own reason.
    if (std::none_of(kindsUsable.cbegin(), kindsUsable.cend(),
                     [&format](const Kind &kind) { return kind.format == format; }))
        return QStringLiteral("所选文件“%1”是%2图片，发布的报价单中不能使用%3，%4")
            .arg(name, QString::fromLatin1(format).toUpper(), kinds, unchanged);
    return {};
}

bool isPictureName(const QString &name)
{
    static const QStringList extensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jfif"), QStringLiteral("png"),
        QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("ico"),
    };
    const qsizetype dot = name.lastIndexOf(u'.');
    // The point must not come first: "a.PNG" passes, but ".jpg" and "jpg" do not.
    return dot > 0 && extensions.contains(QStringView(name).sliced(dot + 1), Qt::CaseInsensitive);
}

} // namespace orv::picturefiles
