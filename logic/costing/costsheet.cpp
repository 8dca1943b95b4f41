/*
 * Turns a document's items into a cost sheet, writes it as an Excel XML workbook and opens it on
 * the desktop. The CostSheet constructor lays the sheet out as lines of text: headings, one line
 * per item, the total and a breakdown. toXml() then derives widths, cell types and merging from
 * those lines alone. exportCostSheet() drives the whole run: it asks for a path, checks the target
 * and the item columns, builds the sheet, writes the file and opens it, reporting through
 * MessageService and the optional callbacks in CostSheetUi.
 */
#include "costsheet.h"

#include "app/orvanta.h"
#include "logic/document/calc_costsheet.h"
#include "logic/document/calc_money.h"
#include "logic/document/doctables.h"
#include "logic/document/exclusiveopen.h"
#include "runtime/atomicsave.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/savefiledialog.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orv::costing {

namespace {

const QString kDialogTitle = QStringLiteral("导出核算表");
const QString kFileSuffix = QStringLiteral("核算表.xls");
const QString kExtension = QStringLiteral("xls");
const QString kFilter = QStringLiteral("Excel 文件 (*.xls)");
const QString kInvalidName = QStringLiteral("文件名无效！");
const QString kExists = QStringLiteral("文件已经存在，是否覆盖？");
const QString kProgressText = QStringLiteral("正在导出，可能需要几分钟时间，请稍候……");
const QString kFillFailed = QStringLiteral("创建核算项目缓目数据出错！");
const QString kWriteFailed = QStringLiteral("导出核算表文件出错!");
const QString kWriteFailedTitle = QStringLiteral("错误信息");
const QString kDone = QStringLiteral("已成功导出核算表！");
const QString kTotal = QStringLiteral("合计");
const QString kSheetName = QStringLiteral("核算表");
constexpr char kSpreadsheetNamespace[] = "urn:schemas-microsoft-com:office:spreadsheet";
constexpr char kHeadingStyle[] = "heading";
// The font size of every cell, in points; the column widths are estimated for it.
constexpr int kFontSize = 11;

// The opener gives no code of its own; this one stands for "the spreadsheet could not be started".
constexpr int kOpenFailedCode = -1;

// Positions of the values in a line.
enum SheetColumn {
    // The order is that of headings(), and the two must change together. ColumnCount follows the
    // last position, so it is 14; toXml() takes any line with fewer values for a merged one.
    IdColumn,
    SelfPaidColumn,
    RangeColumn,
    KindColumn,
    NameColumn,
    GradeColumn,
    PriceColumn,
    CountColumn,
    RuleColumn,
    AmountColumn,
    CostAmountColumn,
    UnitColumn,
    RemarkColumn,
    SelectionColumn,
    ColumnCount
};

// These columns hold amounts and counts, which isNumber() lets toXml() write as numbers. The row
// numbers in IdColumn are left out and stay text.
bool isNumberColumn(int column)
{
    return column == PriceColumn || column == CountColumn || column == AmountColumn
        || column == CostAmountColumn;
}

// The width in points that a column needs to show the text in the sheet's font, bold or not: a
// character from U+1100 on (Chinese, Japanese, Korean, full-width forms) takes a whole em and a point
// for bold, any other a little more than half an em, and the cell keeps a margin on either side. The
// estimate errs wide, since a column too narrow hides its text.
double textWidth(const QString &text)
{
    // With an 11 point font a wide character counts 12 and a narrow one 7.15. "序号" needs 10 + 24 =
    // 34 points, "ab" 10 + 14.3 = 24.3, which toXml() rounds up to 25.
    constexpr double kWide = kFontSize + 1;
    constexpr double kNarrow = kFontSize * 0.65;
    constexpr double kMargins = 10;
    double width = kMargins;
    // Goes by code points, so a character stored as a surrogate pair is counted once and not as
    // two.
    for (const char32_t c : text.toUcs4())
        width += c >= 0x1100 ? kWide : kNarrow;
    return width;
}

// The returned node is a handle into the document, so the caller can still add attributes to the
// style, as toXml() does for the default one.
pugi::xml_node addStyle(pugi::xml_node styles, const char *id, bool bold)
{
    pugi::xml_node style = styles.append_child("Style");
    style.append_attribute("ss:ID") = id;
    pugi::xml_node font = style.append_child("Font");
    font.append_attribute("ss:Size") = kFontSize;
    if (bold)
        font.append_attribute("ss:Bold") = 1;
    return style;
}

QString connectFailed(int code)
{
    return QStringLiteral("连接到excel失败！错误码：") + QString::number(code)
        + QStringLiteral("请确认您的系统是否已经安装MicroSoft excel及其运行的权限。");
}

QString exportedTo(const QString &path)
{
    return QStringLiteral("核算表已导出到“") + path + QStringLiteral("”，但无法在本机打开它。");
}

// The callback may be unset. A full export advances by 10, 40, 10, 20 and 20, which makes 100; a
// change to one step should keep that sum.
void advance(const CostSheetUi &ui, int amount)
{
    if (ui.advanceProgress)
        ui.advanceProgress(amount);
}

} // namespace

const QStringList &CostSheet::headings()
{
    static const QStringList names {
        QStringLiteral("序号"),     QStringLiteral("标配自费"), QStringLiteral("执行范围"),
        QStringLiteral("类别"),     QStringLiteral("项目名称"), QStringLiteral("等级"),
        QStringLiteral("门票单价"), QStringLiteral("执行数量"), QStringLiteral("附加算法"),
        QStringLiteral("金额"),     QStringLiteral("核算金额"), QStringLiteral("单位"),
        QStringLiteral("备注"),     QStringLiteral("选择"),
    };
    return names;
}

CostSheet::CostSheet(const calc::DocCtx &ctx)
{
    m_lines.append(headings());
    const QStringList numbers = calc::sheetRowNumbers(ctx);
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        const Value price = r.value(col::mpjg);
        QStringList line(ColumnCount);
        // Item rows count from 1, the list of numbers from 0.
        line[IdColumn] = numbers.at(row - 1);
        line[SelfPaidColumn] = calc::selfPaidText(ctx, row);
        line[RangeColumn] = calc::sheetRangeText(r);
        line[KindColumn] = calc::textOf(r, col::lx);
        line[NameColumn] = calc::sheetName(r);
        line[GradeColumn] = calc::textOf(r, col::jdjb);
        // A null price stays blank, so that it is not shown as an amount; the blank text also
        // keeps isNumber() from marking the cell as a number.
        line[PriceColumn] = price.isNull() ? QString() : calc::plain(calc::numberOf(r, col::mpjg));
        line[CountColumn] = calc::plain(calc::sheetCount(r));
        line[RuleColumn] = calc::extraRuleText(ctx, row);
        line[AmountColumn] = calc::plain(calc::sheetAmount(ctx, row));
        line[CostAmountColumn] = calc::plain(calc::costAmount(ctx, row));
        line[UnitColumn] = calc::textOf(r, col::dw);
        line[RemarkColumn] = calc::textOf(r, col::bz);
        line[SelectionColumn] = calc::selectionText(ctx, row);
        // Runs once the line is complete, so that it covers every column of the item.
        for (QString &value : line)
            value = calc::sheetCellText(value);
        m_lines.append(line);
    }
    // Has the full number of columns, most of them empty, so the sum stands under the cost amounts
    // and is written as a number like them.
    QStringList total(ColumnCount);
    total[IdColumn] = kTotal;
    total[CostAmountColumn] = calc::plain(calc::costPriceTotal(ctx));
    m_lines.append(total);
    // A line of one value. Its length alone tells toXml() to merge it across the sheet.
    m_lines.append(QStringList {calc::costBreakdownText(ctx)});
}

bool CostSheet::isNumber(int line, int column) const
{
    // value() gives an empty string past the end of a line, so the short breakdown line needs no
    // check of its own. Empty cells do not count as numbers.
    return line > 0 && line < m_lines.size() && isNumberColumn(column)
        && !m_lines.at(line).value(column).isEmpty();
}

QByteArray CostSheet::toXml() const
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    // The mark by which Excel takes an XML file for a workbook.
    pugi::xml_node mark = document.append_child(pugi::node_pi);
    mark.set_name("mso-application");
    mark.set_value("progid=\"Excel.Sheet\"");

    pugi::xml_node workbook = document.append_child("Workbook");
    workbook.append_attribute("xmlns") = kSpreadsheetNamespace;
    workbook.append_attribute("xmlns:ss") = kSpreadsheetNamespace;
    pugi::xml_node styles = workbook.append_child("Styles");
    // Cells without a style of their own take the one with the ID "Default", which is how the
    // ordinary lines get their font size.
    addStyle(styles, "Default", false).append_attribute("ss:Name") = "Normal";
    addStyle(styles, kHeadingStyle, true);

    pugi::xml_node worksheet = workbook.append_child("Worksheet");
    worksheet.append_attribute("ss:Name") = kSheetName.toStdString().c_str();
    pugi::xml_node table = worksheet.append_child("Table");

    // A line shorter than the others (the breakdown) spans the rest of the columns with its last value,
    // so that value widens no column.
    QList<double> widths(ColumnCount, 0);
    for (const QStringList &line : m_lines) {
        // A full line has all 14 values measured; the breakdown has 1 - 1 = 0, so none of it is.
        const qsizetype fitted = line.size() < ColumnCount ? line.size() - 1 : line.size();
        for (qsizetype column = 0; column < fitted; ++column)
            widths[column] = std::max(widths.at(column), textWidth(line.at(column)));
    }
    // The Column elements must come before the rows in the table. Rounding up keeps a column from
    // ending narrower than its estimate.
    for (const double width : widths)
        table.append_child("Column").append_attribute("ss:Width") = int(std::ceil(width));

    for (int i = 0; i < m_lines.size(); ++i) {
        const QStringList &line = m_lines.at(i);
        pugi::xml_node row = table.append_child("Row");
        for (int column = 0; column < line.size(); ++column) {
            pugi::xml_node cell = row.append_child("Cell");
            if (i == 0)
                cell.append_attribute("ss:StyleID") = kHeadingStyle;
            // The attribute counts the cells added to the first one: a line of one value gets 14 -
            // 1 = 13 and so covers all 14 columns.
            if (column == line.size() - 1 && line.size() < ColumnCount)
                cell.append_attribute("ss:MergeAcross") = int(ColumnCount - line.size());
            const QString &value = line.at(column);
            // The empty cell has been appended already and must be: cells take their column from
            // their order, so leaving one out would shift the rest of the row to the left.
            if (value.isEmpty())
                continue;
            pugi::xml_node data = cell.append_child("Data");
            data.append_attribute("ss:Type") = isNumber(i, column) ? "Number" : "String";
            data.text().set(value.toStdString().c_str());
        }
    }

    std::ostringstream out;
    // Control characters are not allowed in XML 1.0 text, and one within an item's text would make
    // the workbook unreadable; they are dropped on output.
    document.save(out, "  ", pugi::format_indent | pugi::format_skip_control_chars, pugi::encoding_utf8);
    const std::string xml = out.str();
    // Copies the bytes, as the string ends with this function.
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

QStringList CostSheet::missingColumns(const Table &items)
{
    // The result keeps this order. exportCostSheet() calls this before it builds a CostSheet, and
    // a column newly read for the sheet belongs in this list.
    static const QStringList used {col::jdid, col::ssjdid, col::tc,   col::tcid, col::ifsx, col::ifzf,
                                   col::zxfw, col::lx,     col::jdmc, col::jdjb, col::mpjg, col::zxsl,
                                   col::sl,   col::ysf,    col::xmje, col::dw,   col::bz};
    QStringList missing;
    for (const QString &column : used) {
        if (!items.hasColumn(column))
            missing.append(column);
    }
    return missing;
}

QString costSheetFileName(const QString &bjdmc)
{
    // A blank title gives no suggestion at all, rather than a name made of the suffix alone.
    if (bjdmc.trimmed().isEmpty())
        return QString();
    QString name = bjdmc;
    for (QChar &c : name) {
        // Separators would turn part of the title into a folder: "a/b" becomes "a_b" before the
        // suffix is added.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return name + kFileSuffix;
}

QString costSheetStartFolder()
{
    const GlobalState &g = globals();
    // A last path that no longer exists is neither a folder nor a file, so the documents folder is
    // used. For a file, the folder that holds it is taken.
    const QFileInfo last(g.as_lastpath);
    if (!g.as_lastpath.isEmpty()) {
        if (last.isDir())
            return last.absoluteFilePath();
        if (last.isFile())
            return last.absolutePath();
    }
    return g.as_mydocuments;
}

// Returns 1 when the sheet was written and handed to the desktop, 0 when the user cancelled or
// declined to overwrite, and -1 after an error message. A -1 does not mean that there is no file:
// a sheet that was written but could not be opened gives it too.
int exportCostSheet(const CostSheetSource &source, const CostSheetUi &ui)
{
    const QString bjdmc = source.titleRow > 0 ? source.header.text(source.titleRow, col::bjdmc) : QString();
    const SaveFileDialogRequest request {kDialogTitle, costSheetFileName(bjdmc), costSheetStartFolder(),
                                         kExtension, kFilter};
    const SaveFileDialogAnswer answer = ui.saveDialog ? ui.saveDialog(request) : SaveFileDialogAnswer {};
    if (answer.result == 0)
        return 0;
    if (answer.result < 0 || answer.path.trimmed().isEmpty()) {
        MessageService::error(kInvalidName);
        return -1;
    }
    // A dot inside a typed name ("2024.05桂林") is no extension: the sheet is always an .xls file, the
    // only kind the spreadsheet is asked to open.
    const QString path = withExtension(answer.path, kExtension);

    // Asked for the path with its final extension, since that is the file to be replaced and it
    // may differ from the name typed.
    if (QFileInfo::exists(path)) {
        if (MessageService::question(path + kExists) != MessageAnswer::Yes)
            return 0;
        // Found out before any work is done, so a file held open elsewhere ends the export before
        // the progress pop-up appears.
        if (!canOpenExclusively(path)) {
            MessageService::error(QStringLiteral("覆盖") + path
                                  + QStringLiteral("文件出错！如果文件已经打开，请将它关闭。"));
            return -1;
        }
    }

    // From here on the pop-up is up; its close is already posted, so every way out removes it.
    if (ui.openProgress)
        ui.openProgress(kProgressText);

    if (!CostSheet::missingColumns(source.items).isEmpty()) {
        MessageService::error(kFillFailed);
        return -1;
    }
    advance(ui, 10);
    QByteArray bytes;
    {
        const calc::DocCtx ctx(source.items, source.days, source.header, source.headCount);
        const CostSheet sheet(ctx);
        advance(ui, 40);
        bytes = sheet.toXml();
    }
    advance(ui, 10);

    // A failure ends the export here, so the opener is never given a sheet that was not written.
    if (WriteError why; !writeFileAtomically(path, bytes, &why)) {
        MessageService::error(withWriteCause(kWriteFailed, why.code), kWriteFailedTitle);
        return -1;
    }

    // The sheet is written: every message says where it is, and whether it could be opened here,
    // also when the desktop tells so only after the export has ended.
    const QString shownPath = QDir::toNativeSeparators(path);
    // Holds the path by value, and notOpenedLater holds a copy of this lambda in turn, because the
    // late call can come when this function's variables are gone.
    const auto notOpened = [shownPath](const OpenResult &opened) {
        return exportedTo(shownPath) + u'\n'
            + (opened.message.isEmpty() ? connectFailed(kOpenFailedCode) : opened.message);
    };
    const auto notOpenedLater
        = [notOpened](const OpenResult &late) { MessageService::error(notOpened(late)); };
    // A failure known at once is reported here, one that shows up later through notOpenedLater,
    // after this function may have returned 1.
    if (const OpenResult opened = Opener::openFile(path, {kExtension}, notOpenedLater); !opened) {
        qWarning("Cost sheet not opened: %s", qUtf8Printable(opened.errorString));
        MessageService::error(notOpened(opened));
        return -1;
    }
    advance(ui, 20);
    advance(ui, 20);
    MessageService::notice(kDone + u'\n' + fileLocationLine(path));
    return 1;
}

} // namespace orv::costing
