#pragma once

#include <QString>

class QWidget;

namespace orv {

// The file dialog of the item picture: "选择项目图片", JPEG pictures first, opening in `startFolder`.
// The chosen file's full path, or an empty text when the user cancelled.
QString chooseItemPicture(QWidget *parent, const QString &startFolder);

} // namespace orv
