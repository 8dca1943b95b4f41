#pragma once

#include <QString>

namespace orv {

// What a save asks of the save-file dialog.
struct SaveFileDialogRequest
{
    QString title; // "保存文件", "文件另存为", …
    QString initialName; // the name filled in, or empty
    QString startFolder; // folder the dialog opens in
    QString defaultExtension; // without the dot: added to a name typed without it
    QString filter; // "Orvanta澜帆计调 (*.orv)", …
};

// The dialog's answer: result 1 with the chosen full path and its bare file name, 0 when cancelled,
// -1 when the name chosen names no file.
struct SaveFileDialogAnswer
{
    int result = 0;
    QString path;
    QString fileName;
};

// Asks the file dialog service (filedialogservice.h) for a name to save under. The chosen name takes the
// request's extension (withExtension). A file that could not be written there (unwritableTarget) is never
// returned: its refusal is shown and the dialog opens again at the refused file, until the user chooses
// a writable one or cancels.
SaveFileDialogAnswer runSaveFileDialog(const SaveFileDialogRequest &request);

// Why a file could not be written at `path`, as the message to show, or empty when it can: an existing
// write-protected file, or a folder that is missing or write-protected. The owner's protection counts
// even where the process could write anyway (as root).
QString unwritableTarget(const QString &path);

// The path with `extension` (given without its point) at its end: added unless the file's own suffix
// already is that extension, in any letter case; after a trailing "." only the extension is added. A
// dot inside a typed name ("2024.05 trip") makes no extension. An empty extension changes nothing.
QString withExtension(const QString &path, const QString &extension);

} // namespace orv
