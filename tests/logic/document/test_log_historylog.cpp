// The history log shared by all instances and the recent-files list it gives.

#include "app/orvanta.h"
#include "logic/document/historylog.h"
#include "runtime/messageservice.h"
#include "runtime/xmltablefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
namespace lc = orv::loglayout;

namespace {

const QDateTime kBase(QDate(2024, 3, 5), QTime(9, 0, 0));

struct LogRow
{
    QString orvname;
    QString pathname;
    QDateTime mtime;
    Value hadclose = 0;
    QString tempname = QString();
};

class LogHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        resetGlobals();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        globals().gs_logfile = HistoryLog::filePath(app.path());
    }
    void TearDown() override { resetGlobals(); }

    static void setDocument(const QString &name, const QString &path,
                            const QString &folder = "/docs/Orvanta/Temp/orv240305090000")
    {
        globals().as_filename = name;
        globals().as_pathfile = path;
        globals().as_tempname = folder;
    }

    void writeLog(const QList<LogRow> &rows)
    {
        Table log = HistoryLog::newTable();
        for (const LogRow &r : rows) {
            const int row = log.appendRow();
            log.setValue(row, lc::orvname, r.orvname);
            log.setValue(row, lc::pathname, r.pathname);
            log.setValue(row, lc::mtime, r.mtime);
            log.setValue(row, lc::hadclose, r.hadclose);
            log.setValue(row, lc::haderror, 0);
            log.setValue(row, lc::tempname, r.tempname);
        }
        ASSERT_TRUE(XmlTableFile::write(log, globals().gs_logfile));
    }

    // The rows of the log file as "name|path|hadclose", in file order.
    static QStringList fileRows()
    {
        Table log = HistoryLog::newTable();
        EXPECT_GE(XmlTableFile::read(log, globals().gs_logfile), 0);
        QStringList rows;
        for (int row = 1; row <= log.rowCount(); ++row)
            rows << log.text(row, lc::orvname) + "|" + log.text(row, lc::pathname) + "|"
                    + log.text(row, lc::hadclose);
        return rows;
    }

    static QStringList visibleTexts(const RecentFiles &list)
    {
        QStringList texts;
        for (const RecentEntry &entry : list.entries)
            texts << (entry.visible ? entry.text : QStringLiteral("-"));
        return texts;
    }

    QTemporaryDir app;
};

// A document never saved is logged by its working folder under the name its window shows, so that a
// crash before its first save can be recovered; closing it removes its row, its first save takes its
// folder's row. Without a folder nothing is written.
TEST_F(LogHistoryTest, DocumentNeverSavedIsLoggedByItsWorkingFolder)
{
    setDocument("", "", "");
    EXPECT_EQ(HistoryLog::record(0, kBase, "新建"), -1);
    EXPECT_FALSE(QFileInfo::exists(globals().gs_logfile));

    writeLog({{"b.orv", "/t/b.orv", kBase}});
    setDocument("", "", "/docs/Orvanta/Temp/orv240305090001");
    ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(10), "新建"), 0);
    ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(11), "新建1"), 0);
    EXPECT_EQ(fileRows(), (QStringList {"新建1||0", "b.orv|/t/b.orv|0"}));
    EXPECT_EQ(visibleTexts(HistoryLog::load()), (QStringList {"b.orv", "-", "-", "-", "-", "-", "-"}));

    ASSERT_EQ(HistoryLog::record(1, kBase.addSecs(12), "新建1"), 0);
    EXPECT_EQ(fileRows(), (QStringList {"b.orv|/t/b.orv|0"}));

    ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(13), "新建"), 0);
    setDocument("a.orv", "/t/a.orv", "/docs/Orvanta/Temp/orv240305090001");
    ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(14)), 0);
    EXPECT_EQ(fileRows(), (QStringList {"a.orv|/t/a.orv|0", "b.orv|/t/b.orv|0"}));
}

TEST_F(LogHistoryTest, WithoutLogFileOnlyNoneShows)
{
    const RecentFiles list = HistoryLog::load();

    EXPECT_TRUE(list.noneVisible);
    EXPECT_EQ(visibleTexts(list), QStringList(7, "-"));
    ASSERT_TRUE(globals().ds_log);
    EXPECT_EQ(globals().ds_log->rowCount(), 0);
}

// Every reader and writer of the log in memory works on the one global store: an empty log before the
// first load, the loaded log after it.
TEST_F(LogHistoryTest, TheStoreIsTheLoadedLogOrAnEmptyOneBeforeIt)
{
    Table &before = HistoryLog::store();
    EXPECT_EQ(&before, globals().ds_log.get());
    EXPECT_EQ(before.layout(), lc::kLog);
    EXPECT_EQ(before.rowCount(), 0);

    writeLog({{"a.orv", "/t/a.orv", kBase}, {"b.orv", "/t/b.orv", kBase.addSecs(1)}});
    (void)HistoryLog::load();
    Table &loaded = HistoryLog::store();
    EXPECT_EQ(&loaded, globals().ds_log.get());
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.text(1, lc::orvname), QStringLiteral("b.orv"));
}

TEST_F(LogHistoryTest, FirstRecordCreatesTheFileWithTheDocumentsRow)
{
    setDocument("Guilin.orv", "/trips/Guilin.orv", "/docs/Orvanta/Temp/orv240305090102");
    const QDateTime when = kBase.addSecs(62);

    ASSERT_EQ(HistoryLog::record(0, when), 0);

    Table log = HistoryLog::newTable();
    ASSERT_EQ(XmlTableFile::read(log, globals().gs_logfile), 1);
    EXPECT_EQ(log.text(1, lc::orvname), "Guilin.orv");
    EXPECT_EQ(log.text(1, lc::pathname), "/trips/Guilin.orv");
    EXPECT_EQ(log.dateTime(1, lc::mtime), when);
    EXPECT_EQ(log.text(1, lc::tempname), "/docs/Orvanta/Temp/orv240305090102");
    EXPECT_EQ(log.value(1, lc::hadclose), Value(0));
    EXPECT_EQ(log.value(1, lc::haderror), Value(0));
    EXPECT_EQ(log.text(1, lc::orvver), "202010");

    const RecentFiles list = HistoryLog::load();
    EXPECT_FALSE(list.noneVisible);
    EXPECT_EQ(list.entries[0].text, "Guilin.orv");
    EXPECT_EQ(list.entries[0].tag, "/trips/Guilin.orv");
    EXPECT_EQ(visibleTexts(list).mid(1), QStringList(6, "-"));
}

TEST_F(LogHistoryTest, SevenNewestRowsShowNewestFirst)
{
    const int order[] = {4, 9, 0, 7, 2, 8, 1, 6, 3, 5};
    QList<LogRow> rows;
    for (int minute : order)
        rows.append({QStringLiteral("d%1.orv").arg(minute), QStringLiteral("/t/d%1.orv").arg(minute),
                     kBase.addSecs(60 * minute)});
    writeLog(rows);

    const RecentFiles list = HistoryLog::load();

    EXPECT_FALSE(list.noneVisible);
    EXPECT_EQ(visibleTexts(list),
              (QStringList {"d9.orv", "d8.orv", "d7.orv", "d6.orv", "d5.orv", "d4.orv", "d3.orv"}));
    EXPECT_EQ(list.entries[0].tag, "/t/d9.orv");
}

TEST_F(LogHistoryTest, RowWithoutNameOrPathKeepsItsEntryHidden)
{
    writeLog({{"a.orv", "/t/a.orv", kBase.addSecs(40)},
              {"", "/t/b.orv", kBase.addSecs(30)},
              {"c.orv", "  ", kBase.addSecs(20)},
              {"d.orv", "/t/d.orv", kBase.addSecs(10)}});
    RecentFiles list = HistoryLog::load();
    EXPECT_FALSE(list.noneVisible);
    EXPECT_EQ(visibleTexts(list), (QStringList {"a.orv", "-", "-", "d.orv", "-", "-", "-"}));

    writeLog({{" ", "/t/b.orv", kBase}, {"c.orv", "", kBase}});
    list = HistoryLog::load();
    EXPECT_FALSE(list.noneVisible);
    EXPECT_EQ(visibleTexts(list), QStringList(7, "-"));
}

// The log keys on the full path: documents of one name in two folders keep a row each, and a document's
// rows go when it is logged again (names with quotes and percent signs are plain values).
TEST_F(LogHistoryTest, RecordReplacesTheRowsOfTheSamePathOnly)
{
    const QStringList names = {"Guilin.orv", "O'Neil \"tour\" 100%.orv"};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        writeLog({{"other.orv", "/t/other.orv", kBase.addSecs(20)},
                  {name, "/new/" + name, kBase.addSecs(15)},
                  {name, "/old/" + name, kBase.addSecs(10)},
                  {name, "/new/" + name, kBase.addSecs(5), 1}});
        setDocument(name, "/new/" + name);

        ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(30)), 0);

        EXPECT_EQ(fileRows(),
                  (QStringList {name + "|/new/" + name + "|0", "other.orv|/t/other.orv|0",
                                name + "|/old/" + name + "|0"}));
    }
}

// Opening a document again after a crash keeps the row of the folder the crash left, which may hold newer
// work than the file; a row whose folder is gone, or closed, does not stay.
TEST_F(LogHistoryTest, ARowLeftOpenByACrashInAnotherFolderStays)
{
    QTemporaryDir docs;
    const QString crashed = QDir(docs.path()).filePath("Orvanta/Temp/orv240305080000");
    ASSERT_TRUE(QDir().mkpath(crashed));
    ASSERT_TRUE(
        testsupport::writeAll(QDir(crashed).filePath("ORVConfig.ini"), "[Config]\r\nDBversion=202010\r\n"));
    globals().as_mydocuments = docs.path();
    const QString gone = QDir(docs.path()).filePath("Orvanta/Temp/orv240305070000");
    writeLog({{"a.orv", "/t/a.orv", kBase.addSecs(20), 0, crashed},
              {"a.orv", "/t/a.orv", kBase.addSecs(10), 0, gone}});
    setDocument("a.orv", "/t/a.orv", QDir(docs.path()).filePath("Orvanta/Temp/orv240305090000"));

    ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(30)), 0);

    EXPECT_EQ(fileRows(), (QStringList {"a.orv|/t/a.orv|0", "a.orv|/t/a.orv|0"}));
    Table log = HistoryLog::newTable();
    ASSERT_EQ(XmlTableFile::read(log, globals().gs_logfile), 2);
    EXPECT_EQ(log.text(2, lc::tempname), crashed);
}

// A log that cannot be read is moved aside and the user told where, before any write could replace the
// rows it may hold; the program goes on with an empty log.
TEST_F(LogHistoryTest, ADamagedLogIsKeptAsideAndReported)
{
    MessageRecorder messages;
    ASSERT_TRUE(testsupport::writeAll(globals().gs_logfile, "<d_log_data><row><orvname>a.orv"));
    const RecentFiles list = HistoryLog::load();
    EXPECT_TRUE(list.noneVisible);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith("历史记录文件已损坏，已另存为“" + globals().gs_logfile
                                                    + ".damaged-"))
        << messages.texts().first().toStdString();
    const QStringList aside
        = QDir(QFileInfo(globals().gs_logfile).path()).entryList({"*.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(testsupport::readAll(QDir(QFileInfo(globals().gs_logfile).path()).filePath(aside.first())),
              QByteArray("<d_log_data><row><orvname>a.orv"));

    setDocument("b.orv", "/t/b.orv");
    ASSERT_EQ(HistoryLog::record(0, kBase), 0);
    EXPECT_EQ(fileRows(), (QStringList {"b.orv|/t/b.orv|0"}));
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(LogHistoryTest, ClosingMarksTheRowAndSavingAgainReopensIt)
{
    writeLog({{"b.orv", "/t/b.orv", kBase.addSecs(50)}});
    setDocument("a.orv", "/t/a.orv");
    struct Step
    {
        int logflags;
        QString hadclose;
    };
    const Step steps[] = {{0, "0"}, {1, "1"}, {0, "0"}, {2, ""}};
    int second = 100;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.logflags);
        ASSERT_EQ(HistoryLog::record(step.logflags, kBase.addSecs(second++)), 0);
        EXPECT_EQ(fileRows(), (QStringList {"a.orv|/t/a.orv|" + step.hadclose, "b.orv|/t/b.orv|0"}));
    }
}

TEST_F(LogHistoryTest, RowsWrittenMeanwhileByAnotherInstanceAreKept)
{
    writeLog({{"a.orv", "/t/a.orv", kBase}});
    (void)HistoryLog::load();
    writeLog({{"a.orv", "/t/a.orv", kBase}, {"other.orv", "/t/other.orv", kBase.addSecs(5)}});
    setDocument("b.orv", "/t/b.orv");

    ASSERT_EQ(HistoryLog::record(0, kBase.addSecs(10)), 0);

    EXPECT_EQ(fileRows(), (QStringList {"b.orv|/t/b.orv|0", "other.orv|/t/other.orv|0", "a.orv|/t/a.orv|0"}));
}

// Instances started together write their rows at the same moment: each is kept. Six processes write the
// row of their own document again and again, all at once.
TEST_F(LogHistoryTest, RowsWrittenByInstancesAtTheSameMomentAreAllKept)
{
    constexpr int kInstances = 6;
    constexpr int kWrites = 15;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    QList<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char start = 0;
            // Every child waits until the parent lets them all go at once.
            const bool started = ::read(go[0], &start, 1) == 0;
            const QString name = QStringLiteral("doc%1.orv").arg(i);
            setDocument(name, "/t/" + name, QStringLiteral("/docs/Orvanta/Temp/orv24030509000%1").arg(i));
            int failures = started ? 0 : 1;
            for (int write = 0; write < kWrites; ++write)
                failures += HistoryLog::record(0) == 0 ? 0 : 1;
            ::_exit(failures);
        }
        children.append(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    QStringList rows = fileRows();
    rows.sort();
    QStringList expected;
    for (int i = 0; i < kInstances; ++i)
        expected << QStringLiteral("doc%1.orv|/t/doc%1.orv|0").arg(i);
    EXPECT_EQ(rows.join(" / ").toStdString(), expected.join(" / ").toStdString());
}

} // namespace
