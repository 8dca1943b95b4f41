// Instances of the program side by side, as real processes: the built program started on documents as a
// file manager starts it, sharing the user's documents folder, the history log and the instance registry
// with the windows of this test.

#include "app/orvanta.h"
#include "logic/document/historylog.h"
#include "logic/document/workingfoldercheck.h"
#include "runtime/filedialogservice.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "runtime/xmltablefile.h"
#include "support/testsupport.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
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
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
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
    QTemporaryDir runtimeDir;
    testsupport::ScratchAppRoot appRoot;
    MessageRecorder messages;
    ProcessStarterRecorder starter;
    FileDialogRecorder dialogs;
    std::vector<std::unique_ptr<w_orv_bjd>> windows;
    std::vector<std::unique_ptr<QProcess>> programs;

private:
    w_orv_bjd::ProcessEnd m_previousEnd;
    QString m_previousCurrent;
    QByteArray m_previousRuntimeDir;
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
        files << name + ".orv:0";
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

} // namespace
