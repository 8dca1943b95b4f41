/*
 * Answers the file-dialog service with a modal QFileDialog: a request goes in, and one path comes
 * out, or an empty string after a cancel.
 */
#include "filedialog.h"

#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QDir>
#include <QFileDialog>

namespace orv {

namespace {

QString runFileDialog(const FileDialogRequest &request)
{
    QWidget *parent = MessageService::ownerWindow();
    // Folder D:/out and name a.doc start the dialog at D:/out/a.doc, with the name filled in;
    // without a name it just opens in the folder.
    const QString start
        = request.name.isEmpty() ? request.folder : QDir(request.folder).filePath(request.name);
    QFileDialog dialog(parent, request.title, start);
    if (request.mode == FileDialogRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The caller asks itself before it replaces a file, and tests that the file is free.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultExtension);
    int accepted = 0;
    {
        // The inner block ends the guard as soon as exec() returns, so it covers the nested event
        // loop alone.
        const PostQueue::NestedLoopGuard hold;
        accepted = dialog.exec();
    }
    const QStringList chosen = dialog.selectedFiles();
    // selectedFiles() can hold an entry even after a cancel, so the result code decides first.
    if (accepted != QDialog::Accepted || chosen.isEmpty())
        return {};
    return chosen.constFirst();
}

} // namespace

void installFileDialogService()
{
    FileDialogService::setHandler(runFileDialog);
}

} // namespace orv
