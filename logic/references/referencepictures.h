#pragma once

#include "runtime/table.h"

#include <QList>
#include <QSet>
#include <QString>

namespace orv {

// The folder under `workingFolder` that the reference of that name is unpacked into; empty when the
// name is no single plain folder name.
QString referenceFolder(const QString &workingFolder, const QString &name);

// Pictures that rows copied from a referenced document bring into the working folder. A picture name
// read from a reference is taken only as a bare name of a regular file directly in the reference's
// folder; the copy gets a name that no file of the working folder and no row of the document holds,
// so it never replaces a picture that another row shows.
class ReferencePictures
{
public:
    // `namingTables` are the document tables whose rows name pictures (days and items) as they stand
    // before the copy; their names count as taken.
    ReferencePictures(QString workingFolder, const QList<const Table *> &namingTables);

    // Copies picture `name` of `sourceFolder` into the working folder. With `keepName` the copy keeps
    // its name while that is free. Returns the name the copy has, or an empty text when `name` is no
    // bare name, no regular file of that name lies in `sourceFolder`, or the copy failed: a row then
    // names no picture.
    QString copyIn(const QString &sourceFolder, const QString &name, bool keepName = false);

private:
    bool taken(const QString &name) const;

    QString m_folder;
    QSet<QString> m_taken;
};

} // namespace orv
