/*
 * Turns a system error number into Chinese wording for the operator. withWriteCause() asks
 * writeErrorCause(), which has fixed wording for the errors it lists and falls back on
 * systemErrorText() for the rest; none of them keeps state between calls.
 */
#include "writeerror.h"

#include <cerrno>
#include <cstring>

namespace orv {

QString systemErrorText(int code)
{
    char buffer[256] = {};
    // The GNU strerror_r, which g++ selects and which saves may call from several threads: it returns the
    // text, in `buffer` or a static one.
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

QString writeErrorCause(int code)
{
    switch (code) {
    // The empty text is the signal withWriteCause() tests for, so any other code has to yield some
    // text or its cause would vanish from the message.
    case 0:
        return {};
    case ENOSPC:
        return QStringLiteral("磁盘空间已满。请删除不需要的文件腾出空间，或保存到其他磁盘。");
    case EDQUOT:
        return QStringLiteral(
            "您在这个磁盘上的空间配额已用完。请删除不需要的文件腾出空间，或保存到其他磁盘。");
    case EACCES:
    case EPERM:
        return QStringLiteral(
            "没有在这里写入的权限（文件或它所在的文件夹不允许写入）。请另选位置，或修改权限后再试。");
    case EISDIR:
        return QStringLiteral("这个名称是一个文件夹，不能作为文件名。请另选文件名。");
    case EROFS:
        return QStringLiteral("文件所在的磁盘是只读的（只读文件系统），不能写入。请保存到其他位置。");
    case ENOENT:
        return QStringLiteral("文件所在的文件夹不存在（可能已被删除或移走，或移动磁盘已拔出）。请另选位置。");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹。请另选位置。");
    case ENAMETOOLONG:
        return QStringLiteral("文件名或路径太长。请使用较短的文件名或位置。");
    case EFBIG:
        return QStringLiteral("文件超过了这个磁盘允许的最大文件大小。请保存到其他磁盘。");
    case EIO:
        return QStringLiteral("读写磁盘时出错（磁盘可能已损坏，或移动磁盘、网络连接已断开）。请检查磁盘后再试"
                              "，或保存到其他位置。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用。请将它关闭后再试。");
    default:
        // Keeps the number beside the system's text, so that an error without wording of its own
        // can still be identified.
        return QStringLiteral("系统报告的错误：%1（错误码 %2）。").arg(systemErrorText(code)).arg(code);
    }
}

QString withWriteCause(const QString &message, int code)
{
    const QString cause = writeErrorCause(code);
    // Without a cause the message goes back unchanged, with no trailing line break.
    return cause.isEmpty() ? message : message + u'\n' + cause;
}

} // namespace orv
