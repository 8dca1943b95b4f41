/*
 * Runs update passes against a local HTTPS server and checks what each one leaves behind: the
 * outcome, the log, the progress texts, the update record and the package in the updater folder.
 * The fixture sets up a program folder, a web folder and a key folder; publish puts a signed
 * release on the server, and runPass reads the settings afresh and drives one UpdatePass to its
 * end. A test that loops over cases shares one fixture between them, so it must put back whatever
 * the next case relies on. The window test starts the pass through w_qvupdater instead.
 */
#include "common/updateverifier.h"
#include "runtime/inifile.h"
#include "support/httpstestserver.h"
#include "support/testsupport.h"
#include "updater/updatepass.h"
#include "updater/w_qvupdater.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using testsupport::HttpsTestServer;

namespace {

// The tests need 2020.01 < 2020.015 < 2020.02, which holds for the versions read as decimal
// fractions. Compared part by part as whole numbers, 15 would beat 2 and the release 2020.02 would
// not count as newer than the record.
const QString kRunning = QStringLiteral("2020.01");
const QString kPackageName = QStringLiteral("orvanta-update.run");
// It is 27 bytes long, the size the release tool states for it, and the size cases are built
// around that number. Its text differs from kRecordedPackage, so the content of the installed file
// tells which of the two is in place.
const QByteArray kPackage = QByteArrayLiteral("#!/bin/sh\necho new release\n");
// What an earlier pass downloaded and recorded, not yet handed over.
const QByteArray kRecordedPackage = QByteArrayLiteral("#!/bin/sh\necho recorded release\n");
// Its version lies above kRunning, so a new release has to beat the record and not just the
// running program. The tests only compare its fields before and after a pass; they never verify
// this record's signature.
const UpdateRecord kEarlierRecord {QStringLiteral("2020.015"), kPackageName, QString(64, QLatin1Char('a')),
                                   QStringLiteral("c2lnbmVk")};
// Upper bound for waiting on a pass. It must stay well above the limits that runPass sets (3 s
// timeout, 2 s for the description, 6 s by default for transfers), or a pass that ends by its own
// limit would be reported as hanging.
constexpr int kPassMs = 20000;

class UpdatePassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(web.isValid());
        ASSERT_TRUE(keys.isValid());
        ASSERT_TRUE(server.isValid()) << server.errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(updaterFolder()));
        ASSERT_TRUE(QDir().mkpath(webPath(QStringLiteral("QVUpdate"))));
        ASSERT_TRUE(QDir().mkpath(webPath(QStringLiteral("pkg"))));
        // Only the release key's public half goes into the program folder. The stranger's stays in
        // the key folder, so its signatures are well made but do not match the key the program
        // checks with.
        ASSERT_TRUE(testsupport::makeSigningKeys(key(), path(kUpdatePublicKey)));
        ASSERT_TRUE(testsupport::makeSigningKeys(strangerKey(), QDir(keys.path()).filePath("stranger.pub")));
        // The server's certificate is trusted through the program's CA file; verification stays on.
        ASSERT_TRUE(QFile::copy(server.certificateFile(), path(QStringLiteral("data/update/ca.pem"))));
        setServer(server.httpsBase());
        ASSERT_TRUE(testsupport::writeAll(webPath(QStringLiteral("log.html")),
                                          QStringLiteral("<p>新版本说明</p>").toUtf8()));
        // Each test starts with an earlier download in place and recorded, so a failing pass has
        // something it could wrongly overwrite.
        ASSERT_TRUE(testsupport::writeAll(installedPackage(), kRecordedPackage));
        ASSERT_TRUE(writeUpdateRecord(ini(), kEarlierRecord));
    }

    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    QString webPath(const QString &relative) const { return QDir(web.path()).filePath(relative); }
    QString ini() const { return path(kProgramIni); }
    QString updaterFolder() const { return path(kUpdaterFolder); }
    QString installedPackage() const { return QDir(updaterFolder()).filePath(kPackageName); }
    QString logFile() const { return QDir(updaterFolder()).filePath(QStringLiteral("log.txt")); }
    QString key() const { return QDir(keys.path()).filePath(QStringLiteral("release.pem")); }
    QString strangerKey() const { return QDir(keys.path()).filePath(QStringLiteral("stranger.pem")); }
    QString description() const { return webPath(QStringLiteral("QVUpdate/QVUpdate.ini")); }

    void setServer(const QString &base)
    {
        // A failed ASSERT in a helper like this leaves only the helper. The test is marked as
        // failed, but its caller runs on.
        ASSERT_TRUE(IniFile::writeString(ini(), kUpdateSection, QStringLiteral("server"), base));
    }

    // Puts the package on the server and signs it as `version`, to be fetched from `urlPath`.
    void publish(const QString &version, const QString &urlPath = QStringLiteral("/pkg/") + kPackageName,
                 const QString &signingKey = {}, const QByteArray &body = kPackage)
    {
        // The file always lands in the same place, whatever urlPath says, because urlPath goes
        // only into the description. A prefix such as /broken/ or /stall/ thus selects how the
        // server delivers the same file, and /pkg/gone.run names one that does not exist.
        const QString package = webPath(QStringLiteral("pkg/") + kPackageName);
        ASSERT_TRUE(testsupport::writeAll(package, body));
        QString output;
        ASSERT_TRUE(testsupport::signRelease(signingKey.isEmpty() ? key() : signingKey, package, version,
                                             server.httpsBase() + urlPath, description(), &output))
            << output.toStdString();
    }
    void setDescriptionKey(const QString &name, const QString &value)
    {
        // Changes the description after signing and does not renew the signature, so call it after
        // publish. A changed version then fails verification, while a changed size can still pass.
        ASSERT_TRUE(IniFile::writeString(description(), kUpdateSection, name, value));
    }
    // The description as an older release tool wrote it, without the package's size.
    void dropSize()
    {
        QString text = QString::fromUtf8(testsupport::readAll(description()));
        // MultilineOption lets ^ match at each line start, so the whole line goes together with
        // its CR LF. Were the line ended by LF alone, nothing would be removed; the check for
        // "size" below catches that.
        text.remove(QRegularExpression(QStringLiteral("^size=.*\r\n"), QRegularExpression::MultilineOption));
        ASSERT_TRUE(testsupport::writeAll(description(), text.toUtf8()));
        ASSERT_FALSE(text.contains(QStringLiteral("size")));
    }

    // Runs one pass as the updater does, with the settings of the program folder.
    UpdatePass::Outcome runPass()
    {
        // Read anew for each pass, so that server addresses and records written by a case just
        // before take effect. The overrides must follow, since they replace values of this result.
        UpdateSettings settings = readUpdateSettings(root.path(), kRunning);
        settings.logFile = logFile();
        settings.timeoutMs = 3000;
        settings.transferLimitMs = transferLimitMs;
        settings.rateWindowMs = rateWindowMs;
        settings.descriptionLimitMs = 2000;
        // Declared before the pass so that it outlives it. A new manager per pass also means that
        // no open connection is carried over from the previous case.
        QNetworkAccessManager network;
        UpdatePass pass(&network, settings);
        QObject::connect(&pass, &UpdatePass::progressText, [this](const QString &text) { progress << text; });
        pass.start();
        // EXPECT instead of ASSERT, because an ASSERT can only be used in a function returning
        // void. After a timeout the outcome is still returned and compared by the caller.
        EXPECT_TRUE(QTest::qWaitFor([&pass] { return pass.isFinished(); }, kPassMs));
        return pass.outcome();
    }

    QStringList logMessages() const
    {
        QStringList messages;
        const QString text = QString::fromUtf8(testsupport::readAll(logFile()));
        // One line per entry, each ended by CR LF, and no empty line between them.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_FALSE(text.contains(QStringLiteral("\r\n\r\n"))) << text.toStdString();
        // The group keeps the space after the time, which is why expected messages start with one:
        // "2020-01-02 03:04:05 abc" yields " abc". A line that does not match adds an empty
        // string, so the number of entries stays right.
        static const QRegularExpression entry(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d( .*)$"));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = entry.match(line);
            EXPECT_TRUE(match.hasMatch()) << line.toStdString();
            messages << match.captured(1);
        }
        return messages;
    }
    bool anyPlainHttpRequest() const
    {
        // Request entries start with the scheme and a space. The space in the pattern keeps "https
        // /..." from matching.
        return !server.requests().filter(QRegularExpression(QStringLiteral("^http "))).isEmpty();
    }

    int transferLimitMs = 6000; // a case may give the transfers longer
    int rateWindowMs = UpdateSettings().rateWindowMs; // or look at their rate over a shorter window

    testsupport::ScratchAppRoot root;
    QTemporaryDir web;
    QTemporaryDir keys;
    // Built from web.path(), so web must be declared above it; members are initialized in the
    // order of declaration.
    HttpsTestServer server {web.path()};
    QStringList progress;
};

TEST_F(UpdatePassTest, AnEvenTransferAboveTheMinimumRateCompletesAndOneBelowIsEndedNamingTheSpanMeasured)
{
    // The exact boundary is the rate measure's own test; over the network the two sides keep a margin that
    // a loaded machine's late timers and the connection's set-up cannot cross.
    rateWindowMs = 4000;
    const qint64 minimum = UpdateSettings().minimumRate;
    // Six seconds' worth at the minimum rate. At 9/8 of it the transfer takes about 5.3 s: longer
    // than the 4 s window, so a whole window is judged, yet within the 6 s transfer limit. At 3/4
    // it would need 8 s, and the window must end it before the transfer limit does, or the reason
    // would be a timeout.
    const QByteArray body(int(minimum * 6), 'x');
    const struct
    {
        qint64 rate;
        UpdatePass::Outcome outcome;
    } cases[] = {
        // Above the minimum by less than a window measured a sample short would ask for.
        {minimum * 9 / 8, UpdatePass::Outcome::Downloaded},
        {minimum * 3 / 4, UpdatePass::Outcome::DownloadFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        QFile::remove(logFile());
        // The first case records 2020.02 when it succeeds. Without this reset the second case,
        // which offers 2020.02 again, would end as no update and never start a transfer.
        ASSERT_TRUE(writeUpdateRecord(ini(), kEarlierRecord));
        publish(QStringLiteral("2020.02"), QStringLiteral("/rate/%1/pkg/").arg(c.rate) + kPackageName, {},
                body);
        EXPECT_EQ(runPass(), c.outcome);
        const QStringList logged = logMessages();
        if (c.outcome == UpdatePass::Outcome::Downloaded) {
            EXPECT_EQ(logged, QStringList {QStringLiteral(" 成功下载升级包：2020.02")});
            continue;
        }
        ASSERT_EQ(logged.size(), 2);
        // Takes the seconds, with at most one decimal, and the bytes from the message:
        // "4.1秒内收到3000字节" gives 4.1 and 3000.
        static const QRegularExpression reason(
            QStringLiteral("^ 原因：传输速度过低：(\\d+(?:\\.\\d)?)秒内收到(\\d+)字节"));
        const QRegularExpressionMatch match = reason.match(logged.last());
        ASSERT_TRUE(match.hasMatch()) << logged.last().toStdString();
        const double seconds = match.captured(1).toDouble();
        EXPECT_GE(seconds, rateWindowMs / 1000.0) << "a whole window is measured";
        // The two figures in the message must themselves show a rate below the minimum, so the
        // message proves the decision it reports.
        EXPECT_LT(match.captured(2).toDouble(), minimum * seconds);
    }
}

TEST_F(UpdatePassTest, OnlyAVerifiedNewerPackageIsPutInPlaceAndRecorded)
{
    // The texts shown up to the start of a download. Every failed download adds the same closing
    // line; the cause goes only to the log. Cases refused before any request for the package show
    // the download text too.
    const QStringList found = {QStringLiteral("检索升级包\r\n"), QStringLiteral("发现升级包：2020.02\r\n"),
                               QStringLiteral("下载升级包……\r\n")};
    const QStringList failed = found + QStringList {QStringLiteral("下载升级包出错！\r\n")};
    const struct
    {
        const char *name;
        // Called in the loop after the reset, not while the table is built, so a case can override
        // the server address and the limits for its own run.
        std::function<void()> prepare;
        UpdatePass::Outcome outcome;
        QStringList progress; // empty for the no-update case, checked apart
        QString log;
        QString reason = {}; // the start of the log's second line, when the download failed
        bool packageFetched = true; // false: refused before the package is asked for
    } cases[] = {
        {"newer signed package",
         [this] {
             publish(QStringLiteral("2020.02"));
             EXPECT_EQ(IniFile::readString(description(), kUpdateSection, QStringLiteral("size")),
                       QString::number(kPackage.size()))
                 << "the release tool states the size";
         },
         UpdatePass::Outcome::Downloaded, found + QStringList {QStringLiteral("成功下载升级包：2020.02\r\n")},
         QStringLiteral(" 成功下载升级包：2020.02")},
        {"no update: not above the recorded version",
         [this] { publish(QStringLiteral("2020.015")); },
         UpdatePass::Outcome::NoUpdate,
         {},
         QStringLiteral(" 没有发现新的升级包。")},
        {"older release the maker once signed, announced as itself",
         [this] {
             // With the record cleared, 2019.12 is measured against the running 2020.01 alone.
             // Otherwise the recorded 2020.015 would be enough to refuse it.
             ASSERT_TRUE(writeUpdateRecord(ini(), UpdateRecord()));
             publish(QStringLiteral("2019.12"));
         },
         UpdatePass::Outcome::NoUpdate,
         {},
         QStringLiteral(" 没有发现新的升级包。")},
        {"tampered package",
         [this] {
             publish(QStringLiteral("2020.02"));
             QByteArray tampered = kPackage;
             // The replacement has the same four characters' length, so the size still matches and
             // only the digest can reveal the change.
             tampered.replace("echo", "rm -");
             ASSERT_TRUE(testsupport::writeAll(webPath(QStringLiteral("pkg/") + kPackageName), tampered));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("校验和不符")},
        {"signed by another key",
         [this] {
             publish(QStringLiteral("2020.02"), QStringLiteral("/pkg/") + kPackageName, strangerKey());
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("签名无效")},
        {"older package replayed under a higher announced version",
         [this] {
             publish(QStringLiteral("2019.12"));
             // The announced version now passes the comparison and the untouched package matches
             // its digest. What refuses it is the signature, which was made for 2019.12.
             setDescriptionKey(QStringLiteral("version"), QStringLiteral("2020.02"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("签名无效")},
        {"broken download",
         [this] {
             // Its server announces more than the package holds: without a stated size, as before.
             publish(QStringLiteral("2020.02"), QStringLiteral("/broken/pkg/") + kPackageName);
             dropSize();
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("网络错误：")},
        {"stalled download",
         [this] {
             // Its server announces more than the package holds: without a stated size, as before.
             publish(QStringLiteral("2020.02"), QStringLiteral("/stall/pkg/") + kPackageName);
             dropSize();
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("超时")},
        {"package redirected to plain http",
         [this] { publish(QStringLiteral("2020.02"), QStringLiteral("/redirect-http/pkg/") + kPackageName); },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("地址不是https")},
        {"package address plain http",
         [this] {
             publish(QStringLiteral("2020.02"));
             setDescriptionKey(QStringLiteral("url"),
                               server.httpBase() + QStringLiteral("/pkg/") + kPackageName);
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("地址不是https")},
        {"package missing on the server",
         [this] { publish(QStringLiteral("2020.02"), QStringLiteral("/pkg/gone.run")); },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("HTTP状态 404")},
        {"package name leading out of the updater folder",
         [this] {
             publish(QStringLiteral("2020.02"));
             setDescriptionKey(QStringLiteral("file"), QStringLiteral("../") + kPackageName);
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("升级包文件名无效")},
        {"package address blank",
         [this] {
             publish(QStringLiteral("2020.02"));
             setDescriptionKey(QStringLiteral("url"), QStringLiteral("   "));
         },
         UpdatePass::Outcome::NoPackageAddress,
         {QStringLiteral("检索升级包\r\n"), QStringLiteral("发现升级包：2020.02\r\n"),
          QStringLiteral("获取升级包网址出错！\r\n")},
         QStringLiteral(" 获取升级包网址出错。")},
        {"description without a size, as an older release tool wrote it",
         [this] {
             publish(QStringLiteral("2020.02"));
             // The size is optional and not covered by the signature: the release is still
             // accepted once the line is gone.
             dropSize();
         },
         UpdatePass::Outcome::Downloaded, found + QStringList {QStringLiteral("成功下载升级包：2020.02\r\n")},
         QStringLiteral(" 成功下载升级包：2020.02")},
        {"package larger than its signed size",
         [this] {
             publish(QStringLiteral("2020.02"));
             // Nine bytes more make 36 against the stated 27. The expected reason is the size and
             // not the digest, so the transfer is refused for its length first.
             ASSERT_TRUE(testsupport::writeAll(webPath(QStringLiteral("pkg/") + kPackageName),
                                               kPackage + "rm -rf ~\n"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("超过大小上限")},
        {"description missing",
         [] {},
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("HTTP状态 404")},
        {"description answered with status 500",
         [this] {
             publish(QStringLiteral("2020.02"));
             setServer(server.httpsBase() + QStringLiteral("/status500"));
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("HTTP状态 500")},
        {"description redirected to plain http",
         [this] {
             publish(QStringLiteral("2020.02"));
             setServer(server.httpsBase() + QStringLiteral("/redirect-http"));
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("地址不是https")},
        {"description stalled",
         [this] {
             publish(QStringLiteral("2020.02"));
             setServer(server.httpsBase() + QStringLiteral("/stall"));
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("超时")},
        {"description trickling: held to its own limit, not the transfers' minutes",
         [this] {
             EXPECT_LE(UpdateSettings().descriptionLimitMs, 30000) << "seconds, not minutes";
             // Back to the shipped transfer limit, so that the 2 s description limit set in
             // runPass is what ends the trickle. With the fixture's 6 s, a description wrongly
             // held to the transfer limit would also time out and go unnoticed.
             transferLimitMs = UpdateSettings().transferLimitMs;
             publish(QStringLiteral("2020.02"));
             setServer(server.httpsBase() + QStringLiteral("/trickle"));
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("超时")},
        {"description of 1 GiB without a length",
         [this] {
             publish(QStringLiteral("2020.02"));
             QFile huge(description());
             // ReadWrite keeps the signed description at the start of the file, where WriteOnly
             // alone would empty it; resize then extends it to 1 GiB. Sent without a length, it
             // can only be stopped by counting the bytes as they arrive.
             ASSERT_TRUE(huge.open(QIODevice::ReadWrite) && huge.resize(1LL << 30));
             setServer(server.httpsBase() + QStringLiteral("/unsized"));
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("超过大小上限")},
        {"trickling download: a byte now and then, never stalling",
         [this] {
             // Its server announces more than the package holds: without a stated size, as before.
             publish(QStringLiteral("2020.02"), QStringLiteral("/trickle/pkg/") + kPackageName);
             // The rate window keeps its default here, so the 6 s transfer limit is expected to
             // end this download. The later trickling case shortens the window to get the other
             // reason.
             dropSize();
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("超时")},
        {"stated size 4 GiB, beyond the cap",
         [this] {
             publish(QStringLiteral("2020.02"));
             // This is 2 to the power of 32, which would become 0 if cut to 32 bits and slip under
             // the cap.
             setDescriptionKey(QStringLiteral("size"), QStringLiteral("4294967296"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("升级包大小超过上限"), false},
        {"stated size beyond any number",
         [this] {
             publish(QStringLiteral("2020.02"));
             // Too long for a 64-bit integer, so a plain conversion fails. It must still be
             // reported as above the cap, not as an invalid number like the next case.
             setDescriptionKey(QStringLiteral("size"), QStringLiteral("99999999999999999999999"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("升级包大小超过上限"), false},
        {"stated size not a number",
         [this] {
             publish(QStringLiteral("2020.02"));
             setDescriptionKey(QStringLiteral("size"), QStringLiteral("-1x"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("升级包大小无效"), false},
        {"stated size negative",
         [this] {
             publish(QStringLiteral("2020.02"));
             setDescriptionKey(QStringLiteral("size"), QStringLiteral("-1"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("升级包大小无效"), false},
        {"stated size the cap itself",
         [this] {
             publish(QStringLiteral("2020.02"));
             // The cap is inclusive. The 27-byte package is accepted under this far larger
             // statement, so the stated size is an upper bound and not an exact length.
             setDescriptionKey(QStringLiteral("size"), QString::number(kMaxPackageBytes));
         },
         UpdatePass::Outcome::Downloaded, found + QStringList {QStringLiteral("成功下载升级包：2020.02\r\n")},
         QStringLiteral(" 成功下载升级包：2020.02")},
        {"trickling download below the minimum rate, long before the transfer limit",
         [this] {
             EXPECT_GT(UpdateSettings().minimumRate, 0);
             EXPECT_LE(UpdateSettings().rateWindowMs, 60000) << "a trickle is ended within a minute";
             transferLimitMs = UpdateSettings().transferLimitMs;
             // With the long transfer limit and bytes still trickling in, this short window is
             // what ends the download, and the test need not wait for the default one.
             rateWindowMs = 1500;
             publish(QStringLiteral("2020.02"), QStringLiteral("/trickle/pkg/") + kPackageName);
             dropSize();
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("传输速度过低")},
        {"package larger than the description states",
         [this] {
             publish(QStringLiteral("2020.02"));
             setDescriptionKey(QStringLiteral("size"), QStringLiteral("10"));
         },
         UpdatePass::Outcome::DownloadFailed, failed, QStringLiteral(" 下载升级包出错！"),
         QStringLiteral("超过大小上限")},
        {"description beyond its bound",
         [this] {
             publish(QStringLiteral("2020.02"));
             // The padding alone fills the bound, so together with the other keys the description
             // exceeds it.
             setDescriptionKey(QStringLiteral("pad"), QString(kMaxDescriptionBytes, u'x'));
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("超过大小上限")},
        {"server address plain http",
         [this] {
             publish(QStringLiteral("2020.02"));
             setServer(server.httpBase());
         },
         UpdatePass::Outcome::DescriptionFailed,
         {},
         QStringLiteral(" 获取升级配置信息出错！"),
         QStringLiteral("地址不是https")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logFile());
        // The case with a missing description prepares nothing and depends on this removal;
        // otherwise it would find the file of the case before.
        QFile::remove(description());
        ASSERT_TRUE(testsupport::writeAll(installedPackage(), kRecordedPackage));
        ASSERT_TRUE(writeUpdateRecord(ini(), kEarlierRecord));
        setServer(server.httpsBase());
        progress.clear();
        transferLimitMs = 6000;
        rateWindowMs = UpdateSettings().rateWindowMs;
        c.prepare();
        // Read after prepare, because a case may change the record itself, as the one that clears
        // it does.
        const UpdateRecord before = readUpdateRecord(ini());
        const auto packageRequests
            = [this] { return server.requests().filter(QStringLiteral("/pkg/")).size(); };
        // The server's list also holds the requests of earlier cases, so only the difference
        // counts. The filter matches prefixed paths such as /trickle/pkg/ as well.
        const qsizetype requestedBefore = packageRequests();

        EXPECT_EQ(runPass(), c.outcome);
        if (!c.packageFetched) {
            EXPECT_EQ(packageRequests(), requestedBefore) << "refused before the download starts";
        }

        const QStringList logged = logMessages();
        // A failure has a second line with the reason. This is an ASSERT because first() and
        // last() below need a list that is not empty; it also ends the remaining cases.
        ASSERT_EQ(logged.size(), c.reason.isEmpty() ? 1 : 2) << logged.join('|').toStdString();
        EXPECT_EQ(logged.first(), c.log);
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(logged.last().startsWith(QStringLiteral(" 原因：") + c.reason))
                << logged.last().toStdString();
        }
        if (c.outcome == UpdatePass::Outcome::NoUpdate) {
            ASSERT_EQ(progress.size(), 2);
            EXPECT_EQ(progress.at(0), QStringLiteral("检索升级包\r\n"));
            // This text carries the current time, so it is matched by pattern and cannot be listed
            // in the table.
            EXPECT_TRUE(
                QRegularExpression(
                    QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 没有发现新的升级包。\r\n$"))
                    .match(progress.at(1))
                    .hasMatch())
                << progress.at(1).toStdString();
        } else {
            // For the failed descriptions the expected list is empty: nothing may be shown before
            // a description has been accepted.
            EXPECT_EQ(progress, c.progress);
        }
        const UpdateRecord after = readUpdateRecord(ini());
        if (c.outcome == UpdatePass::Outcome::Downloaded) {
            EXPECT_EQ(testsupport::readAll(installedPackage()), kPackage);
            EXPECT_TRUE(QFileInfo(installedPackage()).isExecutable());
            EXPECT_EQ(after.version, QStringLiteral("2020.02"));
            EXPECT_EQ(after.file, kPackageName);
            UpdateVerifier verifier;
            ASSERT_TRUE(verifier.loadPublicKey(path(kUpdatePublicKey)));
            // Checks file and record together with the program's own public key, so replacing only
            // one of the two would fail here.
            EXPECT_TRUE(verifier.verify(installedPackage(), after))
                << "the record is what the next start checks";
        } else {
            EXPECT_EQ(testsupport::readAll(installedPackage()), kRecordedPackage)
                << "a failed download never replaces the recorded package";
            EXPECT_EQ(after.version, before.version);
            EXPECT_EQ(after.file, before.file);
            EXPECT_EQ(after.sha256, before.sha256);
            EXPECT_EQ(after.signature, before.signature);
        }
        EXPECT_EQ(QDir(updaterFolder()).entryList(QDir::Files, QDir::Name),
                  (QStringList {QStringLiteral("log.txt"), kPackageName}))
            << "no part file and no copy of the description stay behind";
        EXPECT_FALSE(anyPlainHttpRequest());
    }
}

TEST_F(UpdatePassTest, ServerDownIsLoggedAndChangesNothing)
{
    publish(QStringLiteral("2020.02"));
    // Stopped only after publishing, so a newer release is on offer and the unreachable server is
    // the only thing in its way.
    server.stop();

    EXPECT_EQ(runPass(), UpdatePass::Outcome::DescriptionFailed);

    const QStringList logged = logMessages();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged.first(), QStringLiteral(" 获取升级配置信息出错！"));
    EXPECT_TRUE(logged.last().startsWith(QStringLiteral(" 原因：网络错误："))) << logged.last().toStdString();
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(readUpdateRecord(ini()).version, kEarlierRecord.version);
    EXPECT_EQ(testsupport::readAll(installedPackage()), kRecordedPackage);
}

// Without the program's CA file the test certificate is not trusted: verification is never off.
TEST_F(UpdatePassTest, UntrustedCertificateFails)
{
    publish(QStringLiteral("2020.02"));
    // The release and the server stay valid, so the pass can only fail because the certificate is
    // no longer trusted.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("data/update/ca.pem"))));

    EXPECT_EQ(runPass(), UpdatePass::Outcome::DescriptionFailed);

    EXPECT_EQ(readUpdateRecord(ini()).version, kEarlierRecord.version);
}

TEST_F(UpdatePassTest, WindowShowsTheNotesAsAPassivePageAndClosesAfterThePass)
{
    // The same version as the record, so the pass ends without a download.
    publish(QStringLiteral("2020.015"));
    UpdateSettings settings = readUpdateSettings(root.path(), kRunning);
    settings.logFile = logFile();
    w_qvupdater window(settings, 300);
    QSignalSpy closed(&window, &w_qvupdater::closed);
    QSignalSpy notes(&window.pass(), &UpdatePass::releaseNotes);

    window.start();

    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.pass().isFinished(); }, kPassMs));
    // No events are processed between the end of the wait and these two checks, so the timer can
    // be seen running before it fires.
    EXPECT_TRUE(window.closeTimerActive());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(closed.wait(kPassMs));
    // Progress texts end with CR LF, but the box must not end with an empty line.
    EXPECT_TRUE(window.progressBox()->toPlainText().endsWith(QStringLiteral(" 没有发现新的升级包。")));
    // The notes may arrive before or after the pass ends. QSignalSpy::wait only reacts to a
    // further signal, so one already counted has to be checked first.
    ASSERT_TRUE(notes.count() == 1 || notes.wait(kPassMs));
    EXPECT_TRUE(window.releaseNotesView()->toPlainText().contains(QStringLiteral("新版本说明")));

    // A page with a script, a local link and a local picture: nothing runs, follows or loads.
    ReleaseNotesView *view = window.releaseNotesView();
    // A file that exists, so an attempt to load it would bring back real content instead of
    // failing unnoticed.
    const QString secret = path(kProgramIni);
    view->setHtml(QStringLiteral("<p>说明</p><script>document.write('ran')</script><a href=\"%1\">本地</a>"
                                 "<img src=\"%1\">")
                      .arg(QUrl::fromLocalFile(secret).toString()));
    EXPECT_FALSE(view->toPlainText().contains(QStringLiteral("ran")));
    // Asked directly, the view answers an empty resource of its own, never the file.
    EXPECT_EQ(
        view->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret)).value<QImage>().size(),
        QSize(1, 1));
    EXPECT_TRUE(view->loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(secret))
                    .toString()
                    .isEmpty());
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("说明")));
    // With both off, a click on a link neither changes the page nor hands the address to the
    // desktop.
    EXPECT_FALSE(view->openLinks());
    EXPECT_FALSE(view->openExternalLinks());
}

} // namespace
