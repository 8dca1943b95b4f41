// Instances of the program side by side, as real processes: the built program started on documents as a
// file manager starts it, sharing the user's documents folder, the history log and the instance registry
// with the windows of this test.

#include "app/orvanta.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/historylog.h"
#include "logic/document/workingfoldercheck.h"
#include "runtime/filedialogservice.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "runtime/xmltablefile.h"
#include "support/testsupport.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/uo_pcibutton.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orv;
namespace lc = orv::loglayout;

namespace {

const QString kTitlePrefix = QStringLiteral("Orvanta澜帆计调︱");
// Starting the program takes a second or two; many at once on a busy machine, far more.
constexpr int kStartTimeoutMs = 90000;

class MainwinInstancesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && runtimeDir.isValid() && appRoot.isValid());
        ASSERT_TRUE(QDir().mkpath(documents()));
        ASSERT_TRUE(QDir().mkpath(QDir(appRoot.path()).filePath("data/log")));
        m_previousCurrent = QDir::currentPath();
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = kAppName;
        g.as_apppath = appRoot.path();
        g.as_mydocuments = documents();
        g.as_currentpath = documents();
        m_previousEnd = w_orv_bjd::setProcessEnd([](int) {});
    }

    void TearDown() override
    {
        for (const std::unique_ptr<QProcess> &program : programs) {
            program->kill();
            program->waitForFinished(30000);
        }
        windows.clear();
        PostQueue::drain();
        w_orv_bjd::setProcessEnd(m_previousEnd);
        QDir::setCurrent(m_previousCurrent);
        resetGlobals();
    }

    QString documents() const { return QDir(home.path()).filePath("Documents"); }
    QString docPath(const QString &name) const { return QDir(documents()).filePath(name); }
    QString workingFolders() const { return QDir(documents()).filePath("Orvanta/Temp"); }

    // The built program, started with `argument` in the user's environment of this test.
    QProcess *startProgram(const QString &argument)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config"));
        environment.insert("ORVANTA_APP_ROOT", appRoot.path());
        environment.insert("ORVANTA_RUNTIME_DIR", runtimeDir.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(home.path());
        program->setProcessChannelMode(QProcess::MergedChannels);
        program->start(QStringLiteral(ORVANTA_BIN_DIR "/orvanta"), {argument});
        programs.push_back(std::move(program));
        return programs.back().get();
    }

    // Waits until a window of some instance shows each of `titles`; false when one is still missing after
    // the time a start may take.
    static bool waitForWindows(const QStringList &titles)
    {
        return QTest::qWaitFor(
            [&titles] {
                const QStringList live = InstanceRegistry::list();
                return std::all_of(titles.cbegin(), titles.cend(),
                                   [&live](const QString &title) { return live.contains(title); });
            },
            kStartTimeoutMs);
    }

    // A window of this process started with the command-line argument, its start-up and posted work done.
    w_orv_bjd *start(const QString &argument = {})
    {
        globals().as_command = argument;
        auto window = std::make_unique<w_orv_bjd>();
        window->ue_opened();
        PostQueue::drain();
        windows.push_back(std::move(window));
        return windows.back().get();
    }

    // A document file saved by a window of this process, which is then closed.
    QString savedDocument(const QString &name)
    {
        w_orv_bjd *window = start();
        dialogs.answer(docPath(name));
        EXPECT_EQ(window->ue_save(), 0);
        PostQueue::drain();
        EXPECT_TRUE(window->close());
        windows.clear();
        messages.clear();
        return docPath(name);
    }

    // The rows of the history log as "name:hadclose", newest first.
    QStringList logMarks() const
    {
        Table log = HistoryLog::newTable();
        if (XmlTableFile::read(log, HistoryLog::filePath(appRoot.path())) < 0)
            return {};
        HistoryLog::sortNewestFirst(log);
        QStringList marks;
        for (int row = 1; row <= log.rowCount(); ++row)
            marks << log.text(row, lc::orvname) + ":" + log.text(row, lc::hadclose);
        return marks;
    }

    QTemporaryDir home;
    testsupport::ScratchRuntimeDir runtimeDir;
    testsupport::ScratchAppRoot appRoot;
    MessageRecorder messages;
    ProcessStarterRecorder starter;
    FileDialogRecorder dialogs;
    std::vector<std::unique_ptr<w_orv_bjd>> windows;
    std::vector<std::unique_ptr<QProcess>> programs;

private:
    w_orv_bjd::ProcessEnd m_previousEnd;
    QString m_previousCurrent;
};

// A file manager opens a selection of documents by starting the program once for each, all in the same
// second: every one of them opens, in a working folder of its own, and is logged.
TEST_F(MainwinInstancesTest, DocumentsOpenedTogetherEachOpenInAFolderOfTheirOwn)
{
    const QString original = savedDocument("Trip.orv");
    QStringList titles;
    QStringList files {"Trip.orv:1"};
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("Trip%1").arg(i);
        ASSERT_TRUE(QFile::copy(original, docPath(name + ".orv")));
        titles << kTitlePrefix + name;
        files << name + ".orv:"; // open, no edit yet
    }
    // All six at the start of a second, so that their folders are named in the same one.
    ASSERT_TRUE(QTest::qWaitFor([] { return QTime::currentTime().msec() < 50; }, 2000));
    files.sort();
    for (int i = 1; i <= 6; ++i)
        startProgram(docPath(QStringLiteral("Trip%1.orv").arg(i)));

    ASSERT_TRUE(waitForWindows(titles)) << InstanceRegistry::list().join('|').toStdString();
    const QStringList folders = QDir(workingFolders()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders.size(), 6) << folders.join('|').toStdString();
    for (const QString &folder : folders)
        EXPECT_TRUE(QFileInfo::exists(QDir(workingFolders()).filePath(folder + "/ORV_BJD_DATA.xml")))
            << folder.toStdString();
    // Each instance logs its document as it opens it, none dropping another's row.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QStringList marks = logMarks();
            marks.sort();
            return marks == files;
        },
        kStartTimeoutMs))
        << logMarks().join('|').toStdString();
}

// A document left open by a crash is recovered while its file is open in another instance: the window
// that brings it back shows a copy, says so, and asks for a name at its first save; it never saves over
// the file the other window shows.
TEST_F(MainwinInstancesTest, ADocumentRecoveredWhileItsFileIsOpenElsewhereComesBackAsACopy)
{
    const QString file = savedDocument("Guilin.orv");
    const QByteArray onDisk = testsupport::readAll(file);
    // Opened, a day renamed, and the window gone in a crash.
    w_orv_bjd *crashed = start(file);
    uo_bjd *doc = crashed->uo_bjdview();
    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Days, 1, col::rcmc, Value(QStringLiteral("漓江一日"))), 1);
    PostQueue::drain();
    doc->waitForWorkingCopy();
    const QString folder = globals().as_tempname;
    windows.clear();

    // The file opened again, by another instance.
    startProgram(file);
    ASSERT_TRUE(waitForWindows({kTitlePrefix + "Guilin"}))
        << InstanceRegistry::list().join('|').toStdString();

    // The next start offers the crashed folder; a click on it starts an instance on it, as this one.
    w_orv_bjd *next = start();
    ASSERT_NE(next->recoverWindow(), nullptr);
    ASSERT_EQ(next->recoverWindow()->rowCount(), 1);
    QTableWidget *list = next->recoverWindow()->dw_errorfile();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    PostQueue::drain();
    ASSERT_EQ(starter.requests().size(), 1);
    ASSERT_EQ(starter.requests().first().arguments.size(), 1);
    EXPECT_EQ(QFileInfo(starter.requests().first().arguments.first()).canonicalFilePath(),
              QFileInfo(folder).canonicalFilePath());
    messages.clear();
    w_orv_bjd *recovered = start(starter.requests().first().arguments.first());

    EXPECT_EQ(recovered->windowTitle(), kTitlePrefix + "Guilin（副本）");
    EXPECT_EQ(messages.texts(),
              QStringList {"“" + file + "”已在另一个窗口中打开，此窗口中的是它的副本，保存时请另选文件名。"});
    EXPECT_EQ(recovered->uo_bjdview()->dw_orv_bjd_rc_data()->text(1, col::rcmc), "漓江一日");

    // Its first save asks for a name; the other window's file is refused.
    messages.clear();
    dialogs.clear();
    dialogs.answer(file);
    messages.answer(MessageAnswer::Yes); // replace the existing file?
    emit recovered->toolbar()->button(tb::uo_save)->ue_clicked();
    PostQueue::drain();
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(messages.texts(),
              (QStringList {"    “" + file + "”  已经存在，是否覆盖？",
                            "覆盖“" + file + "”文件出错！如果文件已经打开，请将它关闭。"}));
    EXPECT_EQ(testsupport::readAll(file), onDisk);
    EXPECT_EQ(recovered->windowTitle(), kTitlePrefix + "Guilin（副本）");

    // Under a name of its own it is saved, and is that file's window from then on.
    messages.clear();
    dialogs.answer(docPath("Guilin2.orv"));
    emit recovered->toolbar()->button(tb::uo_save)->ue_clicked();
    PostQueue::drain();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(recovered->windowTitle(), kTitlePrefix + "Guilin2");
    EXPECT_TRUE(QFileInfo(docPath("Guilin2.orv")).isFile());
    EXPECT_EQ(testsupport::readAll(file), onDisk);
}

} // namespace
