/*
 * Runs InstanceRegistry against real local sockets and title files in a temporary folder. The
 * fixture points ORVANTA_RUNTIME_DIR at that folder before each test body and puts the variable
 * back afterwards. Tests enter windows with setTitle() or claim(), look them up through the static
 * find(), list() and raise(), and watch raiseRequested for what reaches a window. Window and
 * caller mostly share one thread, so the tests run the event loop to let signals arrive; the race
 * between claims uses forked processes instead.
 */
#include "runtime/instanceregistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;

namespace {

// The titles share a long non-ASCII prefix and differ only after the separator, so a lookup by
// prefix or a lossy encoding would mix them up.
const QString kBeijing = QStringLiteral("Orvanta澜帆计调︱Beijing");
const QString kGuilin = QStringLiteral("Orvanta澜帆计调︱Guilin");

// Runs the event loop until `done` holds or a generous bound passes.
bool processEventsUntil(const std::function<bool()> &done)
{
    // processEvents() returns once nothing is pending, so this loop polls rather than sleeps. The
    // condition is tested before the deadline: one that already holds succeeds without a pass.
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Gives the event loop a moment to deliver anything already on its way.
void settle()
{
    // For checks that something does not happen, where there is no condition to wait for. The five
    // passes are asked to take at most 5 × 20 = 100 ms.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every test gets a registry folder of its own.
class InstanceRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = qgetenv("ORVANTA_RUNTIME_DIR");
        // Only the path is chosen here. The folder is not created, which lets a test put a
        // symbolic link in its place before a registry uses it.
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("instances"));
        qputenv("ORVANTA_RUNTIME_DIR", m_folder.toLocal8Bit());
    }
    void TearDown() override
    {
        // qgetenv() returns an empty array both for an unset variable and for an empty one, so
        // either ends up unset.
        if (m_previous.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previous);
    }

    // Title files of the folder; each names its server's path when ".title" is taken off.
    QStringList titleFiles() const
    {
        QStringList paths;
        for (const QFileInfo &info : QDir(m_folder).entryInfoList({QStringLiteral("*.title")}, QDir::Files))
            paths.append(info.filePath());
        return paths;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QByteArray m_previous;
};

} // namespace

TEST_F(InstanceRegistryTest, FindsRaisesAndListsWindowsByExactTitle)
{
    InstanceRegistry beijing;
    InstanceRegistry guilin;
    ASSERT_TRUE(beijing.setTitle(kBeijing)) << beijing.errorString().toStdString();
    ASSERT_TRUE(guilin.setTitle(kGuilin)) << guilin.errorString().toStdString();
    EXPECT_TRUE(beijing.isRegistered());
    EXPECT_EQ(beijing.title(), kBeijing);

    EXPECT_TRUE(InstanceRegistry::find(kBeijing));
    EXPECT_TRUE(InstanceRegistry::find(kGuilin));
    // Near misses of a registered title: one character more, another case, a leading space, and a
    // null string. Each must fail, so the whole string has to match.
    for (const QString &other :
         {QStringLiteral("Orvanta澜帆计调︱Beijing2"), QStringLiteral("Orvanta澜帆计调︱beijing"),
          QStringLiteral(" Orvanta澜帆计调︱Beijing"), QString()})
        EXPECT_FALSE(InstanceRegistry::find(other)) << other.toStdString();

    // The order of list() is not part of what is tested; sorting puts Beijing before Guilin.
    QStringList titles = InstanceRegistry::list();
    titles.sort();
    EXPECT_EQ(titles, (QStringList {kBeijing, kGuilin}));

    QSignalSpy beijingRaised(&beijing, &InstanceRegistry::raiseRequested);
    QSignalSpy guilinRaised(&guilin, &InstanceRegistry::raiseRequested);
    EXPECT_TRUE(InstanceRegistry::raise(kGuilin));
    EXPECT_TRUE(guilinRaised.wait(5000));
    // The wait above ends at the first signal. These extra passes give a second one, or one to the
    // wrong window, time to show up in the counts.
    settle();
    EXPECT_EQ(guilinRaised.count(), 1);
    EXPECT_EQ(beijingRaised.count(), 0);
    EXPECT_FALSE(InstanceRegistry::raise(QStringLiteral("Orvanta澜帆计调︱Xian")));
}

TEST_F(InstanceRegistryTest, KeepsItsFolderPrivate)
{
    InstanceRegistry window;
    ASSERT_TRUE(window.setTitle(kBeijing));
    const QFileInfo folder(m_folder);
    // Qt reports the current user's rights (ReadUser and so on) beside the owner's, so they are
    // masked out. What remains must be exactly owner read, write and execute (0700); a single
    // group or other bit fails the comparison.
    EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(InstanceRegistryTest, RefusesAFolderThatIsASymbolicLink)
{
    const QString real = QDir(m_dir.path()).filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    // The link stands where the registry expects its folder and leads to a real, writable one, so
    // following it would work. The refusal must come from the link itself.
    ASSERT_TRUE(QFile::link(real, m_folder));
    InstanceRegistry window;
    EXPECT_FALSE(window.setTitle(kBeijing));
    EXPECT_FALSE(window.isRegistered());
    EXPECT_FALSE(window.errorString().isEmpty());
    // Nothing may have been written through the link before the refusal.
    EXPECT_TRUE(QDir(real).isEmpty());
}

TEST_F(InstanceRegistryTest, IgnoresAnythingButTheRaiseVerb)
{
    InstanceRegistry window;
    ASSERT_TRUE(window.setTitle(kBeijing));
    const QStringList files = titleFiles();
    ASSERT_EQ(files.size(), 1);
    // ".title" has six characters: "x.title" becomes "x", the path of the window's socket.
    const QString server = files.first().chopped(6);
    QSignalSpy raised(&window, &InstanceRegistry::raiseRequested);

    // Each entry misses the accepted line "raise\n" in its own way: another verb, upper case, a
    // trailing word, a leading space, a leading newline, excess length, or no newline at all.
    const QByteArray messages[] = {
        "title\n", "RAISE\n", "raise now\n", " raise\n", "\nraise\n", QByteArray(200, 'r') + "\n",
        "raise", // never finished: the sender hangs up first
    };
    for (const QByteArray &message : messages) {
        QLocalSocket peer;
        peer.connectToServer(server);
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(message);
        peer.flush();
        // Six of the seven messages end in a newline, and there the window must close the
        // connection, which needs the event loop to run. The bare "raise" has five bytes and no
        // newline, so it goes to the other branch, where the peer hangs up.
        if (message.endsWith('\n') || message.size() > 64) {
            // The window hangs up on a message it does not accept.
            EXPECT_TRUE(processEventsUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
                << message.constData();
        } else {
            peer.disconnectFromServer();
        }
    }
    settle();
    EXPECT_EQ(raised.count(), 0);

    // The window still answers the one verb it knows.
    EXPECT_TRUE(InstanceRegistry::raise(kBeijing));
    // The same spy has counted zero so far, so this signal can only come from the raise() just
    // made. It also shows that the rejected connections did not stop the server.
    EXPECT_TRUE(raised.wait(5000));
}

TEST_F(InstanceRegistryTest, ReRegistersWhenTheTitleChanges)
{
    InstanceRegistry window;
    ASSERT_TRUE(window.setTitle(kBeijing));
    // A second setTitle() on the same object moves its entry: the old title is no longer found,
    // and one title file remains, not two.
    ASSERT_TRUE(window.setTitle(kGuilin));
    EXPECT_FALSE(InstanceRegistry::find(kBeijing));
    EXPECT_TRUE(InstanceRegistry::find(kGuilin));
    EXPECT_EQ(InstanceRegistry::list(), QStringList {kGuilin});
    EXPECT_EQ(titleFiles().size(), 1);

    QSignalSpy raised(&window, &InstanceRegistry::raiseRequested);
    EXPECT_TRUE(InstanceRegistry::raise(kGuilin));
    EXPECT_TRUE(raised.wait(5000));

    // An empty title, like the end of the window, leaves no entry behind.
    ASSERT_TRUE(window.setTitle(QString()));
    EXPECT_FALSE(window.isRegistered());
    EXPECT_FALSE(InstanceRegistry::find(kGuilin));
    EXPECT_TRUE(titleFiles().isEmpty());
}

TEST_F(InstanceRegistryTest, TwoWindowsMayShareATitle)
{
    // Held by pointer so that the first window can end while the second lives on.
    auto first = std::make_unique<InstanceRegistry>();
    InstanceRegistry second;
    ASSERT_TRUE(first->setTitle(kBeijing));
    ASSERT_TRUE(second.setTitle(kBeijing));
    EXPECT_EQ(InstanceRegistry::list(), (QStringList {kBeijing, kBeijing}));

    first.reset();
    // Ending one window must take away its own entry and leave the other's, although both carry
    // the same title.
    EXPECT_TRUE(InstanceRegistry::find(kBeijing));
    EXPECT_EQ(InstanceRegistry::list(), QStringList {kBeijing});
    QSignalSpy raised(&second, &InstanceRegistry::raiseRequested);
    EXPECT_TRUE(InstanceRegistry::raise(kBeijing));
    EXPECT_TRUE(raised.wait(5000));
}

// A claimed title has one window: no other can claim it while that window holds it, not even when it
// shares the title through setTitle(); once it lets go, another can.
TEST_F(InstanceRegistryTest, AClaimedTitleIsHeldByOneWindowAtATime)
{
    using Claim = InstanceRegistry::Claim;
    auto first = std::make_unique<InstanceRegistry>();
    InstanceRegistry second;
    ASSERT_EQ(first->claim(kBeijing), Claim::Claimed) << first->errorString().toStdString();
    // Claiming again what the window already holds succeeds; its own entry does not count as a
    // rival.
    EXPECT_EQ(first->claim(kBeijing), Claim::Claimed);
    ASSERT_TRUE(second.setTitle(kGuilin));
    EXPECT_EQ(second.claim(kBeijing), Claim::Taken);
    // The window was entered as Guilin before this claim. A refused claim does not fall back to
    // the earlier title, so a caller that wants it must set it again.
    EXPECT_FALSE(second.isRegistered()) << "the claim refused, the window has no entry";
    EXPECT_EQ(InstanceRegistry::list(), QStringList {kBeijing});

    InstanceRegistry sharing;
    first.reset();
    // This window shares the title without claiming it. Its entry alone is enough to refuse the
    // next claim, even though the former holder is gone.
    ASSERT_TRUE(sharing.setTitle(kBeijing));
    EXPECT_EQ(second.claim(kBeijing), Claim::Taken);
    ASSERT_TRUE(sharing.setTitle({}));
    EXPECT_EQ(second.claim(kBeijing), Claim::Claimed);
    EXPECT_EQ(second.title(), kBeijing);
}

// Instances claiming one title at the same moment: exactly one of them gets it.
TEST_F(InstanceRegistryTest, OfInstancesClaimingATitleAtOnceOneGetsIt)
{
    constexpr int kInstances = 6;
    // Three pipes steer the children: "go" starts them together, "results" carries one byte from
    // each, "hold" keeps them alive. Closing the parent's write end of "go" or "hold" wakes all
    // readers at once with end of file, which works only because each child closes its inherited
    // copy of that end first.
    int go[2];
    int results[2];
    int hold[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(hold), 0);
    QList<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // A child leaves through _exit(), which runs no destructors. Its copy of the fixture
        // therefore does not delete the temporary folder that the parent and the other children
        // still use.
        if (child == 0) {
            ::close(go[1]);
            ::close(results[0]);
            ::close(hold[1]);
            char byte = 0;
            (void)::read(go[0], &byte, 1); // until the parent lets all of them go
            // Made after the start signal, so that the children's work on the registry overlaps as
            // much as possible.
            InstanceRegistry registry;
            const char claimed = registry.claim(kBeijing) == InstanceRegistry::Claim::Claimed ? '1' : '0';
            (void)::write(results[1], &claimed, 1);
            (void)::read(hold[0], &byte, 1); // holding the claim until every child has answered
            ::_exit(0);
        }
        children.append(child);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(hold[0]);
    ::close(go[1]);
    QByteArray answers;
    char byte = 0;
    // The parent has closed its own write end of "results", so if a child dies without answering,
    // read() returns 0 once the rest have gone. The loop then ends with fewer than six answers.
    while (answers.size() < kInstances && ::read(results[0], &byte, 1) == 1)
        answers.append(byte);
    ::close(hold[1]);
    // The children exit only after "hold" has been closed above; waiting for them before that
    // would block for ever.
    for (const pid_t child : children) {
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
    }
    ::close(results[0]);
    EXPECT_EQ(answers.size(), kInstances);
    // Answers arrive in any order: "010000" and "000001" both pass, while "000000" or two ones
    // fail.
    EXPECT_EQ(answers.count('1'), 1) << answers.toStdString();
}

TEST_F(InstanceRegistryTest, EntriesLeftBehindAreNotListedAndAreRemoved)
{
    // An instance that ended without closing its window leaves its title file and a socket that
    // nobody listens on any more.
    QString titleFile;
    // Ending the window removes its title file, so the bytes are saved while it is alive and
    // written back under the same name.
    QByteArray content;
    {
        InstanceRegistry window;
        ASSERT_TRUE(window.setTitle(kBeijing));
        ASSERT_EQ(titleFiles().size(), 1);
        titleFile = titleFiles().first();
        QFile f(titleFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    QFile restored(titleFile);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    ASSERT_EQ(restored.write(content), content.size());
    restored.close();
    const QByteArray socketPath = QFile::encodeName(titleFile.chopped(6));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less leaves one byte of the zeroed array after the path as its terminator.
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // bind() creates the socket file, and closing the descriptor does not remove it. With no
    // listener, a connection to it is refused, just as after a crash.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);

    InstanceRegistry guilin;
    // The test does not fix which of the next calls clears the leftovers, only that the title file
    // and the socket are both gone after them.
    ASSERT_TRUE(guilin.setTitle(kGuilin));
    EXPECT_FALSE(InstanceRegistry::find(kBeijing));
    EXPECT_EQ(InstanceRegistry::list(), QStringList {kGuilin});
    EXPECT_FALSE(QFileInfo::exists(titleFile));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(socketPath)));

    // The title is free again for a window that shows it now.
    InstanceRegistry beijing;
    EXPECT_TRUE(beijing.setTitle(kBeijing));
    EXPECT_TRUE(InstanceRegistry::find(kBeijing));
}

TEST_F(InstanceRegistryTest, IgnoresTitleFilesThatDoNotMatchTheirEntry)
{
    InstanceRegistry window;
    ASSERT_TRUE(window.setTitle(kBeijing));
    ASSERT_EQ(titleFiles().size(), 1);
    // A file claiming another title beside a live server does not make that title appear.
    QFile forged(titleFiles().first());
    ASSERT_TRUE(forged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    forged.write(kGuilin.toUtf8());
    // Closing flushes QFile's buffer, so the lookups below read the forged title.
    forged.close();
    // The live window drops out of the list too, since its file no longer names the title it
    // serves. find() still reaches it under its real title.
    EXPECT_TRUE(InstanceRegistry::list().isEmpty());
    EXPECT_FALSE(InstanceRegistry::find(kGuilin));
    EXPECT_TRUE(InstanceRegistry::find(kBeijing));
}
