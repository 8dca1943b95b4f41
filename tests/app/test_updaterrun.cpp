#include "app/firstpaint.h"
#include "app/mainwindowfactory.h"
#include "app/orvanta.h"
#include "app/orvanta_app.h"
#include "common/updateverifier.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/processlist.h"
#include "support/httpstestserver.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;

namespace {

const QString kPackageName = QStringLiteral("orvanta-2020.02.run");
// The package leaves a mark beside itself when it runs.
const QByteArray kPackage = QByteArrayLiteral("#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n");
constexpr int kWaitMs = 30000;

// The updater processes running from `program`.
QList<qint64> runningUpdaters(const QString &program)
{
    QList<qint64> pids;
    const QString canonical = QFileInfo(program).canonicalFilePath();
    for (const ProcessInfo &process : ProcessList::snapshot().value_or(QList<ProcessInfo>())) {
        if (!canonical.isEmpty() && QFileInfo(process.executable).canonicalFilePath() == canonical)
            pids.append(process.pid);
    }
    return pids;
}

// The whole road through the built programs: the start-up starts the updater that the build put into the
// program folder, the updater fetches and records a signed package over HTTPS, closes itself ten seconds
// later, and the next start runs the package.
TEST(UpdaterRun, BuiltUpdaterRecordsAPackageThatTheNextStartRuns)
{
    testsupport::ScratchAppRoot root;
    QTemporaryDir web;
    QTemporaryDir keys;
    ASSERT_TRUE(root.isValid() && web.isValid() && keys.isValid());
    testsupport::HttpsTestServer server(web.path());
    ASSERT_TRUE(server.isValid()) << server.errorString().toStdString();
    const auto path = [&root](const QString &relative) { return QDir(root.path()).filePath(relative); };

    // Where the start-up looks for the updater, taken in the built program folder.
    const QString relativeUpdater = kUpdaterFolder + QLatin1Char('/') + kUpdaterProgram;
    EXPECT_TRUE(QFileInfo(QDir(QStringLiteral(ORVANTA_BIN_DIR)).filePath(kUpdaterSpareCopy)).isFile());
    ASSERT_FALSE(testsupport::installBuiltUpdater(root.path()).isEmpty())
        << "the build puts the updater where the start-up looks";

    const QString key = QDir(keys.path()).filePath(QStringLiteral("release.pem"));
    ASSERT_TRUE(testsupport::makeSigningKeys(key, path(kUpdatePublicKey)));
    ASSERT_TRUE(QFile::copy(server.certificateFile(), path(QStringLiteral("data/update/ca.pem"))));
    ASSERT_TRUE(QDir().mkpath(QDir(web.path()).filePath(QStringLiteral("QVUpdate"))));
    const QString package = QDir(web.path()).filePath(kPackageName);
    ASSERT_TRUE(testsupport::writeAll(package, kPackage));
    QString output;
    ASSERT_TRUE(testsupport::signRelease(
        key, package, QStringLiteral("2020.02"), server.httpsBase() + QLatin1Char('/') + kPackageName,
        QDir(web.path()).filePath(QStringLiteral("QVUpdate/QVUpdate.ini")), &output))
        << output.toStdString();
    ASSERT_TRUE(IniFile::writeString(path(kProgramIni), kUpdateSection, QStringLiteral("server"),
                                     server.httpsBase()));

    MessageRecorder messages;
    // A main window that has been painted: the updater waits for that.
    FirstPaint::reset();
    const MainWindowFactory previousFactory = setMainWindowFactory([] {
        FirstPaint::done();
        return true;
    });
    orvanta app;
    app.setSingleInstanceTest([] { return true; });
    EXPECT_EQ(app.open(QString()), StartOutcome::OpenedMainWindow);

    const QString log = path(kUpdaterFolder + QStringLiteral("/log.txt"));
    // The record is the pass's last step.
    ASSERT_TRUE(QTest::qWaitFor(
        [&path] { return readUpdateRecord(path(kProgramIni)).version == QStringLiteral("2020.02"); },
        kWaitMs))
        << testsupport::readAll(log).toStdString();
    QElapsedTimer sinceDone;
    sinceDone.start();
    EXPECT_TRUE(QString::fromUtf8(testsupport::readAll(log))
                    .contains(QStringLiteral(" 成功下载升级包：2020.02\r\n")));
    EXPECT_EQ(testsupport::readAll(path(kUpdaterFolder + QLatin1Char('/') + kPackageName)), kPackage);

    // A second updater while the first waits to close ends at once and writes nothing.
    ASSERT_EQ(runningUpdaters(path(relativeUpdater)).size(), 1);
    const QByteArray logBefore = testsupport::readAll(log);
    QProcess second;
    second.setWorkingDirectory(path(kUpdaterFolder));
    second.start(path(relativeUpdater), {kUpdaterHiddenArgument});
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(testsupport::readAll(log), logBefore);

    ASSERT_TRUE(QTest::qWaitFor(
        [&path, &relativeUpdater] { return runningUpdaters(path(relativeUpdater)).isEmpty(); }, kWaitMs));
    EXPECT_GE(sinceDone.elapsed(), 9000) << "the updater closes ten seconds after its pass";

    // The next start hands over to the package and ends.
    resetGlobals();
    EXPECT_EQ(app.open(QString()), StartOutcome::StartedUpdatePackage);
    EXPECT_TRUE(QTest::qWaitFor(
        [&path] { return QFileInfo::exists(path(kUpdaterFolder + QStringLiteral("/ran.txt"))); }, kWaitMs));
    EXPECT_EQ(messages.texts(), QStringList {kMsgUpdateReleased});
    EXPECT_TRUE(readUpdateRecord(path(kProgramIni)).file.isEmpty()) << "one hand-over per download";

    setMainWindowFactory(previousFactory);
    resetGlobals();
    FirstPaint::reset();
}

} // namespace
