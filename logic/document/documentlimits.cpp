#include "documentlimits.h"

#include "runtime/table.h"

namespace orv::doclimits {

QString exceeded(const Table &table, const QString &fileName, int maxRows)
{
    if (table.rowCount() > maxRows) {
        return QStringLiteral("表 %1 有 %2 行，超过上限 %3 行。")
            .arg(fileName)
            .arg(table.rowCount())
            .arg(maxRows);
    }
    QList<int> textColumns;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (table.column(c).type == ColumnType::Text)
            textColumns.append(c);
    }
    for (int r = 1; r <= table.rowCount(); ++r) {
        const Record record = table.record(r);
        for (const int c : textColumns) {
            const Value &value = record.ref(c);
            if (value.isNull() || value.kind() != Value::Kind::Text)
                continue;
            const qsizetype length = value.toString().size();
            if (length > kMaxTextLength) {
                return QStringLiteral("表 %1 第 %2 行 %3 列的文字有 %4 个字符，超过上限 %5 个。")
                    .arg(fileName)
                    .arg(r)
                    .arg(table.column(c).name)
                    .arg(length)
                    .arg(kMaxTextLength);
            }
        }
    }
    return {};
}

} // namespace orv::doclimits
