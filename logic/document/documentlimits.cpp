#include "documentlimits.h"

#include "doctables.h"
#include "documentfile.h"
#include "runtime/table.h"

#include <QFileInfo>

#include <iterator>

namespace orv::doclimits {

namespace {

// Bytes a table file takes per row at most: every column a text at its bound, each character written
// as an XML entity (at most six bytes), with its element's tags.
qint64 maxRowBytes(const Table &layout)
{
    qint64 bytes = 64;
    for (int c = 0; c < layout.columnCount(); ++c)
        bytes += kMaxTextLength * 6 + 2 * layout.column(c).name.size() + 8;
    return bytes;
}

} // namespace

qint64 entryBound(const QString &name)
{
    const struct
    {
        const QString &file;
        Table (*layout)();
        int rows;
    } tables[] = {
        {docfile::kHeaderFile, doctables::newHeader, kMaxHeaderRows},
        {docfile::kDaysFile, doctables::newDays, kMaxDays},
        {docfile::kItemsFile, doctables::newItems, kMaxItems},
        {docfile::kInterfacesFile, doctables::newInterfaces, kMaxInterfaces},
    };
    for (const auto &table : tables) {
        if (name.compare(table.file, Qt::CaseInsensitive) == 0)
            return qMin<qint64>(ZipArchive::Limits::kMaxTotalSize,
                                1024 + table.rows * maxRowBytes(table.layout()));
    }
    static const QStringList pictures = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jfif"), QStringLiteral("png"),
        QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("ico"),
    };
    if (pictures.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive))
        return kMaxPictureBytes;
    return -1;
}

ZipArchive::Limits archiveLimits()
{
    ZipArchive::Limits limits;
    limits.entryBound = entryBound;
    return limits;
}

QString extractionReason(const ZipArchive::ExtractResult &result)
{
    using F = ZipArchive::Failure;
    switch (result.failure) {
    case F::NotAnArchive:
        return QStringLiteral("文件不是压缩包，或已损坏。");
    case F::TooManyEntries:
        return QStringLiteral("文件包含的条目超过 %1 个。").arg(ZipArchive::Limits::kMaxEntries);
    case F::TooLarge:
        return QStringLiteral("文件解压后超过 %1 MB。")
            .arg(ZipArchive::Limits::kMaxTotalSize / (1024 * 1024));
    case F::Disproportionate:
        return QStringLiteral("文件中有条目解压后的大小与压缩大小极不相称。");
    case F::EntryTooLarge: {
        const qint64 bound = entryBound(result.failedEntry);
        return QStringLiteral("文件中的“%1”解压后超过 %2 MB。")
            .arg(result.failedEntry)
            .arg(qMax<qint64>(bound, 0) / (1024 * 1024));
    }
    case F::Encrypted:
        return QStringLiteral("文件中有加密的条目。");
    case F::DamagedEntry:
        return QStringLiteral("文件中有条目已损坏。");
    case F::WriteFailed:
    case F::None:
        break;
    }
    return QStringLiteral("无法写入文件缓存目录。");
}

QString pictureRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxPictureBytes)
        return QStringLiteral("图片文件“%1”超过 %2 MB，不能使用。")
            .arg(info.fileName())
            .arg(kMaxPictureBytes / (1024 * 1024));
    return {};
}

QString tooManyRows(const QString &fileName, int rows, int maxRows)
{
    return QStringLiteral("表 %1 有 %2 行，超过上限 %3 行。").arg(fileName).arg(rows).arg(maxRows);
}

QString exceeded(const Table &table, const QString &fileName, int maxRows)
{
    if (table.rowCount() > maxRows)
        return tooManyRows(fileName, table.rowCount(), maxRows);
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

QString exceededAny(const Table &header, const Table &days, const Table &items, const Table &interfaces)
{
    const struct
    {
        const Table &table;
        const QString &file;
    } tables[] = {
        {header, docfile::kHeaderFile},
        {days, docfile::kDaysFile},
        {items, docfile::kItemsFile},
        {interfaces, docfile::kInterfacesFile},
    };
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        const QString beyond = exceeded(tables[i].table, tables[i].file, kMaxRows[i]);
        if (!beyond.isEmpty())
            return beyond;
    }
    return {};
}

} // namespace orv::doclimits
