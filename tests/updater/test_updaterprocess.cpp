// The built updater run as a process of its own against a test server: what it opens and how much memory
// it takes, which a test of the pass inside the test program cannot see.

#include "common/updateverifier.h"
#include "runtime/inifile.h"
#include "support/httpstestserver.h"
#include "support/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

using namespace orv;

namespace {

constexpr int kRunMs = 60000;

// The names of the files of a folder that anything opened or read while it was watched.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    QSet<QString> touched()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0)
                    m_touched.insert(QString::fromUtf8(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_touched;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
    QSet<QString> m_touched;
};

// The built updater in a program folder of its own, talking to a test server: started as the main
// program starts it (hidden) or as an operator does (shown), in the updater folder.
class UpdaterProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid() && web.isValid());
        ASSERT_TRUE(server.isValid()) << server.errorString().toStdString();
        hidden = testsupport::installBuiltUpdater(root.path());
        shown = testsupport::installBuiltUpdater(root.path(), QStringLiteral("-shown"));
        ASSERT_FALSE(hidden.isEmpty() || shown.isEmpty());
        ASSERT_TRUE(QFile::copy(server.certificateFile(), QDir(root.path()).filePath("data/update/ca.pem")));
        ASSERT_TRUE(IniFile::writeString(QDir(root.path()).filePath(kProgramIni), kUpdateSection,
                                         QStringLiteral("server"), server.httpsBase()));
    }

    void start(QProcess &run, const QString &program, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(QFileInfo(program).absolutePath());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, arguments);
    }
    QString webPath(const QString &relative) const { return QDir(web.path()).filePath(relative); }
    QString log() const
    {
        return QString::fromUtf8(
            testsupport::readAll(QDir(QFileInfo(hidden).absolutePath()).filePath("log.txt")));
    }

    testsupport::ScratchAppRoot root;
    QTemporaryDir web;
    testsupport::HttpsTestServer server {web.path()};
    QString hidden;
    QString shown;
};

TEST_F(UpdaterProcess, ReleaseNotesThatNameLocalFilesOpenNoneOfThem)
{
    QTemporaryDir planted;
    ASSERT_TRUE(planted.isValid());
    // Files a page could name, each reached one way.
    const QStringList files = {"body.png",  "style.png", "sheet.css", "import.css", "image.png",
                               "plain.png", "table.png", "cell.png",  "link.txt",   "inline.png"};
    for (const QString &file : files)
        ASSERT_TRUE(testsupport::writeAll(QDir(planted.path()).filePath(file), "secret"));
    const auto url = [&planted](const char *file) {
        return QUrl::fromLocalFile(QDir(planted.path()).filePath(QString::fromLatin1(file))).toString();
    };
    const auto plain
        = [&planted](const char *file) { return QDir(planted.path()).filePath(QString::fromLatin1(file)); };
    const QString notes
        = QStringLiteral("<html><head><style>body{background:url(%1)}</style>"
                         "<style>p{background-image:url(%2)}</style>"
                         "<link rel=\"stylesheet\" type=\"text/css\" href=\"%3\">"
                         "<style>@import url(%4);</style></head><body>"
                         "<p>新版本说明</p><img src=\"%5\"><img src=\"%6\">"
                         "<table background=\"%7\"><tr><td background=\"%8\">格</td></tr></table>"
                         "<a href=\"%9\">本地</a><span style=\"background-image:url(%10)\">字</span>"
                         "</body></html>")
              .arg(url("body.png"), plain("style.png"), url("sheet.css"), url("import.css"), url("image.png"),
                   plain("plain.png"), plain("table.png"), url("cell.png"), url("link.txt"))
              .arg(plain("inline.png"));
    ASSERT_TRUE(testsupport::writeAll(webPath("log.html"), notes.toUtf8()));

    OpenWatch watch(planted.path());
    ASSERT_TRUE(watch.isValid());
    QProcess hiddenRun;
    QProcess shownRun;
    start(hiddenRun, hidden, {kUpdaterHiddenArgument});
    start(shownRun, shown, {});
    // Each pass ends at once (the server has no update description) and the updater closes itself a while
    // later; the notes arrive within that while.
    for (QProcess *run : {&hiddenRun, &shownRun}) {
        ASSERT_TRUE(run->waitForFinished(kRunMs)) << run->readAll().toStdString();
        EXPECT_EQ(run->exitCode(), 0) << run->readAll().toStdString();
    }
    EXPECT_EQ(server.requests().filter(QStringLiteral("https /log.html")).size(), 2)
        << "both fetched the notes";
    QStringList opened = watch.touched().values();
    opened.sort();
    EXPECT_TRUE(opened.isEmpty()) << "opened: " << opened.join(u' ').toStdString();
}

// A large package is written to disk as it arrives: the updater's memory does not grow with it, whether
// or not the description states its size (older descriptions state none).
TEST_F(UpdaterProcess, ALargePackageIsWrittenAsItArrivesWithoutGrowingMemory)
{
    constexpr qint64 kPackageBytes = 256LL * 1024 * 1024;
    QFile package(webPath("pkg/big.run"));
    ASSERT_TRUE(QDir().mkpath(webPath("pkg")) && QDir().mkpath(webPath("QVUpdate")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly) && package.resize(kPackageBytes));
    package.close();
    // Sent without a length, so that only the bytes themselves tell how much comes.
    ASSERT_TRUE(testsupport::writeAll(
        webPath("QVUpdate/QVUpdate.ini"),
        QStringLiteral(
            "[update]\r\nversion=2099.01\r\nurl=%1/unsized/pkg/big.run\r\nfile=big.run\r\nsha256=%2\r\n"
            "signature=c2lnbmVk\r\n")
            .arg(server.httpsBase(), QString(64, u'0'))
            .toUtf8()));

    QProcess run;
    start(run, hidden, {kUpdaterHiddenArgument});
    ASSERT_TRUE(run.waitForStarted());
    const QString status = QStringLiteral("/proc/%1/status").arg(run.processId());
    qint64 peak = 0;
    while (!run.waitForFinished(100)) {
        const QString text = QString::fromLatin1(testsupport::readAll(status));
        const QRegularExpressionMatch hwm
            = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(text);
        if (hwm.hasMatch())
            peak = std::max(peak, hwm.captured(1).toLongLong() * 1024);
        ASSERT_LT(peak, 2 * kPackageBytes) << "the test gives up before the machine does";
    }
    const QString logged = log();
    // The whole package came (its digest was then compared) and nothing of it stays.
    EXPECT_TRUE(logged.contains(QStringLiteral(" 原因：校验和不符"))) << logged.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(QFileInfo(hidden).absolutePath()).filePath("big.run.part")));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 128LL * 1024 * 1024) << "peak resident memory " << peak / (1024 * 1024) << " MiB for a "
                                         << kPackageBytes / (1024 * 1024) << " MiB package";
}

} // namespace
