// The program's end: once its last window has closed, nothing of it stays behind. The program runs in a
// process of its own, started as the desktop starts it (its output read until the end), with an
// updater that takes its time; the window is closed after edits.

#include "app/mainwindowfactory.h"
#include "app/orvanta.h"
#include "app/orvanta_app.h"
#include "common/updateverifier.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "support/testsupport.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

extern "C" int orv_open_main_window();

using namespace orv;

namespace {

const char kChildVariable[] = "ORVANTA_PROGRAM_END_CHILD";
const QByteArray kClosing = QByteArrayLiteral("closing the last window");

// The program as a child process: started through the start-up, edited, its window closed, then the
// event loop runs until the program ends. Run only by the test below.
TEST(ProgramEnd, DISABLED_ChildWindow)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "run by ProgramEnd.EndsWithItsLastWindowWhileTheUpdaterRuns";
    resetGlobals();
    (void)setMainWindowFactory([] { return orv_open_main_window() == 1; });
    MessageRecorder messages;
    messages.answer(MessageAnswer::No); // the save question
    orvanta app;
    // The parent test runs the same program file: this start counts as the only one, as a user's does.
    app.setSingleInstanceTest([] { return true; });
    ASSERT_EQ(app.open(QString()), StartOutcome::OpenedMainWindow);
    w_orv_bjd *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<w_orv_bjd *>(widget))
            window = main;
    }
    ASSERT_NE(window, nullptr);
    QTimer::singleShot(300, window, [window] {
        uo_bjd *doc = window->uo_bjdview();
        (void)doc->uf_setvalue(RefreshChain::Part::Title, doc->titleRow(), col::bjdmc,
                               Value(QStringLiteral("桂林阳朔五日游")));
        (void)doc->uf_setvalue(RefreshChain::Part::Title, doc->titleRow(), col::renshu, Value(12));
    });
    QTimer::singleShot(600, window, [window] {
        std::printf("%s\n", kClosing.constData());
        std::fflush(stdout);
        window->close();
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString();
}

TEST(ProgramEnd, EndsWithItsLastWindowWhileTheUpdaterRuns)
{
    QTemporaryDir root, home, runtime;
    ASSERT_TRUE(root.isValid() && home.isValid() && runtime.isValid());
    QProcess copy;
    copy.start(QStringLiteral("cp"),
               {QStringLiteral("-R"), QStringLiteral(ORVANTA_BIN_DIR "/data"), root.path()});
    ASSERT_TRUE(copy.waitForFinished(60000) && copy.exitCode() == 0);
    // An updater that is still busy when the program ends, as one waiting on the network is: it outlives
    // any wait for it by far, so the program's end cannot be mistaken for the updater's on a slow machine.
    const QString updater = QDir(root.path()).filePath(kUpdaterFolder + QLatin1Char('/') + kUpdaterProgram);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(updater).absolutePath()));
    ASSERT_TRUE(testsupport::writeAll(updater, QByteArrayLiteral("#!/bin/sh\nsleep 120\n")));
    ASSERT_TRUE(QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("ORVANTA_APP_ROOT"), root.path());
    environment.insert(QStringLiteral("ORVANTA_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Read as a launcher reads it: the pipeline ends when the last holder of the output lets go.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("\"$0\" --gtest_also_run_disabled_tests "
                                  "--gtest_filter=ProgramEnd.DISABLED_ChildWindow 2>&1 | cat"),
                   QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(program.waitForStarted());
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains(kClosing) && waited.elapsed() < 60000
           && program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(200);
        output += program.readAll();
    }
    ASSERT_TRUE(output.contains(kClosing)) << output.toStdString();
    // Ending while the updater still runs is what counts, not how fast: a loaded machine may be slow.
    const bool ended = program.waitForFinished(60000);
    output += program.readAll();
    ASSERT_TRUE(ended) << "the program waited for its updater: " << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
