#pragma once

#include <QString>

namespace orv {

// <documents>/Orvanta/Temp, the folder that holds the working folders of open documents
// (documents: the global as_mydocuments). Empty when as_mydocuments is empty.
QString workingFoldersRoot();

// True when `path` may be a working folder by its place: an existing folder, not a symbolic link,
// named "orv" followed by 12 or 14 digits, whose canonical path is a direct child of the canonical
// workingFoldersRoot(). Folders are named from outside input (the command line, the history log,
// the recovery window), and a working folder gets packed and deleted, so nothing else is accepted.
bool isWorkingFolderPath(const QString &path);

// isWorkingFolderPath() and the folder holds its ini "ORVConfig.ini" (in any letter case).
bool isValidWorkingFolder(const QString &path);

// True when the file `path` would lie in workingFoldersRoot() or anywhere below it (links followed).
bool isAmongWorkingFolders(const QString &path);

} // namespace orv
