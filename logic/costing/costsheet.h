#pragma once

#include "logic/document/doccontext.h"
#include "runtime/savefiledialog.h"
#include "runtime/table.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The cost sheet (核算表): one line per row of the item list, framed by the headings and the totals,
// written as an XML spreadsheet (SpreadsheetML 2003, UTF-8) under a ".xls" name, which spreadsheets
// recognise by its content, and opened in the desktop's spreadsheet.
namespace orv::costing {

// The sheet's lines: a heading line, one line per item row in the item list's order, a 合计 line with
// the cost total, and the line that splits it into standard and self-paid items.
class CostSheet
{
public:
    // Columns of a line, in the order in which they stand in it.
    static const QStringList &headings();

    explicit CostSheet(const calc::DocCtx &ctx);

    // The values of every line as the sheet shows them: the headings, one line per item row, the totals
    // line and the one-value breakdown line. Every TAB, CR and LF of a text is a blank.
    const QList<QStringList> &lines() const { return m_lines; }
    // The workbook: one worksheet "核算表" holding the lines, the heading line bold, each column as
    // wide as its widest value (the breakdown line spans all columns), every number a number cell and
    // every other value a text cell. Control characters, which XML cannot carry, are left out.
    QByteArray toXml() const;

    // The columns of the items layout that the sheet reads; empty when the table has them all.
    static QStringList missingColumns(const Table &items);

private:
    // True when the value is written as a number cell: a value that is not empty in the columns of the
    // unit price, count, amount and cost amount, below the heading line. Every other value is a text.
    bool isNumber(int line, int column) const;

    QList<QStringList> m_lines;
};

// What the export asks of the user interface. An empty member does nothing (the progress) or
// cancels (the dialog).
struct CostSheetUi
{
    std::function<SaveFileDialogAnswer(const SaveFileDialogRequest &)> saveDialog;
    // Opens the progress pop-up with the busy pointer and posts its close at once.
    std::function<void(const QString &text)> openProgress;
    // Moves the pop-up's bar on.
    std::function<void(int amount)> advanceProgress;
};

// The document the export reads: the item list's rows in their order, the days, the header with the
// current row of the title band (0 when none) and the head count of the per-person figures.
struct CostSheetSource
{
    const Table &items;
    const Table &days;
    const Table &header;
    int titleRow = 0;
    int headCount = 1;
};

// The default file name for a quotation name: the name as stored followed by "核算表.xls", with "/", "\"
// and control characters replaced by "_"; empty for a blank name.
QString costSheetFileName(const QString &bjdmc);
// The folder the save dialog opens in: as_lastpath when it is a folder, or the folder of the file it
// names when that exists, otherwise as_mydocuments.
QString costSheetStartFolder();

// Exports the cost sheet (uf_outputexcel): asks for the file, writes it atomically and opens it with the
// desktop's spreadsheet. 1 when written and handed to the desktop (the message names the file's
// place); 0 when the user cancelled or declined to replace a file; -1 after a message: invalid name, a
// file held open by another program, a sheet that could not be filled, a file not written, or a
// written file that could not be opened (which stays written). Nothing waits for the desktop: when it
// reports later that nothing opened the sheet, an error box says so then, with the file's place.
int exportCostSheet(const CostSheetSource &source, const CostSheetUi &ui);

} // namespace orv::costing
