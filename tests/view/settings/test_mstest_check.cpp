// The office check: the desktop's opener, default applications for documents and sheets, and
// LibreOffice, with the computer's programs and the desktop's answers decided by the test.

#include "logic/settings/officecheck.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "support/testsupport.h"
#include "view/settings/w_mstest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Runs OfficeCheck first on made-up computers, then with real scripts and folders, and last behind
// its window. In the first kind, complete() gives a working Computer, a test takes away or
// replaces entries, and check() turns the result into an OfficeCheck whose report is compared with
// text built from the mstest helpers. The probe tests write shell scripts into a temporary folder
// and let the process query and the path finder work on them. A Computer collects its queries over
// its whole life, so tests that compare them start from a fresh one.
const QString kOpener = QStringLiteral("/usr/bin/xdg-open");
const QString kQuery = QStringLiteral("/usr/bin/xdg-mime");
const QString kSoffice = QStringLiteral("/usr/bin/soffice");

// A computer as the check sees it: the programs it has and the desktop's default applications.
struct Computer
{
    // A name that is not in the map gives an empty path, which is how a program counts as not
    // installed.
    QMap<QString, QString> programs; // name -> full path
    QMap<QString, OfficeCheck::Result> defaults; // MIME type -> answer of the query
    QStringList queries; // "<tool> <type>" for each query run

    // Both lambdas hold this object's address, so the Computer must outlive the check and must not
    // be moved meanwhile. Later changes to its maps show in checks already made.
    OfficeCheck check()
    {
        return OfficeCheck([this](const QString &name) { return programs.value(name); },
                           [this](const QString &tool, const QString &type) {
                               // Noted before the answer is looked up, so a query that fails is
                               // counted too.
                               queries << tool + ' ' + type;
                               // Removing a type is enough to play a desktop without a default; a
                               // failed query has to be entered explicitly.
                               return defaults.value(type, {OfficeCheck::NoDefaultApplication, {}});
                           });
    }
};

Computer complete()
{
    Computer computer;
    computer.programs = {{"xdg-open", kOpener}, {"xdg-mime", kQuery}, {"soffice", kSoffice}};
    computer.defaults = {{mstest::kDocxType, {OfficeCheck::Ok, "writer.desktop"}},
                         {mstest::kXlsType, {OfficeCheck::Ok, "calc.desktop"}}};
    return computer;
}

// Builds the whole expected report: headline by result, the middle entries in order, then the
// closing notice. Three middle entries give five entries joined by four line breaks, so a missing,
// extra or reordered line fails the comparison.
QString lines(bool ok, const QStringList &middle)
{
    return (QStringList {ok ? mstest::kWordReady : mstest::kWordIncomplete} + middle
            + QStringList {mstest::kNothingStarted})
        .join('\n');
}

// The check starts no program, so its text must not speak of a successful start or an error code,
// nor name Microsoft.
void expectNoFalseClaims(const QString &text)
{
    for (const char *claim : {"已成功启动", "错误码", "Microsoft"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(claim))) << text.toStdString();
}

TEST(OfficeCheck, DocumentTestSaysWhatWasFoundAndWhatIsMissing)
{
    // Made with the mstest helpers, so the cases fix which lines appear and in what order, not
    // their wording.
    const QString opener = mstest::openerFound("xdg-open", kOpener);
    const QString writer = mstest::defaultFound(".docx", "writer.desktop");
    const QString office = mstest::libreOfficeFound(kSoffice);
    struct Case
    {
        const char *name;
        std::function<void(Computer &)> change;
        bool ok;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"everything there", [](Computer &) {}, true, {opener, writer, office}},
        {"LibreOffice under its other name",
         [](Computer &c) {
             // complete() has no "libreoffice" entry, so the second name is found only after it is
             // added here; the case says nothing about which name wins when both exist.
             c.programs.remove("soffice");
             c.programs["libreoffice"] = "/opt/lo/libreoffice";
         },
         true,
         {opener, writer, mstest::libreOfficeFound("/opt/lo/libreoffice")}},
        {"no LibreOffice",
         [](Computer &c) { c.programs.remove("soffice"); },
         false,
         {opener, writer, mstest::kNoLibreOffice}},
        {"no default application",
         [](Computer &c) { c.defaults.remove(mstest::kDocxType); },
         false,
         {opener, mstest::defaultMissing(".docx"), office}},
        {"query fails",
         [](Computer &c) {
             // Unlike a removed entry, this is a query that ran and gave no usable answer, and the
             // report names the tool.
             c.defaults[mstest::kDocxType] = {OfficeCheck::QueryFailed, {}};
         },
         false,
         {opener, mstest::queryFailed("xdg-mime", ".docx"), office}},
        {"no xdg-utils",
         [](Computer &c) {
             c.programs.remove("xdg-open");
             c.programs.remove("xdg-mime");
         },
         false,
         {missingOpenerMessage("文件"), mstest::queryToolMissing("xdg-mime", ".docx", "xdg-utils"), office}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Computer computer = complete();
        c.change(computer);
        const OfficeCheck::Report report = computer.check().wordTest();
        EXPECT_EQ(report.ok, c.ok);
        EXPECT_EQ(report.text, lines(c.ok, c.lines));
        expectNoFalseClaims(report.text);
        // The exact list shows that the tool is called by its full path, once, and for the
        // document type alone, even when the opener or LibreOffice is missing.
        EXPECT_EQ(computer.queries,
                  computer.programs.contains("xdg-mime") ? QStringList {kQuery + ' ' + mstest::kDocxType}
                                                         : QStringList {})
            << "the query runs only where xdg-mime is installed";
    }

    // Without xdg-utils the report names both of its programs and the package.
    Computer bare;
    const QString text = bare.check().wordTest().text;
    // These names are literals, so a helper that lost one from its wording would be noticed here,
    // though not in the cases above.
    for (const char *name : {"xdg-open", "xdg-mime", "xdg-utils", "soffice"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
}

TEST(OfficeCheck, SheetTestAsksForTheSheetTypeOnly)
{
    Computer computer = complete();
    // The sheet test must still succeed without LibreOffice, which only the document test
    // requires.
    computer.programs.remove("soffice");
    const OfficeCheck::Report ready = computer.check().excelTest();
    EXPECT_TRUE(ready.ok);
    EXPECT_EQ(ready.text,
              QStringList({mstest::kExcelReady, mstest::openerFound("xdg-open", kOpener),
                           mstest::defaultFound(".xls", "calc.desktop"), mstest::kNothingStarted})
                  .join('\n'));
    EXPECT_EQ(computer.queries, QStringList {kQuery + ' ' + mstest::kXlsType});

    // xdg-mime and the sheet default stay, so the missing opener alone turns the result to not ok.
    computer.programs.remove("xdg-open");
    const OfficeCheck::Report missing = computer.check().excelTest();
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.text.startsWith(mstest::kExcelIncomplete));
    EXPECT_TRUE(missing.text.contains(missingOpenerMessage("文件")));
    expectNoFalseClaims(missing.text);
}

// The real probes: programs on a search path and a query program run as a process.
class OfficeCheckProbes : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no script is written without a
    // valid folder.
    void SetUp() override { ASSERT_TRUE(bin.isValid()); }

    // Writes a script and makes it executable, without which it could not be started by its path.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString stub(const QString &name, const QByteArray &script)
    {
        const QString path = QDir(bin.path()).filePath(name);
        EXPECT_TRUE(testsupport::writeAll(path, script));
        EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return path;
    }

    QTemporaryDir bin;
};

TEST_F(OfficeCheckProbes, QueryRunsTheToolWithItsArgumentsAndReadsTheFirstLine)
{
    // The script exits with 9 unless called as "query default <type>". The sheet type prints two
    // lines, application/none prints nothing and exits with 0, and other types exit with 4.
    const QByteArray answer = "#!/bin/sh\n"
                              "[ \"$1\" = query ] && [ \"$2\" = default ] || exit 9\n"
                              "case \"$3\" in\n"
                              "  application/vnd.ms-excel) printf 'calc.desktop\\nother.desktop\\n' ;;\n"
                              "  application/none) ;;\n"
                              "  *) exit 4 ;;\n"
                              "esac\n";
    const QString tool = stub("xdg-mime", answer);
    const OfficeCheck::DefaultAppQuery query = OfficeCheck::processQuery(5000);

    const OfficeCheck::Result sheet = query(tool, mstest::kXlsType);
    EXPECT_EQ(sheet.code, OfficeCheck::Ok);
    EXPECT_EQ(sheet.application, "calc.desktop");
    // Success with empty output means no default is set, whereas exit code 4 and a tool that does
    // not exist both count as a failed query.
    EXPECT_EQ(query(tool, "application/none").code, OfficeCheck::NoDefaultApplication);
    EXPECT_EQ(query(tool, "application/other").code, OfficeCheck::QueryFailed);
    EXPECT_EQ(query(QDir(bin.path()).filePath("missing"), mstest::kXlsType).code, OfficeCheck::QueryFailed);
}

TEST_F(OfficeCheckProbes, PathFinderLooksOnlyInItsFolders)
{
    const QString soffice = stub("soffice", "#!/bin/sh\nexit 0\n");
    const OfficeCheck onPath(OfficeCheck::pathFinder({bin.path()}));
    EXPECT_EQ(onPath.libreOffice(), soffice);
    // Stays empty even on a machine that has xdg-open installed, because the finder was given only
    // the temporary folder.
    EXPECT_TRUE(onPath.opener().isEmpty());

    // An empty folder list must find nothing instead of falling back to the system's search path,
    // and a missing query tool is told apart from a failed query.
    const OfficeCheck none(OfficeCheck::pathFinder({}));
    EXPECT_TRUE(none.libreOffice().isEmpty());
    EXPECT_EQ(none.defaultApplication(mstest::kDocxType).code, OfficeCheck::NoQueryTool);
}

TEST(OfficeCheckWindow, KeepsItsButtonsAndReportsEachTestInAMessageBox)
{
    Computer computer = complete();
    // Leaves the document test passing and makes the sheet test fail, so the two clicks cover both
    // message titles.
    computer.defaults.remove(mstest::kXlsType);
    MessageRecorder recorder;
    auto *window = new w_mstest(nullptr, computer.check());
    window->show();
    EXPECT_EQ(window->windowTitle(), "测试环境");
    EXPECT_EQ(window->st_1()->text(), mstest::kNotice);
    EXPECT_EQ(window->cb_1()->text(), "启动 Microsoft Office Word");
    EXPECT_EQ(window->cb_2()->text(), "启动 Microsoft Office Excel");
    EXPECT_LT(window->st_1()->geometry().bottom(), window->cb_1()->y());
    EXPECT_LT(window->cb_1()->geometry().bottom(), window->cb_2()->y());

    QTest::mouseClick(window->cb_1(), Qt::LeftButton);
    QTest::mouseClick(window->cb_2(), Qt::LeftButton);
    ASSERT_EQ(recorder.messages().size(), 2);
    EXPECT_EQ(recorder.messages().at(0).title, kTitleNotice);
    // The expected text comes from a second check on the same unchanged computer, so it equals
    // what the window's own check found.
    EXPECT_EQ(recorder.messages().at(0).text, computer.check().wordTest().text);
    EXPECT_EQ(recorder.messages().at(1).title, kTitleError);
    EXPECT_EQ(recorder.messages().at(1).text, computer.check().excelTest().text);
    EXPECT_TRUE(recorder.messages().at(1).text.contains(mstest::defaultMissing(".xls")));
    window->close();
    // No event loop runs here, so posted deletions are carried out by hand while the computer,
    // whose address the window's check holds, still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
