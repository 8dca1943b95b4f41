/*
 * Checks a document's cost sheet from its text to the file on disk. sheetDoc() builds one fixed
 * document and sheetDocText() states the sheet it must give, so direct tests and export tests
 * share one expectation. The direct tests call the sheet, its encoder and the name and folder
 * functions. The CostingExport fixture drives ue_outpuths() on a control with a scripted save
 * dialog, recorded message boxes and a recorded opener: a test sets `answer`, runs exportNow(),
 * then looks at the file, the boxes and the opened URLs. The last test lets LibreOffice read the
 * file where it is installed.
 */
#include "costingfixtures.h"

#include "app/orvanta.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "support/testsupport.h"
#include "view/costing/costsheet.h"
#include "view/costing/itemcolumns.h"
#include "view/mainwin/w_msgpro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orv;
using namespace calctest;
using costingtest::documentOf;

namespace {

const QString kDone = QStringLiteral("已成功导出核算表！");

// Two days, a main item with a self-paid sub-item, a self-paid package with one member, an
// unselected item whose name and remark hold characters a spreadsheet would misread, and a
// per-person item; head count 2.
Doc sheetDoc()
{
    Doc doc;
    // The ids 11 and 12 are what the scopes "<11>" and "<12>" below point at; the sheet shows them
    // by position, as 第1天 and 第2天.
    doc.day(11).day(12);
    // Price 100 for two heads gives 200, and the sub-item's 80 is added to it, so the main row
    // shows 280. The sub-item carries ifzf 1 and is still listed as 标配 like its parent, while the
    // package's member has no mark of its own and is listed as 自费 like the package.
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
                         {col::jsff, "<100>"}}));
    doc.head({{col::bjdmc, "桂林三日游"}, {col::renshu, 2}});
    // The head count stands here and in the header's renshu; keep the two equal. The guide's row
    // depends on it: 300 for 2 heads gives 每人150.
    doc.headCount = 2;
    // Takes both tables, so it runs after the last day and the last item are in.
    costing::uf_flashxm(doc.items, doc.days);
    return doc;
}

// The line end belongs to the last line too, so splitting a whole sheet at CRLF leaves one empty
// string at the end.
QString line(const QStringList &cells)
{
    return cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

// The file content of sheetDoc(), line by line.
QString sheetDocText()
{
    // The total adds the cost amounts of the numbered main rows: 280 + 30 + 0 + 150 = 460. Rows
    // 1.1 and 2.1 are left out because their 80 and 30 are already within their parents. The guide
    // counts with 150, not with the 300 of the amount column. The split below follows the same
    // rows: 280 + 0 + 150 = 430 standard and 30 self-paid.
    return line({"序号", "标配自费", "执行范围", "类别", "项目名称", "等级", "门票单价", "执行数量",
                 "附加算法", "金额", "核算金额", "单位", "备注", "选择"})
        + line({"1", "标配", "全程", "景点", "漓江", "5A", "100", "2", "", "280", "280", "元", "含船票",
                "已选"})
        + line({"1.1", "标配", "第1天", "景点", "竹筏", "", "80", "1", "", "80", "80", "", "", "已选"})
        + line({"2", "自费", "", "套餐", "套餐A", "", "", "0", "", "30", "30", "人", "", "已选"})
        + line({"2.1", "自费", "第2天", "景点", "象山", "", "30", "1", "", "30", "30", "", "", "已选"})
        + line({"3", "标配", "未指定", "景点", "\"\"\"老\"\"街\"", "", "", "0", "", "0", "0", "", " -自理",
                "未选"})
        + line({"4", "标配", "全程", "服务", "导游", "", "300", "1", "每人150", "300", "150", "", "", "已选"})
        + line({"合计", "", "", "", "", "", "", "", "", "", "460", "", "", ""})
        + line({"（其中标配项目430 自费项目30）"});
}

QString readGbk(const QString &path)
{
    QStringDecoder decoder("GBK");
    // decode() works only when its result is turned into a QString, so the text must be stored
    // before hasError() can tell anything about it.
    const QString text = decoder.decode(testsupport::readAll(path));
    EXPECT_FALSE(decoder.hasError());
    return text;
}

TEST(CostingCostSheet, LinesFollowTheItemListWithTotalsAndTheirSplit)
{
    const Doc doc = sheetDoc();
    const auto ctx = doc.ctx();
    const costing::CostSheet sheet(ctx);
    const std::optional<QByteArray> bytes = costing::CostSheet::encode(sheet.text());
    // Encoding can yield no bytes at all; the assertion has to come before the value is taken out
    // below.
    ASSERT_TRUE(bytes);
    QStringDecoder decoder("GBK");
    EXPECT_EQ(QString(decoder.decode(*bytes)), sheetDocText());
}

TEST(CostingCostSheet, CellsStayInTheirColumns)
{
    Doc doc;
    doc.day(11);
    // The tab, the CR and the LF in the name would each break the grid. "=" and "@" would start a
    // formula in a spreadsheet, and the minus sign of the price must not be treated like them.
    doc.item(plainItem(1,
                       {{col::jdmc, "象鼻\t山\r\n公园"},
                        {col::bz, "=1+1"},
                        {col::lx, "@景点"},
                        {col::mpjg, -5},
                        {col::jsff, "<11>"}}))
        .item(plainItem(2, {{col::jdmc, "😀"}}));
    costing::uf_flashxm(doc.items, doc.days);
    const auto ctx = doc.ctx();
    const costing::CostSheet sheet(ctx);
    const QStringList lines = sheet.text().split(QStringLiteral("\r\n"));
    // The count also proves that the line break inside the first item's name did not start a line
    // of its own.
    ASSERT_EQ(lines.size(), 6); // headings, two items, totals, split, and the end of the last line
    const QStringList first = lines.at(1).split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 14);
    // One space replaces one character, so the CR and LF pair leaves two spaces.
    EXPECT_EQ(first.at(4), "象鼻 山  公园");
    // Text that begins like a formula gets a space in front, which makes the spreadsheet take it
    // as text.
    EXPECT_EQ(first.at(12), " =1+1");
    EXPECT_EQ(first.at(3), " @景点");
    EXPECT_EQ(first.at(6), "-5"); // numbers are never altered
    // A character without a GBK form becomes "?" in the file.
    QStringDecoder decoder("GBK");
    const QString decoded = decoder.decode(*costing::CostSheet::encode(sheet.text()));
    EXPECT_EQ(decoded.split(QStringLiteral("\r\n")).at(2).split(QLatin1Char('\t')).at(4), "?");
}

TEST(CostingCostSheet, DefaultFileNameAndStartFolder)
{
    // Slash, backslash and tab are replaced one for one by "_", so the name cannot point into
    // another folder. An empty or blank name gives no proposal instead of a bare 核算表.xls.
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
    // The file has to exist, because the second case expects a path to a file to lead to the
    // folder that holds it.
    ASSERT_TRUE(testsupport::writeAll(file, "x"));
    resetGlobals();
    // Expected back for a last path that is gone or empty. It is a mere string here, as the test
    // does not create the folder.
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
    // The globals outlive the test, so the made-up paths are dropped before the next one runs.
    resetGlobals();
}

// Gives each export test its own temporary folder, document control and recorders. The dialog and
// box callbacks capture this object and write into its members, so they serve only while the
// fixture lives.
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
        // Comes after the calls that build the document, so that a later uf_checkmodified() judges
        // the export and not the set-up.
        control->ue_resetupdate();
        // Reads `answer` at the moment the dialog is asked for, so a test may change it between
        // two exports.
        control->setSaveFileDialog([this](const SaveFileDialogRequest &request) {
            requests.append(request);
            return answer;
        });
        // Runs while a box is up, which is the moment to see whether the progress pop-up is still
        // open. With the bar at 100 the entry reads as the box text followed by " @100"; without a
        // pop-up it is the text alone.
        messages.setDuringBox([this](const MessageRequest &box) {
            w_msgpro *popup = w_msgpro::instance();
            boxes.append(box.text + (popup ? QStringLiteral(" @%1").arg(popup->position()) : QString()));
        });
    }
    void TearDown() override
    {
        // Posted work is run off first, so that the pop-up has had its chance to close before the
        // next check insists that it is gone.
        EXPECT_TRUE(PostQueue::drain());
        EXPECT_EQ(w_msgpro::instance(), nullptr);
        resetGlobals();
    }
    // Keeps the export's own result and then runs what it posted, so the checks after this call
    // see the settled state.
    int exportNow()
    {
        const int result = control->ue_outpuths();
        EXPECT_TRUE(PostQueue::drain());
        return result;
    }

    QTemporaryDir dir;
    QString target;
    std::unique_ptr<uo_bjd> control;
    // Its first value is the dialog's result: 1 for a chosen file, 0 for cancelled, -1 for a
    // failed dialog. The path follows, then the file name.
    SaveFileDialogAnswer answer;
    QList<SaveFileDialogRequest> requests;
    MessageRecorder messages;
    QStringList boxes; // text of each box, with the pop-up's bar position while it is open
    OpenerRecorder opener;
};

TEST_F(CostingExport, WritesTheSheetOpensItAndReportsSuccessWithAFullBar)
{
    answer = {1, target, QFileInfo(target).fileName()};
    EXPECT_EQ(exportNow(), 1);

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, "导出核算表");
    EXPECT_EQ(requests[0].initialName, "桂林三日游核算表.xls");
    EXPECT_EQ(requests[0].defaultExtension, "xls");
    EXPECT_EQ(requests[0].filter, "Excel 文件 (*.xls)");
    EXPECT_EQ(requests[0].startFolder, dir.path());
    EXPECT_EQ(readGbk(target), sheetDocText());
    EXPECT_EQ(opener.urls(), QList<QUrl> {QUrl::fromLocalFile(target)});
    // One box only, raised while the pop-up was still open and its bar full.
    EXPECT_EQ(boxes, QStringList {kDone + " @100"});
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
        answer = {1, QDir(dir.path()).filePath(typed), typed};
        EXPECT_EQ(exportNow(), 1);
        EXPECT_EQ(messages.texts(), QStringList {kDone});
        EXPECT_EQ(readGbk(path), sheetDocText());
        EXPECT_EQ(opener.urls(), QList<QUrl> {QUrl::fromLocalFile(path)});
        // "桂林." and "桂林" both end up as 桂林.xls. A file left from the earlier case would raise the
        // replace question and spoil the list of messages.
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
        // Matters only with `existing`, since the question is raised for a file that is already
        // there.
        MessageAnswer replace;
        int want;
        QStringList texts;
    };
    const QString path = target;
    const QList<Case> cases = {
        {"cancelled", 0, false, false, MessageAnswer::Yes, 0, {}},
        {"dialog failed", -1, false, false, MessageAnswer::Yes, -1, {"文件名无效！"}},
        {"replacing declined", 1, true, false, MessageAnswer::No, 0, {path + "文件已经存在，是否覆盖？"}},
        {"file held open",
         1,
         true,
         true,
         MessageAnswer::Yes,
         -1,
         {path + "文件已经存在，是否覆盖？", "覆盖" + path + "文件出错！如果文件已经打开，请将它关闭。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        messages.clear();
        boxes.clear();
        if (c.existing) {
            ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
        }
        // A flock() lock belongs to the open file description, so it also holds against a second
        // open of the file in this same process. A read-only descriptor is enough for LOCK_EX.
        const int fd = c.locked ? ::open(QFile::encodeName(target).constData(), O_RDONLY) : -1;
        if (c.locked) {
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        }
        if (c.existing)
            messages.answer(c.replace);
        answer = {c.dialogResult, c.dialogResult > 0 ? target : QString(), QString()};

        EXPECT_EQ(exportNow(), c.want);
        EXPECT_EQ(messages.texts(), c.texts);
        for (const QString &box : boxes)
            EXPECT_FALSE(box.contains(" @")) << "no pop-up before the file is written";
        // The earlier content must survive even after the operator agreed to replace it, as in the
        // locked case. Where no file existed, the comparison is with empty bytes.
        EXPECT_EQ(testsupport::readAll(target), c.existing ? QByteArray("earlier") : QByteArray());
        EXPECT_TRUE(opener.urls().isEmpty());
        if (fd >= 0)
            ::close(fd);
    }
}

TEST_F(CostingExport, ReplacesAnEarlierSheetWithExactlyTheCurrentItems)
{
    answer = {1, target, QString()};
    ASSERT_EQ(exportNow(), 1);
    Table &items = *control->dw_orv_bjd_rc_jindian_data();
    // Rows count from 1, so deleting row 1 until none is left empties the table.
    while (items.rowCount() > 0)
        items.deleteRow(1);
    control->ue_flashhs();

    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(exportNow(), 1);
    const QStringList lines = readGbk(target).split(QStringLiteral("\r\n"));
    // The second sheet is much shorter than the first, so leftover bytes of the old file would
    // show up here. chopped(2) takes off the CRLF that split() has already removed, and the 0
    // stands in the eleventh cell, the cost amount.
    EXPECT_EQ(lines,
              QStringList({line(costing::CostSheet::headings()).chopped(2), "合计\t\t\t\t\t\t\t\t\t\t0\t\t\t",
                           "（其中标配项目0 自费项目0）", ""}));
}

TEST_F(CostingExport, AFailureAfterThePopUpOpenedIsReportedNeverAsSuccess)
{
    // The file cannot be written: its folder does not exist.
    answer = {1, QDir(dir.path()).filePath("gone/x.xls"), QString()};
    EXPECT_EQ(exportNow(), -1);
    EXPECT_EQ(messages.texts(), QStringList {"导出核算表文件出错!"});
    EXPECT_EQ(messages.messages().at(0).title, "错误信息");
    EXPECT_TRUE(opener.urls().isEmpty());

    // The spreadsheet cannot be started: the message says so and the file stays.
    messages.clear();
    opener.setOpened(false);
    answer = {1, target, QString()};
    EXPECT_EQ(exportNow(), -1);
    EXPECT_EQ(
        messages.texts(),
        QStringList {"连接到excel失败！错误码：-1请确认您的系统是否已经安装MicroSoft excel及其运行的权限。"});
    EXPECT_EQ(readGbk(target), sheetDocText());

    // Without the desktop's opener the message names it.
    messages.clear();
    // The sheet of the previous step is still there and would bring up the replace question.
    QFile::remove(target);
    opener.setAnswer(OpenResult::NoOpener);
    EXPECT_EQ(exportNow(), -1);
    EXPECT_EQ(messages.texts(),
              QStringList {missingOpenerMessage("“" + QDir::toNativeSeparators(target) + "”")});
    EXPECT_TRUE(messages.texts().first().contains("xdg-open"));
    EXPECT_EQ(readGbk(target), sheetDocText());

    // The sheet cannot be filled from rows of another layout: it stops there.
    messages.clear();
    QFile::remove(target);
    // A table of days handed in where items belong. Calling exportCostSheet() directly allows
    // this, which the control's own export does not.
    const Table wrongRows = doctables::newDays();
    const Doc doc = sheetDoc();
    QStringList steps;
    costing::CostSheetUi ui;
    ui.saveDialog = [&](const SaveFileDialogRequest &) {
        return SaveFileDialogAnswer {1, target, QString()};
    };
    ui.openProgress = [&](const QString &text) { steps << text; };
    ui.advanceProgress = [&](int amount) { steps << QString::number(amount); };
    EXPECT_EQ(costing::exportCostSheet({wrongRows, doc.days, doc.header, 1, 2}, ui), -1);
    EXPECT_EQ(messages.texts(), QStringList {"创建核算项目缓目数据出错！"});
    // The pop-up's text is the only step, so the export stopped after opening it and before the
    // first advance of the bar.
    EXPECT_EQ(steps, QStringList {"正在导出，可能需要几分钟时间，请稍候……"});
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(CostingExport, ASpreadsheetReadsTheWrittenFile)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    answer = {1, target, QString()};
    ASSERT_EQ(exportNow(), 1);

    // The file read as Excel reads it: tab-separated text in the GBK code page (LibreOffice's code 67);
    // written back out as UTF-8 comma-separated values.
    const QString out = QDir(dir.path()).filePath("out");
    QProcess office;
    // The profile lies in the temporary folder, so the run neither uses nor changes the settings
    // of the user's own LibreOffice. In the filter options 9, 34 and 44 are the character codes of
    // tab, double quote and comma.
    office.start(
        soffice,
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
         QStringLiteral("--headless"), QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,67"),
         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
         QStringLiteral("--outdir"), out, target});
    ASSERT_TRUE(office.waitForFinished(300000)) << "LibreOffice did not finish";
    const QByteArray csv
        = testsupport::readAll(QDir(out).filePath(QFileInfo(target).completeBaseName() + ".csv"));
    ASSERT_FALSE(csv.isEmpty()) << office.readAllStandardError().constData();

    // Comma-separated values with double-quoted cells.
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // True between an opening quote and its closing one; there commas and line breaks belong to
    // the cell.
    bool quoted = false;
    const QString text = QString::fromUtf8(csv);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted cell stands for one quote, and the extra ++i skips
            // its second half. The cell """老""街" is thus read as "老"街.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            cell.clear();
            // Empty cells at the end are dropped so that a short line compares without padding:
            // the split line comes down to its single cell.
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            rows << row;
            row.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }

    // Headings, six item rows, totals and split.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0], costing::CostSheet::headings());
    QStringList numbers;
    for (int i = 1; i <= 6; ++i)
        numbers << rows[i].value(0);
    EXPECT_EQ(numbers, QStringList({"1", "1.1", "2", "2.1", "3", "4"}));
    EXPECT_EQ(rows[1],
              QStringList({"1", "标配", "全程", "景点", "漓江", "5A", "100", "2", "", "280", "280", "元",
                           "含船票", "已选"}));
    EXPECT_EQ(rows[5].value(4), "\"老\"街");
    EXPECT_EQ(rows[5].value(12), " -自理");
    EXPECT_EQ(rows[6].value(8), "每人150");
    EXPECT_EQ(rows[7].value(0), "合计");
    EXPECT_EQ(rows[7].value(10), "460");
    EXPECT_EQ(rows[8], QStringList {"（其中标配项目430 自费项目30）"});
}

} // namespace
