// The crash check and the recovery of documents left open by a crash.

#include "app/orvanta.h"
#include "logic/document/historylog.h"
#include "logic/document/recovery.h"
#include "runtime/inifile.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/processstarter.h"
#include "runtime/xmltablefile.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <utime.h>

using namespace orv;
namespace lc = orv::loglayout;

namespace {

// One row for writeLog. With two values given, hadclose stays 0, which stands for a document left
// open; 1 stands for closed. Value() leaves the cell without a value, as for a document logged as
// holding no edit.
struct LogRow
{
    QString orvname;
    QString tempname;
    Value hadclose = 0;
};

// Gives each test its own program, documents and runtime folders and fresh globals. Most tests
// write a log with writeLog, run the crash check on the copy in memory, and then act on the
// Recovery list built from it. Results are read from three places: the table in memory, the log
// file on disk, and the two recorders that keep messages and program starts.
class LogRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid() && docs.isValid() && runtimeDir.isValid());
        // Kept before it is overwritten, so that TearDown can put the surrounding value back for
        // later tests.
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        // The reset comes first because it would otherwise wipe the paths filled in below.
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = kAppName;
        g.as_apppath = app.path();
        g.as_mydocuments = docs.path();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        g.gs_logfile = HistoryLog::filePath(app.path());
    }

    void TearDown() override
    {
        resetGlobals();
        // qgetenv gives an empty array both for an unset and for an empty variable, so both end up
        // unset here.
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
    }

    // A working folder of ours: under <documents>/Orvanta/Temp with its ini.
    QString workingFolder(const QString &name) const
    {
        // May be called again with the same name: mkpath succeeds on an existing folder and the
        // ini is simply written again. Tests use this to get the path of a folder they made
        // earlier.
        return makeFolder(QDir(docs.path()).filePath("Orvanta/Temp/" + name));
    }

    // Makes the folder with the ini that marks it as a working folder. It takes a full path so
    // that tests can also build a look-alike outside the Temp folder.
    static QString makeFolder(const QString &path)
    {
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(
            IniFile::writeString(QDir(path).filePath("ORVConfig.ini"), "Config", "DBversion", "202010"));
        // Returned so that a call can stand directly inside a LogRow initialiser.
        return path;
    }

    // Writes the log file and loads it into ds_log; each row's path is /trips/<orvname>.
    static void writeLog(const QList<LogRow> &rows)
    {
        // ASSERT_TRUE below needs a function that returns void. If it fails, it leaves writeLog
        // before the load, but the calling test runs on.
        Table log = HistoryLog::newTable();
        const QDateTime base(QDate(2024, 3, 5), QTime(9, 0, 0));
        for (const LogRow &r : rows) {
            const int row = log.appendRow();
            log.setValue(row, lc::orvname, r.orvname);
            log.setValue(row, lc::pathname, "/trips/" + r.orvname);
            // Each row is one second older than the row before it: row 1 gets 08:59:59, row 2 gets
            // 08:59:58. The first row of a test's list is therefore the newest.
            log.setValue(row, lc::mtime, base.addSecs(-row));
            log.setValue(row, lc::tempname, r.tempname);
            log.setValue(row, lc::hadclose, r.hadclose);
            // Starts at 0, so a 1 seen later in memory was set by the crash check.
            log.setValue(row, lc::haderror, 0);
            log.setValue(row, lc::orvver, "202010");
        }
        ASSERT_TRUE(XmlTableFile::write(log, globals().gs_logfile));
        (void)HistoryLog::load();
    }

    // hadclose and haderror of each row of the log file, in file order: "name:hadclose/haderror".
    static QStringList fileMarks()
    {
        // Read into a fresh table instead of taken from ds_log, so the result shows what was
        // really stored on disk.
        Table log = HistoryLog::newTable();
        EXPECT_GE(XmlTableFile::read(log, globals().gs_logfile), 0);
        QStringList marks;
        // Table rows are numbered from 1, so the last row is rowCount() itself.
        for (int row = 1; row <= log.rowCount(); ++row)
            marks << log.text(row, lc::orvname) + ":" + log.text(row, lc::hadclose) + "/"
                    + log.text(row, lc::haderror);
        return marks;
    }

    // haderror of each row in memory, in log order: "name:haderror".
    static QStringList errorMarks(const Table &log)
    {
        QStringList marks;
        for (int row = 1; row <= log.rowCount(); ++row)
            marks << log.text(row, lc::orvname) + ":" + log.text(row, lc::haderror);
        return marks;
    }

    // The crash check on ds_log, then the recovery list of what it marked.
    static std::unique_ptr<Recovery> checkAndList()
    {
        (void)Recovery::checkErrFile(*globals().ds_log);
        return std::make_unique<Recovery>(*globals().ds_log);
    }

    // Each QTemporaryDir deletes its folder with the fixture, including whatever a test left in
    // it.
    QTemporaryDir app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    // Keeps the messages shown and replies to questions with what the test set through answer().
    MessageRecorder messages;
    // Records each program start instead of leaving it to a real process; setStarted chooses
    // whether a start counts as successful.
    ProcessStarterRecorder starter;

private:
    QByteArray m_previousRuntimeDir;
};

// Each row but the two crashed ones fails one condition: folder missing, document closed, folder
// open in another instance, folder outside Temp, folder only a link, blank name, or no hadclose
// value. The last row shows that a folder name with 14 digits qualifies as well as one with 12.
TEST_F(LogRecoveryTest, CrashCheckMarksOnlyDocumentsThatCanBeReopenedAndAreNotOpenElsewhere)
{
    QTemporaryDir elsewhere;
    const QString outside = makeFolder(QDir(elsewhere.path()).filePath("orv240305090006"));
    const QString link = QDir(docs.path()).filePath("Orvanta/Temp/orv240305090007");
    // Called ahead of the rows because it also creates Orvanta/Temp, without which the link below
    // would have no parent folder.
    workingFolder("orv240305090001");
    ASSERT_TRUE(QFile::link(outside, link));
    InstanceRegistry otherInstance;
    // A live window is recognised by a title equal to the key of its folder. The registry object
    // must stay alive until the check has run, or open.orv would count as crashed.
    ASSERT_TRUE(otherInstance.setTitle(Recovery::folderKey(workingFolder("orv240305090004"))));

    writeLog({
        {"crashed.orv", workingFolder("orv240305090001")},
        {"gone.orv", QDir(docs.path()).filePath("Orvanta/Temp/orv240305090002")},
        {"closed.orv", workingFolder("orv240305090003"), 1},
        {"open.orv", workingFolder("orv240305090004")},
        {"outside.orv", outside},
        {"link.orv", link},
        {"  ", workingFolder("orv240305090008")},
        {"unknown.orv", workingFolder("orv240305090009"), Value()},
        {"crashed.again.orv", workingFolder("orv24030509001011")},
    });
    // A reference, because checkErrFile writes its marks into the table it is given.
    Table &log = *globals().ds_log;

    EXPECT_EQ(Recovery::checkErrFile(log), 2);

    EXPECT_EQ(errorMarks(log),
              (QStringList {"crashed.orv:1", "gone.orv:0", "closed.orv:0", "open.orv:0", "outside.orv:0",
                            "link.orv:0", "  :0", "unknown.orv:0", "crashed.again.orv:1"}));
    // Only memory is marked.
    EXPECT_EQ(fileMarks().first(), "crashed.orv:0/0");
}

// Logged as the program logs them: two documents of one name in two folders, a never-saved document, and
// the first of the two opened again into a new folder; then all four crash. Each folder is offered, and
// recovering one marks its own row only.
TEST_F(LogRecoveryTest, EveryFolderACrashLeftIsOfferedWhateverItsDocumentIsCalled)
{
    GlobalState &g = globals();
    // HistoryLog::record takes the name, path and folder from the globals, so they have to be set
    // before each call.
    const auto logDocument = [&g](const QString &name, const QString &path, const QString &folder) {
        g.as_filename = name;
        g.as_pathfile = path;
        g.as_tempname = folder;
        ASSERT_EQ(HistoryLog::record(0, {}, QStringLiteral("新建")), 0);
    };
    const QString first = workingFolder("orv240305090001");
    const QString second = workingFolder("orv240305090002");
    const QString untitled = workingFolder("orv240305090003");
    logDocument("a.orv", "/x/a.orv", first);
    logDocument("a.orv", "/y/a.orv", second);
    logDocument("", "", untitled);
    // Same name and path as the first document, and only the folder differs. Rows matched by name
    // or path would fold the two into one and lose a folder.
    logDocument("a.orv", "/x/a.orv", workingFolder("orv240305090004"));
    (void)HistoryLog::load();
    // Live windows under the same titles in other folders: a new start takes the free untitled name, and
    // the window a recovery started shows the name of its document.
    InstanceRegistry newStart;
    // Neither this title nor the next is a folder key, so neither may keep a crashed folder off
    // the list.
    ASSERT_TRUE(newStart.setTitle(kAppName + "︱新建"));
    InstanceRegistry recoveredA;
    ASSERT_TRUE(recoveredA.setTitle(kAppName + "︱a"));

    const std::unique_ptr<Recovery> recovery = checkAndList();
    // Noted before anything is recovered, since recoverOne takes its row out of the list.
    QStringList offered;
    for (int row = 1; row <= recovery->rowCount(); ++row)
        offered << recovery->list()->text(row, lc::tempname);
    ASSERT_EQ(offered.size(), 4);

    // One row at a time: each starts its own folder.
    while (recovery->rowCount() > 0)
        ASSERT_TRUE(recovery->recoverOne(1));
    QStringList started;
    for (const auto &request : starter.requests())
        started << request.arguments;
    // Compared before sorting: row 1 is recovered each time, so the starts must follow the order
    // of the offer.
    EXPECT_EQ(started, offered);
    // Sorted because the expected folders are written in ascending order, while the list has its
    // own.
    offered.sort();
    EXPECT_EQ(offered, (QStringList {first, second, untitled, workingFolder("orv240305090004")}));
    Table log = HistoryLog::newTable();
    ASSERT_TRUE(HistoryLog::reload(log));
    // Four recoveries must have marked four different rows. If a recovery marked the first row
    // named a.orv instead of its own, another row would still be at 0.
    for (int r = 1; r <= log.rowCount(); ++r)
        EXPECT_EQ(log.value(r, lc::hadclose).toInt(), 1) << r;
}

// Working folders no row can bring back are offered for deletion: not the window's own, not one a row
// names as open or left open, not one changed in the last minutes, not one that is no working folder.
TEST_F(LogRecoveryTest, FoldersNothingCanBringBackAreOfferedForDeletion)
{
    // Passed to abandonedFolders as the window's own folder. It is in no log row and is aged
    // below, so nothing else protects it.
    const QString own = workingFolder("orv240305090001");
    const QString pending = workingFolder("orv240305090002");
    const QString closed = workingFolder("orv240305090003");
    const QString unlogged = workingFolder("orv240305090004");
    // Not logged either; only its recent change keeps it from being offered.
    const QString fresh = workingFolder("orv240305090005");
    // Logged as holding no edit: once its window is gone, nothing is left to bring back.
    const QString unedited = workingFolder("orv240305090006");
    const QString shown = workingFolder("orv240305090007");
    InstanceRegistry shownWindow;
    // shown.orv has no hadclose value, just like unedited.orv. The live window is the one thing
    // that sets them apart.
    ASSERT_TRUE(shownWindow.setTitle(Recovery::folderKey(shown)));
    const QString notOurs = QDir(docs.path()).filePath("Orvanta/Temp/notes");
    ASSERT_TRUE(QDir().mkpath(notOurs));
    writeLog({{"pending.orv", pending},
              {"closed.orv", closed, 1},
              {"unedited.orv", unedited, Value()},
              {"shown.orv", shown, Value()}});
    // Every folder was made a while ago, but the fresh one changed just now.
    const QDateTime now = QDateTime::currentDateTime();
    // Runs after the ini files are written, because adding a file to a folder renews its
    // modification time. fresh is left out on purpose, while own, pending, notOurs and shown are
    // aged so that their age cannot be what spares them.
    for (const QString &folder : {own, pending, closed, unlogged, notOurs, unedited, shown}) {
        // Access and modification time both go 60 seconds past the limit, so the folders are
        // clearly old enough.
        const struct utimbuf old = {time_t(now.toSecsSinceEpoch() - Recovery::kAbandonedAfterSeconds - 60),
                                    time_t(now.toSecsSinceEpoch() - Recovery::kAbandonedAfterSeconds - 60)};
        ASSERT_EQ(::utime(QFile::encodeName(folder).constData(), &old), 0);
    }

    // Gets the same now that the ages were computed from, so a slow test run cannot shift the
    // result.
    const QStringList abandoned = Recovery::abandonedFolders(*globals().ds_log, own, now);
    EXPECT_EQ(abandoned, (QStringList {closed, unlogged, unedited}));

    messages.answer(MessageAnswer::No);
    // The return value is the number of folders deleted, so No gives 0 and leaves them in place.
    EXPECT_EQ(Recovery::offerToDiscard(abandoned), 0);
    EXPECT_EQ(messages.texts(), QStringList({"发现3个无法恢复的文件缓存目录，是否删除？"}));
    EXPECT_TRUE(QFileInfo::exists(closed));
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(Recovery::offerToDiscard(abandoned), 3);
    for (const QString &folder : {closed, unlogged, unedited})
        EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QString &folder : {own, pending, fresh, notOurs, shown})
        EXPECT_TRUE(QFileInfo::exists(folder));
    // Cleared so that the next check sees only what the empty list causes: no question at all.
    messages.clear();
    EXPECT_EQ(Recovery::offerToDiscard({}), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// After a save under another name both names point at one working folder; the newer speaks for it.
TEST_F(LogRecoveryTest, OnlyTheNewestNameOfAWorkingFolderIsRecovered)
{
    InstanceRegistry otherInstance;
    ASSERT_TRUE(otherInstance.setTitle(Recovery::folderKey(workingFolder("orv240305090001"))));
    // Rows 1 and 3 share one folder, rows 2 and 4 the other. The last path ends in a slash to show
    // that the folder is recognised however it is spelled.
    writeLog({
        {"saved-as-open.orv", workingFolder("orv240305090001")},
        {"crashed.orv", workingFolder("orv240305090002")},
        {"old-name-of-open.orv", workingFolder("orv240305090001")},
        {"old-name-of-crashed.orv", workingFolder("orv240305090002") + "/"},
    });
    Table &log = *globals().ds_log;

    // Only crashed.orv counts. saved-as-open.orv is shown in a live window, and the older name of
    // its folder must not be marked in its place.
    EXPECT_EQ(Recovery::checkErrFile(log), 1);
    EXPECT_EQ(errorMarks(log),
              (QStringList {"saved-as-open.orv:0", "crashed.orv:1", "old-name-of-open.orv:0",
                            "old-name-of-crashed.orv:0"}));
}

TEST_F(LogRecoveryTest, AllClosedMarksNothing)
{
    writeLog(
        {{"a.orv", workingFolder("orv240305090001"), 1}, {"b.orv", workingFolder("orv240305090002"), 1}});

    // Both folders exist and are valid, so hadclose alone keeps them from being marked.
    EXPECT_EQ(Recovery::checkErrFile(*globals().ds_log), 0);
    EXPECT_EQ(Recovery(*globals().ds_log).rowCount(), 0);
}

TEST_F(LogRecoveryTest, RecoverOneStartsAnInstanceOnTheFolderAndMarksTheRow)
{
    const QString first = workingFolder("orv240305090001");
    const QString second = workingFolder("orv240305090002");
    // The apostrophe checks that such a name survives both the display text and the search for the
    // row to mark.
    writeLog({{"O'Neil's.orv", first}, {"b.orv", second}});
    const std::unique_ptr<Recovery> list = checkAndList();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->fileText(1), "O'Neil's.orv（/trips/O'Neil's.orv）");

    ASSERT_TRUE(list->recoverOne(1));

    ASSERT_EQ(starter.requests().size(), 1);
    EXPECT_EQ(starter.requests().first().program, QCoreApplication::applicationFilePath());
    // The folder is the only argument the new instance gets.
    EXPECT_EQ(starter.requests().first().arguments, QStringList {first});
    // Only the recovered row is marked. haderror stays 0 in the file because the crash check marks
    // the table in memory alone.
    EXPECT_EQ(fileMarks(), (QStringList {"O'Neil's.orv:1/0", "b.orv:0/0"}));
    EXPECT_EQ(list->rowCount(), 1);
    // The remaining row has moved up, which is why the next call asks for row 1 again.
    EXPECT_EQ(list->fileText(1), "b.orv（/trips/b.orv）");

    ASSERT_TRUE(list->recoverOne(1));
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(fileMarks(), (QStringList {"O'Neil's.orv:1/0", "b.orv:1/0"}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(LogRecoveryTest, DocumentShownMeanwhileIsBroughtForwardInsteadOfStarted)
{
    writeLog({{"a.orv", workingFolder("orv240305090001")}});
    const std::unique_ptr<Recovery> list = checkAndList();
    // The window appears only after the list was built, so recoverOne has to look for it again by
    // itself.
    InstanceRegistry otherInstance;
    ASSERT_TRUE(otherInstance.setTitle(Recovery::folderKey(workingFolder("orv240305090001"))));
    int raised = 0;
    QObject::connect(&otherInstance, &InstanceRegistry::raiseRequested, [&raised] { ++raised; });

    ASSERT_TRUE(list->recoverOne(1));

    // The raise request arrives through the event loop, so the test must let events run until it
    // is seen.
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised == 1; }));
    EXPECT_TRUE(starter.requests().isEmpty());
    // Bringing the window forward settles the row just as a start would.
    EXPECT_EQ(fileMarks(), QStringList {"a.orv:1/0"});
}

TEST_F(LogRecoveryTest, FailedReopeningIsReportedAndTheRowIsStillMarked)
{
    struct Case
    {
        const char *name;
        // What the recorder reports for a start.
        bool starts;
        bool dropIni;
        // Starts expected. It is 0 without the ini, because the folder is tested before a program
        // is started.
        int requests;
    };
    const Case cases[] = {
        {"program does not start", false, false, 1},
        {"folder no longer a working folder", true, true, 0},
    };
    // Each pass writes the log and the ini anew, so the second case does not begin with the row
    // already marked by the first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = workingFolder("orv240305090001");
        writeLog({{"a.orv", folder}});
        const std::unique_ptr<Recovery> list = checkAndList();
        ASSERT_EQ(list->rowCount(), 1);
        starter.setStarted(c.starts);
        starter.clear();
        messages.clear();
        // Removed only after the list was built; otherwise the crash check would not have offered
        // the row at all.
        if (c.dropIni)
            QFile::remove(QDir(folder).filePath("ORVConfig.ini"));

        // True although the reopening failed. The user learns of the failure from the message, and
        // the row is not offered again.
        ASSERT_TRUE(list->recoverOne(1));

        EXPECT_EQ(starter.requests().size(), c.requests);
        EXPECT_EQ(messages.texts(), QStringList {"恢复“a.orv”文件出错！"});
        EXPECT_EQ(messages.messages().first().title, "错误提示");
        EXPECT_EQ(fileMarks(), QStringList {"a.orv:1/0"});
        EXPECT_EQ(list->rowCount(), 0);
    }
}

TEST_F(LogRecoveryTest, RecoverAllStartsEachInListOrderAndMarksAll)
{
    const QString a = workingFolder("orv240305090001");
    const QString c = workingFolder("orv240305090003");
    // b.orv names the folder of a.orv but is older and closed. It must neither hide a.orv nor be
    // started itself.
    writeLog({{"a.orv", a}, {"b.orv", a, 1}, {"c.orv", c}});
    const std::unique_ptr<Recovery> list = checkAndList();

    list->recoverAll();

    ASSERT_EQ(starter.requests().size(), 2);
    EXPECT_EQ(starter.requests().at(0).arguments, QStringList {a});
    EXPECT_EQ(starter.requests().at(1).arguments, QStringList {c});
    EXPECT_EQ(fileMarks(), (QStringList {"a.orv:1/0", "b.orv:1/0", "c.orv:1/0"}));
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(LogRecoveryTest, ClearAllAsksAndOnlyYesMarksTheRows)
{
    writeLog({{"a.orv", workingFolder("orv240305090001")}, {"b.orv", workingFolder("orv240305090002")}});
    const std::unique_ptr<Recovery> list = checkAndList();
    // The raw bytes are kept to show that No leaves the file exactly as it was, not merely with
    // the same marks.
    const QByteArray before = testsupport::readAll(globals().gs_logfile);

    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(list->clearAll());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, "您确定要清除所有待恢复文件数据吗？");
    EXPECT_EQ(messages.messages().first().title, "操作提示");
    EXPECT_EQ(messages.messages().first().buttons, MessageButtons::YesNo);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(testsupport::readAll(globals().gs_logfile), before);

    messages.answer(MessageAnswer::Yes);
    EXPECT_TRUE(list->clearAll());
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(fileMarks(), (QStringList {"a.orv:1/0", "b.orv:1/0"}));
    // Clearing gives the documents up; none of them is started.
    EXPECT_TRUE(starter.requests().isEmpty());
}

} // namespace
