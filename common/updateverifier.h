#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace orv {

// What the main program and the updater share: files under the program folder and the keys of the
// program ini that carry a downloaded package from one to the other.
inline const QString kProgramIni = QStringLiteral("Orvanta.ini");
inline const QString kUpdaterFolder = QStringLiteral("QVUpdater");
inline const QString kUpdaterProgram = QStringLiteral("qvupdater");
inline const QString kUpdaterSpareCopy = QStringLiteral("data/update/QVU.dll");
// The maker's public key, relative to the program folder. It is never taken from a setting: the program
// ini that records a package must not be able to name the key that vouches for it.
inline const QString kUpdatePublicKey = QStringLiteral("data/update/update_public.pem");
inline const QString kUpdateSection = QStringLiteral("update");
// The argument with which the main program starts the updater: run without showing the window.
inline const QString kUpdaterHiddenArgument = QStringLiteral("--hidden");

// What the updater records of a downloaded package in the program ini, section [update].
struct UpdateRecord
{
    QString version; // version of the package, a decimal number as text
    QString file; // bare file name of the package inside the updater folder
    QString sha256; // hex SHA-256 digest of the package
    QString signature; // base64 Ed25519 signature over signedText()
};

// The record in section [update] of the program ini; empty texts where a key is missing.
UpdateRecord readUpdateRecord(const QString &ini);
// Writes the four keys in one write of the file, so that a record is never half written.
[[nodiscard]] bool writeUpdateRecord(const QString &ini, const UpdateRecord &record);

// True when the version text `candidate` is above `base`: the texts differ and candidate is the larger
// decimal number. A text that is not a decimal number counts as 0, so it is never above anything.
bool isVersionAbove(const QString &candidate, const QString &base);

// Checks a downloaded update package against its record and the maker's public key, so that only a
// package the maker signed is ever started.
class UpdateVerifier
{
public:
    UpdateVerifier();
    ~UpdateVerifier();
    UpdateVerifier(const UpdateVerifier &) = delete;
    UpdateVerifier &operator=(const UpdateVerifier &) = delete;

    // Takes the public key from a PEM text or file. Returns false and sets errorString() when it is
    // not an Ed25519 public key; the verifier then holds no key and verifies nothing.
    [[nodiscard]] bool setPublicKey(const QByteArray &pem);
    [[nodiscard]] bool loadPublicKey(const QString &file);

    // True when the package's SHA-256 equals record.sha256 (letter case of the hex digits aside) and
    // record.signature is a valid signature by the key over signedText(record). Otherwise returns
    // false and sets errorString().
    [[nodiscard]] bool verify(const QString &packageFile, const UpdateRecord &record);

    QString errorString() const { return m_error; }

    // The text the maker signs: version + "\n" + file + "\n" + sha256, in UTF-8.
    static QByteArray signedText(const UpdateRecord &record);

    // Lower-case hex SHA-256 of a file's content; std::nullopt when it cannot be read.
    static std::optional<QByteArray> sha256Hex(const QString &file);

    // Path of the package named `file` inside `folder`, or an empty text when `file` is not a bare
    // file name (empty, "." or "..", holding "/", "\" or ":"), is a symbolic link, or does not lie directly
    // inside the folder. A package that is simply missing still gets its path, so the caller can
    // tell a missing package from a refused one.
    static QString packagePath(const QString &folder, const QString &file);

private:
    struct Key;
    std::unique_ptr<Key> m_key;
    QString m_error;
};

} // namespace orv
