/*
 * Makes OpenSSL key pairs in memory and hands out their public halves as PEM, along with Base64
 * Ed25519 signatures. A failed OpenSSL step shows up as an empty array, and a failed key
 * generation as a null key that isValid() reports, so a test checks isValid() before relying on
 * the rest.
 */
#include "testsigner.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace testsupport {

struct TestSigner::Key
{
    EVP_PKEY *pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

TestSigner::TestSigner() : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

TestSigner::~TestSigner() = default;

bool TestSigner::isValid() const
{
    return m_key->pkey != nullptr;
}

namespace {

QByteArray publicPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (bio && key && PEM_write_bio_PUBKEY(bio, key) == 1) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, int(size));
    }
    // The memory BIO owns the bytes that data points at, so pem takes its copy before this call.
    BIO_free(bio);
    return pem;
}

} // namespace

QByteArray TestSigner::publicKeyPem() const
{
    return publicPem(m_key->pkey);
}

QByteArray x25519PublicKeyPem()
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    const QByteArray pem = publicPem(key);
    EVP_PKEY_free(key);
    return pem;
}

QByteArray TestSigner::signBase64(const QByteArray &message) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // An Ed25519 signature is exactly 64 bytes, which Base64 turns into 88 characters.
    unsigned char signature[64];
    size_t length = sizeof signature;
    // Ed25519 does its own hashing, so the digest argument stays null and the message goes in
    // whole, in one call.
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key->pkey) == 1
        && EVP_DigestSign(ctx, signature, &length,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    return ok ? QByteArray(reinterpret_cast<const char *>(signature), int(length)).toBase64() : QByteArray();
}

} // namespace testsupport
