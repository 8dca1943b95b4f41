/*
 * Reads the text and bookmarks of a Word binary document in two layers. CompoundFile takes the
 * container apart: open() builds the allocation tables and the directory, and stream() then
 * follows them to join the sectors of a named stream. WordBinaryFile::load() fetches the document
 * stream and its table stream, finds the piece table and the bookmark tables through the file
 * information block, and fills the members from them. Positions come from the file itself, so
 * u16At(), u32At() and sliceOf() return nothing for a place outside the bytes, and the caller then
 * fails or takes a default.
 */
#include "wordbinaryfile.h"

#include <QFile>
#include <QSet>

#include <optional>

namespace orv {

namespace {

// A template is a few megabytes at most; nothing larger is read.
constexpr qint64 kMaxFileSize = 128LL * 1024 * 1024;
// Larger numbers are markers, such as free sector or end of chain, so the loops that follow a
// chain stop at them.
constexpr quint32 kLastRegularSector = 0xFFFFFFF9;
// Also the default for a sector number that can't be read: it lies above kLastRegularSector, so a
// chain starting there is empty.
constexpr quint32 kNoStream = 0xFFFFFFFF;

// Little-endian, put together byte by byte so that neither the host's byte order nor the alignment
// of `at` matters: the bytes 01 02 00 00 give 513.
std::optional<quint32> u32At(const QByteArray &bytes, qint64 at)
{
    if (at < 0 || at + 4 > bytes.size())
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

std::optional<quint16> u16At(const QByteArray &bytes, qint64 at)
{
    if (at < 0 || at + 2 > bytes.size())
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The stretch [at, at + size) of `bytes`, or nothing when it does not lie inside.
std::optional<QByteArray> sliceOf(const QByteArray &bytes, qint64 at, qint64 size)
{
    // The size is compared with what remains after `at`, because the sum at + size could overflow.
    if (at < 0 || size < 0 || at > bytes.size() || size > bytes.size() - at)
        return std::nullopt;
    return bytes.mid(at, size);
}

// The compound file (structured storage) that holds a Word document's streams.
class CompoundFile
{
public:
    // Must succeed before stream() is called, which takes the first directory entry without a
    // check. `why` must not be null.
    bool open(const QByteArray &file, QString *why);
    // The stream of that name directly under the root storage.
    std::optional<QByteArray> stream(const QString &name) const;

private:
    // One 128-byte directory record. `left`, `right` and `child` are indexes into m_entries;
    // `start` is a sector number, counted in the mini stream for streams shorter than m_miniCutoff
    // and in the file otherwise.
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 left = kNoStream;
        quint32 right = kNoStream;
        quint32 child = kNoStream;
        quint32 start = 0;
        quint64 size = 0;
    };
    std::optional<QByteArray> chain(quint32 start, qint64 size) const;
    std::optional<QByteArray> miniChain(quint32 start, qint64 size) const;

    QByteArray m_file;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    // Indexed by sector number; each element is the number of the sector that follows in the same
    // chain, or a marker.
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    // The root entry's data, cut into 64-byte sectors that m_miniFat links as m_fat links those of
    // the file.
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};

bool CompoundFile::open(const QByteArray &file, QString *why)
{
    auto fail = [why](const char *reason) {
        *why = QString::fromLatin1(reason);
        return false;
    };
    m_file = file;
    if (!m_file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) || m_file.size() < 512)
        return fail("not a compound file");
    const quint16 shift = u16At(m_file, 30).value_or(0);
    // The size is stored as a power of two: 9 gives 512 bytes, 12 gives 4096.
    if (shift != 9 && shift != 12)
        return fail("unknown sector size");
    m_sectorSize = 1 << shift;
    m_miniCutoff = u32At(m_file, 56).value_or(4096);
    // An upper bound for the checks below, rounded up: 1300 bytes with 512-byte sectors give 788 /
    // 512 + 1 = 2.
    const qint64 sectors = (m_file.size() - 512) / m_sectorSize + 1;
    auto sector = [this](quint32 index) -> std::optional<QByteArray> {
        // The header takes up the first sector's place, so sector 0 starts at byte 512 or 4096,
        // depending on the sector size.
        return sliceOf(m_file, (qint64(index) + 1) * m_sectorSize, m_sectorSize);
    };

    // The sectors of the allocation table: 109 in the header, the rest in a chain of their own.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32At(m_file, 76 + 4 * i).value_or(kNoStream);
        if (s <= kLastRegularSector)
            fatSectors.append(s);
    }
    QSet<quint32> seen;
    for (quint32 s = u32At(m_file, 68).value_or(kNoStream); s <= kLastRegularSector;) {
        // A sector met twice means that the chain loops and would never end.
        if (seen.contains(s) || seen.size() > sectors)
            return fail("damaged allocation table");
        seen.insert(s);
        const std::optional<QByteArray> bytes = sector(s);
        if (!bytes)
            return fail("damaged allocation table");
        // The last number of each such sector links to the next one: with 512 bytes, 127 table
        // sectors and one link.
        const int count = m_sectorSize / 4 - 1;
        for (int i = 0; i < count; ++i) {
            const quint32 f = *u32At(*bytes, 4 * i);
            if (f <= kLastRegularSector)
                fatSectors.append(f);
        }
        s = *u32At(*bytes, 4 * count);
    }
    // There can't be more table sectors than sectors in the file; this is checked before their
    // contents are added to m_fat.
    if (fatSectors.size() > sectors)
        return fail("damaged allocation table");
    for (const quint32 s : std::as_const(fatSectors)) {
        const std::optional<QByteArray> bytes = sector(s);
        if (!bytes)
            return fail("damaged allocation table");
        for (int i = 0; i < m_sectorSize / 4; ++i)
            m_fat.append(*u32At(*bytes, 4 * i));
    }

    // chain() follows m_fat, so the directory can be read only once the allocation table is
    // complete.
    const std::optional<QByteArray> directory = chain(u32At(m_file, 48).value_or(kNoStream), -1);
    if (!directory || directory->size() < 128)
        return fail("damaged directory");
    for (qint64 at = 0; at + 128 <= directory->size(); at += 128) {
        Entry e;
        // The stored length counts bytes and includes the closing null: 26 for "WordDocument"
        // gives 26 / 2 - 1 = 12. The bounds keep a wrong length inside the 64-byte name field.
        const int length = qBound(0, int(*u16At(*directory, at + 64)) / 2 - 1, 31);
        e.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory->constData() + at), length);
        e.type = uchar(directory->at(at + 66));
        e.left = *u32At(*directory, at + 68);
        e.right = *u32At(*directory, at + 72);
        e.child = *u32At(*directory, at + 76);
        e.start = *u32At(*directory, at + 116);
        e.size = *u32At(*directory, at + 120) | quint64(*u32At(*directory, at + 124)) << 32;
        if (shift == 9)
            e.size &= 0xFFFFFFFF; // the high half is not defined for 512-byte sectors
        m_entries.append(e);
    }
    // The first entry has to be the root storage, type 5: its start and size locate the mini
    // stream, and its child leads to the streams.
    if (m_entries.first().type != 5)
        return fail("damaged directory");
    if (m_entries.first().size > 0) {
        const std::optional<QByteArray> mini = chain(m_entries.first().start, qint64(m_entries.first().size));
        if (!mini)
            return fail("damaged mini stream");
        m_miniStream = *mini;
        const std::optional<QByteArray> miniFat = chain(u32At(m_file, 60).value_or(kNoStream), -1);
        // Without a mini table, open() still succeeds; a short stream that isn't empty then fails
        // in miniChain().
        if (miniFat) {
            for (qint64 at = 0; at + 4 <= miniFat->size(); at += 4)
                m_miniFat.append(*u32At(*miniFat, at));
        }
    }
    return true;
}

// The sectors of a chain joined; `size` -1 takes the whole chain. Nothing for a chain that leaves the
// file, loops or is shorter than `size`.
std::optional<QByteArray> CompoundFile::chain(quint32 start, qint64 size) const
{
    QByteArray out;
    qint64 steps = 0;
    for (quint32 s = start; s <= kLastRegularSector; s = m_fat.value(s, kNoStream)) {
        // A chain without a loop has at most as many steps as the table has entries, so one step
        // more proves a loop.
        if (s >= quint32(m_fat.size()) || ++steps > m_fat.size())
            return std::nullopt;
        const std::optional<QByteArray> bytes = sliceOf(m_file, (qint64(s) + 1) * m_sectorSize, m_sectorSize);
        if (!bytes)
            return std::nullopt;
        out += *bytes;
        // A chain may be longer than the stream: for 1000 bytes, two 512-byte sectors are joined
        // and the 1024 bytes cut to 1000.
        if (size >= 0 && out.size() >= size)
            break;
    }
    if (size < 0)
        return out;
    if (out.size() < size)
        return std::nullopt;
    out.truncate(size);
    return out;
}

// Works as chain() does, but on m_miniStream, which has no header to skip: sector 3 starts at byte
// 192. The size must be known; 0 gives an empty result without reading a sector.
std::optional<QByteArray> CompoundFile::miniChain(quint32 start, qint64 size) const
{
    constexpr int kMiniSector = 64;
    QByteArray out;
    qint64 steps = 0;
    for (quint32 s = start; s <= kLastRegularSector && out.size() < size; s = m_miniFat.value(s, kNoStream)) {
        if (s >= quint32(m_miniFat.size()) || ++steps > m_miniFat.size())
            return std::nullopt;
        const std::optional<QByteArray> bytes = sliceOf(m_miniStream, qint64(s) * kMiniSector, kMiniSector);
        if (!bytes)
            return std::nullopt;
        out += *bytes;
    }
    if (out.size() < size)
        return std::nullopt;
    out.truncate(size);
    return out;
}

std::optional<QByteArray> CompoundFile::stream(const QString &name) const
{
    // The root's children form a tree of siblings; a stream of the same name inside an embedded
    // object's storage is not the document's.
    QList<quint32> pending {m_entries.first().child};
    QSet<quint32> visited;
    while (!pending.isEmpty()) {
        const quint32 index = pending.takeLast();
        // Absent links hold kNoStream, which is beyond the entries and dropped here, so links are
        // queued unchecked. The visited set ends a walk over links that form a circle.
        if (index >= quint32(m_entries.size()) || visited.contains(index))
            continue;
        visited.insert(index);
        const Entry &e = m_entries.at(index);
        if (e.type == 2 && e.name == name) {
            // Checked before the size is converted to a signed number below.
            if (e.size > quint64(m_file.size()))
                return std::nullopt;
            // With a cutoff of 4096, a stream of 4095 bytes lies in the mini stream and one of
            // 4096 in ordinary sectors.
            return e.size < m_miniCutoff ? miniChain(e.start, qint64(e.size))
                                         : chain(e.start, qint64(e.size));
        }
        pending << e.left << e.right;
    }
    return std::nullopt;
}

// The characters 0x80 to 0x9F of Windows code page 1252, which 8-bit text pieces use.
QChar fromCodePage1252(uchar c)
{
    static const char16_t high[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
    };
    // Outside this range the code page agrees with Latin-1, so the byte is already the character's
    // code. Within it, 0x93 takes element 19, the opening quotation mark 0x201C.
    return c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(c);
}

// The FIB's pair of a table-stream offset and length, by its index in the 97 part of fibRgFcLcb.
struct FcLcb
{
    quint32 fc = 0;
    quint32 lcb = 0;
};

} // namespace

bool WordBinaryFile::load(const QString &path, QString *error)
{
    m_text.clear();
    m_bookmarks.clear();
    QFile file(path);
    QString why;
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (file.size() > kMaxFileSize)
        why = QStringLiteral("the file is too large");
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Reached only after the size check, so an oversized file isn't read into memory.
    return load(file.readAll(), error);
}

// The results count only after true is returned: the text is filled piece by piece, before the
// bookmark tables have been checked.
bool WordBinaryFile::load(const QByteArray &bytes, QString *error)
{
    m_text.clear();
    m_bookmarks.clear();
    m_damaged.clear();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (bytes.size() > kMaxFileSize)
        return fail(QStringLiteral("the file is too large"));
    CompoundFile compound;
    QString why;
    if (!compound.open(bytes, &why))
        return fail(why);
    const std::optional<QByteArray> word = compound.stream(QStringLiteral("WordDocument"));
    // An empty optional is unequal to any number, so a stream too short for the signature is
    // refused as well.
    if (!word || u16At(*word, 0) != 0xA5EC)
        return fail(QStringLiteral("no Word document stream"));
    const quint16 flags = u16At(*word, 0x0A).value_or(0);
    if (flags & 0x0100)
        return fail(QStringLiteral("the document is encrypted"));
    // A flag names the table stream in use, as the offsets read below hold for that one only.
    const std::optional<QByteArray> table
        = compound.stream((flags & 0x0200) ? QStringLiteral("1Table") : QStringLiteral("0Table"));
    if (!table)
        return fail(QStringLiteral("no table stream"));

    // The FIB: counts of its parts, each part right behind the one before.
    qint64 at = 32;
    const quint16 csw = u16At(*word, at).value_or(0);
    // Steps over the count and its 16-bit values. With the counts 14 and 22, the long values start
    // at 64 and the offset pairs at 64 + 88 + 2 = 154.
    at += 2 + 2 * qint64(csw);
    const quint16 cslw = u16At(*word, at).value_or(0);
    const qint64 rgLw = at + 2;
    at = rgLw + 4 * qint64(cslw);
    const quint16 cbRgFcLcb = u16At(*word, at).value_or(0);
    const qint64 blob = at + 2;
    // The length of the main story: the fourth of the long values.
    const quint32 ccpText = cslw > 3 ? u32At(*word, rgLw + 12).value_or(kNoStream) : kNoStream;
    auto fcLcb = [&](int index) -> std::optional<FcLcb> {
        if (index >= cbRgFcLcb)
            return std::nullopt;
        const std::optional<quint32> fc = u32At(*word, blob + 8 * index);
        const std::optional<quint32> lcb = u32At(*word, blob + 8 * index + 4);
        if (!fc || !lcb)
            return std::nullopt;
        return FcLcb {*fc, *lcb};
    };
    const std::optional<FcLcb> clxAt = fcLcb(33);
    // Each character takes at least one byte of the document stream, so a longer text is
    // impossible; this also catches kNoStream for a missing length, before m_text is allocated.
    if (!clxAt || ccpText > quint32(word->size()))
        return fail(QStringLiteral("damaged file information block"));
    const qsizetype length = qsizetype(ccpText);

    // The piece table: which stretch of the document stream holds which characters.
    const std::optional<QByteArray> clx = sliceOf(*table, clxAt->fc, clxAt->lcb);
    if (!clx)
        return fail(QStringLiteral("damaged piece table"));
    qint64 p = 0;
    // Blocks marked 0x01 may precede the piece table: a marker, a 16-bit size and that many bytes,
    // so a size of 10 moves p by 13.
    while (p < clx->size() && clx->at(p) == 0x01) {
        const std::optional<quint16> size = u16At(*clx, p + 1);
        if (!size)
            return fail(QStringLiteral("damaged piece table"));
        p += 3 + *size;
    }
    const std::optional<quint32> plcSize
        = p < clx->size() && clx->at(p) == 0x02 ? u32At(*clx, p + 1) : std::nullopt;
    const std::optional<QByteArray> plc = plcSize ? sliceOf(*clx, p + 5, *plcSize) : std::nullopt;
    // For n pieces the table has n + 1 positions of 4 bytes, then n descriptors of 8, so 12n + 4
    // bytes: 28 bytes mean two pieces.
    if (!plc || plc->size() < 4 || (plc->size() - 4) % 12 != 0)
        return fail(QStringLiteral("damaged piece table"));
    const qint64 pieces = (plc->size() - 4) / 12;
    // Every story's text together: the last position of the pieces.
    const qint64 allText = *u32At(*plc, 4 * pieces);
    // Filled in advance so that an index in m_text equals a character position; positions that no
    // piece covers stay null characters.
    m_text = QString(length, QChar(0));
    for (qint64 i = 0; i < pieces; ++i) {
        const qint64 from = *u32At(*plc, 4 * i);
        const qint64 to = *u32At(*plc, 4 * (i + 1));
        // The offset lies 2 bytes into the descriptor: for the second of two pieces, at 12 + 8 + 2
        // = 22.
        const quint32 fc = *u32At(*plc, 4 * (pieces + 1) + 8 * i + 2);
        if (to < from)
            return fail(QStringLiteral("damaged piece table"));
        const bool compressed = fc & 0x40000000;
        // Pieces of 8-bit text store twice their offset, marked by a flag bit: 0x40000800 means
        // byte 0x400, with one byte per character instead of two.
        const qint64 start = compressed ? (fc & 0x3FFFFFFF) / 2 : fc;
        // Pieces go on into the other stories; stopping at `length` keeps these out and the index
        // inside m_text.
        for (qint64 cp = from; cp < to && cp < length; ++cp) {
            const qint64 offset = cp - from;
            if (compressed) {
                if (start + offset >= word->size())
                    return fail(QStringLiteral("damaged piece table"));
                m_text[cp] = fromCodePage1252(uchar(word->at(start + offset)));
            } else {
                const std::optional<quint16> c = u16At(*word, start + 2 * offset);
                if (!c)
                    return fail(QStringLiteral("damaged piece table"));
                m_text[cp] = QChar(*c);
            }
        }
    }

    // The bookmarks: their names, their starts (each naming its end) and their ends.
    const std::optional<FcLcb> namesAt = fcLcb(21);
    const std::optional<FcLcb> startsAt = fcLcb(22);
    const std::optional<FcLcb> endsAt = fcLcb(23);
    // A document without bookmarks is still read successfully, with its text alone.
    if (!namesAt || !startsAt || !endsAt || namesAt->lcb == 0)
        return true;
    const std::optional<QByteArray> names = sliceOf(*table, namesAt->fc, namesAt->lcb);
    const std::optional<QByteArray> starts = sliceOf(*table, startsAt->fc, startsAt->lcb);
    const std::optional<QByteArray> ends = sliceOf(*table, endsAt->fc, endsAt->lcb);
    // The leading 0xFFFF marks names stored in 16-bit characters, the form the loop below reads.
    if (!names || !starts || !ends || u16At(*names, 0) != 0xFFFF || starts->size() < 4 || ends->size() < 4)
        return fail(QStringLiteral("damaged bookmark table"));
    const quint16 count = u16At(*names, 2).value_or(0);
    const quint16 extra = u16At(*names, 4).value_or(0);
    // Starts are n + 1 positions and n records of 4 bytes each, so 20 bytes hold two; ends are
    // positions alone, the last closing the list, so 12 bytes hold two.
    const qint64 startCount = (starts->size() - 4) / 8;
    const qint64 endCount = ends->size() / 4 - 1;
    qint64 q = 6;
    for (qint64 i = 0; i < count && i < startCount; ++i) {
        const std::optional<quint16> cch = u16At(*names, q);
        const std::optional<QByteArray> chars = cch ? sliceOf(*names, q + 2, 2 * qint64(*cch)) : std::nullopt;
        if (!chars)
            return fail(QStringLiteral("damaged bookmark table"));
        // Moves on before either `continue` below, so that a bookmark left out doesn't shift the
        // names of those after it. `extra` is the size of the data behind each name.
        q += 2 + 2 * qint64(*cch) + extra;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(chars->constData()), *cch);
        const qint64 start = *u32At(*starts, 4 * i);
        // The record's first two bytes give the index of the end, because ends are listed in an
        // order of their own.
        const quint16 endIndex = *u16At(*starts, 4 * (startCount + 1) + 4 * i);
        const qint64 end = endIndex < endCount ? qint64(*u32At(*ends, 4 * endIndex)) : -1;
        // With a main story of 100 characters in a longer text, 90 to 120 crosses its end and is
        // damaged, 110 to 120 belongs to another story and is passed over, and 90 to 100 is kept.
        if (end < 0 || start > end || end > allText || (start < length && end > length)) {
            m_damaged.append(name);
            continue;
        }
        if (end > length)
            continue; // in another story
        m_bookmarks.append({name, start, end});
    }
    return true;
}

} // namespace orv
