#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// An update server on loopback for the tests: serves a folder over HTTPS, with a certificate made for
// the test that the program must be told to trust, and over plain HTTP. Runs as a Python process as
// long as the object lives or until stop().
class HttpsTestServer
{
public:
    explicit HttpsTestServer(const QString &root);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer &) = delete;
    HttpsTestServer &operator=(const HttpsTestServer &) = delete;

    bool isValid() const { return m_httpsPort > 0; }
    QString errorString() const { return m_error; }
    QString httpsBase() const; // https://127.0.0.1:<port>
    QString httpBase() const; // http://127.0.0.1:<port>
    QString certificateFile() const; // PEM of the server's certificate
    // "<scheme> <path>" of every request so far.
    QStringList requests() const;
    // Ends the server; its ports refuse connections afterwards.
    void stop();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_httpsPort = 0;
    int m_httpPort = 0;
    QString m_error;
};

// Puts the updater the build made into the updater folder of the program folder `root` under a file name of
// its own ("qvupdater-<pid><suffix>"), so that an updater another test or an operator runs on this machine
// is never counted as its twin, and under the name the start-up looks for when that is free; the program's
// libraries are linked into `root`, where it looks for them. Returns the copy's path; empty on failure.
QString installBuiltUpdater(const QString &root, const QString &suffix = {});

// Makes an Ed25519 key pair with the openssl program: the private key and the public key as PEM files.
bool makeSigningKeys(const QString &privatePem, const QString &publicPem);

// Runs scripts/sign-release: signs `package` as `version` to be fetched from `url`, writing the update
// description to `description`. Returns false, with the script's output in *output, on failure.
bool signRelease(const QString &privatePem, const QString &package, const QString &version,
                 const QString &url, const QString &description, QString *output = nullptr);

} // namespace testsupport
