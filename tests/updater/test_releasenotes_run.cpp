// The release notes come from the network: the real updater, hidden as the main program starts it and
// shown as an operator starts it, shows notes that name local files in every way a page can (style
// sheets, CSS addresses, pictures, backgrounds, links), and not one of those files is opened.

#include "common/updateverifier.h"
#include "runtime/inifile.h"
#include "support/httpstestserver.h"
#include "support/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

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

TEST(ReleaseNotesRun, NotesThatNameLocalFilesOpenNoneOfThem)
{
    testsupport::ScratchAppRoot root;
    QTemporaryDir web;
    QTemporaryDir planted;
    ASSERT_TRUE(root.isValid() && web.isValid() && planted.isValid());
    testsupport::HttpsTestServer server(web.path());
    ASSERT_TRUE(server.isValid()) << server.errorString().toStdString();
    const QString hidden = testsupport::installBuiltUpdater(root.path());
    const QString shown = testsupport::installBuiltUpdater(root.path(), QStringLiteral("-shown"));
    ASSERT_FALSE(hidden.isEmpty() || shown.isEmpty());
    ASSERT_TRUE(QFile::copy(server.certificateFile(), QDir(root.path()).filePath("data/update/ca.pem")));
    ASSERT_TRUE(IniFile::writeString(QDir(root.path()).filePath(kProgramIni), kUpdateSection,
                                     QStringLiteral("server"), server.httpsBase()));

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
    ASSERT_TRUE(testsupport::writeAll(QDir(web.path()).filePath("log.html"), notes.toUtf8()));

    OpenWatch watch(planted.path());
    ASSERT_TRUE(watch.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess hiddenRun;
    QProcess shownRun;
    for (QProcess *run : {&hiddenRun, &shownRun}) {
        run->setProcessEnvironment(environment);
        run->setWorkingDirectory(QFileInfo(hidden).absolutePath());
        run->setProcessChannelMode(QProcess::MergedChannels);
    }
    hiddenRun.start(hidden, {kUpdaterHiddenArgument});
    shownRun.start(shown, {});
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

} // namespace
