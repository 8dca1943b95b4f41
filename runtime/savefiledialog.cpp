#include "savefiledialog.h"

#include "filedialogservice.h"
#include "messageservice.h"

#include <QFileDevice>
#include <QFileInfo>

namespace orv {

SaveFileDialogAnswer runSaveFileDialog(const SaveFileDialogRequest &request)
{
    QString folder = request.startFolder;
    QString name = request.initialName;
    for (;;) {
        const QString chosen = FileDialogService::chooseSave(request.title, folder, name, {request.filter},
                                                             request.defaultExtension);
        if (chosen.isEmpty())
            return {0, {}, {}};
        // A name of blanks names no file.
        if (chosen.trimmed().isEmpty())
            return {-1, {}, {}};
        // The dialog adds its extension only to a name without a dot; a document must end in its own
        // to be opened again.
        const QString path = withExtension(chosen, request.defaultExtension);
        const QString refusal = unwritableTarget(path);
        if (refusal.isEmpty())
            return {1, path, QFileInfo(path).fileName()};
        // Like the system's own dialog, it returns no file that could not be written: the operator
        // chooses again, starting at the refused file.
        MessageService::error(refusal);
        folder = QFileInfo(path).path();
        name = QFileInfo(path).fileName();
    }
}

QString unwritableTarget(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
        return QStringLiteral("“") + path + QStringLiteral("”是只读文件，请另选文件名。");
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !folder.isWritable() || !(folder.permissions() & QFileDevice::WriteOwner))
        return QStringLiteral("不能在“") + folder.filePath() + QStringLiteral("”中保存文件，请另选位置。");
    return {};
}

QString withExtension(const QString &path, const QString &extension)
{
    if (extension.isEmpty() || QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + (path.endsWith(u'.') ? extension : u'.' + extension);
}

} // namespace orv
