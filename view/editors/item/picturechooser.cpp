/*
 * Runs a modal file dialog for one existing picture and returns its path, or an empty text when
 * nothing was chosen.
 */
#include "picturechooser.h"

#include "runtime/postqueue.h"

#include <QFileDialog>

namespace orv {

QString chooseItemPicture(QWidget *parent, const QString &startFolder)
{
    QFileDialog dialog(parent, QStringLiteral("选择项目图片"), startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("JPG 图片 (*.jpg)"), QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif)")});
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    int accepted = 0;
    {
        // The guard covers just the nested event loop of exec and is released before the selection
        // is read.
        const PostQueue::NestedLoopGuard hold;
        accepted = dialog.exec();
    }
    if (accepted != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace orv
