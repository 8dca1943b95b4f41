#pragma once

#include "common/updateverifier.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace orv {

// The maker's update server when the program ini names none ([update] server).
inline const QString kDefaultUpdateServer = QStringLiteral("https://www.orvanta.com");
// Extra certificate authorities that the update server's certificate may chain to, beside the
// system's, relative to the program folder; used when present.
inline const QString kUpdateCaFile = QStringLiteral("data/update/ca.pem");
// The server's update description, and where the pass keeps its copy while it runs.
inline const QString kUpdateDescription = QStringLiteral("QVUpdate.ini");

// What one update pass works with.
struct UpdateSettings
{
    QString appPath; // program folder
    QString server; // base address of the update server, without a trailing slash
    QString runningVersion; // version of the installed program
    QString logFile; // the updater log
    QList<QSslCertificate> extraCaCertificates; // trusted beside the system's
    int timeoutMs = 30000; // a transfer that stalls this long fails
    int transferLimitMs = 15 * 60 * 1000; // a transfer that has not ended after this long fails
    int descriptionLimitMs = 20000; // the same for the update description, a text of a few lines
    // A transfer that brings fewer than minimumRate bytes a second, averaged over rateWindowMs, fails:
    // a server sending a byte now and then never stalls and would hold the hidden updater until the
    // transfer limit. 1 KiB/s is far below any line that works at all (an old modem brings five times
    // that), so only a trickle meets it; 30 s is the stall rule's wait, long enough for a working line
    // to come back from a dip of a few seconds, and a trickle then ends as soon as a silence would.
    qint64 minimumRate = 1024;
    int rateWindowMs = 30000;
};

// What the pass takes from the server at most; a transfer that goes beyond fails while it arrives.
inline constexpr qint64 kMaxDescriptionBytes = 64 * 1024;
inline constexpr qint64 kMaxReleaseNotesBytes = 1024 * 1024;
// And no more than the description states: a stated size beyond this, or one that is no whole number
// of bytes, refuses the package before its download starts.
inline constexpr qint64 kMaxPackageBytes = 512 * 1024 * 1024;

// The settings of the updater of the program folder appPath: the server from the program ini, the
// certificate authorities from kUpdateCaFile, the log "log.txt" in the current folder.
UpdateSettings readUpdateSettings(const QString &appPath, const QString &runningVersion);

// Appends one entry to the updater log as one line: date "yyyy-MM-dd", a blank, time "hh:mm:ss" and
// message (a line end it carries is not doubled), then CR LF. A log that cannot be written loses the
// entry without a word.
void writeUpdateLog(const QString &logFile, const QString &message);

// One update pass: shows the server's release notes, fetches the update description, and when the
// server announces a package above both the recorded and the running version, downloads it beside
// its final name, verifies its digest and the maker's signature, and only then puts it in place and
// records it in the program ini for the next start of the main program. Every address must be https
// with a verified certificate; an HTTP error, a redirect to another scheme, a stalled transfer or one
// that stays below the minimum rate is a failure, and so is a stated package size beyond
// kMaxPackageBytes or one that is no number, before anything is fetched. The pass reports its progress
// texts and writes its log entries, every failure with its reason; it never asks anything.
class UpdatePass : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        OldCopyNotDeleted,
        DescriptionFailed,
        NoUpdate,
        NoPackageAddress,
        DownloadFailed,
        Downloaded,
    };
    Q_ENUM(Outcome)

    UpdatePass(QNetworkAccessManager *network, UpdateSettings settings, QObject *parent = nullptr);
    // A pass destroyed while it downloads stops the download and removes what it had written.
    ~UpdatePass() override;

    // Starts the pass; it ends with finished(), from the event loop or at once.
    void start();

    bool isFinished() const { return m_finished; }
    Outcome outcome() const { return m_outcome; }

    QString updaterFolder() const;
    QString descriptionCopy() const;

signals:
    void progressText(const QString &text);
    void downloadProgress(qint64 received, qint64 total);
    void releaseNotes(const QString &html);
    void finished(orv::UpdatePass::Outcome outcome);

private:
    void fetchReleaseNotes();
    void descriptionArrived();
    void packageArrived();
    // Verifies and puts the package in place; false with *reason when it cannot.
    bool completePackage(QString *reason);
    // Logs the failure and, on a line of its own, why it failed.
    void finishDownloadFailed(const QString &reason);
    // Ends the reply when more than maxBytes come, the transfer outlasts limitMs or stays below the
    // minimum rate of the settings for their window.
    void limit(QNetworkReply *reply, qint64 maxBytes, int limitMs);
    // Ends the reply when it brings less than the settings' minimum rate over their window.
    void watchRate(QNetworkReply *reply);
    void log(const QString &message) const;
    // Logs a failure's message and, as the next entry, " 原因：" and why it failed.
    void logFailure(const QString &message, const QString &reason) const;
    void deleteDescriptionCopy() const;
    void stop(Outcome outcome);
    // A request for an https address, or nullptr (and no request) for any other address.
    QNetworkReply *get(const QUrl &url);

    QNetworkAccessManager *m_network;
    UpdateSettings m_settings;
    QPointer<QNetworkReply> m_notes;
    QPointer<QNetworkReply> m_reply;
    UpdateRecord m_record;
    QString m_packageFile;
    std::unique_ptr<QFile> m_part;
    qint64 m_maxPackage = kMaxPackageBytes;
    bool m_finished = false;
    Outcome m_outcome = Outcome::DescriptionFailed;
};

// Whether a finished reply brought a whole body: no network or TLS error, an HTTP status of 2xx and a
// final address that is still https.
bool replySucceeded(const QNetworkReply &reply);

} // namespace orv
