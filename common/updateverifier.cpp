/*
 * Carries the record of a downloaded package through an ini file and decides whether a package
 * matches it. A key must be set first, because verify() refuses to work without one. The package's
 * bytes are tied to the key in two steps: the file's SHA-256 must equal the recorded digest, and
 * the signature must cover the text that contains that digest. OpenSSL objects are held in
 * unique_ptr with their own deleters, so every early return frees them. Failures in the key and
 * verify steps leave their reason in m_error.
 */
#include "updateverifier.h"

#include "runtime/decimal.h"
#include "runtime/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace orv {

namespace {

constexpr qsizetype kSignatureSize = 64; // Ed25519
constexpr qsizetype kDigestHexSize = 64; // SHA-256
constexpr qint64 kReadChunk = 1 << 16;
// A PEM public key is a few lines; anything larger is not one.
constexpr qint64 kMaxKeyFile = 16 * 1024;

struct PkeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct BioDeleter
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

bool isHexDigest(const QString &text)
{
    if (text.size() != kDigestHexSize)
        return false;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('f');
        const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('F');
        if (!digit && !lower && !upper)
            return false;
    }
    return true;
}

// Refuses separators of both kinds and the colon on every platform, so a name is judged alike
// wherever the record is read. QChar() is the null character, which could cut the name short in a
// system call.
bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':')) && !name.contains(QChar());
}

const QString kKeyVersion = QStringLiteral("version");
const QString kKeyFile = QStringLiteral("file");
const QString kKeySha256 = QStringLiteral("sha256");
const QString kKeySignature = QStringLiteral("signature");

} // namespace

UpdateRecord readUpdateRecord(const QString &ini)
{
    IniFile file(ini);
    if (!file.load())
        return {};
    return {file.value(kUpdateSection, kKeyVersion), file.value(kUpdateSection, kKeyFile),
            file.value(kUpdateSection, kKeySha256), file.value(kUpdateSection, kKeySignature)};
}

bool writeUpdateRecord(const QString &ini, const UpdateRecord &record)
{
    // Loads first so that the ini's other content is kept. The chain stops at the first failure,
    // so save() runs only when all four values were set.
    IniFile file(ini);
    return file.load() && file.setValue(kUpdateSection, kKeyVersion, record.version)
        && file.setValue(kUpdateSection, kKeyFile, record.file)
        && file.setValue(kUpdateSection, kKeySha256, record.sha256)
        && file.setValue(kUpdateSection, kKeySignature, record.signature) && file.save();
}

bool isVersionAbove(const QString &candidate, const QString &base)
{
    if (candidate == base)
        return false;
    // The texts compare as decimal numbers, not as dotted parts: "1.10" is not above "1.9".
    const Decimal candidateNumber = Decimal::fromString(candidate).value_or(Decimal());
    const Decimal baseNumber = Decimal::fromString(base).value_or(Decimal());
    return candidateNumber > baseNumber;
}

// Defined here so that the header needs no OpenSSL types. The constructor and destructor are
// defined below it because unique_ptr needs the complete type to delete it.
struct UpdateVerifier::Key
{
    std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey;
};

UpdateVerifier::UpdateVerifier() = default;
UpdateVerifier::~UpdateVerifier() = default;

bool UpdateVerifier::setPublicKey(const QByteArray &pem)
{
    // Dropping the old key first means that a failed call leaves no key behind, not the previous
    // one.
    m_key.reset();
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio) {
        m_error = QStringLiteral("Out of memory reading the public key");
        return false;
    }
    std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!pkey) {
        m_error = QStringLiteral("The public key is not a PEM public key");
        return false;
    }
    // PEM can hold other key types, such as RSA; m_key is set only after this check, so verify()
    // can rely on an Ed25519 key.
    if (EVP_PKEY_get_base_id(pkey.get()) != EVP_PKEY_ED25519) {
        m_error = QStringLiteral("The public key is not an Ed25519 key");
        return false;
    }
    m_key = std::make_unique<Key>();
    m_key->pkey = std::move(pkey);
    return true;
}

bool UpdateVerifier::loadPublicKey(const QString &file)
{
    // Reset here too, since the returns below happen before setPublicKey() is reached.
    m_key.reset();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read the public key %1: %2").arg(file, f.errorString());
        return false;
    }
    if (f.size() > kMaxKeyFile) {
        m_error = QStringLiteral("The public key file %1 is too large").arg(file);
        return false;
    }
    return setPublicKey(f.readAll());
}

bool UpdateVerifier::verify(const QString &packageFile, const UpdateRecord &record)
{
    if (!m_key) {
        m_error = QStringLiteral("No public key");
        return false;
    }
    if (!isHexDigest(record.sha256)) {
        m_error = QStringLiteral("The recorded SHA-256 is not a hex digest");
        return false;
    }
    // The signature covers only the record's text, so this comparison is what binds the file's
    // content to it.
    const std::optional<QByteArray> digest = sha256Hex(packageFile);
    if (!digest) {
        m_error = QStringLiteral("Cannot read the package %1").arg(packageFile);
        return false;
    }
    if (QString::fromLatin1(*digest).compare(record.sha256, Qt::CaseInsensitive) != 0) {
        m_error = QStringLiteral("The package does not match its recorded SHA-256");
        return false;
    }

    // Spaces around the signature are trimmed, but a stray character inside makes decoding fail
    // instead of being skipped. A signature of 64 bytes takes 88 base64 characters with padding.
    const auto decoded = QByteArray::fromBase64Encoding(record.signature.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSignatureSize) {
        m_error = QStringLiteral("The recorded signature is not a base64 Ed25519 signature");
        return false;
    }
    const QByteArray signature = decoded.decoded;
    // Built from the record as it stands, so the digest's letter case matters here although the
    // comparison above ignores it.
    const QByteArray message = signedText(record);

    MdCtx ctx(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself, so no digest is named.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, m_key->pkey.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
            == 1;
    if (!ok) {
        m_error = QStringLiteral("The package's signature does not verify");
        return false;
    }
    m_error.clear();
    return true;
}

QByteArray UpdateVerifier::signedText(const UpdateRecord &record)
{
    // The signing side must produce these exact bytes: no newline follows the digest, and any
    // change of order or separator invalidates existing signatures.
    return (record.version + QLatin1Char('\n') + record.file + QLatin1Char('\n') + record.sha256).toUtf8();
}

std::optional<QByteArray> UpdateVerifier::sha256Hex(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    QByteArray chunk;
    // Reading in 64 KiB chunks keeps memory use constant for large packages.
    while (!(chunk = f.read(kReadChunk)).isEmpty()) {
        if (EVP_DigestUpdate(ctx.get(), chunk.constData(), size_t(chunk.size())) != 1)
            return std::nullopt;
    }
    // read() returns an empty array both at the end and on an error; without this check a partly
    // read file would yield a digest.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::nullopt;
    // The 32 digest bytes become 64 hex characters.
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

QString UpdateVerifier::packagePath(const QString &folder, const QString &file)
{
    if (!isBareFileName(file))
        return {};
    const QString path = QDir(folder).filePath(file);
    const QFileInfo info(path);
    // Tested before exists(), which follows links: a link to a missing target would otherwise pass
    // as a missing package.
    if (info.isSymLink())
        return {};
    if (info.exists()) {
        // Both sides are resolved, so a folder that is itself reached through a link still matches
        // its own files.
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (canonicalFolder.isEmpty() || info.canonicalPath() != canonicalFolder)
            return {};
    }
    return path;
}

} // namespace orv
