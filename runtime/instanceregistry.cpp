/*
 * Makes each document window reachable under its title through a local socket whose file name is
 * built from a hash of the title and a slot number. Registering takes the folder's lock, picks the
 * first slot where nobody answers, listens there and then writes the title file. Other instances
 * test a slot by connecting to it; raise() also sends a verb, which acceptConnections() reads and
 * turns into a signal. Whether a window lives is judged by its socket answering, never by the
 * files, so what a crashed instance leaves behind is recognised and cleared by list() or by the
 * next window that takes the slot.
 */
#include "instanceregistry.h"

#include "atomicsave.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <optional>

#include <unistd.h>

namespace orv {

namespace {

// list() finds title files by this prefix and suffix, and readTitleFile() takes names apart by
// them. The lock's name does not start with the prefix, so it is never taken for an entry.
const QString kEntryPrefix = QStringLiteral("orvwin-");
const QString kTitleSuffix = QStringLiteral(".title");
const QString kLockName = QStringLiteral("registry.lock");
const QByteArray kVerbRaise = QByteArrayLiteral("raise");

// Windows sharing one title each take their own slot.
constexpr int kSlotsPerTitle = 16;
// 24 hex digits are 96 bits of the hash, enough to tell titles apart while keeping the path short:
// a local socket's path may be only about a hundred bytes long.
constexpr int kHashChars = 24;
// Bounds that keep a misbehaving peer from holding either side for long.
constexpr qsizetype kMaxMessage = 64;
constexpr qint64 kMaxTitleFile = 4096;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 1000;
// Counted from the moment a connection is accepted; arriving data does not extend it.
constexpr int kIdleTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 2000;
constexpr int kMaxConnections = 8;

// Qt reports the rights of the owner and of the current user separately. Both sets are named
// because registryFolder() compares for equality, and a folder that is already private would
// otherwise never match.
constexpr QFileDevice::Permissions kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOwnerOnlyFile
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The registry folder, created when missing; empty with *errorString set when it cannot be used.
QString registryFolder(QString *errorString)
{
    QString path = qEnvironmentVariable("ORVANTA_RUNTIME_DIR");
    if (path.isEmpty()) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        path = runtime.isEmpty()
            ? QDir(QDir::tempPath()).filePath(QStringLiteral("orvanta-%1").arg(::getuid()))
            : QDir(runtime).filePath(QStringLiteral("orvanta"));
    }
    path = QDir::cleanPath(QDir(path).absolutePath());
    // The outcome is judged by the tests below, which also cover a folder that was there before.
    QDir().mkpath(path);
    const QFileInfo info(path);
    // Another user could have prepared the folder (the temporary folder is shared) to receive our
    // entries or to plant its own; such a folder is refused rather than repaired.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid()) {
        *errorString = QStringLiteral("The instance folder %1 cannot be used").arg(path);
        return {};
    }
    if (info.permissions() != kOwnerOnlyFolder && !QFile::setPermissions(path, kOwnerOnlyFolder)) {
        *errorString = QStringLiteral("The instance folder %1 cannot be made private").arg(path);
        return {};
    }
    return path;
}

// A title may hold slashes or be very long; its hash is a plain file name of fixed length. Titles
// that differ only in letter case get different entries.
QString hashOf(const QString &title)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(kHashChars));
}

// Slot 3 of a title becomes "orvwin-", 24 hex digits and "-3"; its title file has the same name
// with ".title" added.
QString serverPath(const QString &folder, const QString &title, int slot)
{
    return QDir(folder).filePath(kEntryPrefix + hashOf(title) + QLatin1Char('-') + QString::number(slot));
}

// Null when nobody listens: either no socket file exists, which spares the attempt for unused
// slots, or its owner is gone and the connection is refused. The system completes a connection
// before the listener accepts it, so windows of this very process answer too, without their event
// loop having to run.
std::unique_ptr<QLocalSocket> connectTo(const QString &serverPath)
{
    if (!QFileInfo::exists(serverPath))
        return {};
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(serverPath);
    if (!socket->waitForConnected(kConnectTimeoutMs))
        return {};
    return socket;
}

// The other side sees a connection that closes without a verb and drops it, so asking has no
// effect on the window.
bool answers(const QString &serverPath)
{
    const std::unique_ptr<QLocalSocket> socket = connectTo(serverPath);
    if (!socket)
        return false;
    socket->abort();
    return true;
}

// The title named by an entry's title file, when the file is small, readable and really belongs to
// the entry it sits beside.
std::optional<QString> readTitleFile(const QFileInfo &file)
{
    if (file.size() > kMaxTitleFile)
        return std::nullopt;
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is bounded as well, since the file may have grown after its size was looked up.
    const QString title = QString::fromUtf8(f.read(kMaxTitleFile));
    if (title.isEmpty())
        return std::nullopt;
    // For "orvwin-<hash>-3.title" the hash must be that of the title inside, and the rest, "3",
    // must be a number from 0 to 15. A file copied or renamed to another title's entry fails here.
    const QString entry = file.fileName().chopped(kTitleSuffix.size());
    const QString expected = kEntryPrefix + hashOf(title) + QLatin1Char('-');
    if (!entry.startsWith(expected))
        return std::nullopt;
    bool ok = false;
    const int slot = QStringView(entry).mid(expected.size()).toInt(&ok);
    if (!ok || slot < 0 || slot >= kSlotsPerTitle)
        return std::nullopt;
    return title;
}

bool writeTitleFile(const QString &path, const QString &title, QString *errorString)
{
    WriteError error;
    if (!writeFileAtomically(path, title.toUtf8(), &error)) {
        if (errorString)
            *errorString = error.text;
        return false;
    }
    QFile::setPermissions(path, kOwnerOnlyFile);
    return true;
}

} // namespace

InstanceRegistry::InstanceRegistry(QObject *parent) : QObject(parent) { }

InstanceRegistry::~InstanceRegistry()
{
    dropEntry();
}

bool InstanceRegistry::isRegistered() const
{
    return m_server != nullptr;
}

bool InstanceRegistry::setTitle(const QString &title)
{
    return registerTitle(title, false) == Claim::Claimed;
}

InstanceRegistry::Claim InstanceRegistry::claim(const QString &title)
{
    return registerTitle(title, true);
}

InstanceRegistry::Claim InstanceRegistry::registerTitle(const QString &title, bool exclusive)
{
    // Keeps the present slot. Going on would drop the entry first, and another instance could
    // claim the title in between.
    if (m_server && title == m_title)
        return Claim::Claimed;
    // Done before anything can fail, so a failed call leaves no entry under the old title either.
    // It also keeps an exclusive claim from meeting this registry's own server.
    dropEntry();
    m_errorString.clear();
    if (title.isEmpty())
        return Claim::Claimed;

    const QString folder = registryFolder(&m_errorString);
    if (folder.isEmpty())
        return Claim::Failed;
    // Held while a slot is chosen and taken, so two instances never take the same one: a server
    // listening on a taken slot would silently replace the other's.
    QLockFile lock(QDir(folder).filePath(kLockName));
    if (!lock.tryLock(kLockTimeoutMs)) {
        m_errorString = QStringLiteral("The instance folder %1 is locked").arg(folder);
        return Claim::Failed;
    }
    // All slots are tested before one is taken, because they can have gaps: with windows in slots
    // 0 and 1, closing the first frees slot 0 while slot 1 still holds the title.
    if (exclusive) {
        for (int slot = 0; slot < kSlotsPerTitle; ++slot) {
            if (answers(serverPath(folder, title, slot))) {
                m_errorString = QStringLiteral("Another window holds %1").arg(title);
                return Claim::Taken;
            }
        }
    }
    for (int slot = 0; slot < kSlotsPerTitle; ++slot) {
        const QString path = serverPath(folder, title, slot);
        if (answers(path))
            continue;
        const QString titleFile = path + kTitleSuffix;
        // Nobody answered and the lock is held, so both files at this slot can only be leftovers.
        QFile::remove(titleFile);
        QLocalServer::removeServer(path);
        // Stays local until everything has succeeded. A failing return destroys it, which ends the
        // listening and leaves m_server null.
        auto server = std::make_unique<QLocalServer>();
        // Takes effect only when set before listen().
        server->setSocketOptions(QLocalServer::UserAccessOption);
        server->setMaxPendingConnections(kMaxConnections);
        if (!server->listen(path)) {
            m_errorString = server->errorString();
            return Claim::Failed;
        }
        // The title file is written after the server listens, so a title file whose server does not
        // answer is always one left behind.
        if (!writeTitleFile(titleFile, title, &m_errorString))
            return Claim::Failed;
        connect(server.get(), &QLocalServer::newConnection, this, &InstanceRegistry::acceptConnections);
        m_server = std::move(server);
        m_title = title;
        m_titleFile = titleFile;
        return Claim::Claimed;
    }
    // Reached when all 16 slots answered.
    m_errorString = QStringLiteral("Too many windows are titled %1").arg(title);
    return Claim::Failed;
}

void InstanceRegistry::dropEntry()
{
    if (!m_server)
        return;
    // The title file goes first: while the server still answers, no other window takes the slot,
    // so the file removed is certainly ours.
    QFile::remove(m_titleFile);
    m_server.reset();
    m_title.clear();
    m_titleFile.clear();
}

void InstanceRegistry::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Accepted sockets are children of the server and go with it.
        if (m_server->findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly).size() > kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Shared by the two copies of the handler connected below, so both see the same bytes and
        // the same flag.
        struct Pending
        {
            QByteArray data;
            bool done = false;
        };
        auto pending = std::make_shared<Pending>();
        auto handle = [this, socket, pending] {
            if (pending->done)
                return;
            // Reads at most one byte beyond the limit: 65 bytes without a line end prove the
            // message too long, and no more is ever stored.
            pending->data.append(socket->read(kMaxMessage + 1 - pending->data.size()));
            const qsizetype end = pending->data.indexOf('\n');
            // Waits for more only while the line is unfinished, within the limit and the peer
            // still there. "rai" waits; when "se\n" follows, the line end is found at index 5 and
            // the verb is complete.
            const bool open = socket->state() == QLocalSocket::ConnectedState;
            if (end < 0 && pending->data.size() <= kMaxMessage && open)
                return;
            // Set before abort(), which can emit disconnected and so call this handler again from
            // within itself.
            pending->done = true;
            // The signal is queued because a slot connected to it may change the title or close
            // the window, which would destroy the server while its sockets are still being handled
            // here.
            const bool isRaise = end >= 0 && pending->data.left(end) == kVerbRaise;
            socket->abort();
            socket->deleteLater();
            if (isRaise)
                QMetaObject::invokeMethod(this, &InstanceRegistry::raiseRequested, Qt::QueuedConnection);
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        connect(socket, &QLocalSocket::disconnected, this, handle);
        // The socket is the timer's context, so the timer dies with it. The abort emits
        // disconnected, and the handler then does the cleaning up.
        QTimer::singleShot(kIdleTimeoutMs, socket, [socket] { socket->abort(); });
        // Data may have arrived before the connections above were made.
        if (socket->bytesAvailable() > 0 || socket->state() != QLocalSocket::ConnectedState)
            handle();
    }
}

bool InstanceRegistry::find(const QString &title)
{
    if (title.isEmpty())
        return false;
    QString error;
    const QString folder = registryFolder(&error);
    if (folder.isEmpty())
        return false;
    for (int slot = 0; slot < kSlotsPerTitle; ++slot) {
        if (answers(serverPath(folder, title, slot)))
            return true;
    }
    return false;
}

// Asks only the first window that answers. True means the system took the whole message, not that
// the window has acted on it.
bool InstanceRegistry::raise(const QString &title)
{
    if (title.isEmpty())
        return false;
    QString error;
    const QString folder = registryFolder(&error);
    if (folder.isEmpty())
        return false;
    for (int slot = 0; slot < kSlotsPerTitle; ++slot) {
        const std::unique_ptr<QLocalSocket> socket = connectTo(serverPath(folder, title, slot));
        if (!socket)
            continue;
        const QByteArray message = kVerbRaise + '\n';
        if (socket->write(message) != message.size())
            return false;
        // One wait may send only a part, so it repeats until nothing is left or a wait fails.
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(kWriteTimeoutMs)) { }
        // Read before abort(), which throws away unsent bytes and would make every attempt look
        // complete.
        const bool written = socket->bytesToWrite() == 0;
        socket->abort();
        return written;
    }
    return false;
}

QStringList InstanceRegistry::list()
{
    QString error;
    const QString folder = registryFolder(&error);
    if (folder.isEmpty())
        return {};
    QStringList titles;
    QStringList leftBehind;
    // Sorted by file name, so titles come in the order of their hashes, not alphabetically.
    const QFileInfoList files = QDir(folder).entryInfoList({kEntryPrefix + u'*' + kTitleSuffix},
                                                           QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        const std::optional<QString> title = readTitleFile(file);
        if (!title)
            continue;
        if (answers(file.filePath().chopped(kTitleSuffix.size())))
            titles.append(*title);
        else
            leftBehind.append(file.filePath());
    }
    if (!leftBehind.isEmpty()) {
        // Checked again under the lock: a window may have taken the slot meanwhile.
        QLockFile lock(QDir(folder).filePath(kLockName));
        // Without the lock the leftovers simply stay for a later call; the titles found are
        // returned either way.
        if (lock.tryLock(kLockTimeoutMs)) {
            for (const QString &titleFile : std::as_const(leftBehind)) {
                const QString path = titleFile.chopped(kTitleSuffix.size());
                if (answers(path))
                    continue;
                QFile::remove(titleFile);
                QLocalServer::removeServer(path);
            }
        }
    }
    return titles;
}

} // namespace orv
