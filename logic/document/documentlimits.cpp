#include "documentlimits.h"

#include "doctables.h"
#include "documentfile.h"
#include "runtime/table.h"

#include <QFileInfo>

#include <iterator>

namespace orv::doclimits {

namespace {

// The file name and layout of each table, by table index.
struct TableFile
{
    const QString &file;
    Table (*layout)();
};

const TableFile &tableFile(int table)
{
    static const TableFile files[] = {
        {docfile::kHeaderFile, doctables::newHeader},
        {docfile::kDaysFile, doctables::newDays},
        {docfile::kItemsFile, doctables::newItems},
        {docfile::kInterfacesFile, doctables::newInterfaces},
    };
    return files[table];
}

// Holds a table file to its bounds while it inflates.
class TableEntryCheck : public ZipEntryCheck
{
public:
    explicit TableEntryCheck(int table) : m_table(table), m_stream(tableBounds(table)) { }
    bool append(QByteArrayView bytes) override { return m_stream.append(bytes); }
    bool finish() override { return m_stream.finish(); }
    QString reason() const override
    {
        XmlTableFile::ReadError error;
        error.message = m_stream.message();
        error.beyond = m_stream.beyond();
        error.row = m_stream.row();
        error.column = m_stream.element();
        const QString &file = tableFile(m_table).file;
        if (error.beyond != XmlTableStream::Beyond::Nothing)
            return beyondReason(file, error);
        return QStringLiteral("表 %1 有误：%2").arg(file, error.message);
    }

private:
    const int m_table;
    XmlTableStream m_stream;
};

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
    if (const int table = tableIndex(name); table >= 0)
        return qMin<qint64>(ZipArchive::Limits::kMaxTotalSize,
                            1024 + kMaxRows[table] * maxRowBytes(tableFile(table).layout()));
    if (name.compare(docfile::kConfigFile, Qt::CaseInsensitive) == 0)
        return kMaxConfigBytes;
    static const QStringList pictures = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jfif"), QStringLiteral("png"),
        QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("ico"),
    };
    if (pictures.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive))
        return kMaxPictureBytes;
    return -1;
}

int tableIndex(const QString &name)
{
    for (int table = 0; table < int(std::size(kMaxRows)); ++table) {
        if (name.compare(tableFile(table).file, Qt::CaseInsensitive) == 0)
            return table;
    }
    return -1;
}

XmlTableBounds tableBounds(int table)
{
    XmlTableBounds bounds;
    bounds.maxRows = kMaxRows[table];
    bounds.maxTextLength = kMaxTextLength;
    bounds.maxElementsPerRow = 2 * tableFile(table).layout().columnCount();
    bounds.markupPerDocument = kTableMarkupPerDocument;
    bounds.markupPerElement = kTableMarkupPerElement;
    return bounds;
}

QString beyondReason(const QString &fileName, const XmlTableFile::ReadError &error)
{
    using B = XmlTableStream::Beyond;
    const int table = tableIndex(fileName);
    switch (error.beyond) {
    case B::Rows:
        return QStringLiteral("表 %1 的行数超过上限 %2 行。")
            .arg(fileName)
            .arg(table < 0 ? 0 : kMaxRows[table]);
    case B::ElementsPerRow:
        return QStringLiteral("表 %1 第 %2 行的元素超过上限 %3 个。")
            .arg(fileName)
            .arg(error.row)
            .arg(table < 0 ? 0 : tableBounds(table).maxElementsPerRow);
    case B::TextLength:
        return QStringLiteral("表 %1 第 %2 行 %3 列的文字超过上限 %4 个字符。")
            .arg(fileName)
            .arg(error.row)
            .arg(error.column)
            .arg(kMaxTextLength);
    case B::Markup:
        return QStringLiteral("表 %1 中数据以外的空白、注释等超过上限，不是有效的表文件。").arg(fileName);
    case B::Nothing:
        break;
    }
    return QString();
}

ZipArchive::Limits archiveLimits()
{
    ZipArchive::Limits limits;
    limits.entryBound = entryBound;
    limits.entryCheck = [](const QString &name) -> std::unique_ptr<ZipEntryCheck> {
        const int table = tableIndex(name);
        return table < 0 ? nullptr : std::make_unique<TableEntryCheck>(table);
    };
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
    case F::Refused:
        return result.errorString;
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
