// The recovery window over the rows the crash check marked.

#include "app/orvanta.h"
#include "logic/document/historylog.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "runtime/xmltablefile.h"
#include "view/mainwin/w_recoverfile.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
namespace lc = orv::loglayout;

namespace {

// Runs the real window over a log file in temporary folders, while recorders take the place of
// message boxes and process starts. The tests can therefore read what was asked for and what the
// log holds without starting a program.
class MainwinRecoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid() && docs.isValid() && runtimeDir.isValid());
        // Kept so that TearDown can put it back. qgetenv gives an empty array for an unset
        // variable, which is why an empty value there leads to qunsetenv.
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = kAppName;
        g.as_mydocuments = docs.path();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        g.gs_logfile = HistoryLog::filePath(app.path());
    }
    void TearDown() override
    {
        // The QPointer is null once the window has deleted itself, and deleting null does nothing,
        // so tests whose window has closed need no special case.
        delete window.data();
        PostQueue::drain();
        resetGlobals();
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
    }

    // A log of crashed documents a.orv, b.orv, ... each in a working folder of ours, marked as the
    // crash check marks them, and the recovery window over it.
    void open(int documents)
    {
        Table log = HistoryLog::newTable();
        for (int i = 0; i < documents; ++i) {
            const QString name = QString(QChar(u'a' + i)) + ".orv";
            const QString folder
                = QDir(docs.path()).filePath(QStringLiteral("Orvanta/Temp/orv24030509000%1").arg(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(IniFile::writeString(QDir(folder).filePath("ORVConfig.ini"), "Config", "DBversion",
                                             "202010"));
            // The list grows with each open in one test: two calls of open(2) leave four entries,
            // the last two repeating the first two paths.
            folders << folder;
            const int row = log.appendRow();
            log.setValue(row, lc::orvname, name);
            log.setValue(row, lc::pathname, "/trips/" + name);
            log.setValue(row, lc::tempname, folder);
            log.setValue(row, lc::hadclose, 0);
            log.setValue(row, lc::haderror, 0);
        }
        // Written before haderror is set, so the file holds 0 while the table handed to the window
        // holds 1. The window has to take its rows from the table.
        ASSERT_TRUE(XmlTableFile::write(log, globals().gs_logfile));
        for (int row = 1; row <= log.rowCount(); ++row)
            log.setValue(row, lc::haderror, 1);
        window = new w_recoverfile(nullptr, log);
        window->show();
        PostQueue::drain();
    }

    void clickFile(int row)
    {
        // Rows count from 1 here and from 0 in the model, so row 2 becomes index 1. The click goes
        // to the viewport because visualRect is given in its coordinates.
        QTableWidget *list = window->dw_errorfile();
        const QRect cell = list->visualRect(list->model()->index(row - 1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        PostQueue::drain();
    }

    // hadclose of each log row, in file order.
    static QStringList closedMarks()
    {
        Table log = HistoryLog::newTable();
        // EXPECT rather than ASSERT, since gtest's fatal checks return without a value and so
        // cannot stand in a function that returns one.
        EXPECT_GE(XmlTableFile::read(log, globals().gs_logfile), 0);
        QStringList marks;
        for (int row = 1; row <= log.rowCount(); ++row)
            marks << log.text(row, lc::hadclose);
        return marks;
    }

    QTemporaryDir app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    MessageRecorder messages;
    ProcessStarterRecorder starter;
    QPointer<w_recoverfile> window;
    QStringList folders;

private:
    QByteArray m_previousRuntimeDir;
};

TEST_F(MainwinRecoverTest, ListsTheMarkedDocumentsAndClickingOneRecoversIt)
{
    open(2);
    // A failed ASSERT inside open only leaves open, so the test itself must stop before it uses a
    // null window.
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "恢复文件");
    EXPECT_EQ(window->cb_2()->text(), "全部恢复");
    EXPECT_EQ(window->cb_1()->text(), "全部清除");
    ASSERT_EQ(window->dw_errorfile()->rowCount(), 2);
    EXPECT_EQ(window->dw_errorfile()->item(0, 0)->text(), "a.orv（/trips/a.orv）");

    // A click reported for a column other than the file name must start nothing and keep both
    // rows.
    window->dw_errorfile_clicked(1, "mtime");
    EXPECT_TRUE(starter.requests().isEmpty());
    EXPECT_EQ(window->rowCount(), 2);

    // Row 2 is b.orv, so the one process started gets the second folder as its only argument. Only
    // the second log row is marked closed, and a.orv remains as the single row listed.
    clickFile(2);
    ASSERT_EQ(starter.requests().size(), 1);
    EXPECT_EQ(starter.requests().first().arguments, QStringList {folders.at(1)});
    EXPECT_EQ(closedMarks(), (QStringList {"0", "1"}));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->dw_errorfile()->rowCount(), 1);
    EXPECT_EQ(window->dw_errorfile()->item(0, 0)->text(), "a.orv（/trips/a.orv）");

    // Taking the last document closes the window. qWaitFor keeps events running until the window
    // is deleted and the pointer clears.
    clickFile(1);
    EXPECT_EQ(closedMarks(), (QStringList {"1", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
}

TEST_F(MainwinRecoverTest, ButtonsRecoverOrClearAllAndClose)
{
    open(2);
    // The queue is not drained before the checks: both starts and both marks must be done by the
    // time the click returns.
    QTest::mouseClick(window->cb_2(), Qt::LeftButton);
    EXPECT_EQ(starter.requests().size(), 2);
    EXPECT_EQ(closedMarks(), (QStringList {"1", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));

    // Forgets the two starts above, so that the empty check at the end speaks only for clearing.
    // The next open writes the log afresh with hadclose back at 0.
    starter.clear();
    open(2);
    // Refusing the question must leave the window, its rows and the log as they were, even after
    // the posted calls have run.
    messages.answer(MessageAnswer::No);
    QTest::mouseClick(window->cb_1(), Qt::LeftButton);
    PostQueue::drain();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rowCount(), 2);
    EXPECT_EQ(closedMarks(), (QStringList {"0", "0"}));

    messages.answer(MessageAnswer::Yes);
    // Clearing marks both documents closed as recovering does, but starts no process.
    QTest::mouseClick(window->cb_1(), Qt::LeftButton);
    EXPECT_EQ(closedMarks(), (QStringList {"1", "1"}));
    EXPECT_TRUE(starter.requests().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
}

TEST_F(MainwinRecoverTest, NothingMarkedClosesAtOnce)
{
    // The window is not asserted here as in the other tests: open drains the posted calls, so it
    // may already be gone on return.
    open(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
}

} // namespace
