/*
 * Packs files into flat zip archives and unpacks them into a folder through libzip, with file
 * names checked the same way in both directions. Writing goes from the name checks to
 * writeArchive(), which builds the entries on the device that the atomic save provides. Unpacking
 * first plans from what the archive declares, then inflates the entries that have a check into
 * memory, and creates files only if none was refused. Both passes run on worker threads that share
 * a running byte total and a first-failure record, while the plan stays fixed, because its
 * positions index the per-entry vectors.
 */
#include "ziparchive.h"

#include "atomicsave.h"
#include "parallel.h"
#include "textcodec.h"
#include "zipdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace orv {

namespace {

// Read-only archives are closed without writing anything back.
struct ZipDiscard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose
{
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

// For failures of zip_open(), which gives a bare code because there is no handle to ask. The text
// belongs to the zip_error_t, so it is copied into the QString before zip_error_fini() releases
// it.
QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// For failures on an open archive. It reads the handle's last error, so call it before another
// libzip call on the same handle can replace that error.
QString zipErrorText(zip_t *za)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(za)));
}

// Returns false so that a caller can report and leave in one statement. The number 0 marks a
// failure that did not come from a system call; a null error drops the text but still gives false.
bool fail(WriteError *error, const QString &text)
{
    if (error)
        *error = {0, text};
    return false;
}

// A name that, joined to a folder, names a file directly inside that folder on any system.
bool isBareName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The backslash is refused on every system, not just where it separates folders, because an
    // archive may be unpacked on another system than the one that packed it.
    if (name.contains(u'/') || name.contains(u'\\'))
        return false;
    // Catches drive-relative names: "C:x" has an ASCII letter before a colon in second place and
    // is refused, while "1:x" and "ab:c" pass this test.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() && name.at(0).unicode() < 128)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Entry names carry no reliable encoding mark: tools on Chinese Windows store GBK without the
// UTF-8 flag. Valid UTF-8 is taken as such, else GBK, else the zip standard's CP437.
QString entryName(zip_t *za, zip_uint64_t index)
{
    // The raw bytes are asked for so that libzip does not convert them by its own guess first. An
    // entry without a name gives an empty string, which isBareName() refuses, so extractAll()
    // skips it.
    const char *raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    bool decoded = false;
    const QString name = decodeUtf8OrGbk(QByteArray(raw), &decoded);
    if (decoded)
        return name;
    // Reached when the bytes are neither UTF-8 nor GBK. With the strict flag libzip reads the name
    // as the zip specification says and hands it back converted to UTF-8, hence fromUtf8() here.
    const char *cp437 = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    return cp437 ? QString::fromUtf8(cp437) : QString();
}

// Checks the files to pack and gives their entry names.
bool entryNamesFor(const QStringList &files, QStringList *names, WriteError *error)
{
    for (const QString &path : files) {
        const QFileInfo info(path);
        // isFile() follows links and is true for a link to a regular file, so the link has to be
        // tested for separately.
        if (info.isSymLink() || !info.isFile())
            return fail(error, QStringLiteral("%1 is not a regular file").arg(path));
        const QString name = info.fileName();
        if (!isBareName(name))
            return fail(error, QStringLiteral("%1 cannot be stored under its name").arg(path));
        // Files from different folders can share a bare name, such as a/x.txt and b/x.txt; in a
        // flat archive the second would take the place of the first, so the whole call fails
        // instead.
        if (names->contains(name))
            return fail(error, QStringLiteral("Two files named %1").arg(name));
        names->append(name);
    }
    return true;
}

// Builds the archive in `out`: the entries of `existing` (when given) that none of the files replaces,
// copied as they are stored, then the files.
bool writeEntries(QIODevice &out, zip_t *existing, const QStringList &files, const QStringList &names,
                  QString *why)
{
    zip_t *const za = createArchiveOn(out, why);
    if (!za)
        return false;
    // Owns the new archive from here on, so each early return below discards it without writing
    // its entries out.
    ZipPtr archive(za);
    const auto failed = [&](const QString &text) {
        *why = text;
        return false;
    };
    const zip_int64_t kept = existing ? zip_get_num_entries(existing, 0) : 0;
    for (zip_int64_t i = 0; i < kept; ++i) {
        // The raw name is passed on unchanged when the entry is copied, while the decoded name is
        // what gets compared with the new files. An entry whose name was stored as GBK is
        // therefore still replaced by a file of the same name.
        const char *raw = zip_get_name(existing, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            return failed(zipErrorText(existing));
        if (names.contains(entryName(existing, zip_uint64_t(i))))
            continue;
        // ZIP_FL_COMPRESSED takes the packed bytes as they stand, without inflating and deflating
        // them again. The source reads from `existing` when the new archive is closed, so that
        // handle must stay open until zip_close() returns.
        zip_source_t *src = zip_source_zip(za, existing, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        if (!src || zip_file_add(za, raw, src, ZIP_FL_ENC_GUESS) < 0) {
            // zip_file_add() takes over the source only when it succeeds; after a failure it is
            // still ours to free. The same holds for the files added below.
            if (src)
                zip_source_free(src);
            return failed(QStringLiteral("Cannot copy %1: %2").arg(QString::fromUtf8(raw), zipErrorText(za)));
        }
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t *src = zip_source_file_create(QFile::encodeName(files.at(i)).constData(), 0, -1, &zerr);
        if (!src) {
            const QString text = QString::fromUtf8(zip_error_strerror(&zerr));
            zip_error_fini(&zerr);
            return failed(QStringLiteral("Cannot read %1: %2").arg(files.at(i), text));
        }
        zip_error_fini(&zerr);
        const zip_int64_t index
            = zip_file_add(za, names.at(i).toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            return failed(QStringLiteral("Cannot add %1: %2").arg(files.at(i), zipErrorText(za)));
        }
        // The index returned by zip_file_add() names the entry just added. Storing is chosen by
        // name alone: "photo.JPG" goes in as it is, "notes.txt" keeps libzip's default
        // compression.
        if (ZipArchive::isCompressedAlready(names.at(i))
            && zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            return failed(QStringLiteral("Cannot add %1: %2").arg(files.at(i), zipErrorText(za)));
    }
    // libzip does the actual reading and writing here, so errors in the sources or the device can
    // first show up at this point. On failure the handle stays valid, which lets its error be read
    // and ZipPtr discard it.
    if (zip_close(za) != 0)
        return failed(zipErrorText(za));
    // A successful zip_close() has already freed the handle; without the release ZipPtr would
    // discard it a second time.
    archive.release();
    return true;
}

// Writes the archive through the one atomic save. libzip asks to remove an archive that ends up without
// entries, so an empty one is written directly: just the end-of-central-directory record.
bool writeArchive(const QString &archivePath, zip_t *existing, const QStringList &files,
                  const QStringList &names, WriteError *error)
{
    bool written = false;
    if (files.isEmpty() && (!existing || zip_get_num_entries(existing, 0) <= 0)) {
        // The record is 22 bytes: the four-byte signature, then 18 zero bytes that give no
        // entries, an empty directory and no comment.
        QByteArray bytes(22, '\0');
        std::memcpy(bytes.data(), "PK\x05\x06", 4);
        written = writeFileAtomically(archivePath, bytes, error);
    } else {
        written = writeFileAtomically(
            archivePath,
            [&](QIODevice &out, QString *why) { return writeEntries(out, existing, files, names, why); },
            error);
    }
    // Puts the archive's path before the reason already in the error and leaves its system error
    // number as it was set.
    if (!written && error)
        error->text = QStringLiteral("Cannot write %1: %2").arg(archivePath, error->text);
    return written;
}

// Directory, symlink and device entries are recognised by the attributes their system stored.
bool isPlainFileEntry(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_OS_X) {
        // Unix systems keep the file mode in the upper 16 bits. For attributes 0xA1FF0000 the
        // shifted mode is 0xA1FF and its type 0xA000, a symlink, so the entry is refused. A type
        // of 0 means that the packing tool stored no file type, and such an entry counts as a
        // plain file.
        const zip_uint32_t type = (attributes >> 16) & S_IFMT;
        return type == 0 || type == S_IFREG;
    }
    if (opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_WINDOWS_NTFS || opsys == ZIP_OPSYS_VFAT)
        return (attributes & 0x10) == 0; // the MS-DOS directory bit
    return true;
}

// The most that inflate() asks zip_fread() for at once. Each buffer handed to it must be at least
// this large.
constexpr int kCopyBufferSize = 64 * 1024;
constexpr zip_uint64_t kMaxExtractThreads = 4;

// `index` is the entry's place in the archive, which libzip needs. It differs from the entry's
// position in the plan once anything was skipped, and the vectors in extractAll() go by the
// position. `size` is the declared size, which inflate() enforces.
struct PlannedEntry
{
    zip_uint64_t index;
    QString name;
    zip_uint64_t size;
};

} // namespace

// Looks at what follows the last dot, in any case: "a.tar.GZ" gives "GZ" and matches, while
// "README" has no dot and "notes." has an empty extension, so both give false.
bool ZipArchive::isCompressedAlready(const QString &name)
{
    static const QStringList extensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("pptx"),
        QStringLiteral("zip"),  QStringLiteral("7z"),   QStringLiteral("rar"),  QStringLiteral("gz"),
        QStringLiteral("mp3"),  QStringLiteral("mp4"),
    };
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).sliced(dot + 1);
    for (const QString &known : extensions) {
        if (extension.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The names are checked before anything is written, so a bad file in the list leaves an archive at
// that path as it is. An empty list is accepted and gives an archive without entries.
bool ZipArchive::create(const QString &archivePath, const QStringList &files, WriteError *error)
{
    QStringList names;
    if (!entryNamesFor(files, &names, error))
        return false;
    return writeArchive(archivePath, nullptr, files, names, error);
}

bool ZipArchive::addFile(const QString &archivePath, const QString &file, WriteError *error)
{
    QStringList names;
    if (!entryNamesFor({file}, &names, error))
        return false;
    // Must outlive writeArchive(), since the copied entries are read from it while the new archive
    // is being written.
    ZipPtr existing;
    if (QFileInfo::exists(archivePath)) {
        int code = 0;
        existing.reset(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
        if (!existing)
            return fail(error, QStringLiteral("Cannot open %1: %2").arg(archivePath, zipErrorText(code)));
    }
    return writeArchive(archivePath, existing.get(), {file}, names, error);
}

ZipArchive::ExtractResult ZipArchive::extractAll(const QString &archivePath, const QString &folder,
                                                 const Limits &limits, const NameFilter &wanted)
{
    ExtractResult result;
    // Fills in the failure and returns a copy of the result, keeping the skipped names gathered so
    // far.
    const auto failWith = [&result](Failure failure, const QString &text) {
        result.ok = false;
        result.failure = failure;
        result.errorString = text;
        return result;
    };

    if (!QFileInfo(folder).isDir())
        return failWith(Failure::WriteFailed, QStringLiteral("%1 is not a folder").arg(folder));

    int code = 0;
    // The consistency check makes libzip compare the directory with the entries' own headers while
    // opening, so a mismatch is refused before the plan is made.
    ZipPtr za0(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    zip_t *const za = za0.get();
    if (!za) {
        return failWith(Failure::NotAnArchive,
                        QStringLiteral("Cannot open %1: %2").arg(archivePath, zipErrorText(code)));
    }

    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        return failWith(Failure::NotAnArchive,
                        QStringLiteral("Cannot read %1: %2").arg(archivePath, zipErrorText(za)));
    }
    if (count > limits.maxEntries) {
        return failWith(Failure::TooManyEntries,
                        QStringLiteral("%1 holds too many entries (%2)").arg(archivePath).arg(count));
    }

    // Every check that can refuse the whole archive runs before the first file is written.
    QList<PlannedEntry> plan;
    zip_uint64_t declaredTotal = 0;
    // A negative limit becomes 0 here; cast directly to an unsigned type it would turn into a huge
    // bound.
    const auto maxTotal = static_cast<zip_uint64_t>(qMax<qint64>(limits.maxTotalSize, 0));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const QString name = entryName(za, i);
        // `wanted` is asked last, so it sees none but plain file entries with bare names. An entry
        // left out here is passed over before the size and encryption checks and cannot fail the
        // extraction through them.
        if (!isBareName(name) || !isPlainFileEntry(za, i) || (wanted && !wanted(name))) {
            result.skipped.append(name);
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Both sizes must be known, because the bounds below and the plan are computed from them.
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            return failWith(Failure::DamagedEntry,
                            QStringLiteral("Cannot read %1: %2").arg(archivePath, zipErrorText(za)));
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            return failWith(Failure::Encrypted,
                            QStringLiteral("%1 in %2 is encrypted").arg(name, archivePath));
        }
        // Testing st.size alone first keeps the sum from wrapping: both terms are then at most
        // maxTotal, which fits a signed 64-bit number, so their sum fits an unsigned one.
        if (st.size > maxTotal || declaredTotal + st.size > maxTotal)
            return failWith(Failure::TooLarge, QStringLiteral("%1 is larger than allowed").arg(archivePath));
        const qint64 bound = limits.entryBound ? limits.entryBound(name) : -1;
        if (bound >= 0 && st.size > static_cast<zip_uint64_t>(bound)) {
            result.failedEntry = name;
            return failWith(
                Failure::EntryTooLarge,
                QStringLiteral("%1 in %2 is larger than %3 bytes").arg(name, archivePath).arg(bound));
        }
        // Divided rather than multiplied: the packed size is what the archive claims, and may be anything.
        const auto ratio = static_cast<zip_uint64_t>(qMax<qint64>(limits.maxRatio, 1));
        // With a ratio of 100 and 20000 packed bytes, a size of 2000099 divides to 20000 and
        // passes, while 2000100 divides to 20001 and is refused.
        if (bound < 0 && st.size > static_cast<zip_uint64_t>(Limits::kRatioFreeSize)
            && st.size / ratio > st.comp_size) {
            return failWith(Failure::Disproportionate,
                            QStringLiteral("%1 in %2 inflates %3 bytes into %4")
                                .arg(name, archivePath)
                                .arg(st.comp_size)
                                .arg(st.size));
        }
        declaredTotal += st.size;
        plan.append({i, name, st.size});
    }

    // Two raw names can decode to one name (one stored as UTF-8, one as GBK); written one after the
    // other, the later would replace the earlier. Only the last is written, so that the files can be
    // written in any order.
    QSet<QString> later;
    // Walking backwards meets the last entry of a name first, and removing at i leaves the
    // positions still to be visited unchanged. For a, b, a the first a is dropped. The plan must
    // not change after this loop, since the vectors below are matched to it by position.
    for (qsizetype i = plan.size() - 1; i >= 0; --i) {
        if (later.contains(plan.at(i).name))
            plan.removeAt(i);
        else
            later.insert(plan.at(i).name);
    }

    // Entries the caller checks, and what they inflate to once checked; the count their checks share.
    std::atomic<qint64> shared {0};
    // Declared after `shared`, so the checks are destroyed before the count they were given a
    // reference to.
    std::vector<std::unique_ptr<ZipEntryCheck>> checks(size_t(plan.size()));
    std::vector<QByteArray> held(size_t(plan.size()));
    QList<qsizetype> checked;
    for (qsizetype i = 0; limits.entryCheck && i < plan.size(); ++i) {
        checks[size_t(i)] = limits.entryCheck(plan.at(i).name, shared);
        if (checks[size_t(i)])
            checked.append(i);
    }

    const QByteArray archiveName = QFile::encodeName(archivePath);
    std::atomic<zip_uint64_t> inflated {0};
    std::atomic<bool> failed {false};
    QMutex errorLock;
    QString firstError;
    QString firstEntry;
    Failure firstFailure = Failure::None;
    const auto stop = [&](const QString &text, Failure failure = Failure::DamagedEntry,
                          const QString &entry = QString()) {
        const QMutexLocker locker(&errorLock);
        // The first failure wins. Others often follow from it on other threads, and the lock keeps
        // its text, kind and entry name together as one record.
        if (!failed.exchange(true)) {
            firstError = text;
            firstFailure = failure;
            firstEntry = entry;
        }
    };

    // Inflates the entry, handing its bytes to `take` (false stops), and holds it to its declared size and
    // every entry together to the total bound.
    const auto inflate = [&](zip_t *handle, const PlannedEntry &entry, char *buffer,
                             const std::function<bool(const char *, zip_int64_t)> &take) -> bool {
        ZipFilePtr zf(zip_fopen_index(handle, entry.index, 0));
        if (!zf) {
            stop(QStringLiteral("Cannot read %1 in %2: %3")
                     .arg(entry.name, archivePath, zipErrorText(handle)));
            return false;
        }
        zip_uint64_t entryBytes = 0;
        for (;;) {
            // Asked before every piece, so that a failure on one thread also ends long entries on
            // the others early.
            if (failed.load(std::memory_order_relaxed))
                return false;
            const zip_int64_t n = zip_fread(zf.get(), buffer, kCopyBufferSize);
            if (n < 0) {
                stop(QStringLiteral("Cannot read %1 in %2: %3")
                         .arg(entry.name, archivePath, QString::fromUtf8(zip_file_strerror(zf.get()))));
                return false;
            }
            if (n == 0)
                break;
            entryBytes += static_cast<zip_uint64_t>(n);
            // fetch_add() returns the count from before the addition, so n is added again to get
            // the total including this piece. Checked entries are inflated once and later written
            // from memory, so they are not counted twice.
            const zip_uint64_t total
                = inflated.fetch_add(static_cast<zip_uint64_t>(n)) + static_cast<zip_uint64_t>(n);
            // The declared size was what the total was checked against; data beyond it is refused.
            if (entryBytes > entry.size || total > maxTotal) {
                stop(QStringLiteral("%1 in %2 is larger than it declares").arg(entry.name, archivePath));
                return false;
            }
            if (!take(buffer, n))
                return false;
        }
        // More bytes than declared were refused in the loop, so a difference here means that the
        // entry ended early.
        if (entryBytes != entry.size) {
            stop(QStringLiteral("%1 in %2 is damaged").arg(entry.name, archivePath));
            return false;
        }
        return true;
    };

    // Read whole into memory through its check.
    const auto checkEntry = [&](zip_t *handle, const QDir &, qsizetype at, char *buffer) -> bool {
        // Takes the same parameters as extractEntry so that runOver() can call either; the folder
        // is not needed here.
        const PlannedEntry &entry = plan.at(at);
        ZipEntryCheck &check = *checks[size_t(at)];
        QByteArray &bytes = held[size_t(at)];
        // The declared size is still just a claim, so no more than 16 MiB is set aside on its
        // word; a larger entry grows the array as its bytes really arrive.
        bytes.reserve(qsizetype(qMin<zip_uint64_t>(entry.size, 16 * 1024 * 1024)));
        const bool read = inflate(handle, entry, buffer, [&](const char *data, zip_int64_t n) {
            const QByteArrayView piece(data, qsizetype(n));
            if (!check.append(piece)) {
                stop(check.reason(), Failure::Refused, check.refusedForAll() ? QString() : entry.name);
                return false;
            }
            bytes.append(piece);
            return true;
        });
        // finish() is skipped after a failed read, since the check has then not seen the whole
        // entry and a reason was already recorded.
        if (read && !check.finish()) {
            stop(check.reason(), Failure::Refused, check.refusedForAll() ? QString() : entry.name);
            return false;
        }
        return read;
    };

    // Written into the folder: a checked entry from memory, any other inflated as it goes.
    const auto extractEntry = [&](zip_t *handle, const QDir &dir, qsizetype at, char *buffer) -> bool {
        const PlannedEntry &entry = plan.at(at);
        // Created in the target folder itself, so the rename below stays within one file system.
        // On every early return the destructor removes the unfinished file.
        QTemporaryFile temp(dir.filePath(QStringLiteral(".unzip-XXXXXX")));
        if (!temp.open()) {
            stop(QStringLiteral("Cannot write in %1: %2").arg(folder, temp.errorString()),
                 Failure::WriteFailed);
            return false;
        }
        const auto write = [&](const char *data, zip_int64_t n) {
            if (temp.write(data, n) == n)
                return true;
            stop(QStringLiteral("Cannot write %1: %2").arg(entry.name, temp.errorString()),
                 Failure::WriteFailed);
            return false;
        };
        if (checks[size_t(at)]) {
            // Moves the bytes out of `held`, so the memory of a checked entry is freed as soon as
            // it has been written.
            const QByteArray bytes = std::exchange(held[size_t(at)], QByteArray());
            if (!write(bytes.constData(), bytes.size()))
                return false;
        } else if (!inflate(handle, entry, buffer, write)) {
            return false;
        }
        // Brings out write errors still hidden in Qt's buffer, such as a full disk, before an
        // existing file of that name is replaced.
        if (!temp.flush()) {
            stop(QStringLiteral("Cannot write %1: %2").arg(entry.name, temp.errorString()),
                 Failure::WriteFailed);
            return false;
        }
        // rename() replaces the directory entry itself: an existing symlink of that name is replaced,
        // not followed.
        const QString target = dir.filePath(entry.name);
        if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData())
            != 0) {
            stop(QStringLiteral("Cannot replace %1: %2")
                     .arg(target, QString::fromLocal8Bit(std::strerror(errno))),
                 Failure::WriteFailed);
            return false;
        }
        temp.setAutoRemove(false);
        return true;
    };

    // Several threads, each with a handle of its own, take the entries largest first: unpacking is bound
    // by inflating and checksums, not by the disk. A small archive is not worth the threads.
    std::vector<char> done(size_t(plan.size()), 0); // one element per thread-owned entry
    const auto runOver = [&](QList<qsizetype> order, const auto &work) {
        // Largest first keeps a big entry from being started last and running on alone after the
        // other threads are done.
        std::stable_sort(order.begin(), order.end(),
                         [&plan](qsizetype a, qsizetype b) { return plan.at(a).size > plan.at(b).size; });
        zip_uint64_t bytes = 0;
        for (const qsizetype at : order)
            bytes += plan.at(at).size;
        constexpr zip_uint64_t kBytesPerThread = 256 * 1024;
        // One thread for each full 256 KiB, but no more than there are entries, and between 1 and
        // 4: 600 KiB in ten entries gives 2 threads, 100 KiB gives 0, which is raised to 1.
        const int threads = int(qBound<zip_uint64_t>(
            1, qMin<zip_uint64_t>(bytes / kBytesPerThread, zip_uint64_t(order.size())), kMaxExtractThreads));
        std::atomic<qsizetype> next {0};
        parallelFor(
            threads,
            [&](qsizetype thread) {
                // The first thread goes on with the handle that was checked; the others open their own.
                ZipPtr own;
                zip_t *handle = za;
                if (thread > 0) {
                    int openCode = 0;
                    own.reset(zip_open(archiveName.constData(), ZIP_RDONLY, &openCode));
                    if (!own) {
                        stop(QStringLiteral("Cannot open %1: %2").arg(archivePath, zipErrorText(openCode)),
                             Failure::NotAnArchive);
                        return;
                    }
                    handle = own.get();
                }
                // Each thread has its own QDir: a shared one would be used from several threads at once.
                const QDir dir(folder);
                std::unique_ptr<char[]> buffer(new char[kCopyBufferSize]);
                // The shared counter hands each position of the order to one thread. That makes
                // the entry's slots in `done` and `held` its own, so they need no lock; `done`
                // holds char because neighbouring elements of a vector<bool> share a byte.
                for (qsizetype k = next.fetch_add(1); k < order.size() && !failed.load();
                     k = next.fetch_add(1)) {
                    const qsizetype at = order.at(k);
                    done[size_t(at)] = work(handle, dir, at, buffer.get());
                }
            },
            threads);
    };

    if (!checked.isEmpty())
        runOver(checked, checkEntry);
    // A refusal in the first pass ends here, before any temporary file is created in the folder.
    if (!failed.load()) {
        std::fill(done.begin(), done.end(), 0);
        QList<qsizetype> all(plan.size());
        std::iota(all.begin(), all.end(), 0);
        runOver(all, extractEntry);
    }

    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (done[size_t(i)])
            result.extracted.append(plan.at(i).name);
    }
    if (failed.load()) {
        result.failedEntry = firstEntry;
        return failWith(firstFailure, firstError);
    }
    result.ok = true;
    return result;
}

} // namespace orv
