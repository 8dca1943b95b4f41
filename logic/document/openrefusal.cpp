#include "openrefusal.h"

#include "common/apperror.h"
#include "runtime/messageservice.h"
#include "runtime/table.h"

namespace orv::openrefusal {

void refuse(const QString &message, const QString &reason, const QString &detail, const QString &file)
{
    MessageService::error(reason.isEmpty() ? message : message + u'\n' + reason);
    QString note = message + u'\n' + file;
    if (!reason.isEmpty())
        note += u'\n' + reason;
    if (!detail.isEmpty() && detail != reason)
        note += u'\n' + detail;
    appendAppErrorNote(note);
}

QString loadFailure(const QString &failed, const QString &fileName, const Table &buffer,
                    const XmlTableFile::ReadError &error)
{
    if (error.column.isEmpty()) {
        return error.message.isEmpty()
            ? failed
            : failed + QStringLiteral("\n表 %1 有误：%2").arg(fileName, error.message);
    }
    const int column = buffer.columnIndex(error.column);
    const bool date = column >= 0 && buffer.column(column).type == ColumnType::DateTime;
    return failed
        + QStringLiteral("\n表 %1 第 %2 行 %3 列的值“%4”不是有效的%5。")
              .arg(fileName)
              .arg(error.row)
              .arg(error.column, error.text, date ? QStringLiteral("日期") : QStringLiteral("数字"));
}

} // namespace orv::openrefusal
