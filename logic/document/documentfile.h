#pragma once

#include "runtime/writeerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv::docfile {

// A document file is a flat zip archive of the files at the top of its working folder.
inline const QString kExtension = QStringLiteral(".orv");

// The working folder's ini, which carries the data version of the document's tables.
inline const QString kConfigFile = QStringLiteral("ORVConfig.ini");
inline const QString kConfigSection = QStringLiteral("Config");
inline const QString kVersionKey = QStringLiteral("DBversion");

// The table files of the four document tables.
inline const QString kHeaderFile = QStringLiteral("ORV_BJD_DATA.xml");
inline const QString kDaysFile = QStringLiteral("ORV_BJD_RC_DATA.xml");
inline const QString kItemsFile = QStringLiteral("ORV_BJD_RC_JINDIAN_DATA.xml");
inline const QString kInterfacesFile = QStringLiteral("ORV_BJD_SQ_DATA.xml");

// How a table file carries a column, by the column's type text cut before its first "(" and compared
// exactly: text ("char", "nchar", "nvarchar", "varchar"), number ("long", "int", "decimal", "number",
// "real"), date and time ("datetime"); a column of any other type is neither marked nor loaded.
enum class StoredClass { Text, Number, DateTime, None };
StoredClass storedClass(const QString &typeText);

// A line break (CR LF) inside a text value is stored as "<orv:换行>"; a lone CR or LF stays as it is.
QString markLineBreaks(const QString &text);
// Turns every "<orv:换行>" back into CR LF.
QString unmarkLineBreaks(const QString &text);

// The current date and time as the tables store it: to the second, so that it reads back equal.
QDateTime currentStamp();

// The ini and the four table files: the names a document must hold at the top of its folder.
QStringList requiredNames();

// Whether an archive entry of this name is a file a document holds: its ini and table files (in any letter
// case), Word templates and pictures. A document file is unpacked with nothing else.
bool isDocumentEntry(const QString &name);

// Path of the file `name` in `folder`: the file of exactly that name when it exists, else a regular
// file whose name differs from it only in letter case (documents packed on Windows may spell them
// either way), else folder/name (which then does not exist).
QString findFile(const QString &folder, const QString &name);

// After an extraction into `folder`: an extracted ini or table file whose name differs from its own
// name only in letter case is renamed to that name (replacing the file there), and further spellings
// of the same name among the extracted files are removed, so that the folder holds each of them once
// and later saves pack them under their own names. Returns false when a rename fails.
[[nodiscard]] bool normaliseExtractedNames(const QString &folder, const QStringList &extracted);

// The files a save packs: the regular files directly in `folder` (no sub-folders, no symbolic links,
// no hidden files such as editors' lock files), as full paths.
QStringList packableFiles(const QString &folder);

// Moves `from` over `to` in one step, replacing a file there. False when it cannot, with the system's
// error number in *error.
[[nodiscard]] bool replaceFile(const QString &from, const QString &to, WriteError *error = nullptr);

} // namespace orv::docfile
