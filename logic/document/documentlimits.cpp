/*
 * Holds a document to its bounds on rows, text lengths, total text and unpacked sizes, and words
 * each refusal for the user. While an archive is unpacked, archiveLimits() supplies a size bound
 * per entry and a TableEntryCheck, which streams a table's bytes against tableBounds(). Tables
 * already read from a file go through exceeded(), tables in memory through exceededAny() or
 * exceededIn(); an empty string from these three means nothing is beyond its bound. The table
 * index 0 to 3 (header, days, items, interfaces) ties together kMaxRows and the arrays here, so
 * all of them must keep that order.
 */
#include "documentlimits.h"

#include "doctables.h"
#include "documentfile.h"
#include "docwrites.h"
#include "runtime/table.h"

#include <QFileInfo>

#include <algorithm>

#include <iterator>
#include <optional>
#include <utility>

namespace orv::doclimits {

namespace {

// The file name and layout of each table, by table index.
struct TableFile
{
    // Held by reference, so it may only be bound to a string that outlives the static array below,
    // as the docfile constants do.
    const QString &file;
    Table (*layout)();
};

// The index is not checked. A caller that starts from a file name must first rule out the -1 of
// tableIndex().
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
    // documentTotal is the text counter that the table checks of one archive share. The stream
    // keeps using it while it reads, so the counter has to outlive this object.
    TableEntryCheck(int table, std::atomic<qint64> *documentTotal)
        : m_table(table), m_stream(tableBounds(table, documentTotal))
    { }
    bool append(QByteArrayView bytes) override { return m_stream.append(bytes); }
    bool finish() override { return m_stream.finish(); }
    QString reason() const override
    {
        // Builds the kind of error that reading a table file gives, so that readRefusal() words
        // both alike. Row, element and row name are filled in only for a passed bound. Otherwise
        // the column stays empty, and readRefusal() speaks of bad encoding or bad XML instead of
        // an invalid number or date.
        XmlTableFile::ReadError error;
        error.message = m_stream.message();
        error.beyond = m_stream.beyond();
        error.badEncoding = m_stream.badEncoding();
        if (error.beyond != XmlTableStream::Beyond::Nothing) {
            error.row = m_stream.row();
            error.column = m_stream.element();
            error.rowName = m_stream.rowName();
        }
        const TableFile &file = tableFile(m_table);
        return readRefusal(file.file, file.layout(), error);
    }
    // The text total is counted over the tables together, so passing it concerns the whole
    // document. The other bounds, such as rows or the length of one text, belong to this entry
    // alone.
    bool refusedForAll() const override { return m_stream.beyond() == XmlTableStream::Beyond::TextTotal; }

private:
    const int m_table;
    XmlTableStream m_stream;
};

// Bytes a table file takes per character of a text at most: a line break written as its marker (two
// characters as "&lt;orv:换行&gt;", eighteen bytes); any other character as an XML entity (at most six).
constexpr qint64 kMaxBytesPerCharacter = 9;

// Bytes a table file takes per row at most: every column a text at its bound, with its element's tags.
qint64 maxRowBytes(const Table &layout, const QString &fileName)
{
    // The sum is generous on purpose of being an upper bound: number and date columns are also
    // counted as texts at their full bound, since textBound() looks only at the names.
    qint64 bytes = 64;
    for (int c = 0; c < layout.columnCount(); ++c) {
        const QString &name = layout.column(c).name;
        // An element's tags take twice its name and five more bytes: "<rcid></rcid>" is 13 bytes,
        // and the formula allows 2 * 4 + 8 = 16. Counting characters as bytes holds because the
        // column names are plain ASCII.
        bytes += textBound(fileName, name) * kMaxBytesPerCharacter + 2 * name.size() + 8;
    }
    return bytes;
}

// The generated columns of the table stored as `fileName`; none for a file that is no document table.
const QStringList &generatedColumns(const QString &fileName)
{
    // Static because the function returns a reference. The interface table ends up here as well,
    // as it has no generated columns.
    static const QStringList none;
    if (fileName.compare(docfile::kHeaderFile, Qt::CaseInsensitive) == 0)
        return doctables::generatedHeaderColumns();
    if (fileName.compare(docfile::kDaysFile, Qt::CaseInsensitive) == 0)
        return doctables::generatedDayColumns();
    if (fileName.compare(docfile::kItemsFile, Qt::CaseInsensitive) == 0)
        return doctables::generatedItemColumns();
    return none;
}

// A text beyond its bound: its row, its column and its length against the bound.
struct TextExcess
{
    // Counted from 1, as Table counts its rows; the column below is counted from 0.
    int row = 0;
    int column = -1;
    // For a table read from its file this is the length with each line-break marker counted as two
    // characters, not the stored length.
    qsizetype length = 0;
    qsizetype bound = 0;
};

// The first text of `table` (stored as `fileName`) beyond its textBound(), rows outermost. In a table read
// from its file (`marked`), a line-break marker counts as the line break it stands for.
// With `written`, only the rows it inserted and the values it wrote (every row of a replaced table).
std::optional<TextExcess> textExcess(const Table &table, const QString &fileName, bool marked,
                                     const TableWrites *written = nullptr)
{
    // The text columns and their bounds are worked out once, before the rows, so that the name
    // lookups in textBound() are not repeated for each row.
    QList<std::pair<int, qsizetype>> textColumns;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (table.column(c).type == ColumnType::Text)
            textColumns.append({c, textBound(fileName, table.column(c).name)});
    }
    // A table replaced as a whole is treated as if no writes were given, which makes the scan
    // below take in all its rows and text columns.
    if (written && written->isReplaced())
        written = nullptr;
    // The rows to look at, in row order, each with the columns written (none: every column).
    QList<std::pair<int, std::optional<ColumnSet>>> rows;
    if (written) {
        // The rows to look at are the union of inserted and modified ones. A row that is in both
        // counts as inserted and has all its text columns checked, because the values it was
        // inserted with are new too.
        QSet<RowId> ids = written->inserted();
        for (auto it = written->modified().cbegin(); it != written->modified().cend(); ++it)
            ids.insert(it.key());
        const QHash<RowId, int> numbers = table.rowNumbers(ids);
        for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
            std::optional<ColumnSet> columns;
            if (!written->inserted().contains(it.key()))
                columns = written->modified().value(it.key());
            rows.append({it.value(), columns});
        }
        // A QHash is walked in no fixed order. Without the sort, the excess reported would not
        // reliably be the one in the first row, and the same document could give different
        // messages.
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    } else {
        rows.reserve(table.rowCount());
        for (int r = 1; r <= table.rowCount(); ++r)
            rows.append({r, std::nullopt});
    }
    for (const auto &[r, columns] : std::as_const(rows)) {
        const Record record = table.record(r);
        for (const auto &[c, bound] : std::as_const(textColumns)) {
            // Skips columns that were not written in a modified row. For an inserted row, or in a
            // full scan, `columns` is empty and nothing is skipped.
            if (columns && !columns->contains(c))
                continue;
            const Value &value = record.ref(c);
            if (value.isNull() || value.kind() != Value::Kind::Text)
                continue;
            const QString text = value.toString();
            // The marker has 8 characters and stands for 2, so 6 are taken off for each one. A
            // stored text of 1000 characters with 10 markers counts as 1000 - 10 * 6 = 940. The
            // raw length is the larger of the two, so a text within the bound needs no counting.
            qsizetype length = text.size();
            // Counted only for a text that is long enough to matter.
            if (length > bound && marked)
                length -= text.count(kLineBreakTag) * (kLineBreakTag.size() - 2);
            if (length > bound)
                return TextExcess {r, c, length, bound};
        }
    }
    return std::nullopt;
}

// A value of a row as a short name for a message: long names are cut.
QString shortName(const QString &text)
{
    constexpr qsizetype kShown = 20;
    // simplified() turns line breaks and runs of spaces into single spaces, so that the name fits
    // into one line of a message. A name of 21 characters is shown as its first 20 and an
    // ellipsis.
    const QString name = text.simplified();
    return name.size() > kShown ? name.left(kShown) + QStringLiteral("…") : name;
}

// Where a text lies, in the user's words: "第 2 天的“行程安排”", "项目“故宫”的“项目说明”", "“折扣”". `row` is
// the row of the table (1 for the first), `name` the row's own name or day number when it is known.
QString place(const QString &fileName, const QString &column, int row, const QString &name)
{
    const QString field = QStringLiteral("“") + fieldName(fileName, column) + QStringLiteral("”");
    if (fileName.compare(docfile::kDaysFile, Qt::CaseInsensitive) == 0) {
        bool number = false;
        const int day = name.trimmed().toInt(&number);
        // A day number that reads "3" gives "第 3 天的". When the name is empty or no number, the row
        // number takes its place.
        return QStringLiteral("第 %1 天的").arg(number ? day : row) + field;
    }
    const bool items = fileName.compare(docfile::kItemsFile, Qt::CaseInsensitive) == 0;
    if (items || fileName.compare(docfile::kInterfacesFile, Qt::CaseInsensitive) == 0) {
        const QString shown = shortName(name);
        const QString kindName = items ? QStringLiteral("项目") : QStringLiteral("接口");
        // Without a name, the row number has to identify the row: the remarks of the fifth item
        // become "第 5 个项目的“备注”". The test is made on the simplified name, so a name of nothing but
        // spaces counts as missing.
        return (shown.isEmpty() ? QStringLiteral("第 %1 个%2的").arg(row).arg(kindName)
                                : kindName + QStringLiteral("“") + shown + QStringLiteral("”的"))
            + field;
    }
    return field;
}

// The column that names a row of the table stored as `fileName`: the day number, the item's or
// interface's name; none for the header.
QString nameColumn(const QString &fileName)
{
    // Serves two paths: textPlace() looks the name up in a finished table, and tableBounds()
    // passes the column to the stream so that an error met while reading can carry the row's name.
    // An empty result means that rows go unnamed.
    if (fileName.compare(docfile::kDaysFile, Qt::CaseInsensitive) == 0)
        return col::ssts;
    if (fileName.compare(docfile::kItemsFile, Qt::CaseInsensitive) == 0)
        return col::jdmc;
    if (fileName.compare(docfile::kInterfacesFile, Qt::CaseInsensitive) == 0)
        return col::sqmc;
    return {};
}

// Where a text of a table lies, in the user's words (place()).
QString textPlace(const Table &table, const QString &fileName, const TextExcess &excess)
{
    const QString nameBy = nameColumn(fileName);
    // -1 stands for no name, either because the table has no naming column or because the given
    // table lacks it. The test for a negative index comes first below, so value() is not called
    // with it.
    const int nameAt = nameBy.isEmpty() ? -1 : table.columnIndex(nameBy);
    // A name too long to be one is no name.
    const QString name = nameAt < 0 || nameAt == excess.column ? QString()
        : table.value(excess.row, nameAt).isNull()             ? QString()
                                                               : table.value(excess.row, nameAt).toString();
    return place(fileName, table.column(excess.column).name, excess.row, name);
}

// The rows of each table in the user's words: "%1 rows, beyond %2" and "more than %1 rows".
struct RowsWords
{
    // For a finished table, whose row count is known: %1 is the count, %2 the bound.
    QString counted;
    // For a file refused while it is read, when the full count is not known: %1 is the bound.
    QString beyond;
};

const RowsWords &rowsWords(int table)
{
    // Same order as tableFile(), since both are reached by the same table index. Neither function
    // checks the index.
    static const RowsWords words[] = {
        {QStringLiteral("文件数据有 %1 行，超过上限 %2 行。"), QStringLiteral("文件数据超过上限 %1 行。")},
        {QStringLiteral("行程有 %1 天，超过上限 %2 天。"), QStringLiteral("行程超过上限 %1 天。")},
        {QStringLiteral("项目有 %1 个，超过上限 %2 个。"), QStringLiteral("项目超过上限 %1 个。")},
        {QStringLiteral("接口有 %1 个，超过上限 %2 个。"), QStringLiteral("接口超过上限 %1 个。")},
    };
    return words[table];
}

// What the user calls the columns of each table: as the windows name them, and each column that no
// window shows in words of the same kind, so that no message names a field by its column.
struct FieldName
{
    QString file;
    QString column;
    QString name;
};

const QList<FieldName> &fieldNames()
{
    // Built once, on first use. The file is part of the key because tables share column names with
    // different meanings: id is "编号" in the header and "来源编号" for a day. A column without an entry
    // here shows up in messages under its raw name, by way of fieldName().
    static const QList<FieldName> names = [] {
        const QString h = docfile::kHeaderFile;
        const QString d = docfile::kDaysFile;
        const QString i = docfile::kItemsFile;
        const QString s = docfile::kInterfacesFile;
        QList<FieldName> list {
            // The title band, the figures of the standards band, and what the document keeps of itself.
            {h, col::bjdmc, QStringLiteral("报价单名称")},
            {h, col::renshu, QStringLiteral("参团人数")},
            {h, col::ksrq, QStringLiteral("出发日期")},
            {h, col::rcts, QStringLiteral("行程天数")},
            {h, col::zk, QStringLiteral("折扣")},
            {h, col::zbj, QStringLiteral("报价")},
            {h, col::FTDYF, QStringLiteral("标配项目合计")},
            {h, col::zkbj, QStringLiteral("自费项目合计")},
            {h, col::hsbj, QStringLiteral("核算价")},
            {h, col::scmb, QStringLiteral("默认模板")},
            {h, col::CJSJ, QStringLiteral("创建时间")},
            {h, col::SGSJ, QStringLiteral("使用时间")},
            {h, col::wxts, QStringLiteral("温馨提示")},
            {h, col::zysx, QStringLiteral("注意事项")},
            {h, col::bz, QStringLiteral("报价备注")},
            {h, col::doid, QStringLiteral("撤销步骤")},
            {h, col::id, QStringLiteral("编号")},
            // The day band of the sheet and the day's editor.
            {d, col::rcid, QStringLiteral("行程编号")},
            {d, col::ssts, QStringLiteral("天数")},
            {d, col::rq, QStringLiteral("日期")},
            {d, col::rcmc, QStringLiteral("行程名称")},
            {d, col::guo, QStringLiteral("国家")},
            {d, col::sheng, QStringLiteral("省份")},
            {d, col::sscs, QStringLiteral("城市")},
            {d, col::ccjl, QStringLiteral("车程")},
            {d, col::wxts, QStringLiteral("温馨提示")},
            {d, col::tbts, QStringLiteral("特别提示")},
            {d, col::bz, QStringLiteral("备注")},
            {d, col::ifjt, QStringLiteral("交通")},
            {d, col::dy, QStringLiteral("导游服务")},
            {d, col::ifzs, QStringLiteral("安排住宿")},
            {d, col::zc, QStringLiteral("安排早餐")},
            {d, col::wc, QStringLiteral("安排午餐")},
            {d, col::yc, QStringLiteral("安排晚餐")},
            {d, col::zs, QStringLiteral("住宿")},
            {d, col::zcsm, QStringLiteral("早餐")},
            {d, col::wcsm, QStringLiteral("午餐")},
            {d, col::ycsm, QStringLiteral("晚餐")},
            {d, col::rcsmcode, QStringLiteral("行程安排（标签）")},
            {d, col::rcsm, QStringLiteral("行程安排")},
            {d, col::rcsmflag, QStringLiteral("行程安排")},
            {d, col::rctp, QStringLiteral("行程图片")},
            {d, col::xcap, QStringLiteral("行程接待项目")},
            {d, col::id, QStringLiteral("来源编号")},
            {d, col::drmbid, QStringLiteral("引用来源")},
            // The item list of the sheet and the item's and package's editors.
            {i, col::jdid, QStringLiteral("项目编号")},
            {i, col::sx, QStringLiteral("顺序")},
            {i, col::rcid, QStringLiteral("所属行程")},
            {i, col::ssjdid, QStringLiteral("主项目")},
            {i, col::tc, QStringLiteral("套餐标记")},
            {i, col::tcid, QStringLiteral("所属套餐")},
            {i, col::lx, QStringLiteral("项目类别")},
            {i, col::jdmc, QStringLiteral("项目名称")},
            {i, col::guo, QStringLiteral("国家")},
            {i, col::sheng, QStringLiteral("省份")},
            {i, col::sscs, QStringLiteral("城市")},
            {i, col::jdjb, QStringLiteral("等级")},
            {i, col::xh1, QStringLiteral("型号1")},
            {i, col::xh2, QStringLiteral("型号2")},
            {i, col::xh3, QStringLiteral("型号3")},
            {i, col::ylsj, QStringLiteral("游览时间")},
            {i, col::sjdw, QStringLiteral("游览时间单位")},
            {i, col::mpjg, QStringLiteral("单价")},
            {i, col::dw, QStringLiteral("单位")},
            {i, col::ifzf, QStringLiteral("自费项目")},
            {i, col::ifsx, QStringLiteral("显示项目")},
            {i, col::sl, QStringLiteral("数量")},
            {i, col::zxsl, QStringLiteral("次数")},
            {i, col::jsfs, QStringLiteral("执行方式")},
            {i, col::jsff, QStringLiteral("执行范围的行程")},
            {i, col::jsffz, QStringLiteral("子项目执行范围的行程")},
            {i, col::jsffnd, QStringLiteral("次日执行的行程")},
            {i, col::zxfw, QStringLiteral("执行范围")},
            {i, col::fjxm, QStringLiteral("子项目列表")},
            {i, col::fjxmlb, QStringLiteral("子项目清单")},
            {i, col::xmje, QStringLiteral("子项目费用")},
            {i, col::ysf, QStringLiteral("附加算法")},
            {i, col::jdsm, QStringLiteral("项目说明（标签）")},
            {i, col::xmsm, QStringLiteral("项目说明")},
            {i, col::xmsmflag, QStringLiteral("项目说明")},
            {i, col::xmsmscfw, QStringLiteral("项目说明范围")},
            {i, col::bz, QStringLiteral("备注")},
            {i, col::jdtp, QStringLiteral("项目图片")},
            {i, col::tcxmsl, QStringLiteral("套餐项目数")},
            {i, col::choose, QStringLiteral("选择")},
            {i, col::id, QStringLiteral("来源编号")},
            {i, col::drmbid, QStringLiteral("引用来源")},
            // The interface manager and the interface's editor with its filter conditions.
            {s, col::sqid, QStringLiteral("编号")},
            {s, col::id, QStringLiteral("行号")},
            {s, col::sssqid, QStringLiteral("所属接口")},
            {s, col::sqmc, QStringLiteral("定位书签")},
            {s, col::sjy, QStringLiteral("数据源")},
            {s, col::sjlx, QStringLiteral("类型")},
            {s, col::mbsq, QStringLiteral("列表模板")},
            {s, col::zdmc, QStringLiteral("接收值")},
            {s, col::xz, QStringLiteral("选中")},
            {s, col::xt, QStringLiteral("内置")},
            {s, col::sx, QStringLiteral("顺序")},
            {s, col::mbchk, QStringLiteral("书签检查")},
            {s, col::czdlb, QStringLiteral("字段列表")},
            {s, col::filtlb, QStringLiteral("过滤条件")},
            {s, col::bz, QStringLiteral("备注")},
            {s, col::drmbid, QStringLiteral("引用来源")},
            {s, col::guo, QStringLiteral("国家")},
            {s, col::sheng, QStringLiteral("省份")},
            {s, col::sscs, QStringLiteral("城市")},
            {s, col::lx, QStringLiteral("类别")},
            {s, col::jdjb, QStringLiteral("等级")},
            {s, col::xh1, QStringLiteral("型号1")},
            {s, col::xh2, QStringLiteral("型号2")},
            {s, col::xh3, QStringLiteral("型号3")},
            {s, col::tc, QStringLiteral("套餐成员")},
            {s, col::ifzf, QStringLiteral("自费")},
            {s, col::ifsx, QStringLiteral("选中（过滤条件）")},
            {s, col::ifzs, QStringLiteral("住宿")},
            {s, col::ifzc, QStringLiteral("早餐")},
            {s, col::ifwc, QStringLiteral("午餐")},
            {s, col::ifyc, QStringLiteral("晚餐")},
        };
        // The reception standards: their templates (code columns) and the texts made from them.
        const QString words[]
            = {QStringLiteral("交通"), QStringLiteral("住宿"), QStringLiteral("服务"), QStringLiteral("餐饮"),
               QStringLiteral("门票"), QStringLiteral("保险"), QStringLiteral("其它")};
        // These codes, the words above and generatedHeaderColumns() run in parallel and must keep
        // the same order and length.
        const QString codes[]
            = {col::rcjtbz, col::zsbz, col::dybz, col::cybz, col::mpbz, col::bxbz, col::qtfybz};
        const QStringList &texts = doctables::generatedHeaderColumns();
        // Adds two names per standard, one for the template and one for the text made from it. For
        // k = 0, rcjtbz becomes "接待标准“交通”（标签）" and jdsm becomes "接待标准“交通”".
        for (int k = 0; k < int(std::size(words)); ++k) {
            const QString standard = QStringLiteral("接待标准“") + words[k] + QStringLiteral("”");
            list.append({h, codes[k], standard + QStringLiteral("（标签）")});
            list.append({h, texts.at(k), standard});
        }
        return list;
    }();
    return names;
}

} // namespace

qsizetype textBound(const QString &fileName, const QString &column)
{
    // The file name decides along with the column. jdsm in the header is a generated text and gets
    // kMaxGeneratedTextLength, while jdsm of an item is a template and gets kMaxTextLength.
    return generatedColumns(fileName).contains(column, Qt::CaseInsensitive) ? kMaxGeneratedTextLength
                                                                            : kMaxTextLength;
}

QString fieldName(const QString &fileName, const QString &column)
{
    // A plain search through the list, ignoring letter case in both parts as the column lookups
    // do. It runs for the wording of a message, not for each cell.
    for (const FieldName &field : fieldNames()) {
        if (field.file.compare(fileName, Qt::CaseInsensitive) == 0
            && field.column.compare(column, Qt::CaseInsensitive) == 0)
            return field.name;
    }
    return column;
}

// Gives the most bytes an entry may unpack to, judged by its name alone. Tables come first, then
// the ini, then pictures by their suffix; any other name, such as a Word template, gets -1.
qint64 entryBound(const QString &name)
{
    // A table's bound is its row limit times the largest possible row, plus a fixed allowance for
    // the rest of the file. It is capped at the limit for the whole archive, which no single entry
    // could exceed anyway. Because it follows from the layout, a column added in doctables raises
    // it without a change here.
    if (const int table = tableIndex(name); table >= 0)
        return qMin<qint64>(
            ZipArchive::Limits::kMaxTotalSize,
            1024 + kMaxRows[table] * maxRowBytes(tableFile(table).layout(), tableFile(table).file));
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

// Compares the whole name and ignores letter case, so "orv_bjd_data.xml" gives 0, but a name with
// a folder in front gives -1. Callers test for a negative result before they use it as an index.
int tableIndex(const QString &name)
{
    for (int table = 0; table < int(std::size(kMaxRows)); ++table) {
        if (name.compare(tableFile(table).file, Qt::CaseInsensitive) == 0)
            return table;
    }
    return -1;
}

// Turns a table's layout into the bounds that XmlTableStream enforces while it reads.
// beyondReason() calls this again without a counter, just to quote the numbers, so a message names
// the same bound that was applied.
XmlTableBounds tableBounds(int table, std::atomic<qint64> *documentTotal)
{
    const TableFile &file = tableFile(table);
    const Table layout = file.layout();
    XmlTableBounds bounds;
    bounds.maxRows = kMaxRows[table];
    bounds.maxTextLength = kMaxTextLength;
    for (int c = 0; c < layout.columnCount(); ++c) {
        const Column &column = layout.column(c);
        // Cell names are case-folded here, and beyondReason() folds them the same way for its
        // lookup. A key stored unfolded would not be found there.
        const QString cell = column.name.toCaseFolded();
        if (column.type != ColumnType::Text) {
            // Numbers and dates get a short bound of their own and stay out of the text total.
            // textTotal() likewise adds up only text columns, so both ways of counting cover the
            // same cells.
            bounds.cellTextLength.insert(cell, kMaxNumberLength);
            bounds.uncountedCells.insert(cell);
        } else if (const qsizetype bound = textBound(file.file, column.name); bound != kMaxTextLength) {
            // Only bounds that differ from the general kMaxTextLength are entered; a cell without
            // an entry falls back to that one.
            bounds.cellTextLength.insert(cell, bound);
        }
    }
    bounds.maxTextTotal = kMaxTextTotal;
    bounds.sharedTotal = documentTotal;
    bounds.nameCell = nameColumn(file.file).toCaseFolded();
    // Leaves room for elements beyond the layout's own columns but still limits a row: the day
    // table has 28 columns, so a row may hold 56 elements.
    bounds.maxElementsPerRow = 2 * layout.columnCount();
    bounds.markupPerDocument = kTableMarkupPerDocument;
    bounds.markupPerElement = kTableMarkupPerElement;
    return bounds;
}

QString beyondReason(const QString &fileName, const XmlTableFile::ReadError &error)
{
    using B = XmlTableStream::Beyond;
    // Is -1 when the file is none of the four document tables. The cases below test for that
    // before they use the index.
    const int table = tableIndex(fileName);
    switch (error.beyond) {
    case B::Rows:
        // Without a known table there is no row limit to quote, and the result is an empty string.
        if (table < 0)
            break;
        return rowsWords(table).beyond.arg(kMaxRows[table]);
    case B::ElementsPerRow:
        return QStringLiteral("表 %1 第 %2 行的元素超过上限 %3 个。")
            .arg(fileName)
            .arg(error.row)
            .arg(table < 0 ? 0 : tableBounds(table).maxElementsPerRow);
    // An element may carry a namespace prefix: "p:jdmc" is cut to "jdmc". Without a colon,
    // indexOf() gives -1, so mid() starts at 0 and keeps the whole name.
    case B::TextLength: {
        // The cell's column is its element's local name; a number's or a date's bound is its own.
        const QString column = error.column.mid(error.column.indexOf(u':') + 1);
        const XmlTableBounds bounds = table < 0 ? XmlTableBounds() : tableBounds(table);
        // Looks up the bound of this one cell. A cell that has no entry, or a file that is no
        // document table, is measured against kMaxTextLength.
        const qsizetype bound = bounds.cellTextLength.value(column.toCaseFolded(), kMaxTextLength);
        return place(fileName, column, error.row, error.rowName)
            + QStringLiteral("超过上限 %1 个字符。").arg(bound);
    }
    case B::TextTotal:
        return textTotalReason();
    case B::Markup:
        return QStringLiteral("表 %1 中数据以外的空白、注释等超过上限，不是有效的表文件。").arg(fileName);
    case B::Nothing:
        break;
    }
    return QString();
}

QString readRefusal(const QString &fileName, const Table &table, const XmlTableFile::ReadError &error)
{
    // This has to be tested first. An error for a passed bound can carry a column too, and would
    // otherwise be reported below as an invalid number or date.
    if (error.beyond != XmlTableStream::Beyond::Nothing)
        return beyondReason(fileName, error);
    // A column without a passed bound means that the value in that cell could not be read as its
    // type.
    if (!error.column.isEmpty()) {
        // The layout is needed only to tell a date from a number. A column it does not know gives
        // -1 and is worded as a number.
        const int column = table.columnIndex(error.column);
        const bool date = column >= 0 && table.column(column).type == ColumnType::DateTime;
        // A value of a number or date is short; one of another kind of column may not be.
        constexpr qsizetype kShown = 32;
        const QString value
            = error.text.size() > kShown ? error.text.left(kShown) + QStringLiteral("…") : error.text;
        // Both strings go into one arg() call, so that a "%1" or "%2" inside the value from the
        // file is shown as it is and not filled in.
        return place(fileName, error.column, error.row, error.rowName)
            + QStringLiteral("不是有效的%1：“%2”。")
                  .arg(date ? QStringLiteral("日期") : QStringLiteral("数字"), value);
    }
    // Goes from the most telling cause to the least: an encoding fault, then a position in the XML
    // when a line is known, then a general sentence.
    const QString why = error.badEncoding
        ? QStringLiteral("其中有不能按文件的编码读出的字节，或 XML 不允许的字符。")
        : error.line > 0
        ? QStringLiteral("第 %1 行第 %2 个字符处的 XML 有误。").arg(error.line).arg(error.characterInLine)
        : QStringLiteral("其中的 XML 有误。");
    return QStringLiteral("表 %1 不是有效的表文件：%2").arg(fileName, why);
}

QString textTotalReason()
{
    return QStringLiteral("文件中的文字合计超过上限 %1 个字符。").arg(kMaxTextTotal);
}

ZipArchive::Limits archiveLimits()
{
    ZipArchive::Limits limits;
    // entryBound() limits the size by name, before the content matters; the check below judges the
    // content of tables as they unpack.
    limits.entryBound = entryBound;
    limits.entryCheck
        = [](const QString &name, std::atomic<qint64> &shared) -> std::unique_ptr<ZipEntryCheck> {
        // Only table files get a content check. For the ini, pictures and templates the result is
        // null. The address of `shared` goes into the check, which is how the texts of the four
        // tables add up to one total.
        const int table = tableIndex(name);
        return table < 0 ? nullptr : std::make_unique<TableEntryCheck>(table, &shared);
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
        // The result carries only the entry's name, so its bound is worked out again from that.
        const qint64 bound = entryBound(result.failedEntry);
        return QStringLiteral("文件中的“%1”解压后超过 %2 MB。")
            .arg(result.failedEntry)
            .arg(qMax<qint64>(bound, 0) / (1024 * 1024));
    }
    case F::Encrypted:
        return QStringLiteral("文件中有加密的条目。");
    case F::DamagedEntry:
        return QStringLiteral("文件中有条目已损坏。");
    // The result brings its own message in this case, so it is passed on without a wording added
    // here.
    case F::Refused:
        return result.errorString;
    // Both end at the closing message about the cache folder. None gets it too, so this function
    // is meant to be asked only after an extraction has failed.
    case F::WriteFailed:
    case F::None:
        break;
    }
    return QStringLiteral("无法写入文件缓存目录。");
}

QString pictureRefusal(const QString &path)
{
    const QFileInfo info(path);
    // Uses the bound that entryBound() sets for pictures in an archive, so that a picture is
    // turned away before it goes into a document that could then not be unpacked. A missing file
    // or a folder gives an empty string, as only the size is judged here. A file of exactly the
    // bound passes.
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
    // The row count is tested before the texts, which spares the scan of a table that is refused
    // anyway. Exactly maxRows rows are allowed.
    if (table.rowCount() > maxRows)
        return tooManyRows(fileName, table.rowCount(), maxRows);
    // Passes true for `marked`: the table still holds the line-break markers of its file, and a
    // text must not be refused for the extra characters they take.
    if (const std::optional<TextExcess> excess = textExcess(table, fileName, true)) {
        return textPlace(table, fileName, *excess)
            + QStringLiteral("有 %1 个字符，超过上限 %2 个。").arg(excess->length).arg(excess->bound);
    }
    return {};
}

// Adds the lengths as they stand, with no allowance for line-break markers. Null values and
// columns of other types add nothing, and an empty table gives 0.
qint64 textTotal(const Table &table)
{
    QList<int> textColumns;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (table.column(c).type == ColumnType::Text)
            textColumns.append(c);
    }
    qint64 total = 0;
    for (int r = 1; r <= table.rowCount(); ++r) {
        const Record record = table.record(r);
        for (const int c : std::as_const(textColumns)) {
            const Value &value = record.ref(c);
            if (value.isNull() || value.kind() != Value::Kind::Text)
                continue;
            total += value.toString().size();
        }
    }
    return total;
}

qint64 textTotal(const Table &header, const Table &days, const Table &items, const Table &interfaces)
{
    return textTotal(header) + textTotal(days) + textTotal(items) + textTotal(interfaces);
}

namespace {

// exceededAny, or with `written` exceededIn.
QString firstExcess(const Table &header, const Table &days, const Table &items, const Table &interfaces,
                    const DocWrites *written)
{
    // In table index order, because the loop uses the same i for kMaxRows, rowsWords() and the
    // writes.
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
    // Null pointers stand for a check of everything; textExcess() then scans all rows.
    const TableWrites *writes[]
        = {written ? &written->header : nullptr, written ? &written->days : nullptr,
           written ? &written->items : nullptr, written ? &written->interfaces : nullptr};
    bool anyWritten = false;
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        const auto &t = tables[i];
        // Tested even for a table without writes, since reading the count costs little. The texts
        // are skipped in that case.
        if (t.table.rowCount() > kMaxRows[i])
            return rowsWords(int(i)).counted.arg(t.table.rowCount()).arg(kMaxRows[i]);
        // An untouched table is not scanned again. The result therefore covers the texts that were
        // written and relies on the others having been within their bounds before.
        if (writes[i] && writes[i]->isEmpty())
            continue;
        anyWritten = true;
        // `marked` is false because these tables are in memory, where each character of a text
        // counts as it stands.
        if (const std::optional<TextExcess> excess = textExcess(t.table, t.file, false, writes[i])) {
            return textPlace(t.table, t.file, *excess)
                + QStringLiteral("有 %1 个字符，超过上限 %2 个。").arg(excess->length).arg(excess->bound);
        }
    }
    // Any value written can lengthen the whole.
    if (anyWritten) {
        // The total is summed over all four tables, even if only one was written, because the
        // writes do not tell how long the old values were. It comes last, so that a single text
        // that is too long is named by its place first.
        const qint64 total = textTotal(header, days, items, interfaces);
        if (total > kMaxTextTotal)
            return QStringLiteral("文件中的文字合计有 %1 个字符，超过上限 %2 个。")
                .arg(total)
                .arg(kMaxTextTotal);
    }
    return {};
}

} // namespace

// With no record of writes, all rows and texts are checked, along with the total.
QString exceededAny(const Table &header, const Table &days, const Table &items, const Table &interfaces)
{
    return firstExcess(header, days, items, interfaces, nullptr);
}

QString exceededIn(const Table &header, const Table &days, const Table &items, const Table &interfaces,
                   const DocWrites &written)
{
    // For use after a change: the cost of looking for overlong texts follows the rows written, not
    // the size of the document. With no writes at all, only the row counts are compared.
    return firstExcess(header, days, items, interfaces, &written);
}

} // namespace orv::doclimits
