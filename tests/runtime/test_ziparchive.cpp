/*
 * Exercises creating, extending and unpacking zip archives through ZipArchive, on real files in a
 * temporary folder. Tests lay out input files or build an archive straight with libzip, call
 * create, addFile or extractAll, then compare the returned result with what is on disk. Extraction
 * has two outcomes kept apart here: an unwelcome entry is listed in skipped while the call still
 * succeeds, whereas a broken limit, damage, encryption or a refusing check fails the whole call.
 * The later tests plug their own ZipEntryCheck objects in through Limits, and read counters that
 * those objects fill while extractAll runs.
 */
#include "runtime/ziparchive.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <cerrno>

using orv::WriteError;
using orv::ZipArchive;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// An aggregate filled by position, so the order of the fields matters to the tests: {"grow.txt",
// data, File, true} sets stored, and a fifth value sets encrypted. Name and data alone give a
// plain compressed file.
struct TestEntry
{
    enum Kind { File, Folder, Symlink };
    QByteArray name; // raw bytes, stored as given
    QByteArray data;
    Kind kind = File;
    bool stored = false; // no compression, so the test can edit the archive's bytes
    bool encrypted = false;
};

// Builds an archive with libzip directly, so that it can hold what our writer never would.
bool buildArchive(const QString &path, const QList<TestEntry> &entries)
{
    // Entries are only queued until zip_close, which does the writing. Each early return therefore
    // discards the handle, which frees it and drops the queued changes.
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const TestEntry &e : entries) {
        zip_int64_t index;
        if (e.kind == TestEntry::Folder) {
            // Guessing the encoding lets libzip accept names that are not valid UTF-8, which the
            // GBK test depends on. Demanding UTF-8 here would make libzip refuse those bytes.
            index = zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_GUESS);
        } else {
            // The final 0 tells libzip not to free the buffer. It reads the bytes in place during
            // zip_close, so the entries must stay alive and unchanged until then; the caller's
            // list does.
            zip_source_t *src = zip_source_buffer(za, e.data.constData(), e.data.size(), 0);
            index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_GUESS);
            // A successful zip_file_add takes ownership of the source, so it may be freed here
            // only when the add failed. Freeing it after success would be a double free.
            if (index < 0)
                zip_source_free(src);
        }
        if (index < 0)
            return zip_discard(za), false;
        // Unix keeps the file mode in the upper 16 bits of the external attributes: S_IFLNK | 0777
        // is 0xA1FF, stored as 0xA1FF0000. The entry's data then serves as the path the link
        // points to.
        if (e.kind == TestEntry::Symlink
            && zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16) != 0)
            return zip_discard(za), false;
        if (e.stored && zip_set_file_compression(za, index, ZIP_CM_STORE, 0) != 0)
            return zip_discard(za), false;
        if (e.encrypted && zip_file_set_encryption(za, index, ZIP_EM_AES_256, "secret") != 0)
            return zip_discard(za), false;
    }
    // When zip_close fails the handle stays open and still belongs to the caller, so it has to be
    // discarded as well.
    if (zip_close(za) != 0)
        return zip_discard(za), false;
    return true;
}

// Names come back sorted by character code, so comparisons do not depend on archive order;
// capitals come before small letters and Chinese characters after both. An archive that cannot be
// opened gives a marker instead of an empty list, so that it cannot pass for an archive without
// entries.
QStringList entryNames(const QString &path)
{
    QStringList names;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return {QStringLiteral("<unreadable>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(za, i, 0)));
    zip_discard(za);
    names.sort();
    return names;
}

// Hidden takes in names that start with a dot, such as leftover temporary files, and System takes
// in dangling symlinks. Without these flags a stray file could escape the emptiness checks. A
// folder that does not exist also lists as empty.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// GoogleTest makes a new fixture object for each test, so none sees another's files. Archives sit
// beside the "out" folder rather than in it, which keeps them out of listings of the extracted
// files.
class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir("out"));
        ASSERT_TRUE(QDir(root.path()).mkdir("src"));
    }
    QString at(const QString &rel) const { return QDir(root.path()).filePath(rel); }
    QString out() const { return at("out"); }
    QString zip() const { return at("test.zip"); }

    // Owns the folder on disk and removes it with all its content when the fixture is destroyed.
    QTemporaryDir root;
};

TEST_F(ZipArchiveTest, RoundTripStoresBareNames)
{
    // The contents cover bytes that text handling would spoil: CRLF line ends, a zero byte inside
    // the data, an empty file and a non-ASCII name. The "\0tail" piece needs its explicit length
    // of 5, since a QByteArray made from a bare C string would stop at the zero.
    const QList<std::pair<QString, QByteArray>> files = {
        {"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"},
        {"ORV_BJD_DATA.xml", "<d_orv_bjd_data/>"},
        {"行程模板.docx", QByteArray(70000, '\x07') + QByteArray("\0tail", 5)},
        {"empty.txt", ""},
    };
    QStringList paths;
    for (const auto &[name, data] : files) {
        ASSERT_TRUE(writeAll(at("src/" + name), data));
        paths.append(at("src/" + name));
    }
    ASSERT_TRUE(QDir(root.path()).mkpath("src/sub"));
    WriteError error;
    ASSERT_TRUE(ZipArchive::create(zip(), paths, &error)) << error.text.toStdString();
    EXPECT_EQ(entryNames(zip()),
              QStringList({"ORVConfig.ini", "ORV_BJD_DATA.xml", "empty.txt", "行程模板.docx"}));

    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    ASSERT_TRUE(r.ok) << r.errorString.toStdString();
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_EQ(r.extracted.size(), files.size());
    for (const auto &[name, data] : files)
        EXPECT_EQ(readAll(at("out/" + name)), data) << name.toStdString();
    EXPECT_EQ(listing(out()).size(), files.size()); // no temporary files left behind
}

TEST_F(ZipArchiveTest, UnsafeEntriesAreSkippedAndNothingLandsOutside)
{
    // The absolute name points into the temporary root, so if extraction did honour it, the stray
    // file would show up in the root listing below and be removed with the folder.
    const QByteArray absolute = QFile::encodeName(at("abs.txt"));
    ASSERT_TRUE(absolute.startsWith('/'));
    ASSERT_TRUE(buildArchive(zip(),
                             {
                                 {"ok.txt", "fine"},
                                 {"../up.txt", "x"},
                                 {absolute, "x"},
                                 {"a/b.txt", "x"},
                                 {"a\\b.txt", "x"},
                                 {"C:drive.txt", "x"},
                                 {"..", "x"},
                                 {".", "x"},
                                 {"line\nbreak.txt", "x"},
                                 {"folder/", "", TestEntry::Folder},
                                 {"link", QFile::encodeName(at("victim.txt")), TestEntry::Symlink},
                             }));
    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    ASSERT_TRUE(r.ok) << r.errorString.toStdString();
    EXPECT_EQ(r.extracted, QStringList {"ok.txt"});
    // Eleven entries go in and one comes out, so the other ten must each be reported rather than
    // dropped silently.
    EXPECT_EQ(r.skipped.size(), 10);
    EXPECT_EQ(listing(out()), QStringList {"ok.txt"});
    // Had "../up.txt" been followed, it would land here as up.txt, next to "out". Comparing the
    // full listing catches that, the absolute path and a file made at the link's target.
    EXPECT_EQ(listing(root.path()), QStringList({"out", "src", "test.zip"}));
    EXPECT_EQ(readAll(at("out/ok.txt")), "fine");
}

TEST_F(ZipArchiveTest, ReplacesFilesButNeverWritesThroughASymlink)
{
    ASSERT_TRUE(writeAll(at("out/a.txt"), "old a"));
    ASSERT_TRUE(writeAll(at("victim.txt"), "victim"));
    // A link already waiting in the target folder, pointing outside it. Opening link.txt for
    // writing in the usual way would follow it and overwrite victim.txt.
    ASSERT_TRUE(QFile::link(at("victim.txt"), at("out/link.txt")));
    ASSERT_TRUE(buildArchive(zip(), {{"a.txt", "new a"}, {"link.txt", "new link"}}));

    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    ASSERT_TRUE(r.ok) << r.errorString.toStdString();
    EXPECT_EQ(readAll(at("out/a.txt")), "new a");
    EXPECT_EQ(readAll(at("victim.txt")), "victim");
    // The link itself must give way to a regular file; reading the content alone would not tell a
    // replaced link from one written through.
    EXPECT_FALSE(QFileInfo(at("out/link.txt")).isSymLink());
    EXPECT_EQ(readAll(at("out/link.txt")), "new link");
}

TEST_F(ZipArchiveTest, LimitsRefuseTheArchiveBeforeWriting)
{
    ASSERT_TRUE(buildArchive(zip(), {{"small.txt", "0123456789"}, {"big.txt", QByteArray(2000, 'b')}}));

    ZipArchive::Limits size;
    // The entries unpack to 10 + 2000 = 2010 bytes. small.txt alone would fit into 1000, so the
    // empty folder afterwards shows that the sizes are added up before the first write.
    size.maxTotalSize = 1000;
    ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out(), size);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ZipArchive::Failure::TooLarge);
    EXPECT_FALSE(r.errorString.isEmpty());
    EXPECT_TRUE(listing(out()).isEmpty());

    ZipArchive::Limits count;
    count.maxEntries = 1;
    r = ZipArchive::extractAll(zip(), out(), count);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ZipArchive::Failure::TooManyEntries);
    EXPECT_TRUE(listing(out()).isEmpty());

    // The limit is inclusive: a total of exactly 2010 bytes passes.
    size.maxTotalSize = 2010;
    EXPECT_TRUE(ZipArchive::extractAll(zip(), out(), size).ok);
}

TEST_F(ZipArchiveTest, DataBeyondTheDeclaredSizeIsRefused)
{
    ASSERT_TRUE(buildArchive(zip(), {{"grow.txt", QByteArray(5000, 'g'), TestEntry::File, true}}));
    // Declare 10 bytes in both headers; the stored data still holds 5000.
    QByteArray bytes = readAll(zip());
    // Writes the value 10 as a four-byte little-endian number, the byte order zip headers use: 10,
    // 0, 0, 0.
    const auto setSize = [&bytes](qsizetype at) {
        bytes[at] = 10;
        bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
    };
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    // The uncompressed size sits 22 bytes into a local file header and 24 bytes into a central
    // directory header. Both are changed so that the two agree on the false size.
    setSize(22);
    // Searching for the signature is dependable because the entry is stored and its data is
    // nothing but the letter g, which cannot imitate it.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    setSize(central + 24);
    ASSERT_TRUE(writeAll(zip(), bytes));

    ZipArchive::Limits limits;
    // The declared 10 bytes pass this limit, while the real 5000 would not. The expected failure
    // is therefore DamagedEntry, found while reading, and not TooLarge, found from the headers.
    limits.maxTotalSize = 100;
    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out(), limits);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ZipArchive::Failure::DamagedEntry);
    EXPECT_TRUE(listing(out()).isEmpty());
}

// An entry that inflates out of all proportion to its packed size, or that is encrypted, refuses the
// archive before anything is written; a small entry of any ratio and a large one that packs as real files
// do pass. Entries the caller does not want are left out and count for no size.
TEST_F(ZipArchiveTest, BombsAndEncryptedEntriesAreRefusedUnwantedOnesSkipped)
{
    // Builds 2 MiB of changing numbers ("0,7919,15838,...") that compress about as ordinary text
    // does. The qint64 is needed: at about six bytes a number, i reaches some 350,000, and 350,000
    // * 7919 is about 2.77 billion, beyond a 32-bit int.
    QByteArray varied;
    for (int i = 0; varied.size() < 2 * 1024 * 1024; ++i)
        varied += QByteArray::number(qint64(i) * 7919 % 100003) + ',';
    struct Case
    {
        const char *what;
        QList<TestEntry> entries;
        ZipArchive::Failure failure;
    };
    // In both refused cases a harmless entry comes first. An extraction that judged entries one by
    // one as it wrote them would leave that file behind and fail the listing check.
    const Case cases[] = {
        {"bomb",
         {{"small.txt", "a"}, {"bomb.txt", QByteArray(3 * 1024 * 1024, '\0')}},
         ZipArchive::Failure::Disproportionate},
        {"encrypted",
         {{"a.txt", "a"}, {"secret.txt", "hidden", TestEntry::File, false, true}},
         ZipArchive::Failure::Encrypted},
        {"fine",
         {{"zeros.txt", QByteArray(1024 * 1024, '\0')}, {"varied.txt", varied}},
         ZipArchive::Failure::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The listing is counted below, so files from the case before must not remain.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        ASSERT_TRUE(buildArchive(zip(), c.entries));
        const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
        EXPECT_EQ(r.ok, c.failure == ZipArchive::Failure::None) << r.errorString.toStdString();
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(listing(out()).size(), r.ok ? c.entries.size() : 0);
    }

    // The bomb not wanted: the rest unpacks.
    ASSERT_TRUE(buildArchive(zip(), cases[0].entries));
    // The filter turns the bomb away by name before its ratio can fail the archive. The folder
    // still holds the files of the last case, so this part checks the returned lists and not the
    // listing.
    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out(), {}, [](const QString &name) {
        return name.endsWith(QStringLiteral(".txt")) && name != "bomb.txt";
    });
    EXPECT_TRUE(r.ok) << r.errorString.toStdString();
    EXPECT_EQ(r.extracted, QStringList({"small.txt"}));
    EXPECT_EQ(r.skipped, QStringList({"bomb.txt"}));
}

TEST_F(ZipArchiveTest, UnreadableArchiveIsAnError)
{
    ZipArchive::ExtractResult r = ZipArchive::extractAll(at("missing.zip"), out());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorString.isEmpty());

    ASSERT_TRUE(writeAll(zip(), "this is not a zip archive at all"));
    r = ZipArchive::extractAll(zip(), out());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, ZipArchive::Failure::NotAnArchive);
    EXPECT_FALSE(r.errorString.isEmpty());

    ASSERT_TRUE(buildArchive(zip(), {{"a.txt", QByteArray(4000, 'a')}}));
    // The index of a zip file is at its end. Even without its data this archive needs 108 bytes
    // for headers and end record, so cutting it to 60 surely loses the end record. readAll
    // finishes before writeAll opens the same file, since arguments are evaluated first.
    ASSERT_TRUE(writeAll(zip(), readAll(zip()).left(60)));
    EXPECT_FALSE(ZipArchive::extractAll(zip(), out()).ok);

    ASSERT_TRUE(buildArchive(zip(), {{"a.txt", "a"}}));
    // The archive is sound here; the missing target folder alone makes the call fail.
    EXPECT_FALSE(ZipArchive::extractAll(zip(), at("no-such-folder")).ok);
    EXPECT_TRUE(listing(out()).isEmpty());
}

TEST_F(ZipArchiveTest, FailedCreateLeavesTheTargetIntact)
{
    ASSERT_TRUE(writeAll(zip(), "previous archive"));
    ASSERT_TRUE(writeAll(at("src/a.txt"), "a"));
    ASSERT_TRUE(QDir(root.path()).mkdir("other"));
    ASSERT_TRUE(writeAll(at("other/a.txt"), "a"));
    ASSERT_TRUE(QFile::link(at("src/a.txt"), at("src/link.txt")));
    // Taken after all preparation, so that any later difference in the root comes from create
    // itself, such as a half-written archive left beside the target.
    const QStringList before = listing(root.path());

    // The first two lists start with a good file, so the failure comes from a later one, when an
    // archive written in place could already have harmed the target. The last two show that a
    // symlink and a folder are refused even on their own.
    const QList<QStringList> refused = {
        {at("src/a.txt"), at("src/missing.txt")},
        {at("src/a.txt"), at("other/a.txt")}, // two entries of one name
        {at("src/link.txt")},
        {at("src")},
    };
    for (const QStringList &files : refused) {
        WriteError error;
        EXPECT_FALSE(ZipArchive::create(zip(), files, &error)) << files.join(' ').toStdString();
        EXPECT_FALSE(error.text.isEmpty());
        EXPECT_EQ(readAll(zip()), "previous archive");
        EXPECT_EQ(listing(root.path()), before);
    }
    WriteError error;
    EXPECT_FALSE(ZipArchive::create(at("no-such-folder/x.zip"), {at("src/a.txt")}, &error));
    EXPECT_FALSE(error.text.isEmpty());
    EXPECT_EQ(error.code, ENOENT) << "the system's cause is kept";
}

TEST_F(ZipArchiveTest, CreateReplacesAnExistingArchive)
{
    ASSERT_TRUE(buildArchive(zip(), {{"stale.txt", "stale"}}));
    ASSERT_TRUE(writeAll(at("src/fresh.txt"), "fresh"));
    ASSERT_TRUE(ZipArchive::create(zip(), {at("src/fresh.txt")}));
    EXPECT_EQ(entryNames(zip()), QStringList {"fresh.txt"});

    ASSERT_TRUE(ZipArchive::create(zip(), {}));
    // An absent file would give the "<unreadable>" marker, so the empty list proves that creating
    // from no files leaves a real archive with no entries.
    EXPECT_TRUE(entryNames(zip()).isEmpty());
    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    EXPECT_TRUE(r.ok) << r.errorString.toStdString();
    EXPECT_TRUE(r.extracted.isEmpty());
}

TEST_F(ZipArchiveTest, AddFileCreatesAddsAndReplaces)
{
    ASSERT_TRUE(writeAll(at("src/a.txt"), "a1"));
    ASSERT_TRUE(writeAll(at("src/b.txt"), "b"));
    ASSERT_TRUE(ZipArchive::addFile(zip(), at("src/a.txt")));
    ASSERT_TRUE(ZipArchive::addFile(zip(), at("src/b.txt")));
    ASSERT_TRUE(writeAll(at("src/a.txt"), "a2"));
    // The third call brings a name the archive already has. It must replace that entry: the list
    // below has two names, not three, and the unpacked text is "a2".
    ASSERT_TRUE(ZipArchive::addFile(zip(), at("src/a.txt")));
    EXPECT_EQ(entryNames(zip()), QStringList({"a.txt", "b.txt"}));
    ASSERT_TRUE(ZipArchive::extractAll(zip(), out()).ok);
    EXPECT_EQ(readAll(at("out/a.txt")), "a2");

    ASSERT_TRUE(writeAll(at("notzip.orv"), "not an archive"));
    WriteError error;
    EXPECT_FALSE(ZipArchive::addFile(at("notzip.orv"), at("src/a.txt"), &error));
    EXPECT_FALSE(error.text.isEmpty());
    // A file that is not an archive is refused and keeps its bytes; it is not replaced by a new
    // archive.
    EXPECT_EQ(readAll(at("notzip.orv")), "not an archive");
}

TEST_F(ZipArchiveTest, GbkEntryNamesFromWindowsToolsAreRead)
{
    // "行程.txt" in GBK, stored without the UTF-8 flag.
    ASSERT_TRUE(buildArchive(zip(), {{"\xD0\xD0\xB3\xCC.txt", "gbk"}}));
    // The bytes D0 D0 cannot occur in valid UTF-8, since a lead byte must be followed by a
    // continuation byte. The name can thus be told from UTF-8 although nothing in the archive
    // marks it.
    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    ASSERT_TRUE(r.ok) << r.errorString.toStdString();
    EXPECT_EQ(listing(out()), QStringList {"行程.txt"});
}

} // namespace

namespace {

// Entries big enough that the archive is unpacked by several threads, each with content of its own.
QList<TestEntry> largeEntries(int count)
{
    QList<TestEntry> entries;
    for (int i = 0; i < count; ++i) {
        QByteArray data;
        // Entry i counts up from i * 7919 in steps of 31, so entry 5 begins "39595,39626,". As
        // 7919 leaves 14 when divided by 31, entries less than 31 apart share no number, and a
        // mix-up between threads would show in the content. The loop ends just past 200 KiB.
        for (int k = 0; data.size() < 200 * 1024; ++k)
            data += QByteArray::number(i * 7919 + k * 31) + ',';
        entries.append({"part" + QByteArray::number(i) + ".bin", data, TestEntry::File, true});
    }
    return entries;
}

TEST_F(ZipArchiveTest, LargeArchivesUnpackWhole)
{
    QList<TestEntry> entries = largeEntries(9);
    // A small compressed entry among the large stored ones, placed at index 2 so that its position
    // in the result is checked too.
    entries.insert(2, {"small.txt", "small", TestEntry::File, false});
    ASSERT_TRUE(buildArchive(zip(), entries));

    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    ASSERT_TRUE(r.ok) << r.errorString.toStdString();
    QStringList inArchiveOrder;
    for (const TestEntry &e : std::as_const(entries)) {
        inArchiveOrder.append(QString::fromUtf8(e.name));
        EXPECT_EQ(readAll(at("out/" + QString::fromUtf8(e.name))), e.data) << e.name.constData();
    }
    // The result must follow archive order, whichever thread finishes first.
    EXPECT_EQ(r.extracted, inArchiveOrder);
    EXPECT_EQ(listing(out()).size(), entries.size());
}

TEST_F(ZipArchiveTest, ADamagedEntryAmongManyFailsWithoutLeavingTemporaryFiles)
{
    const QList<TestEntry> entries = largeEntries(8);
    ASSERT_TRUE(buildArchive(zip(), entries));
    QByteArray bytes = readAll(zip());
    // The first 64 bytes of part5 occur nowhere else in the archive, and they can be found as they
    // are because the entry is stored uncompressed.
    const qsizetype inside = bytes.indexOf(entries.at(5).data.left(64));
    ASSERT_GT(inside, 0);
    // Changes one byte well inside the data and leaves the recorded checksum alone, so the two no
    // longer agree. The choice between x and y makes sure that the byte really changes.
    bytes[inside + 1000] = bytes.at(inside + 1000) == 'x' ? 'y' : 'x';
    ASSERT_TRUE(writeAll(zip(), bytes));

    const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorString.isEmpty());
    EXPECT_FALSE(r.extracted.contains("part5.bin"));
    // Other entries may or may not have been written by the time the damage is found, so only
    // temporary files are ruled out here.
    for (const QString &name : listing(out()))
        EXPECT_FALSE(name.startsWith(".unzip-")) << name.toStdString();
}

} // namespace

namespace {

// Takes an entry's bytes and refuses it once it has seen more than `limit` of them, or when it ends.
class CountingCheck : public orv::ZipEntryCheck
{
public:
    CountingCheck(qint64 limit, bool refuseAtEnd, qint64 *seen)
        : m_limit(limit), m_refuseAtEnd(refuseAtEnd), m_seen(seen)
    { }
    bool append(QByteArrayView bytes) override
    {
        *m_seen += bytes.size();
        // The piece is counted before it is judged, so the counter can end above the limit by up
        // to one piece. Reaching the limit exactly is still accepted.
        return *m_seen <= m_limit;
    }
    bool finish() override { return !m_refuseAtEnd; }
    QString reason() const override { return QStringLiteral("太多了"); }

private:
    const qint64 m_limit;
    const bool m_refuseAtEnd;
    // Points to a counter in the test, which outlives the check and is read after extraction. A
    // plain integer will do because each counter is handed to the check of one entry only.
    qint64 *const m_seen;
};

// Adds an entry's bytes to the count the checks of the extraction share, and refuses once it passes `limit`.
class SharedCountCheck : public orv::ZipEntryCheck
{
public:
    SharedCountCheck(qint64 limit, std::atomic<qint64> &shared) : m_limit(limit), m_shared(shared) { }
    // The atomic += returns the new total, so adding and comparing use the same value even when
    // checks run on different threads. Reading the count again separately could judge by another
    // check's addition.
    bool append(QByteArrayView bytes) override { return (m_shared += bytes.size()) <= m_limit; }
    bool finish() override { return true; }
    QString reason() const override { return QStringLiteral("合计太多了"); }

private:
    const qint64 m_limit;
    // Refers to the count handed to entryCheck and does not own it, so the check must not outlive
    // that count.
    std::atomic<qint64> &m_shared;
};

} // namespace

// The checks of one extraction share one count, from 0 at every extraction with the same limits: entries
// each within a bound are refused together, before anything is written, when their sum passes it.
TEST_F(ZipArchiveTest, TheChecksOfOneExtractionShareACount)
{
    const QByteArray part(600 * 1024, 'x');
    ASSERT_TRUE(buildArchive(zip(), {{"a.xml", part}, {"b.xml", part}, {"c.jpg", "picture"}}));
    qint64 limit = 0;
    ZipArchive::Limits limits;
    limits.entryBound = [](const QString &) { return 64 * 1024 * 1024; };
    // Captures limit by reference, so one Limits object serves all rounds below while the bound
    // changes. Returning null leaves an entry unchecked; the 7 bytes of c.jpg therefore never
    // reach the shared count.
    limits.entryCheck
        = [&limit](const QString &name, std::atomic<qint64> &shared) -> std::unique_ptr<orv::ZipEntryCheck> {
        if (!name.endsWith(u".xml"))
            return nullptr;
        return std::make_unique<SharedCountCheck>(limit, shared);
    };
    // The two parts total 1,228,800 bytes: that limit passes, and one byte less refuses though
    // each part alone has only 614,400. The third round repeats the first limit and would fail if
    // the count were carried over from an earlier extraction.
    for (const qint64 bound : {2 * part.size(), 2 * part.size() - 1, 2 * part.size()}) {
        SCOPED_TRACE(bound);
        limit = bound;
        QDir(out()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out()));
        const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out(), limits);
        EXPECT_EQ(r.ok, bound == 2 * part.size());
        if (!r.ok) {
            EXPECT_EQ(r.failure, ZipArchive::Failure::Refused);
            EXPECT_EQ(r.errorString, QStringLiteral("合计太多了"));
            EXPECT_TRUE(listing(out()).isEmpty());
        }
    }
}

// Entries the caller checks are read into memory through their checks before any file is written: a
// refusal, even of the last bytes, leaves the folder as it was, and the check saw little more of a large
// entry than it allowed; accepted, they are written as they were packed, beside the other entries.
TEST_F(ZipArchiveTest, CheckedEntriesAreTakenWholeBeforeAnythingIsWritten)
{
    const QByteArray large(32 * 1024 * 1024, ' ');
    const QByteArray small = "<t><r/></t>";
    ASSERT_TRUE(buildArchive(
        zip(), {{"a.doc", "template"}, {"big.xml", large}, {"small.xml", small}, {"z.jpg", "picture"}}));
    // The limit of the first and last case equals the entry's full size, so append never refuses
    // there. Only finish separates them, which shows that a refusal after the last byte still
    // counts.
    const struct
    {
        const char *what;
        qint64 limit;
        bool refuseAtEnd;
        QString refused; // the entry refused; empty when none is
    } cases[] = {
        {"accepted", large.size(), false, {}},
        {"refused while it inflates", 1024 * 1024, false, "big.xml"},
        {"refused at its end", large.size(), true, "big.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out()));
        // The counters start again for each case, as the checks only ever add to them.
        qint64 seen = 0;
        qint64 seenSmall = 0;
        ZipArchive::Limits limits;
        // Blanks pack far beyond the ratio rule; a table file's size has a bound of its own.
        limits.entryBound
            = [](const QString &name) { return name.endsWith(u".xml") ? 64 * 1024 * 1024 : -1; };
        // Gives each XML entry a check with a counter of its own. The captured references stay
        // valid because extractAll returns before the variables go out of scope.
        limits.entryCheck
            = [&](const QString &name, std::atomic<qint64> &) -> std::unique_ptr<orv::ZipEntryCheck> {
            if (name == u"big.xml")
                return std::make_unique<CountingCheck>(c.limit, c.refuseAtEnd, &seen);
            if (name == u"small.xml")
                return std::make_unique<CountingCheck>(100, false, &seenSmall);
            return nullptr;
        };
        const ZipArchive::ExtractResult r = ZipArchive::extractAll(zip(), out(), limits);
        EXPECT_EQ(r.ok, c.refused.isEmpty());
        if (c.refused.isEmpty()) {
            EXPECT_EQ(listing(out()), QStringList({"a.doc", "big.xml", "small.xml", "z.jpg"}));
            EXPECT_EQ(readAll(QDir(out()).filePath("big.xml")), large);
            EXPECT_EQ(readAll(QDir(out()).filePath("small.xml")), small);
            // Equality shows that the check was given each byte exactly once, with none repeated
            // when the accepted entry was written out.
            EXPECT_EQ(seen, large.size());
            EXPECT_EQ(seenSmall, small.size());
        } else {
            EXPECT_EQ(r.failure, ZipArchive::Failure::Refused);
            EXPECT_EQ(r.failedEntry, c.refused);
            EXPECT_EQ(r.errorString, QStringLiteral("太多了"));
            // a.doc comes before big.xml and has no check, yet it must not be there either: the
            // checks are all settled before the first write.
            EXPECT_TRUE(listing(out()).isEmpty());
            // Allows for the piece that crosses the limit. With a 1 MiB limit the check may see at
            // most 1,310,720 of the 33,554,432 bytes, so inflating has to stop soon after the
            // refusal.
            EXPECT_LE(seen, c.limit + 256 * 1024);
        }
    }
}
