#pragma once

#include "runtime/writeerror.h"

#include <QString>
#include <QStringList>

namespace orv::templatefiles {

// Word files that serve as templates: the only kinds the template lists show and the only kinds
// handed to the desktop for editing.
QStringList wordExtensions(); // "doc", "docx"
bool hasWordExtension(const QString &name);

// True for a bare file name: not empty, no "/" or "\", not "." or "..".
bool isBareFileName(const QString &name);

// Full path of the file `name` inside `folder`; empty when `name` is not a bare file name, or when
// an existing file of that name leads (through a link) out of `folder`. Names read from a document
// or a setting go through this before they are used as paths.
QString pathInFolder(const QString &folder, const QString &name);

// The template files of `folder` in name order (letter case ignored, then exact): regular, visible,
// writable files with a Word extension. Folders and symbolic links are never listed.
QStringList listTemplates(const QString &folder);

// Copies `source` over `target` through a temporary file renamed over it. True when `target` then
// holds the content of `source`; on failure `target` is left as it was and *error says why (with the
// system's error number when `target` could not be written). When both name the same file nothing is
// written and the copy counts as done.
bool copyOver(const QString &source, const QString &target, WriteError *error = nullptr);

// The program's template folder: as_dcmcpath, or <program>/data/template while it is not set.
QString programTemplateFolder();

// The setting "DMoBan" (the program's default template, a name in programTemplateFolder()) as stored,
// or nothing when the settings have no such row.
QString defaultTemplateSetting();

// The file-open dialog of a template import (file-dialog service): "请选择模板文件", ".doc" first and
// ".docx" second, starting in `startFolder`. The chosen path, or empty when cancelled.
QString chooseTemplateFile(const QString &startFolder);

// Opens an existing template with the desktop's application for Word files, which stays open for
// the user. 1 when handed over; -1 after the connection error message.
int openInWord(const QString &path);

// Message texts shared by the two template imports and the open command.
namespace text {
inline const QString kChooseTemplate = QStringLiteral("请选择模板文件");
inline const QString kFilterDoc = QStringLiteral("Word 97-2003文件 (*.doc)");
inline const QString kFilterDocx = QStringLiteral("Word 文件 (*.docx)");
inline QString fileNotFound(const QString &path)
{
    return QStringLiteral("无法找到") + path + QStringLiteral(" 文件！");
}
inline QString fileInUse(const QString &path)
{
    return QStringLiteral("“") + path + QStringLiteral("”文件被占用无法访问！");
}
inline QString overwriteFailed(const QString &target)
{
    return QStringLiteral("覆盖“") + target + QStringLiteral("”模板出错！如果模板已经打开，请将它关闭。");
}
inline QString importFailed(const QString &target)
{
    return QStringLiteral("导入") + target + QStringLiteral("”文件出错！");
}
inline QString wordConnectFailed(int code)
{
    return QStringLiteral("连接到Word失败！错误码：") + QString::number(code)
        + QStringLiteral("请确认您的系统是否已经安装Office Word程序。");
}
} // namespace text

} // namespace orv::templatefiles
