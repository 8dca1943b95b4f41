#include "costingfixtures.h"

#include "app/orvanta.h"
#include "logic/costing/costsheet.h"
#include "logic/costing/costsheetui.h"
#include "logic/costing/itemcolumns.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/postqueue.h"
#include "runtime/writeerror.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

using namespace orv;
using namespace calctest;
using costingtest::documentOf;

namespace {

const QString kDone = QStringLiteral("已成功导出核算表！");
// The final message of an export that went through names where the sheet is.
QString done(const QString &path)
{
    return kDone + QStringLiteral("\n文件位置：") + QDir::toNativeSeparators(path);
}

// Two days, a main item with a self-paid sub-item, a self-paid package with one member, an
// unselected item whose name and remark hold characters a spreadsheet would misread, a
// per-person item, and a package with a price but no count; head count 2.
Doc sheetDoc()
{
    Doc doc;
    doc.day(11).day(12);
    doc.item(plainItem(1,
                       {{col::lx, "景点"},
                        {col::jdmc, "漓江"},
                        {col::jdjb, "5A"},
                        {col::mpjg, 100},
                        {col::dw, "元"},
                        {col::jsff, "<100>"},
                        {col::bz, "含船票"}}))
        .item(subItem(2, 1,
                      {{col::lx, "景点"},
                       {col::jdmc, "竹筏"},
                       {col::mpjg, 80},
                       {col::jsfs, 0},
                       {col::jsffz, "<11>"},
                       {col::ifzf, 1}}))
        .item(packageRow(10, {{col::jdmc, "套餐A"}, {col::dw, "人"}, {col::ifzf, 1}}))
        .item(memberItem(11, 10,
                         {{col::lx, "景点"}, {col::jdmc, "象山"}, {col::mpjg, 30}, {col::jsff, "<12>"}}))
        .item(plainItem(5, {{col::lx, "景点"}, {col::jdmc, "\"老\"街"}, {col::bz, "-自理"}, {col::ifsx, 0}}))
        .item(plainItem(6,
                        {{col::lx, "服务"},
                         {col::jdmc, "导游"},
                         {col::mpjg, 300},
                         {col::sl, 1},
                         {col::ysf, "每人"},
                         {col::jsff, "<100>"}}))
        .item(packageRow(20, {{col::jdmc, "套餐B"}, {col::dw, "人"}, {col::mpjg, 200}}))
        .item(memberItem(21, 20,
                         {{col::lx, "景点"}, {col::jdmc, "银子岩"}, {col::mpjg, 60}, {col::jsff, "<11>"}}));
    doc.head({{col::bjdmc, "桂林三日游"}, {col::renshu, 2}});
    doc.headCount = 2;
    costing::uf_flashxm(doc.items, doc.days, doc.headCount);
    return doc;
}

QString quoted(QString text)
{
    return text.isEmpty() ? QString() : u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// One cell as a spreadsheet writes it in comma-separated values that quote every text: a text in double
// quotes with its quotes doubled, a number bare, an empty cell as nothing.
struct SheetCell
{
    SheetCell(const char *text) : csv(quoted(QString::fromUtf8(text))) { }
    SheetCell(int number) : csv(QString::number(number)) { }
    QString csv;
};

// A line of the sheet in that form, filled with empty cells to the sheet's fourteen columns.
QString csvLine(const QList<SheetCell> &cells)
{
    QStringList values;
    for (const SheetCell &cell : cells)
        values << cell.csv;
    while (values.size() < costing::CostSheet::headings().size())
        values << QString();
    return values.join(u',');
}

QString headingLine()
{
    QList<SheetCell> cells;
    for (const QString &name : costing::CostSheet::headings())
        cells << SheetCell(name.toUtf8().constData());
    return csvLine(cells);
}

// The cells of sheetDoc()'s cost sheet, line by line.
QStringList sheetDocCsv()
{
    return {
        headingLine(),
        csvLine({"1", "标配", "全程", "景点", "漓江", "5A", 100, 2, "", 280, 280, "元", "含船票", "已选"}),
        csvLine({"1.1", "标配", "第1天", "景点", "竹筏", "", 80, 1, "", 80, 80, "", "", "已选"}),
        csvLine({"2", "自费", "", "套餐", "套餐A", "", "", 1, "", 30, 30, "人", "", "已选"}),
        csvLine({"2.1", "自费", "第2天", "景点", "象山", "", 30, 1, "", 30, 30, "", "", "已选"}),
        csvLine({"3", "标配", "未指定", "景点", "\"老\"街", "", "", 0, "", 0, 0, "", "-自理", "未选"}),
        csvLine({"4", "标配", "全程", "服务", "导游", "", 300, 1, "每人150", 300, 150, "", "", "已选"}),
        csvLine({"5", "标配", "", "套餐", "套餐B", "", 200, 1, "", 200, 200, "人", "", "已选"}),
        csvLine({"5.1", "标配", "第1天", "景点", "银子岩", "", 60, 1, "", 60, 60, "", "", "已选"}),
        csvLine({"合计", "", "", "", "", "", "", "", "", "", 660, "", "", ""}),
        csvLine({"（其中标配项目630 自费项目30）"}),
    };
}

// The cells of an XML spreadsheet in the form above, read the way the format defines them.
QStringList csvOfXml(const QByteArray &xml)
{
    const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    QXmlStreamReader reader(xml);
    QStringList lines;
    QList<SheetCell> cells;
    int spanned = 0;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == u"Row") {
            cells.clear();
        } else if (reader.isStartElement() && reader.name() == u"Cell") {
            cells << SheetCell("");
            spanned = reader.attributes().value(ns, QStringLiteral("MergeAcross")).toInt();
        } else if (reader.isStartElement() && reader.name() == u"Data") {
            const bool number = reader.attributes().value(ns, QStringLiteral("Type")) == u"Number";
            const QString text = reader.readElementText();
            cells.last().csv = number ? text : quoted(text);
        } else if (reader.isEndElement() && reader.name() == u"Cell") {
            for (; spanned > 0; --spanned)
                cells << SheetCell("");
        } else if (reader.isEndElement() && reader.name() == u"Row") {
            lines << csvLine(cells);
        }
    }
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    return lines;
}

QStringList readSheet(const QString &path)
{
    return csvOfXml(testsupport::readAll(path));
}

TEST(CostingCostSheet, LinesFollowTheItemListWithTotalsAndTheirSplit)
{
    const Doc doc = sheetDoc();
    const auto ctx = doc.ctx();
    const costing::CostSheet sheet(ctx);
    EXPECT_EQ(csvOfXml(sheet.toXml()), sheetDocCsv());
}

TEST(CostingCostSheet, CellsStayInTheirColumnsAsTheyAre)
{
    Doc doc;
    doc.day(11);
    doc.item(plainItem(1,
                       {{col::jdmc, "象鼻\t山\r\n公园"},
                        {col::bz, "=1+1"},
                        {col::lx, "@景点"},
                        {col::mpjg, -5},
                        {col::jsff, "<11>"}}))
        .item(plainItem(2, {{col::jdmc, "😀\x01<笑>&"}, {col::bz, "  两端留空 "}}));
    costing::uf_flashxm(doc.items, doc.days, doc.headCount);
    const auto ctx = doc.ctx();
    const costing::CostSheet sheet(ctx);
    // Line breaks and tabs become blanks; a text that looks like a formula stays a text; every character
    // but the control character, which XML cannot carry, reaches the file.
    EXPECT_EQ(
        csvOfXml(sheet.toXml()),
        QStringList({
            headingLine(),
            csvLine(
                {"1", "标配", "第1天", "@景点", "象鼻 山  公园", "", -5, 1, "", -5, -5, "", "=1+1", "已选"}),
            csvLine({"2", "标配", "未指定", "", "😀<笑>&", "", "", 0, "", 0, 0, "", "  两端留空 ", "已选"}),
            csvLine({"合计", "", "", "", "", "", "", "", "", "", -5, "", "", ""}),
            csvLine({"（其中标配项目-5 自费项目0）"}),
        }));
}

TEST(CostingCostSheet, DefaultFileNameAndStartFolder)
{
    const QList<QPair<QString, QString>> names = {
        {"桂林三日游", "桂林三日游核算表.xls"},
        {"  桂林 ", "  桂林 核算表.xls"}, // blanks around the name are kept
        {"", ""},
        {"   ", ""},
        {"桂林/阳朔\\三日\t游", "桂林_阳朔_三日_游核算表.xls"},
    };
    for (const auto &[bjdmc, want] : names)
        EXPECT_EQ(costing::costSheetFileName(bjdmc), want) << qPrintable(bjdmc);

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("a.orv");
    ASSERT_TRUE(testsupport::writeAll(file, "x"));
    resetGlobals();
    globals().as_mydocuments = QStringLiteral("/documents");
    const QList<QPair<QString, QString>> folders = {
        {dir.path(), dir.path()},
        {file, dir.path()},
        {QDir(dir.path()).filePath("gone"), "/documents"},
        {"", "/documents"},
    };
    for (const auto &[lastPath, want] : folders) {
        globals().as_lastpath = lastPath;
        EXPECT_EQ(costing::costSheetStartFolder(), want) << qPrintable(lastPath);
    }
    resetGlobals();
}

class CostingExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        globals().as_lastpath = dir.path();
        target = QDir(dir.path()).filePath(QStringLiteral("桂林三日游核算表.xls"));
        control = documentOf(sheetDoc());
        control->uf_setrenshu();
        control->ue_resetupdate();
        messages.setDuringBox([this](const MessageRequest &box) {
            const int position = progressPosition();
            boxes.append(box.text + (position >= 0 ? QStringLiteral(" @%1").arg(position) : QString()));
        });
    }
    void TearDown() override
    {
        EXPECT_TRUE(PostQueue::drain());
        resetGlobals();
    }
    // The progress bar as the calls so far have moved it; -1 when no progress pop-up was opened.
    int progressPosition() const
    {
        int position = -1;
        for (const QString &call : popups.calls()) {
            if (call.startsWith(QLatin1String("progress: ")))
                position = 0;
            else if (call.startsWith(QLatin1String("advance: ")) && position >= 0)
                position = qBound(0, position + call.mid(9).toInt(), 100);
        }
        return position;
    }
    int exportNow()
    {
        const int result = control->ue_outpuths();
        EXPECT_TRUE(PostQueue::drain());
        return result;
    }

    QTemporaryDir dir;
    QString target;
    std::unique_ptr<uo_bjd> control;
    FileDialogRecorder dialogs;
    MessageRecorder messages;
    QStringList boxes; // text of each box, with the pop-up's bar position while it is open
    OpenerRecorder opener;
    PopupRecorder popups;
};

TEST_F(CostingExport, WritesTheSheetOpensItAndReportsSuccessWithAFullBar)
{
    dialogs.answer(target);
    EXPECT_EQ(exportNow(), 1);

    ASSERT_EQ(dialogs.requests().size(), 1);
    const FileDialogRequest &asked = dialogs.requests().first();
    EXPECT_EQ(asked.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(asked.title, "导出核算表");
    EXPECT_EQ(asked.name, "桂林三日游核算表.xls");
    EXPECT_EQ(asked.defaultExtension, "xls");
    EXPECT_EQ(asked.filters, QStringList {"Excel 文件 (*.xls)"});
    EXPECT_EQ(asked.folder, dir.path());
    EXPECT_EQ(readSheet(target), sheetDocCsv());
    EXPECT_EQ(opener.urls(), QList<QUrl> {QUrl::fromLocalFile(target)});
    EXPECT_EQ(boxes, QStringList {done(target) + " @100"});
    EXPECT_EQ(messages.messages().at(0).title, kTitleNotice);
    EXPECT_FALSE(control->uf_checkmodified()); // the export changes nothing in the document
}

TEST_F(CostingExport, TheWrittenSheetAlwaysEndsInXls)
{
    // Names the operator may type: a dot inside the name is no extension of the sheet.
    const QList<QPair<QString, QString>> names = {
        {"2024.05桂林核算表", "2024.05桂林核算表.xls"},
        {"桂林.", "桂林.xls"},
        {"桂林", "桂林.xls"},
        {"桂林.XLS", "桂林.XLS"},
    };
    for (const auto &[typed, written] : names) {
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        boxes.clear();
        opener.clear();
        const QString path = QDir(dir.path()).filePath(written);
        dialogs.answer(QDir(dir.path()).filePath(typed));
        EXPECT_EQ(exportNow(), 1);
        EXPECT_EQ(messages.texts(), QStringList {done(path)});
        EXPECT_EQ(readSheet(path), sheetDocCsv());
        EXPECT_EQ(opener.urls(), QList<QUrl> {QUrl::fromLocalFile(path)});
        QFile::remove(path);
    }
}

TEST_F(CostingExport, StopsBeforeWritingWhenCancelledRefusedOrBlocked)
{
    struct Case
    {
        const char *what;
        int dialogResult;
        bool existing;
        bool locked;
        MessageAnswer replace;
        int want;
        QStringList texts;
        // LibreOffice holds no lock on a sheet it has open: its lock file beside the sheet says so.
        QByteArray officeLock = {};
    };
    const QString path = target;
    const QString lock = QDir(dir.path()).filePath(".~lock.桂林三日游核算表.xls#");
    const QList<Case> cases = {
        {"cancelled", 0, false, false, MessageAnswer::Yes, 0, {}},
        {"blank name", -1, false, false, MessageAnswer::Yes, -1, {"文件名无效！"}},
        {"replacing declined", 1, true, false, MessageAnswer::No, 0, {path + "文件已经存在，是否覆盖？"}},
        {"file held open",
         1,
         true,
         true,
         MessageAnswer::Yes,
         -1,
         {path + "文件已经存在，是否覆盖？", "覆盖" + path + "文件出错！如果文件已经打开，请将它关闭。"}},
        {"file LibreOffice has open",
         1,
         true,
         false,
         MessageAnswer::Yes,
         -1,
         {path + "文件已经存在，是否覆盖？", "覆盖" + path + "文件出错！如果文件已经打开，请将它关闭。"},
         ",operator,desk,15.03.2024 09:30,file:///home/operator/.config/libreoffice/4;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        messages.clear();
        boxes.clear();
        if (c.existing) {
            ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
        }
        QFile::remove(lock);
        if (!c.officeLock.isEmpty()) {
            ASSERT_TRUE(testsupport::writeAll(lock, c.officeLock));
        }
        const int fd = c.locked ? ::open(QFile::encodeName(target).constData(), O_RDONLY) : -1;
        if (c.locked) {
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        }
        if (c.existing)
            messages.answer(c.replace);
        // A name of blanks is what no dialog can turn into a file.
        dialogs.answer(c.dialogResult > 0 ? target : c.dialogResult < 0 ? QStringLiteral("   ") : QString());

        EXPECT_EQ(exportNow(), c.want);
        EXPECT_EQ(messages.texts(), c.texts);
        for (const QString &box : boxes)
            EXPECT_FALSE(box.contains(" @")) << "no pop-up before the file is written";
        EXPECT_EQ(testsupport::readAll(target), c.existing ? QByteArray("earlier") : QByteArray());
        EXPECT_TRUE(opener.urls().isEmpty());
        if (fd >= 0)
            ::close(fd);
    }
}

// A sheet the system refuses to write names the cause the system gave: a full disk, a read-only disk, a
// folder the user may not write. The earlier sheet stays whole and nothing is left beside it.
TEST_F(CostingExport, AWriteTheSystemRefusesSaysWhy)
{
    for (const int code : {ENOSPC, EROFS, EACCES}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
        messages.clear();
        dialogs.answer(target);
        messages.answer(MessageAnswer::Yes);
        {
            const testsupport::SimulatedWriteFailure failing(dir.path(), code);
            EXPECT_EQ(exportNow(), -1);
        }
        EXPECT_EQ(messages.texts(),
                  QStringList({target + "文件已经存在，是否覆盖？",
                               "导出核算表文件出错!\n" + writeErrorCause(code)}));
        EXPECT_EQ(testsupport::readAll(target), "earlier");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList {"桂林三日游核算表.xls"});
        EXPECT_TRUE(opener.urls().isEmpty());
    }
}

TEST_F(CostingExport, ReplacesAnEarlierSheetWithExactlyTheCurrentItems)
{
    dialogs.answer(target);
    ASSERT_EQ(exportNow(), 1);
    Table &items = *control->dw_orv_bjd_rc_jindian_data();
    while (items.rowCount() > 0)
        items.deleteRow(1);
    control->uf_flashhs();

    dialogs.answer(target);
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(exportNow(), 1);
    EXPECT_EQ(readSheet(target),
              QStringList({headingLine(), csvLine({"合计", "", "", "", "", "", "", "", "", "", 0}),
                           csvLine({"（其中标配项目0 自费项目0）"})}));
}

TEST_F(CostingExport, AFailureAfterThePopUpOpenedIsReportedNeverAsSuccess)
{
    // The file cannot be written: its folder has gone since the dialog took it (the program's dialog
    // refuses a missing folder, so the export is called with a dialog of the test's own).
    const Doc doc = sheetDoc();
    const QString gone = QDir(dir.path()).filePath("gone/x.xls");
    EXPECT_EQ(costing::exportCostSheet({doc.items, doc.days, doc.header, 1, 2},
                                       costing::costSheetUi([&gone](const SaveFileDialogRequest &) {
                                           return SaveFileDialogAnswer {1, gone, QString()};
                                       })),
              -1);
    EXPECT_TRUE(PostQueue::drain());
    EXPECT_EQ(popups.calls().value(0), "progress: 正在导出，可能需要几分钟时间，请稍候……");
    EXPECT_EQ(messages.texts(), QStringList {"导出核算表文件出错!\n" + writeErrorCause(ENOENT)});
    EXPECT_EQ(messages.messages().at(0).title, "错误信息");
    EXPECT_TRUE(opener.urls().isEmpty());

    // No application opens the sheet, or the desktop's opener is missing: the message says where the
    // written sheet is, that it could not be opened here, and why; never that all went well.
    const QString where = "核算表已导出到“" + QDir::toNativeSeparators(target) + "”，但无法在本机打开它。\n";
    const QString shown = "“" + QDir::toNativeSeparators(target) + "”";
    const QList<QPair<OpenResult::Failure, QString>> answers = {
        {OpenResult::NotOpened, where + "没有程序能打开" + shown + "，请为这类文件设置默认程序。"},
        {OpenResult::NoOpener, where + missingOpenerMessage(shown)},
    };
    for (const auto &[answer, message] : answers) {
        messages.clear();
        QFile::remove(target);
        opener.setAnswer(answer);
        dialogs.answer(target);
        EXPECT_EQ(exportNow(), -1);
        EXPECT_EQ(messages.texts(), QStringList {message});
        EXPECT_EQ(readSheet(target), sheetDocCsv());
    }

    // The desktop takes the sheet and says only after the export that nothing opened it: the export
    // has told where the sheet is, and the operator hears then that it could not be opened here.
    messages.clear();
    QFile::remove(target);
    opener.setAnswer(OpenResult::None);
    dialogs.answer(target);
    EXPECT_EQ(exportNow(), 1);
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    opener.answerLater(OpenResult::NotOpened);
    EXPECT_TRUE(PostQueue::drain());
    EXPECT_EQ(messages.texts(), (QStringList {done(target), answers.first().second}));
    EXPECT_EQ(messages.messages().at(1).title, kTitleError);

    // The sheet cannot be filled from rows of another layout: it stops there.
    messages.clear();
    QFile::remove(target);
    const Table wrongRows = doctables::newDays();
    QStringList steps;
    costing::CostSheetUi ui;
    ui.saveDialog = [&](const SaveFileDialogRequest &) {
        return SaveFileDialogAnswer {1, target, QString()};
    };
    ui.openProgress = [&](const QString &text) { steps << text; };
    ui.advanceProgress = [&](int amount) { steps << QString::number(amount); };
    EXPECT_EQ(costing::exportCostSheet({wrongRows, doc.days, doc.header, 1, 2}, ui), -1);
    EXPECT_EQ(messages.texts(), QStringList {"创建核算项目缓目数据出错！"});
    EXPECT_EQ(steps, QStringList {"正在导出，可能需要几分钟时间，请稍候……"});
    EXPECT_FALSE(QFileInfo::exists(target));
}

using testsupport::convertWithOffice;

// A length of an OpenDocument file ("1.25in", "3.2cm") in points.
double points(QStringView length)
{
    const QList<QPair<QString, double>> units = {{"in", 72}, {"cm", 72 / 2.54}, {"mm", 72 / 25.4}, {"pt", 1}};
    for (const auto &[unit, factor] : units) {
        if (length.endsWith(unit))
            return length.chopped(unit.size()).toDouble() * factor;
    }
    ADD_FAILURE() << "unknown length " << length.toString().toStdString();
    return 0;
}

// What a spreadsheet shows of the first `columns` columns of a flat OpenDocument spreadsheet: the
// columns' widths in points and, line by line, which cells are bold.
struct SheetLook
{
    QList<double> widths;
    QList<QList<bool>> bold;
};

SheetLook lookOfFods(const QByteArray &fods, int columns)
{
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QHash<QString, double> columnWidths;
    QSet<QString> boldStyles;
    QString style;
    SheetLook look;
    QXmlStreamReader reader(fods);
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const int repeated = std::max(1, a.value(tableNs, QStringLiteral("number-columns-repeated")).toInt());
        const QString used = a.value(tableNs, QStringLiteral("style-name")).toString();
        if (reader.name() == u"style" && reader.namespaceUri() == styleNs) {
            style = a.value(styleNs, QStringLiteral("name")).toString();
        } else if (reader.name() == u"table-column-properties") {
            columnWidths[style] = points(a.value(styleNs, QStringLiteral("column-width")));
        } else if (reader.name() == u"text-properties"
                   && a.value(foNs, QStringLiteral("font-weight")) == u"bold") {
            boldStyles << style;
        } else if (reader.name() == u"table-column") {
            for (int i = 0; i < repeated && look.widths.size() < columns; ++i)
                look.widths << columnWidths.value(used);
        } else if (reader.name() == u"table-row") {
            look.bold.append(QList<bool>());
        } else if (reader.name() == u"table-cell" || reader.name() == u"covered-table-cell") {
            for (int i = 0; i < repeated && look.bold.last().size() < columns; ++i)
                look.bold.last() << boldStyles.contains(used);
        }
    }
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    return look;
}

TEST_F(CostingExport, ASpreadsheetReadsTheWrittenFile)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    dialogs.answer(target);
    ASSERT_EQ(exportNow(), 1);

    // Opened by its content, with no import filter named: every cell as written, as a number or a text.
    // Written out as comma-separated UTF-8 (76) that quotes every text cell ("true").
    const QByteArray csv = convertWithOffice(
        soffice, target, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true"),
        QStringLiteral("csv"));
    EXPECT_EQ(QString::fromUtf8(csv).remove(u'\r').split(u'\n', Qt::SkipEmptyParts), sheetDocCsv());

    // The heading line bold and the item lines not; each column at least as wide as its widest value
    // needs in the sheet's 11-point font (a full-width character one em, any other half an em). The
    // breakdown line spans all columns.
    const int columns = int(costing::CostSheet::headings().size());
    const SheetLook look = lookOfFods(
        convertWithOffice(soffice, target, QStringLiteral("fods"), QStringLiteral("fods")), columns);
    ASSERT_GE(look.bold.size(), 2);
    EXPECT_EQ(look.bold.at(0), QList<bool>(columns, true));
    EXPECT_EQ(look.bold.at(1), QList<bool>(columns, false));
    const Doc doc = sheetDoc();
    const auto ctx = doc.ctx();
    const QList<QStringList> lines = costing::CostSheet(ctx).lines();
    ASSERT_EQ(look.widths.size(), columns);
    for (int column = 0; column < columns; ++column) {
        double needed = 0;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            double width = 0;
            for (const char32_t c : lines.at(i).value(column).toUcs4())
                width += c >= 0x1100 ? 11 : 5.5;
            needed = std::max(needed, width);
        }
        EXPECT_GE(look.widths.at(column), needed) << qPrintable(costing::CostSheet::headings().at(column));
    }
}

} // namespace
