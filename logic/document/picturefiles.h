#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Pictures that the document carries in its working folder (day and item pictures).
namespace orv::picturefiles {

// "yymmddhhmmss" of a moment.
QString stamp(const QDateTime &now);

// A bare name for a picture copied into `folder`: the stamp of `now` followed by the extension of the
// chosen file (with its point; only letters and digits count, anything else gives no extension), with
// "_1", "_2", … put before the extension until no file of the folder has that name.
QString uniqueName(const QDateTime &now, const QString &chosenName, const QString &folder);
// The same, also passing over every name for which `taken` is true (names that rows of the document
// hold although no file of the folder has them yet).
QString uniqueName(const QDateTime &now, const QString &chosenName, const QString &folder,
                   const std::function<bool(const QString &)> &taken);

// True for the name of a picture file by its extension: the kinds the picture dialogs offer and a picture
// tool may leave.
bool isPictureName(const QString &name);

// The kinds of picture a day or an item may have: those this program draws and a published file holds,
// as the user knows them ("JPG", "PNG"…).
QStringList usableKinds();
// The filters of a dialog that chooses a day's or an item's picture: JPG first, then every usable kind.
QStringList chooserFilters();
// Why the chosen file cannot be a day's or an item's picture, or an empty text when it can: it is
// larger than a document takes, no picture this program reads (an SVG drawing, a damaged file), or
// a kind a published file cannot hold. The reason names the file and the usable kinds and ends with
// `unchanged`, what stays as it was ("项目图片未更改！").
QString choiceRefusal(const QString &path, const QString &unchanged);

} // namespace orv::picturefiles
