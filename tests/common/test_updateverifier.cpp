/*
 * Checks that an update package is accepted only when its content, version and file name match a
 * record signed with the expected key, and that package names resolve only to entries directly
 * inside the update folder. The fixture writes a small package, fills a record with its digest,
 * signs the text derived from the record and hands the verifier the matching public key. The
 * refusal tests start from this accepted state and spoil one thing, either in the record, the
 * package or the key.
 */
#include "common/updateverifier.h"
#include "support/testsigner.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using testsupport::TestSigner;

namespace {

const QByteArray kPackage = QByteArrayLiteral("#!/bin/sh\necho update\n");

class UpdateVerifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(signer.isValid());
        package = QDir(dir.path()).filePath(QStringLiteral("orvanta-2020.02.run"));
        ASSERT_TRUE(testsupport::writeAll(package, kPackage));
        record.version = QStringLiteral("2020.02");
        record.file = QStringLiteral("orvanta-2020.02.run");
        record.sha256 = QString::fromLatin1(UpdateVerifier::sha256Hex(package).value_or(QByteArray()));
        // signedText is derived from the record, so version, file and digest have to be filled in
        // before this; a signature made earlier would cover other text.
        record.signature = QString::fromLatin1(signer.signBase64(UpdateVerifier::signedText(record)));
        ASSERT_TRUE(verifier.setPublicKey(signer.publicKeyPem()));
    }

    QTemporaryDir dir;
    TestSigner signer;
    QString package;
    UpdateRecord record;
    UpdateVerifier verifier;
};

TEST_F(UpdateVerifierTest, SignedPackageVerifies)
{
    // A known digest, so the hash is the real SHA-256 and not merely self-consistent.
    const QString abc = QDir(dir.path()).filePath(QStringLiteral("abc"));
    ASSERT_TRUE(testsupport::writeAll(abc, "abc"));
    EXPECT_EQ(UpdateVerifier::sha256Hex(abc).value_or(QByteArray()),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_TRUE(verifier.verify(package, record)) << verifier.errorString().toStdString();
    // The record is signed again after the change, so the signature fits whatever signedText makes
    // of upper case and only the comparison of the digests is left to decide.
    record.sha256 = record.sha256.toUpper();
    record.signature = QString::fromLatin1(signer.signBase64(UpdateVerifier::signedText(record)));
    EXPECT_TRUE(verifier.verify(package, record)) << "hex letter case must not matter";
}

TEST_F(UpdateVerifierTest, RefusesAnythingThatDiffersFromWhatWasSigned)
{
    TestSigner other;
    // Each change gets a copy of the good record and the path of the package and spoils one of
    // them. The signature made in SetUp stays in place when version, file or digest change, so it
    // no longer belongs to what the record says.
    const struct
    {
        const char *name;
        std::function<void(UpdateRecord &, const QString &)> change;
    } cases[] = {
        {"package changed after signing",
         [](UpdateRecord &, const QString &file) { testsupport::writeAll(file, kPackage + "rm -rf ~\n"); }},
        {"digest of another file",
         [](UpdateRecord &r, const QString &) { r.sha256 = QString(64, QLatin1Char('0')); }},
        {"version not the signed one",
         [](UpdateRecord &r, const QString &) { r.version = QStringLiteral("2020.03"); }},
        {"file not the signed one",
         [](UpdateRecord &r, const QString &) { r.file = QStringLiteral("other.run"); }},
        {"signed by another key",
         [&other](UpdateRecord &r, const QString &) {
             // The signed text is the right one and the signature is well formed; only the key
             // pair is not the one the verifier was given.
             r.signature = QString::fromLatin1(other.signBase64(UpdateVerifier::signedText(r)));
         }},
        {"signature missing", [](UpdateRecord &r, const QString &) { r.signature.clear(); }},
        {"signature not base64",
         [](UpdateRecord &r, const QString &) { r.signature = QStringLiteral("!!not base64!!"); }},
        {"signature cut short", [](UpdateRecord &r, const QString &) { r.signature.chop(8); }},
        {"digest not hex",
         [](UpdateRecord &r, const QString &) { r.sha256 = QString(64, QLatin1Char('z')); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case overwrites the package on disk. Without writing the good content back,
        // every later case would be refused for that reason and prove nothing about its own
        // change.
        ASSERT_TRUE(testsupport::writeAll(package, kPackage));
        UpdateRecord changed = record;
        c.change(changed, package);
        EXPECT_FALSE(verifier.verify(package, changed));
        EXPECT_FALSE(verifier.errorString().isEmpty());
    }
}

TEST_F(UpdateVerifierTest, RefusesWithoutAUsableKey)
{
    UpdateVerifier noKey;
    EXPECT_FALSE(noKey.verify(package, record));

    // After a failed setPublicKey the verifier must still refuse, although package and record are
    // the good ones from the fixture.
    UpdateVerifier garbage;
    EXPECT_FALSE(garbage.setPublicKey("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
    EXPECT_FALSE(garbage.verify(package, record));

    // A key of another algorithm must not be taken for the signing key.
    UpdateVerifier x25519;
    EXPECT_FALSE(x25519.setPublicKey(testsupport::x25519PublicKeyPem()));
    EXPECT_FALSE(x25519.verify(package, record));

    UpdateVerifier missing;
    EXPECT_FALSE(missing.loadPublicKey(QDir(dir.path()).filePath(QStringLiteral("none.pem"))));
    EXPECT_FALSE(missing.verify(package, record));
    // Here the key and the record are good, and only the package file does not exist.
    EXPECT_FALSE(verifier.verify(QDir(dir.path()).filePath(QStringLiteral("gone.run")), record));
}

TEST(UpdatePackagePath, AcceptsOnlyBareNamesInsideTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("QVUpdater"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(testsupport::writeAll(QDir(folder).filePath(QStringLiteral("pkg.run")), "x"));
    ASSERT_TRUE(testsupport::writeAll(QDir(dir.path()).filePath(QStringLiteral("outside.run")), "x"));
    // The link lies in the folder under a bare name but leads out of it, so a check of the name
    // alone would let it through.
    ASSERT_TRUE(QFile::link(QDir(dir.path()).filePath(QStringLiteral("outside.run")),
                            QDir(folder).filePath(QStringLiteral("link.run"))));

    // The file need not exist: not-yet-there.run still gets its path. Backslashes and a drive
    // prefix are refused as well, although Linux allows both characters in a file name. A refused
    // name gives an empty path.
    const struct
    {
        const char *file;
        bool accepted;
    } cases[] = {
        {"pkg.run", true},
        {"not-yet-there.run", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../outside.run", false},
        {"..\\outside.run", false},
        {"sub/pkg.run", false},
        {"c:pkg.run", false},
        {"/tmp/pkg.run", false},
        {"link.run", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = UpdateVerifier::packagePath(folder, QString::fromUtf8(c.file));
        const QString expected = c.accepted ? QDir(folder).filePath(QString::fromUtf8(c.file)) : QString();
        EXPECT_EQ(path, expected);
    }
}

} // namespace
