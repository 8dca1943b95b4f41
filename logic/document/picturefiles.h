#pragma once

#include <QDateTime>
#include <QString>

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

// True when the file is a picture in a format the program reads, and reading it succeeds.
bool isReadablePicture(const QString &path);

} // namespace orv::picturefiles
