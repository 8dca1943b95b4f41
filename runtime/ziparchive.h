#pragma once

#include "writeerror.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace orv {

// Follows the bytes of one archive entry as they are inflated, and may refuse the archive for them.
class ZipEntryCheck
{
public:
    virtual ~ZipEntryCheck() = default;
    // The entry's next bytes. False refuses the archive: nothing more of the entry is read.
    virtual bool append(QByteArrayView bytes) = 0;
    // After the entry's last bytes; false refuses the archive.
    virtual bool finish() = 0;
    // Why the check refused the archive, in the user's words.
    virtual QString reason() const = 0;
    // Whether the refusal is for a bound the entries share (ZipLimits::entryCheck) rather than for this
    // entry: then the result names no entry.
    virtual bool refusedForAll() const { return false; }
};

// An archive can claim anything about itself; extraction stops at these bounds.
struct ZipLimits
{
    static constexpr qint64 kMaxTotalSize = 512LL * 1024 * 1024;
    static constexpr qint64 kMaxEntries = 10000;
    // Deflate can pack a run of one byte about a thousand to one; nothing a document holds comes near a
    // hundred. Entries up to kRatioFreeSize are exempt, where a ratio says little and costs nothing.
    static constexpr qint64 kMaxRatio = 100;
    static constexpr qint64 kRatioFreeSize = 1024 * 1024;

    qint64 maxTotalSize = kMaxTotalSize; // bytes written by one extraction, all entries together
    qint64 maxEntries = kMaxEntries; // entries of the archive, skipped ones included
    qint64 maxRatio = kMaxRatio; // unpacked size over packed size of one entry beyond kRatioFreeSize
    // For the entries whose size the caller knows a bound of (it returns one >= 0): that bound holds
    // instead of the ratio, so files that pack very well and that the caller itself writes are taken.
    std::function<qint64(const QString &name)> entryBound;
    // For the entries the caller checks while they inflate (it returns a check for them, else null): they
    // are inflated into memory through their checks before any file is written, so that a refusal leaves
    // nothing of the archive on the disk. Memory holds at most their declared sizes.
    // The checks of one extraction share a count (from 0; they may run on several threads at once), so
    // that they can hold the entries together to a bound of the caller's as the bytes arrive.
    std::function<std::unique_ptr<ZipEntryCheck>(const QString &name, std::atomic<qint64> &shared)>
        entryCheck;
};

// Flat zip archives: every entry is a file stored under its bare name, with no folders. This is the
// layout of a document file, whose entries are the files at the top of its working folder.
class ZipArchive
{
public:
    using Limits = ZipLimits;

    // Why an extraction failed, for a message in the caller's words.
    enum class Failure {
        None,
        NotAnArchive, // not a zip archive, or one whose directory is damaged
        TooManyEntries,
        TooLarge, // declares more than the total bound
        Disproportionate, // an entry inflates far beyond its packed size
        EntryTooLarge, // an entry is larger than limits.entryBound allows (failedEntry names it)
        Encrypted,
        DamagedEntry, // an entry cannot be read, or yields other than it declares
        WriteFailed, // the folder cannot take the files
        Refused, // a check of limits.entryCheck refused an entry (failedEntry names it unless the check
                 // refused for a bound the entries share; errorString says why)
    };

    struct ExtractResult
    {
        bool ok = false;
        Failure failure = Failure::None;
        QString errorString; // why extraction failed, when !ok
        QString failedEntry; // the entry that failed a bound, when one did
        QStringList extracted; // names of the files written, in archive order
        QStringList skipped; // names of the entries left out (see extractAll)
    };

    // Writes a new archive at archivePath holding each of files under its bare file name, replacing
    // an archive that is there. The archive is written by writeFileAtomically(), so a failure leaves the
    // previous file untouched. Every file must be a regular file (not a symlink) and no two may share a
    // name. Returns false and, when error is given, sets it on failure: the system's error number when
    // the archive could not be written (0 when a file could not be read or stored), and what failed.
    [[nodiscard]] static bool create(const QString &archivePath, const QStringList &files,
                                     WriteError *error = nullptr);

    // Adds file to the archive under its bare file name, replacing an entry of that name and
    // creating the archive when it is missing; the other entries are copied as they are stored. An
    // existing file that is not a readable archive is left alone and reported as a failure. Written
    // like create().
    [[nodiscard]] static bool addFile(const QString &archivePath, const QString &file,
                                      WriteError *error = nullptr);

    // Extracts every entry into the existing folder, replacing files of the same name. Written are
    // only regular-file entries whose name is a bare file name: entries with "/" or "\" in their
    // name (folders included), ".", "..", drive names such as "C:x", control characters, and
    // symlink or other special entries are skipped and listed in skipped. A name in the folder is
    // replaced by a rename, so an existing symlink there is replaced itself and never written
    // through. New files are readable and writable by their owner only.
    //
    // Fails (ok false, errorString set) when the archive cannot be opened or is corrupt, has more
    // than limits.maxEntries entries, declares or actually yields more than limits.maxTotalSize
    // bytes, or a file cannot be written. The size and count checks come before anything is
    // written; files written before a later failure stay.
    //
    // An entry inflating to more than kRatioFreeSize and more than limits.maxRatio times its packed size
    // fails the extraction as well, as does an encrypted entry; `wanted`, when given, decides by name which
    // of the other entries are written (those it declines are listed in skipped and count for no size).
    // Entries that limits.entryCheck checks are read whole and accepted by their checks before the first
    // file is written.
    //
    // Entry names stored without the UTF-8 flag by Chinese Windows tools are read as GBK.
    using NameFilter = std::function<bool(const QString &name)>;
    [[nodiscard]] static ExtractResult extractAll(const QString &archivePath, const QString &folder,
                                                  const Limits &limits = {}, const NameFilter &wanted = {});

    // True for a file name whose kind is compressed already (pictures, Office documents, archives):
    // deflating it again costs time and gains nothing, so every archive this program writes stores it
    // as it is. Any zip reader reads stored entries.
    static bool isCompressedAlready(const QString &name);
};

} // namespace orv
