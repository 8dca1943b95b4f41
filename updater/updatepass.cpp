/*
 * Runs one update pass as a chain of network replies. start() asks for the release notes and the
 * description; descriptionArrived() turns the description into m_record, a size bound and an open
 * m_part, then asks for the package; packageArrived() has it checked and put in place. m_reply
 * carries first the description and then the package, so those two transfers never overlap, while
 * m_notes runs on its own. A limit met while bytes arrive ends the reply with abort(), so it comes
 * out through the same finished handler as other failures. The pass ends in stop(), which
 * publishes the outcome.
 */
#include "updatepass.h"

#include "transferrate.h"

#include "runtime/inifile.h"
#include "runtime/textcodec.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace orv {

namespace {

const QString kHttps = QStringLiteral("https");
const QString kKeyServer = QStringLiteral("server");
const QString kKeySize = QStringLiteral("size");
const QString kDescriptionPath = QStringLiteral("/QVUpdate/QVUpdate.ini");
const QString kReleaseNotesPath = QStringLiteral("/log.html");
const QString kPartSuffix = QStringLiteral(".part");
const QString kCrLf = QStringLiteral("\r\n");
const QString kDescriptionFailed = QStringLiteral(" 获取升级配置信息出错！");
constexpr qint64 kPackageBufferBytes = 1024 * 1024;

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == kHttps && !url.host().isEmpty();
}

// The most the package may hold by the size its description states, the cap when it states none.
// Nothing, with *reason, for a size that is no whole number of bytes or one beyond the cap: such a
// description is not followed at all.
std::optional<qint64> packageBound(const QString &stated, QString *reason)
{
    const QString text = stated.trimmed();
    if (text.isEmpty())
        return kMaxPackageBytes;
    // toLongLong() alone would accept a sign, so only the digits 0 to 9 pass: "-5", "+5" and "1.5"
    // are refused here.
    if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        *reason = QStringLiteral("升级包大小无效");
        return std::nullopt;
    }
    bool inRange = false;
    const qint64 size = text.toLongLong(&inRange);
    // A number too long for qint64 clears inRange. The cap is 536870912 bytes: that very size
    // passes, 536870913 does not. A stated 0 passes too and then allows no byte at all.
    if (!inRange || size > kMaxPackageBytes) {
        *reason = QStringLiteral("升级包大小超过上限");
        return std::nullopt;
    }
    return size;
}

} // namespace

UpdateSettings readUpdateSettings(const QString &appPath, const QString &runningVersion)
{
    UpdateSettings settings;
    settings.appPath = appPath;
    settings.runningVersion = runningVersion;
    settings.logFile = QStringLiteral("log.txt");
    QString server
        = IniFile::readString(QDir(appPath).filePath(kProgramIni), kUpdateSection, kKeyServer).trimmed();
    if (server.isEmpty())
        server = kDefaultUpdateServer;
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    settings.server = server;
    const QString caFile = QDir(appPath).filePath(kUpdateCaFile);
    if (QFileInfo(caFile).isFile())
        settings.extraCaCertificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    return settings;
}

void writeUpdateLog(const QString &logFile, const QString &message)
{
    // One line per entry, whatever line end a message brings along.
    QString line = message;
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    QFile file(logFile);
    // Opened without the Text flag, so the CR LF added below is written as it stands on every
    // platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Nothing is put between the time and the message: the messages bring their own leading blank,
    // which is why the log texts here begin with one.
    const QString entry = now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + now.toString(QStringLiteral("hh:mm:ss")) + line + kCrLf;
    (void)file.write(entry.toUtf8());
}

bool replySucceeded(const QNetworkReply &reply)
{
    if (reply.error() != QNetworkReply::NoError || !isHttps(reply.url()))
        return false;
    // A reply without an HTTP status yields 0 here and so counts as failed.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

namespace {

// Name of the dynamic property in which a limit leaves its reason on the reply. It must be set
// before abort(), because abort() runs the finished handler at once and failureReason() reads it
// there.
const char *const kFailureProperty = "orvFailure";

// Why a finished reply brought no whole body, for the log.
QString failureReason(const QNetworkReply &reply)
{
    // An error page, whatever its size or speed, says what the server answered; a redirect that was
    // not followed says where it led.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("HTTP状态 %1").arg(status);
    const QString own = reply.property(kFailureProperty).toString();
    if (!own.isEmpty())
        return own;
    if (!isHttps(reply.url()) || reply.error() == QNetworkReply::InsecureRedirectError)
        return QStringLiteral("地址不是https");
    if (status != 0 && (status < 200 || status >= 300))
        return QStringLiteral("HTTP状态 %1").arg(status);
    if (reply.error() == QNetworkReply::TimeoutError
        || reply.error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("超时");
    return QStringLiteral("网络错误：") + reply.errorString();
}

} // namespace

UpdatePass::UpdatePass(QNetworkAccessManager *network, UpdateSettings settings, QObject *parent)
    : QObject(parent), m_network(network), m_settings(std::move(settings))
{ }

UpdatePass::~UpdatePass()
{
    // Aborting finishes a reply at once; the pass is going away, so nothing may answer it.
    for (QNetworkReply *reply : {m_notes.data(), m_reply.data()}) {
        if (reply) {
            // Cuts only the connections that lead to this pass. The handlers set by limit() and
            // watchRate() have the reply as their context and hold no pointer to the pass, so they
            // may stay.
            reply->disconnect(this);
            reply->abort();
        }
    }
    if (m_part)
        m_part->remove();
}

QString UpdatePass::updaterFolder() const
{
    return QDir(m_settings.appPath).filePath(kUpdaterFolder);
}

QString UpdatePass::descriptionCopy() const
{
    return QDir(updaterFolder()).filePath(kUpdateDescription);
}

QNetworkReply *UpdatePass::get(const QUrl &url)
{
    if (!isHttps(url))
        return nullptr;
    QNetworkRequest request(url);
    // Following a redirect to a less safe scheme would leave https; such a redirect fails instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Counts time without any bytes, so each arrival starts it anew; the limit on the whole
    // transfer is set in limit().
    request.setTransferTimeout(m_settings.timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // setCaCertificates() replaces the whole list, so the system's authorities have to be named
    // again beside the extra ones.
    if (!m_settings.extraCaCertificates.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_settings.extraCaCertificates);
    request.setSslConfiguration(tls);
    return m_network->get(request);
}

// Uses the reply as context for the handlers and the timer, so they go when it is deleted. With
// the default settings the description's 20 s limit runs out before a 30 s rate window has passed,
// so the rate rule decides only for the notes and the package.
void UpdatePass::limit(QNetworkReply *reply, qint64 maxBytes, int limitMs)
{
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        // total is what the server announces, so an oversized body is refused before it has all
        // come. It is -1 when unknown, which passes, and then received alone catches the excess.
        if (received > maxBytes || total > maxBytes) {
            reply->setProperty(kFailureProperty, QStringLiteral("超过大小上限"));
            reply->abort();
        }
    });
    // The stall rule alone lets a server that sends a byte now and then hold the pass for ever.
    QTimer::singleShot(limitMs, reply, [reply] {
        reply->setProperty(kFailureProperty, QStringLiteral("超时"));
        reply->abort();
    });
    watchRate(reply);
}

void UpdatePass::watchRate(QNetworkReply *reply)
{
    // The meter, byte count and clock are shared by the handlers below and are freed when the
    // reply drops its connections. By default 1024 bytes/s over 30 s asks for 30720 bytes: 27500
    // in that time fall short, since 27500 * 1000 is below 1024 * 30000.
    auto rate = std::make_shared<TransferRate>(m_settings.minimumRate, m_settings.rateWindowMs);
    if (!rate->active())
        return;
    auto received = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [received](qint64 count, qint64) { *received = count; });
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    (void)rate->sample(0, 0);
    // A timer takes the samples because a silent server sends no progress signals to hang them on.
    // With a 30000 ms window it fires every 5000 ms. The sample of 0 bytes at 0 ms lets the first
    // verdict fall once one window has passed.
    auto *sampler = new QTimer(reply);
    sampler->setInterval(rate->sampleIntervalMs());
    connect(sampler, &QTimer::timeout, reply, [reply, received, rate, clock] {
        if (const auto shortfall = rate->sample(clock->elapsed(), *received)) {
            reply->setProperty(kFailureProperty, shortfall->reason());
            reply->abort();
        }
    });
    sampler->start();
}

// Can end the pass before it returns, when the old copy stays or the address is refused, so
// finished() has to be connected before this call.
void UpdatePass::start()
{
    fetchReleaseNotes();

    const QString copy = descriptionCopy();
    if (QFile old(copy); old.exists() && !old.remove()) {
        logFailure(QStringLiteral(" 删除旧升级配置信息出错！"), old.errorString());
        stop(Outcome::OldCopyNotDeleted);
        return;
    }
    m_reply = get(QUrl(m_settings.server + kDescriptionPath));
    if (!m_reply) {
        logFailure(kDescriptionFailed, QStringLiteral("地址不是https"));
        stop(Outcome::DescriptionFailed);
        return;
    }
    // A small text: it has seconds to come, not the minutes a package may take.
    limit(m_reply, kMaxDescriptionBytes, m_settings.descriptionLimitMs);
    connect(m_reply, &QNetworkReply::finished, this, &UpdatePass::descriptionArrived);
}

void UpdatePass::fetchReleaseNotes()
{
    // Neither waited for nor tested: notes that do not come leave the panel empty.
    m_notes = get(QUrl(m_settings.server + kReleaseNotesPath));
    if (!m_notes)
        return;
    limit(m_notes, kMaxReleaseNotesBytes, m_settings.transferLimitMs);
    // The handler keeps its own pointer to the reply. It never calls stop(), so the notes may
    // arrive before or after the pass has ended.
    connect(m_notes, &QNetworkReply::finished, this, [this, reply = m_notes] {
        reply->deleteLater();
        if (replySucceeded(*reply) && reply->bytesAvailable() <= kMaxReleaseNotesBytes)
            emit releaseNotes(decodeUtf8OrGbk(reply->readAll()));
    });
}

void UpdatePass::descriptionArrived()
{
    // m_reply is cleared because the package request below takes its place. deleteLater() leaves
    // the object usable until control is back in the event loop, so the body can still be read
    // here.
    QNetworkReply *reply = m_reply;
    reply->deleteLater();
    m_reply = nullptr;

    const QString copy = descriptionCopy();
    QString reason;
    if (!replySucceeded(*reply)) {
        reason = failureReason(*reply);
    } else if (reply->bytesAvailable() > kMaxDescriptionBytes) {
        reason = QStringLiteral("超过大小上限");
    } else {
        QFile file(copy);
        const QByteArray body = reply->readAll();
        // Writes are buffered, so a full disk may show only at flush(). The file is closed at the
        // end of this block, before the copy is read back as an ini.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(body) != body.size()
            || !file.flush())
            reason = QStringLiteral("写入升级配置信息出错：") + file.errorString();
        else if (!QFileInfo::exists(copy))
            reason = QStringLiteral("写入升级配置信息出错");
    }
    if (!reason.isEmpty()) {
        logFailure(kDescriptionFailed, reason);
        stop(Outcome::DescriptionFailed);
        return;
    }
    emit progressText(QStringLiteral("检索升级包\r\n"));

    IniFile description(copy);
    (void)description.load();
    m_record.version = description.value(kUpdateSection, QStringLiteral("version"));
    const QString url = description.value(kUpdateSection, QStringLiteral("url"));
    m_record.file = description.value(kUpdateSection, QStringLiteral("file"));
    m_record.sha256 = description.value(kUpdateSection, QStringLiteral("sha256"));
    m_record.signature = description.value(kUpdateSection, QStringLiteral("signature"));
    const QString recorded = readUpdateRecord(QDir(m_settings.appPath).filePath(kProgramIni)).version;

    // Above the running version as well: a package the maker once signed for an older version is
    // never taken again, whatever the record says.
    if (!isVersionAbove(m_record.version, recorded)
        || !isVersionAbove(m_record.version, m_settings.runningVersion)) {
        const QDateTime now = QDateTime::currentDateTime();
        emit progressText(now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                          + now.toString(QStringLiteral("hh:mm:ss"))
                          + QStringLiteral(" 没有发现新的升级包。\r\n"));
        log(QStringLiteral(" 没有发现新的升级包。"));
        deleteDescriptionCopy();
        stop(Outcome::NoUpdate);
        return;
    }
    emit progressText(QStringLiteral("发现升级包：") + m_record.version + kCrLf);

    // Checked only after the version, so a description that offers nothing new ends as NoUpdate
    // even when it names no address.
    if (isBlank(url)) {
        emit progressText(QStringLiteral("获取升级包网址出错！\r\n"));
        log(QStringLiteral(" 获取升级包网址出错。"));
        deleteDescriptionCopy();
        stop(Outcome::NoPackageAddress);
        return;
    }
    emit progressText(QStringLiteral("下载升级包……\r\n"));

    // An empty result means that the name from the description was refused; nothing has been
    // created or requested by then.
    m_packageFile = UpdateVerifier::packagePath(updaterFolder(), m_record.file);
    if (m_packageFile.isEmpty()) {
        finishDownloadFailed(QStringLiteral("升级包文件名无效"));
        return;
    }
    QString sizeRefused;
    const std::optional<qint64> bound
        = packageBound(description.value(kUpdateSection, kKeySize), &sizeRefused);
    if (!bound) {
        finishDownloadFailed(sizeRefused);
        return;
    }
    m_maxPackage = *bound;
    // The part file lies in the same folder as the final name, so putting it in place is a plain
    // rename. Truncate discards what an earlier run may have left in it.
    m_part = std::make_unique<QFile>(m_packageFile + kPartSuffix);
    if (!m_part->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Dropped so that finishDownloadFailed() does not try to remove a file this pass never
        // opened.
        m_part.reset();
        finishDownloadFailed(QStringLiteral("写入升级包出错"));
        return;
    }
    m_reply = get(QUrl(url));
    if (!m_reply) {
        finishDownloadFailed(QStringLiteral("地址不是https"));
        return;
    }
    limit(m_reply, m_maxPackage, m_settings.transferLimitMs);
    // The package is written as it arrives; what has not been written yet waits in the reply, and no
    // more than this: the network is read only as fast as the disk takes it, so memory never grows
    // with the package.
    m_reply->setReadBufferSize(kPackageBufferBytes);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdatePass::downloadProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray chunk = m_reply->readAll();
        // Counts what is written plus what just came, before writing, so the part file never grows
        // past the bound. abort() runs packageArrived() before it returns, which clears m_reply
        // and m_part; nothing after it may use them.
        if (m_part && m_part->size() + chunk.size() > m_maxPackage) {
            m_reply->setProperty(kFailureProperty, QStringLiteral("超过大小上限"));
            m_reply->abort();
        } else if (m_part && m_part->write(chunk) != chunk.size()) {
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdatePass::packageArrived);
}

void UpdatePass::packageArrived()
{
    QNetworkReply *reply = m_reply;
    reply->deleteLater();
    m_reply = nullptr;
    QString reason;
    if (!replySucceeded(*reply)) {
        reason = failureReason(*reply);
    } else {
        // Takes what no readyRead handler has read yet; it is held to the same bound before it is
        // written.
        const QByteArray rest = reply->readAll();
        if (m_part->size() + rest.size() > m_maxPackage)
            reason = QStringLiteral("超过大小上限");
        else if (m_part->write(rest) != rest.size())
            reason = QStringLiteral("写入升级包出错");
        else if (completePackage(&reason)) {
            emit progressText(QStringLiteral("成功下载升级包：") + m_record.version + kCrLf);
            log(QStringLiteral(" 成功下载升级包：") + m_record.version);
            deleteDescriptionCopy();
            // Not tested, as no one is there to tell: an unrecorded package is fetched again next time.
            (void)writeUpdateRecord(QDir(m_settings.appPath).filePath(kProgramIni), m_record);
            stop(Outcome::Downloaded);
            return;
        }
    }
    finishDownloadFailed(reason);
}

bool UpdatePass::completePackage(QString *reason)
{
    *reason = QStringLiteral("写入升级包出错");
    // The reason set above also serves the failures of setting permissions and of renaming further
    // down. The flush has to come first, as the verifier reads the file by its name and would miss
    // bytes still in the buffer.
    if (!m_part->flush())
        return false;
    m_part->close();
    UpdateVerifier verifier;
    if (!verifier.loadPublicKey(QDir(m_settings.appPath).filePath(kUpdatePublicKey))) {
        *reason = QStringLiteral("公钥无效");
        return false;
    }
    if (!verifier.verify(m_part->fileName(), m_record)) {
        qWarning("Update package %s refused: %s", qUtf8Printable(m_record.file),
                 qUtf8Printable(verifier.errorString()));
        // The package is already refused; the digest is worked out again only to tell the log
        // which check failed. A file that gives no digest is logged as a mismatch.
        const std::optional<QByteArray> digest = UpdateVerifier::sha256Hex(m_part->fileName());
        const bool digestMatches = digest
            && QString::fromLatin1(*digest).compare(m_record.sha256.trimmed(), Qt::CaseInsensitive) == 0;
        *reason = digestMatches ? QStringLiteral("签名无效") : QStringLiteral("校验和不符");
        return false;
    }
    // The main program starts the package as a program.
    if (!m_part->setPermissions(m_part->permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser))
        return false;
    // Replaces an earlier file of that name in one step, so a recorded package is never half replaced.
    std::error_code error;
    // QFile::rename() refuses a target that exists, whereas this call replaces it.
    std::filesystem::rename(QFile::encodeName(m_part->fileName()).toStdString(),
                            QFile::encodeName(m_packageFile).toStdString(), error);
    if (error)
        return false;
    m_part.reset();
    return true;
}

void UpdatePass::finishDownloadFailed(const QString &reason)
{
    // There is no part file when the name or the size was refused or the file could not be opened.
    // Otherwise it goes, so no unverified bytes stay behind.
    if (m_part) {
        m_part->remove();
        m_part.reset();
    }
    emit progressText(QStringLiteral("下载升级包出错！\r\n"));
    logFailure(QStringLiteral(" 下载升级包出错！"), reason);
    deleteDescriptionCopy();
    stop(Outcome::DownloadFailed);
}

void UpdatePass::log(const QString &message) const
{
    writeUpdateLog(m_settings.logFile, message);
}

void UpdatePass::logFailure(const QString &message, const QString &reason) const
{
    log(message);
    log(QStringLiteral(" 原因：") + reason);
}

void UpdatePass::deleteDescriptionCopy() const
{
    (void)QFile::remove(descriptionCopy());
}

void UpdatePass::stop(Outcome outcome)
{
    // Both fields are set before the signal, so a slot that asks isFinished() or outcome() gets
    // the final answer.
    m_finished = true;
    m_outcome = outcome;
    emit finished(outcome);
}

} // namespace orv
