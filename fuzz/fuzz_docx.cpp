// The Word engine's bookmark walk: the input is the main story of a minimal Word package. Whatever it
// holds, loading, looking up and filling its bookmarks, copying and removing their blocks and saving
// end without a fault; a package that loaded saves and loads again.

#include "fuzzsupport.h"

#include "runtime/docxdocument.h"

#include <QFile>
#include <QRegularExpression>

#include <zip.h>

#include <cstdlib>

namespace {

const char kContentTypes[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
      "Types>";
const char kRels[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";

// Stored as it is: deflating each input would cost more than the walk under test.
bool addEntry(zip_t *archive, const char *name, const void *data, size_t size)
{
    zip_source_t *source = zip_source_buffer(archive, data, size, 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
}

bool writePackage(const QString &path, const QByteArray &story)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const bool added = addEntry(archive, "[Content_Types].xml", kContentTypes, sizeof kContentTypes - 1)
        && addEntry(archive, "_rels/.rels", kRels, sizeof kRels - 1)
        && addEntry(archive, "word/document.xml", story.constData(), size_t(story.size()));
    if (!added) {
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

// The bookmark names the story declares, and a few it may not.
QStringList bookmarkNames(const QByteArray &story)
{
    QStringList names {QStringLiteral("a"), QStringLiteral("容器及样式")};
    static const QRegularExpression declared(QStringLiteral("w:name=\"([^\"]{1,40})\""));
    auto it = declared.globalMatch(QString::fromUtf8(story));
    for (int i = 0; it.hasNext() && i < 8; ++i)
        names.append(it.next().captured(1));
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    const QByteArray story = fuzzing::bytes(data, size);
    const QString path = fuzzing::scratchFile(QStringLiteral("fuzz.docx"));
    if (!writePackage(path, story))
        std::abort();
    orv::DocxDocument document;
    if (!document.load(path))
        return 0;
    (void)document.text();
    const QStringList names = bookmarkNames(story);
    for (const QString &name : names) {
        (void)document.bookmarkState(name);
        (void)document.formatAt(name);
        (void)document.placeholder(name);
    }
    for (int i = 0; i + 1 < names.size(); ++i)
        (void)document.insertBlockCopy(names.at(i + 1), names.at(i));
    if (!names.isEmpty())
        document.finishBlockCopies(names.first());
    for (const QString &name : names)
        (void)document.setText(name, QStringLiteral("值\r\n第二行"));
    (void)document.resizeInlinePictures(QStringLiteral("a"), {});
    (void)document.floatInlinePictures(QStringLiteral("a"), {}, orv::DocxWrap::Square);
    for (int i = 0; i < names.size(); ++i)
        (void)(i % 2 ? document.removeRange(names.at(i)) : document.removeBlocks(names.at(i)));
    const QString saved = fuzzing::scratchFile(QStringLiteral("saved.docx"));
    if (!document.save(saved))
        std::abort();
    orv::DocxDocument again;
    if (!again.load(saved))
        std::abort();
    return 0;
}
