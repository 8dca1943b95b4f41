#pragma once

#include <QString>
#include <QStringList>

// A save builds the new archive under a hidden temporary name beside the document and renames it over the
// document when complete. A save that was stopped (the process killed) leaves that file behind: complete
// when it was stopped between the two steps, partial when it was stopped while the archive was written.
namespace orv::docfile {

// The temporary name a save of `document` builds its archive under: ".<name>.<8 hex digits>.saving", not
// yet taken.
QString temporaryArchivePath(const QString &document);

// The files that saves of `document` left beside it: complete archives under the temporary name and the
// archive library's partial ones (that name followed by "." and more). Regular files only, in name order.
struct InterruptedSaves
{
    QStringList complete;
    QStringList partial;
    bool isEmpty() const { return complete.isEmpty() && partial.isEmpty(); }
};
InterruptedSaves interruptedSaves(const QString &document);

// The newest of the complete archives that is newer than the document (or any, when the document is gone)
// and unpacks as a document (its ini and four table files); empty when there is none.
QString newerInterruptedSave(const InterruptedSaves &saves, const QString &document);

// Moves `newer`, an interrupted save that is not taken, beside `document` under a name that says what it
// is: the document's name followed by "（中断保存的较新版本）" (and a number once that is taken) and the
// document's extension. Returns the new path, or an empty text when it cannot be moved.
QString keepInterruptedSave(const QString &newer, const QString &document);

// Removes every file of `saves`; false when one stays.
bool removeInterruptedSaves(const InterruptedSaves &saves);

} // namespace orv::docfile
