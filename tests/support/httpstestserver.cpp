/*
 * Runs the programs the update tests depend on: a Python server process, the built updater,
 * openssl and the signing script. The server and its caller share one temporary folder, where the
 * certificate and the request log are read, while the two ports arrive on the process's standard
 * output. Construction blocks until that line is read, so the base addresses are meaningful only
 * once isValid() holds. The key pair has to exist before a release can be signed with it.
 */
#include "httpstestserver.h"

#include "testsupport.h"

#include "common/updateverifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace testsupport {

namespace {

constexpr int kStartMs = 30000;

bool runProgram(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot start or outlasts the limit fails at the wait, a crash at the exit
    // status, an error of its own at the exit code. One still running is killed when `process`
    // goes out of scope.
    const bool ok = process.waitForFinished(kStartMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAll()) + process.errorString();
    return ok;
}

} // namespace

HttpsTestServer::HttpsTestServer(const QString &root)
{
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments({QStringLiteral(ORVANTA_SOURCE_DIR "/tests/support/https_test_server.py"),
                            QStringLiteral("--root"), root, QStringLiteral("--dir"), m_dir.path()});
    // Standard error goes straight to the test's own, so only the server's standard output is left
    // to be read for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = m_process.errorString();
        return;
    }
    // Output may come in fragments, so this waits for a whole line; it gives up when the process
    // ends or stays silent for kStartMs, and the match below then fails.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(kStartMs)) { }
    const QString line = QString::fromUtf8(m_process.readLine());
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^https=(\\d+) http=(\\d+)")).match(line);
    if (!match.hasMatch()) {
        m_error = QStringLiteral("The test server did not start: ") + line;
        return;
    }
    m_httpsPort = match.captured(1).toInt();
    m_httpPort = match.captured(2).toInt();
}

HttpsTestServer::~HttpsTestServer()
{
    stop();
}

QString HttpsTestServer::httpsBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_httpsPort);
}

QString HttpsTestServer::httpBase() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
}

QString HttpsTestServer::certificateFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("cert.pem"));
}

QStringList HttpsTestServer::requests() const
{
    return QString::fromUtf8(readAll(QDir(m_dir.path()).filePath(QStringLiteral("requests.txt"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void HttpsTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Waiting after the kill makes sure the process is gone, and its ports with it, before the
    // caller goes on.
    m_process.kill();
    m_process.waitForFinished(kStartMs);
}

QString installBuiltUpdater(const QString &root, const QString &suffix)
{
    const QDir bin(QStringLiteral(ORVANTA_BIN_DIR));
    const QString built = bin.filePath(orv::kUpdaterFolder + QLatin1Char('/') + orv::kUpdaterProgram);
    const QDir folder(QDir(root).filePath(orv::kUpdaterFolder));
    if (!QFileInfo(built).isExecutable() || !QDir().mkpath(folder.path()))
        return {};
    const QString ownName = QStringLiteral("%1-%2%3")
                                .arg(orv::kUpdaterProgram)
                                .arg(QCoreApplication::applicationPid())
                                .arg(suffix);
    // QFile::copy never overwrites, so a second call with the same root and suffix in one process
    // returns empty.
    if (!QFile::copy(built, folder.filePath(ownName)))
        return {};
    const QString usual = folder.filePath(orv::kUpdaterProgram);
    // exists() follows links and is false for a dangling one, hence the separate isSymLink() test.
    // The target is a bare file name, which resolves inside the updater folder.
    if (!QFileInfo(usual).exists() && !QFileInfo(usual).isSymLink() && !QFile::link(ownName, usual))
        return {};
    for (const QString &library : bin.entryList({QStringLiteral("*.so*")}, QDir::Files)) {
        const QString link = QDir(root).filePath(library);
        // Links left by an earlier call for the same root are kept, so several updaters can be
        // installed there.
        if (!QFileInfo(link).isSymLink() && !QFile::link(bin.filePath(library), link))
            return {};
    }
    return folder.filePath(ownName);
}

bool makeSigningKeys(const QString &privatePem, const QString &publicPem)
{
    // The second command reads the private key the first one wrote, so it runs only if that
    // succeeded.
    return runProgram(QStringLiteral("openssl"),
                      {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                       QStringLiteral("-out"), privatePem},
                      nullptr)
        && runProgram(QStringLiteral("openssl"),
                      {QStringLiteral("pkey"), QStringLiteral("-in"), privatePem, QStringLiteral("-pubout"),
                       QStringLiteral("-out"), publicPem},
                      nullptr);
}

bool signRelease(const QString &privatePem, const QString &package, const QString &version,
                 const QString &url, const QString &description, QString *output)
{
    return runProgram(QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/sign-release"),
                      {QStringLiteral("--key"), privatePem, QStringLiteral("--version"), version,
                       QStringLiteral("--url"), url, QStringLiteral("--out"), description, package},
                      output);
}

} // namespace testsupport
