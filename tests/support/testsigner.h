#pragma once

#include <QByteArray>

#include <memory>

namespace testsupport {

// An Ed25519 key pair made for one test, standing in for the maker's signing key.
class TestSigner
{
public:
    TestSigner();
    ~TestSigner();

    bool isValid() const;
    // The public key as PEM, as the program ships it.
    QByteArray publicKeyPem() const;
    // Base64 Ed25519 signature over message.
    QByteArray signBase64(const QByteArray &message) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// The public key of a fresh X25519 key pair: a valid key, but not one that signs.
QByteArray x25519PublicKeyPem();

} // namespace testsupport
