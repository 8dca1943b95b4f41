/*
 * Makes the Word files and pictures that tests feed to the program and reads documents back by
 * independent means: libzip for package parts, LibreOffice for conversions, python-docx for
 * structure. writeDocx completes a body to a full list of parts for writePackage; withPageHeader
 * takes such a package apart and writes it anew. damagedDoc and misplacedBookmark overwrite
 * positions inside a binary document without changing its length. The LibreOffice functions all go
 * through convertedByOffice, whose results stay in a cache folder that processes share by means of
 * lock files.
 */
#include "docxfiles.h"

#include "runtime/wordbinaryfile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace testsupport {

// Declarations only, without a tag around them: writeDocx and withPageHeader paste them into their
// root element. A prefix that a body uses must be declared here, or the part is not well-formed
// XML.
const char kWordNamespaces[]
    = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

QString dayRowTemplate()
{
    using namespace wml;
    // start(2) stands in the first cell and end(2) in the second, so this range crosses the cell
    // border and encloses 3, 4 and 5, while 1 lies before it.
    return para(run(QStringLiteral("行程：")))
        + twoCellTable({cell(marked(1, QStringLiteral("行程安排")) + start(2, QStringLiteral("行程模板"))
                             + run(QStringLiteral("第")) + marked(3, QStringLiteral("天数"), run("1"))
                             + run(QStringLiteral("天 "))
                             + marked(4, QStringLiteral("行程名称"), run(QStringLiteral("示例名称"))))
                        + cell(marked(5, QStringLiteral("行程图片"), run(QStringLiteral("图"))) + end(2))})
        + para(run(QStringLiteral("完")));
}

namespace {

QByteArray u32Bytes(quint32 value)
{
    // Positions in a binary Word file are little-endian whatever the machine: 16 becomes the bytes
    // 10 00 00 00.
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Where `pattern` stands in `bytes`, when it stands there exactly once; -1 otherwise.
qsizetype onlyPlace(const QByteArray &bytes, const QByteArray &pattern)
{
    // The second search begins one byte after the first match, not behind it, so an overlapping
    // occurrence also makes the place ambiguous.
    const qsizetype at = bytes.indexOf(pattern);
    if (at < 0 || bytes.indexOf(pattern, at + 1) >= 0)
        return -1;
    return at;
}

} // namespace

// Loads the intact file first, because its bookmarks supply the byte pattern to look for. Each
// replacement is as long as what it overwrites, so all other offsets in the file stay valid and
// only the chosen damage is seen.
QByteArray damagedDoc(const QString &path, DocDamage damage)
{
    orv::WordBinaryFile intact;
    QString error;
    if (!intact.load(path, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    QList<qsizetype> starts;
    QList<qsizetype> ends;
    for (const orv::WordBinaryFile::Bookmark &b : intact.bookmarks()) {
        starts << b.start;
        ends << b.end;
    }
    // Bookmarks come in the order of their starts, and nested ones end in another order. Unsorted
    // ends would not match the stored array.
    std::sort(ends.begin(), ends.end());
    // The position arrays of the bookmarks' starts (in the file's order) and ends (in text order).
    auto positions = [](const QList<qsizetype> &cps) {
        QByteArray array;
        for (const qsizetype cp : cps)
            array += u32Bytes(quint32(cp));
        return array;
    };
    QByteArray pattern;
    QByteArray replacement;
    switch (damage) {
    case DocDamage::PositionsBeyondText:
        pattern = positions(ends);
        for (qsizetype i = 0; i < ends.size(); ++i)
            replacement += u32Bytes(0x0FFFFFF0u);
        break;
    case DocDamage::StartsAfterEnds:
        // The ends are sorted, so ends.last() + 1 lies behind every bookmark: with ends 5, 9 and
        // 20 each start becomes 21. Without bookmarks the loop does not run and last() is not
        // called on an empty list.
        pattern = positions(starts);
        for (qsizetype i = 0; i < starts.size(); ++i)
            replacement += u32Bytes(quint32(ends.last() + 1));
        break;
    // Size 16 is two positions of four bytes and one descriptor of eight. The pattern covers the
    // marker byte, the size and the first position, 0; `replacement` stays empty because this case
    // patches the descriptor separately below.
    case DocDamage::PiecesBeyondStream:
        // A piece table of one piece: its size, its two positions, then the piece's descriptor, whose
        // offset (8-bit text) is set far beyond the stream.
        pattern = QByteArray("\x02", 1) + u32Bytes(16) + u32Bytes(0);
        break;
    }
    const qsizetype at = onlyPlace(bytes, pattern);
    // With a single bookmark the pattern would be just four bytes, which could as well be some
    // other number in the file.
    if (starts.size() < 2 || at < 0) {
        ADD_FAILURE() << "the tables to damage are not found once in " << path.toStdString();
        return {};
    }
    // The offset stands 15 bytes into the match: 1 for the marker, 4 for the size, 8 for the two
    // positions and 2 for the descriptor's leading field. The bit 0x40000000 keeps the piece
    // marked as 8-bit text.
    if (damage == DocDamage::PiecesBeyondStream)
        bytes.replace(at + 1 + 4 + 8 + 2, 4, u32Bytes(0x40000000u | 0x3FFFFF00u));
    else
        bytes.replace(at, replacement.size(), replacement);
    return bytes;
}

// Moves one end of one bookmark by overwriting a single four-byte entry. `position` is not
// compared with the text's length, so places outside the text can be asked for. A name that is not
// there gives a test failure and an empty result.
QByteArray misplacedBookmark(const QString &path, const QString &name, BookmarkMarker marker,
                             qsizetype position)
{
    orv::WordBinaryFile intact;
    QString error;
    if (!intact.load(path, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The position arrays of the bookmarks' starts (in the file's order, closed by the text's end)
    // and ends (in text order).
    QByteArray starts;
    QList<qsizetype> ends;
    qsizetype index = -1;
    for (const orv::WordBinaryFile::Bookmark &b : intact.bookmarks()) {
        if (b.name == name)
            index = marker == BookmarkMarker::Start ? starts.size() / 4 : b.end;
        starts += u32Bytes(quint32(b.start));
        ends << b.end;
    }
    std::sort(ends.begin(), ends.end());
    QByteArray endBytes;
    for (const qsizetype end : std::as_const(ends))
        endBytes += u32Bytes(quint32(end));
    if (marker == BookmarkMarker::End) {
        // The end's place in its array: the one end at that position.
        const qsizetype at = ends.indexOf(index);
        // Equal ends cannot be told apart in the array: of the ends 4, 9, 9 the 4 gives entry 0,
        // but the 9 gives -1 and with it the failure below. A name that was not found has no end
        // here either.
        index = at >= 0 && ends.count(ends.at(at)) == 1 ? at : -1;
    }
    const QByteArray &pattern = marker == BookmarkMarker::Start ? starts : endBytes;
    const qsizetype at = onlyPlace(bytes, pattern);
    if (index < 0 || at < 0) {
        ADD_FAILURE() << "the bookmark " << name.toStdString() << " is not found once in "
                      << path.toStdString();
        return {};
    }
    // Entry 2, for example, covers bytes 8 to 11 of the array found at `at`.
    bytes.replace(at + 4 * index, 4, u32Bytes(quint32(position)));
    return bytes;
}

// Puts `body` into the document part unescaped, so it must be well-formed WordprocessingML. The
// other parts are the least that links a document into a package.
bool writeDocx(const QString &path, const QString &body, const QList<QPair<QString, QByteArray>> &parts)
{
    QList<QPair<QString, QByteArray>> all = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "</Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/document.xml"),
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ")
             + kWordNamespaces + "><w:body>" + body.toUtf8() + "<w:sectPr/></w:body></w:document>"},
        {QStringLiteral("word/_rels/document.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"},
    };
    // A part with a known name takes the place of the default one and keeps its position; a new
    // name goes to the end. New parts are not entered in the content types or relationships, so a
    // caller that needs this passes its own version of those parts too.
    for (const auto &part : parts) {
        bool replaced = false;
        for (auto &existing : all) {
            if (existing.first == part.first) {
                existing.second = part.second;
                replaced = true;
            }
        }
        if (!replaced)
            all.append(part);
    }
    return writePackage(path, all);
}

// Whatever stood at `path` is removed first. Names must be unique: without ZIP_FL_OVERWRITE,
// libzip refuses to add a second entry of the same name, and the result is false.
bool writePackage(const QString &path, const QList<QPair<QString, QByteArray>> &all)
{
    QFile::remove(path);
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const auto &[name, bytes] : std::as_const(all)) {
        // The last argument, 0, leaves the bytes with the caller: libzip keeps only the pointer
        // and reads it in zip_close, so `all` must live unchanged until then.
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = s ? zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        // One time for every entry: the same body gives the same bytes, which the tests' shared
        // conversions are found by.
        if (index < 0 || zip_file_set_dostime(za, zip_uint64_t(index), 0, 0x21, 0) < 0) {
            // Drops the entries added so far. As the old file is already removed, no package is
            // left at `path`.
            zip_discard(za);
            return false;
        }
    }
    // The archive is written only here, so write errors such as a full disk show up in this
    // result.
    return zip_close(za) == 0;
}

// Gives the unpacked bytes of one part. A package that cannot be opened, a part that is not there
// and a part without content all give the same empty result.
QByteArray packagePart(const QString &path, const QString &name)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(za, name.toUtf8().constData(), 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(za, name.toUtf8().constData(), 0)) {
            // st.size is the uncompressed size, so one read should deliver the whole part; a
            // shorter read is treated as a failure, not as a shorter part.
            bytes.resize(qsizetype(st.size));
            if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
                bytes.clear();
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return bytes;
}

// Gives libzip's number for the compression method, such as 0 for stored and 8 for deflated. -1
// stands for a missing package or part, or a method libzip does not report.
int packagePartMethod(const QString &path, const QString &name)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    const bool found
        = zip_stat(za, name.toUtf8().constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_METHOD);
    zip_discard(za);
    return found ? int(st.comp_method) : -1;
}

// Names come in the order of the archive, which withPageHeader relies on to keep the parts in
// their places.
QList<QString> packageParts(const QString &path)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return {};
    QList<QString> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
    zip_discard(za);
    return names;
}

bool withPageHeader(const QString &path, const QString &out, const QString &text)
{
    // Every part is in memory before anything is written, so `out` may be the same file as `path`.
    QList<QPair<QString, QByteArray>> parts;
    for (const QString &name : packageParts(path))
        parts.append({name, packagePart(path, name)});
    bool story = false;
    for (auto &[name, bytes] : parts) {
        if (name == u"word/document.xml") {
            // Only an opening tag without attributes counts. The empty <w:sectPr/> that writeDocx
            // adds does not, so the body must bring its own section properties; otherwise the
            // result is false and `out` is not touched. With several such sections each gets the
            // header.
            story = bytes.contains("<w:sectPr>");
            bytes.replace("<w:sectPr>",
                          "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdPageHeader\"/>");
        } else if (name == u"word/_rels/document.xml.rels") {
            // The id rIdPageHeader ties the section's reference to the header part and must be the
            // same in both. This part and the content types need a separate closing tag, since the
            // new entry goes in front of it.
            bytes.replace(
                "</Relationships>",
                "<Relationship Id=\"rIdPageHeader\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
                "Target=\"header1.xml\"/></Relationships>");
        } else if (name == u"[Content_Types].xml") {
            bytes.replace("</Types>",
                          "<Override PartName=\"/word/header1.xml\" "
                          "ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/></Types>");
        }
    }
    if (!story)
        return false;
    // Escaping keeps characters such as & and < in `text` from being read as markup.
    parts.append({QStringLiteral("word/header1.xml"),
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr ")
                      + kWordNamespaces + "><w:p><w:r><w:t>" + text.toHtmlEscaped().toUtf8()
                      + "</w:t></w:r></w:p></w:hdr>"});
    return writePackage(out, parts);
}

bool writePng(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "PNG");
}

// Gives each quarter its own colour: red and green on top, blue and yellow below. Odd sizes give
// the extra column and row to the right and the bottom: a width of 5 splits into 2 and 3.
QImage quadrantPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int midX = width / 2;
    for (int y = 0; y < height; ++y) {
        const bool top = y < height / 2;
        // The cast holds because Format_RGB32 stores each pixel as one 32-bit QRgb.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + midX, top ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        std::fill(line + midX, line + width, top ? qRgb(0, 255, 0) : qRgb(255, 255, 0));
    }
    return image;
}

// Tells how a picture made by quadrantPicture is turned, reading top left, top right, bottom left,
// bottom right. Upright it gives RGBY; after a quarter turn clockwise, BRYG.
QString cornerColours(const QImage &image)
{
    // At a size of 8 the samples lie at 3 and 4, just on either side of the middle; smaller
    // pictures give an empty string.
    if (image.width() < 8 || image.height() < 8)
        return {};
    const auto letter = [&image](int x, int y) {
        const QRgb c = image.pixel(x, y);
        // The limit leaves room for JPEG's colour shifts. A colour that is none of the four, such
        // as the dark cyan of writePng, gives a question mark.
        const bool r = qRed(c) > 180, g = qGreen(c) > 180, b = qBlue(c) > 180;
        if (r && g && !b)
            return QChar(u'Y');
        if (r && !g && !b)
            return QChar(u'R');
        if (!r && g && !b)
            return QChar(u'G');
        if (!r && !g && b)
            return QChar(u'B');
        return QChar(u'?');
    };
    // A few pixels in from each corner: JPEG blurs edges.
    const int right = image.width() - 4;
    const int bottom = image.height() - 4;
    return QString(letter(3, 3)) + letter(right, 3) + letter(3, bottom) + letter(right, bottom);
}

// Leaves the pixels as they are and only records the orientation, so a reader must apply it
// itself. With 6, one that does so shows the quadrant picture as BRYG, one that does not as RGBY.
QByteArray orientedJpeg(const QImage &image, int orientation, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", quality))
        return {};
    // "Exif", two zero bytes, a big-endian TIFF header and one IFD entry: Orientation (0x0112), a
    // SHORT, one value.
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    // The value's field has four bytes and a SHORT fills the first two: 6 is stored as 00 06 00
    // 00. The other four zeros say that no further directory follows. The data is now 32 bytes
    // long.
    exif.append(char(0)).append(char(orientation)).append(QByteArray(6, '\0'));
    QByteArray segment("\xFF\xE1", 2);
    // A segment's length counts its own two bytes but not the marker: 32 bytes of data give 34,
    // written as 00 22.
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    // Behind the JFIF segment that follows the start of the image.
    const int app0 = 4 + ((quint8(jpeg.at(4)) << 8) | quint8(jpeg.at(5)));
    // Two bytes start the image, two are the JFIF marker, and the length at byte 4 counts from
    // itself: a length of 16 puts the new segment at byte 20.
    return jpeg.insert(app0, segment);
}

QString sofficePath()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

// Holds an exclusive lock on a file for its lifetime (released when the process ends, too).
class FileLock
{
public:
    // Each open has its own flock, so even a second FileLock on the same path in this process
    // waits for the first. O_CLOEXEC keeps programs started meanwhile from inheriting the
    // descriptor and holding the lock on. held() is false when the file cannot be opened or
    // locked.
    explicit FileLock(const QString &path, bool wait = true)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0 && ::flock(m_fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        // Closing releases the lock. The file itself stays, since removing it would let another
        // process lock a new file of the same name while the old one is still in use.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// What names the LibreOffice that converts: its program file, with its size and time.
QByteArray officeIdentity(const QString &soffice)
{
    // Links are resolved to the real program, so an updated office changes the identity and older
    // cached conversions are no longer found.
    const QFileInfo program(QFileInfo(soffice).canonicalFilePath());
    return program.filePath().toUtf8() + '|' + QByteArray::number(program.size()) + '|'
        + QByteArray::number(program.lastModified().toMSecsSinceEpoch());
}

// What a python-docx `script` prints as a JSON array for `file`; empty, with a test failure, when the
// reader fails.
QJsonArray pythonJson(const QString &python, const char *script, const QString &file)
{
    // The script finds `file` as sys.argv[1]. Output that is not a JSON array gives an empty array
    // without a test failure.
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

} // namespace

// Gives one path per input, in the same order, with an empty string where nothing was made. The
// paths lead into the shared cache, so callers must only read them. `extension` is separate
// because `format` may also name an export filter.
QStringList convertedByOffice(const QString &soffice, const QStringList &files, const QString &format,
                              const QString &extension)
{
    const QDir cache(QStringLiteral(ORVANTA_OFFICE_CACHE_DIR));
    EXPECT_TRUE(cache.mkpath(QStringLiteral(".")));
    const QByteArray identity = officeIdentity(soffice);
    QStringList keys;
    for (const QString &file : files) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The key depends on the converter, the format and the content, not on the file's name, so
        // equal files share one conversion.
        hash.addData(identity + '|' + format.toUtf8() + '|');
        hash.addData(in.readAll());
        keys << QString::fromLatin1(hash.result().toHex());
    }
    // Each conversion under its own lock, taken in one order: a test that needs what another is
    // making waits for it instead of making it again.
    QStringList locked = keys;
    // Without one order, a test holding A and wanting B could block another holding B and wanting
    // A. A key locked twice would make this process wait for itself.
    locked.sort();
    locked.removeDuplicates();
    std::vector<std::unique_ptr<FileLock>> locks;
    for (const QString &key : std::as_const(locked))
        locks.push_back(std::make_unique<FileLock>(cache.filePath(key + QStringLiteral(".lock"))));
    auto converted = [&](const QString &key) { return cache.filePath(key + u'.' + extension); };

    QStringList missing;
    QStringList inputs;
    // Lies inside the cache so that the later rename stays on one file system: a result appears
    // under its final name complete or not at all.
    QTemporaryDir work(cache.filePath(QStringLiteral("work-XXXXXX")));
    EXPECT_TRUE(work.isValid());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Checked only now that the locks are held, so a result another test made during the wait
        // is found. The second test skips equal inputs, whose copy would already exist.
        if (QFileInfo::exists(converted(keys.at(i))) || missing.contains(keys.at(i)))
            continue;
        missing << keys.at(i);
        // Named by its key: base names differ, and the output's name is known.
        inputs << work.filePath(keys.at(i) + u'.' + QFileInfo(files.at(i)).suffix());
        EXPECT_TRUE(QFile::copy(files.at(i), inputs.last()));
    }
    if (!missing.isEmpty()) {
        // A profile nobody else uses now: a started profile makes the next start quicker.
        std::unique_ptr<FileLock> profileLock;
        QString slot;
        // Tries profile-0, profile-1 and so on without waiting until one is free. The lock lasts
        // to the end of this block and so covers the whole run of LibreOffice.
        for (int i = 0; !profileLock; ++i) {
            slot = QStringLiteral("profile-%1").arg(i);
            profileLock = std::make_unique<FileLock>(cache.filePath(slot + QStringLiteral(".lock")), false);
            if (!profileLock->held())
                profileLock.reset();
        }
        const QString home = cache.filePath(slot + QStringLiteral("/home"));
        const QString profile = cache.filePath(slot + QStringLiteral("/profile"));
        EXPECT_TRUE(QDir().mkpath(home));
        // What an office killed in an earlier run left: the slot is ours alone now.
        QFile::remove(profile + QStringLiteral("/.lock"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        QProcess office;
        office.setProcessEnvironment(environment);
        const QString out = work.filePath(QStringLiteral("out"));
        // One start converts all missing inputs. Each output takes its input's base name, here the
        // key, with the new extension.
        office.start(
            soffice,
            QStringList {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), out}
                + inputs);
        EXPECT_TRUE(office.waitForFinished(300000)) << "LibreOffice did not finish";
        for (const QString &key : std::as_const(missing)) {
            const QString made = QDir(out).filePath(key + u'.' + extension);
            // Judged by the file made, not by the exit code. An empty output is not put into the
            // cache, so a later run tries again.
            if (QFileInfo(made).size() > 0)
                EXPECT_TRUE(QFile::rename(made, converted(key)));
            else
                ADD_FAILURE() << "LibreOffice made nothing of a file: "
                              << office.readAllStandardError().toStdString();
        }
    }
    QStringList paths;
    for (const QString &key : std::as_const(keys))
        paths << (QFileInfo::exists(converted(key)) ? converted(key) : QString());
    return paths;
}

// A failed conversion comes back as an empty path, which cannot be opened, and so ends in the
// failure below.
QByteArray convertWithOffice(const QString &soffice, const QString &file, const QString &format,
                             const QString &extension)
{
    QFile converted(convertedByOffice(soffice, {file}, format, extension).value(0));
    QByteArray bytes;
    if (converted.open(QIODevice::ReadOnly))
        bytes = converted.readAll();
    EXPECT_FALSE(bytes.isEmpty()) << "LibreOffice could not convert " << file.toStdString();
    return bytes;
}

// Converts all files in one call. A file that fails gives an empty text in its place, so texts and
// files keep the same indexes.
QStringList officeTexts(const QString &soffice, const QStringList &files)
{
    QStringList texts;
    for (const QString &path : convertedByOffice(soffice, files, QStringLiteral("txt:Text (encoded):UTF8"),
                                                 QStringLiteral("txt"))) {
        QFile converted(path);
        QString text;
        if (converted.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(converted.readAll());
        // Drops the byte order mark and, below, the carriage returns, so that texts compare with
        // plain \n line ends.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        texts.append(text.remove(u'\r'));
    }
    return texts;
}

// Takes the first Python that can really import docx, so one on the PATH without the package does
// not hide the system's. Each call probes anew by starting processes.
QString pythonWithDocx()
{
    QStringList candidates {QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString &python : std::as_const(candidates)) {
        if (!QFileInfo(python).isExecutable())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import docx")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0)
            return python;
    }
    return {};
}

// Lists the body's tables as rows of cell texts; tables nested in cells are not listed on their
// own. `seen` starts afresh in each row, so a cell merged downwards appears in every row it spans.
QList<QList<QStringList>> docxTables(const QString &python, const QString &file)
{
    // Cells that a merge spans come back once per grid column; a row keeps each cell once.
    static const char script[] = R"(
import docx, json, sys
tables = []
for table in docx.Document(sys.argv[1]).tables:
    rows = []
    for row in table.rows:
        cells, seen = [], set()
        for cell in row.cells:
            if id(cell._tc) in seen:
                continue
            seen.add(id(cell._tc))
            cells.append(cell.text)
        rows.append(cells)
    tables.append(rows)
sys.stdout.write(json.dumps(tables, ensure_ascii=False))
)";
    QList<QList<QStringList>> tables;
    const QJsonArray all = pythonJson(python, script, file);
    for (const QJsonValue &table : all) {
        QList<QStringList> rows;
        for (const QJsonValue &row : table.toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
            rows << cells;
        }
        tables << rows;
    }
    return tables;
}

// Gives the paragraphs of the body only; docxStory also takes in those inside tables.
QStringList docxParagraphs(const QString &python, const QString &file)
{
    static const char script[] = R"(
import docx, json, sys
sys.stdout.write(json.dumps([p.text for p in docx.Document(sys.argv[1]).paragraphs], ensure_ascii=False))
)";
    QStringList paragraphs;
    for (const QJsonValue &paragraph : pythonJson(python, script, file))
        paragraphs << paragraph.toString();
    return paragraphs;
}

// Flattens the body into one line per paragraph, tables included, in document order. Cell
// paragraphs begin with a bar, and a run's inline pictures stand before its text as bracketed
// descriptions: a picture described as "a" and the text "b" in a cell give "|[a]b".
QStringList docxStory(const QString &python, const QString &file)
{
    static const char script[] = R"(
import docx, json, sys
from docx.table import Table
from docx.text.paragraph import Paragraph
document = docx.Document(sys.argv[1])
lines = []
def paragraph(p, lead):
    text = lead
    for run in p.runs:
        for picture in run._r.xpath('.//wp:inline/wp:docPr'):
            text += '[' + (picture.get('descr') or '') + ']'
        text += run.text
    lines.append(text)
for child in document.element.body.iterchildren():
    if child.tag.endswith('}p'):
        paragraph(Paragraph(child, document), '')
    elif child.tag.endswith('}tbl'):
        for row in Table(child, document).rows:
            seen = set()
            for cell in row.cells:
                if id(cell._tc) in seen:
                    continue
                seen.add(id(cell._tc))
                for p in cell.paragraphs:
                    paragraph(p, '|')
sys.stdout.write(json.dumps(lines, ensure_ascii=False))
)";
    QStringList lines;
    for (const QJsonValue &line : pythonJson(python, script, file))
        lines << line.toString();
    return lines;
}

// Covers pictures set in the line of text, not floating ones. Sizes are in points. The image bytes
// travel as base64, as JSON cannot carry them raw, and are empty for a picture that is only
// linked.
QList<DocxPicture> docxInlinePictures(const QString &python, const QString &file)
{
    static const char script[] = R"(
import base64, docx, json, sys
document = docx.Document(sys.argv[1])
pictures = []
for shape in document.inline_shapes:
    blip = shape._inline.graphic.graphicData.pic.blipFill.blip
    image = document.part.related_parts[blip.embed].blob if blip.embed else b''
    pictures.append([shape._inline.docPr.get('descr') or '', shape.width.pt, shape.height.pt,
                     base64.b64encode(image).decode('ascii')])
sys.stdout.write(json.dumps(pictures, ensure_ascii=False))
)";
    QList<DocxPicture> pictures;
    for (const QJsonValue &picture : pythonJson(python, script, file)) {
        const QJsonArray fields = picture.toArray();
        pictures.append({fields.at(0).toString(), fields.at(1).toDouble(), fields.at(2).toDouble(),
                         QByteArray::fromBase64(fields.at(3).toString().toLatin1())});
    }
    return pictures;
}

// Gives the row count of each table. An empty list can mean no tables or no usable Python;
// `available`, which may be null, tells the two apart.
QList<int> pythonDocxTableRows(const QString &file, bool *available)
{
    const QString python = pythonWithDocx();
    if (available)
        *available = !python.isEmpty();
    QList<int> rows;
    if (python.isEmpty())
        return rows;
    for (const QList<QStringList> &table : docxTables(python, file))
        rows.append(int(table.size()));
    return rows;
}

} // namespace testsupport
