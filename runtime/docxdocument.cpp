// The package: a Word file read within its bounds into the trees of its main story, relationships and
// content types, and written back with every other part as it was stored.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include "atomicsave.h"
#include "xmlshape.h"
#include "ziparchive.h"
#include "zipdevice.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <utility>

namespace orv {

using namespace docx;

namespace {

const char kDocumentPart[] = "word/document.xml";
const char kRelsPart[] = "word/_rels/document.xml.rels";
const char kTypesPart[] = "[Content_Types].xml";
const char kDocumentType[]
    = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char kRelsNamespace[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// The declaration is kept as a node so that parsePart() can correct its encoding. Text of nothing
// but blanks is kept only where it is its element's sole child, as in a w:t holding one space;
// indentation between elements is dropped.
constexpr unsigned kParseOptions
    = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

} // namespace

DocxDocument::DocxDocument() : d(std::make_unique<Private>()) { }

// Defaulted here because Private is complete here; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
DocxDocument::~DocxDocument() = default;

// Returns false so that a caller can record the reason and give up in one statement. A later call
// replaces the earlier reason.
bool DocxDocument::Private::fail(Failure failure, const QString &part, const QString &detail)
{
    loadError = {failure, part, detail};
    return false;
}

namespace {

// Goes by the name alone. It decides which parts the per-part bound applies to in
// checkDeclaredSizes().
bool isXmlPart(const QString &name)
{
    return name.endsWith(u".xml", Qt::CaseInsensitive) || name.endsWith(u".rels", Qt::CaseInsensitive);
}

QString entryName(zip_t *zip, zip_uint64_t index)
{
    // With flags 0 libzip guesses the stored encoding and hands the name back as UTF-8. A null
    // name becomes an empty string.
    return QString::fromUtf8(zip_get_name(zip, index, 0));
}

// The largest id of a picture ("docPr id=" digits) in a part's text; 0 when it holds none.
long long largestPictureId(QByteArrayView text)
{
    static const QByteArrayView marker("docPr");
    long long largest = 0;
    // Scans the raw text instead of building a tree, which is enough for headers and footers, as
    // they are read for their ids alone.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
        qsizetype i = at + marker.size();
        const qsizetype blanks = i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text.at(i))))
            ++i;
        // At least one blank must follow the marker, so a longer name such as "docPrefix" does not
        // match. The id counts only as the first attribute and in double quotes.
        if (i == blanks || !text.sliced(i).startsWith("id=\""))
            continue;
        i += 4;
        long long id = 0;
        const qsizetype digits = i;
        // Stopping at 2^53 keeps the next multiplication by ten far inside long long. If digits
        // remain at that point, the closing quote is not next and the number is ignored.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text.at(i))) && id < (1LL << 53))
            id = id * 10 + (text.at(i++) - '0');
        if (i > digits && i < text.size() && text.at(i) == '"')
            largest = std::max(largest, id);
    }
    return largest;
}

// What a failure means, for the technical detail of a report.
QString failureDetail(DocxDocument::Failure failure)
{
    using F = DocxDocument::Failure;
    switch (failure) {
    case F::None:
        break;
    case F::Unreadable:
        return QStringLiteral("the file cannot be read");
    case F::NotAPackage:
        return QStringLiteral("not a Word package");
    case F::FileTooLarge:
        return QStringLiteral("the file is too large");
    case F::TooManyParts:
        return QStringLiteral("too many parts");
    case F::UnpackedTooLarge:
        return QStringLiteral("the parts unpack to too much");
    case F::PartTooLarge:
        return QStringLiteral("the part is too large");
    case F::ReadTooLarge:
        return QStringLiteral("the parts to read unpack to too much");
    case F::TooDeep:
        return QStringLiteral("elements nested too deep");
    case F::TooManyElements:
        return QStringLiteral("too many elements");
    case F::TooManyAttributes:
        return QStringLiteral("too many attributes");
    case F::TooManyBookmarks:
        return QStringLiteral("too many bookmarks");
    case F::Doctype:
        return QStringLiteral("a document type declaration");
    case F::DamagedPart:
        return QStringLiteral("damaged");
    case F::NoMainStory:
        return QStringLiteral("no main story");
    case F::BadXml:
        return QStringLiteral("not well-formed XML");
    }
    return {};
}

// The line of a position in a text, counting from 1.
qint64 lineAt(const QByteArray &text, std::ptrdiff_t offset)
{
    return text.left(qsizetype(std::clamp<std::ptrdiff_t>(offset, 0, text.size()))).count('\n') + 1;
}

} // namespace

// Every part's declared size, before anything is unpacked: what a part declares is all it is read to.
bool DocxDocument::Private::checkDeclaredSizes()
{
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count > DocxLimits::kMaxParts)
        return fail(Failure::TooManyParts, {}, QStringLiteral("%1 parts").arg(count));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = entryName(zip.get(), zip_uint64_t(i));
        // Lower case, since hasMacros() and the header and footer search in load() compare against
        // lower-case names.
        entries.insert(name.toLower());
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail(Failure::DamagedPart, name, QStringLiteral("no size"));
        // Cuts a huge declared size down to one byte past the bound before it becomes signed.
        // Otherwise 2^64 - 1 would turn into -1 and lower the total; this way total stays below
        // about twice the bound and cannot overflow.
        const qint64 size = st.size > zip_uint64_t(DocxLimits::kMaxUnpackedBytes)
            ? DocxLimits::kMaxUnpackedBytes + 1
            : qint64(st.size);
        // A large part of another kind, such as a picture, is held only to the bound on the total.
        if (isXmlPart(name) && size > DocxLimits::kMaxXmlPartBytes)
            return fail(Failure::PartTooLarge, name, QStringLiteral("%1 bytes").arg(st.size));
        total += size;
        if (total > DocxLimits::kMaxUnpackedBytes)
            return fail(Failure::UnpackedTooLarge, {}, QStringLiteral("beyond %1 bytes").arg(total));
    }
    return true;
}

// Has three outcomes: false with loadError set; true with *bytes empty when the package has no
// such part; true with the bytes. A part of zero length is present, with an empty array, so
// callers must test the optional and not the size.
bool DocxDocument::Private::readPart(const QString &name, std::optional<QByteArray> *bytes)
{
    bytes->reset();
    const zip_int64_t index = zip_name_locate(zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return true;
    // Errors name the part as the package spells it, which may differ in case from the name asked
    // for.
    const QString stored = entryName(zip.get(), zip_uint64_t(index));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(Failure::DamagedPart, stored, QStringLiteral("no size"));
    if (st.size > zip_uint64_t(DocxLimits::kMaxXmlPartBytes))
        return fail(Failure::PartTooLarge, stored, QStringLiteral("%1 bytes").arg(st.size));
    // The budget runs down over all reads of one load and is charged before unpacking, so many
    // parts that are each small enough can still fail together.
    if (qint64(st.size) > readBudget)
        return fail(Failure::ReadTooLarge, stored, QStringLiteral("%1 bytes").arg(st.size));
    readBudget -= qint64(st.size);
    zip_file_t *file = zip_fopen_index(zip.get(), zip_uint64_t(index), 0);
    if (!file)
        return fail(Failure::DamagedPart, stored,
                    QString::fromUtf8(zip_error_strerror(zip_get_error(zip.get()))));
    QByteArray read(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, read.data(), st.size);
    // The message has to be fetched before zip_fclose(), which frees the file's error with it.
    const QString why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
    zip_fclose(file);
    // A part that yields less than it declares is refused, since the rest of the buffer would be
    // uninitialized memory.
    if (got != zip_int64_t(st.size))
        return fail(Failure::DamagedPart, stored, why);
    *bytes = std::move(read);
    return true;
}

bool DocxDocument::Private::parsePart(const QString &name, QByteArray &text, pugi::xml_document &tree)
{
    // Word writes UTF-8; a part in UTF-16 is measured and parsed as the same text in UTF-8.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(text, u'<');
    // The encoding is told from a byte order mark or from how the first '<' is stored. When
    // neither tells, the bytes are taken as UTF-8.
    const bool converted = encoding && *encoding != QStringConverter::Utf8;
    if (converted) {
        QStringDecoder decode(*encoding);
        text = QString(decode(text)).toUtf8();
    }
    const XmlShape shape
        = measureXml(text, {DocxLimits::kMaxDepth, DocxLimits::kMaxElements, DocxLimits::kMaxAttributes});
    switch (shape.beyond) {
    case XmlShape::Beyond::None:
        break;
    case XmlShape::Beyond::Depth:
        return fail(Failure::TooDeep, name);
    case XmlShape::Beyond::Elements:
        return fail(Failure::TooManyElements, name);
    case XmlShape::Beyond::Attributes:
        return fail(Failure::TooManyAttributes, name);
    case XmlShape::Beyond::Doctype:
        return fail(Failure::Doctype, name);
    }
    // Parses inside text itself: the tree's names and values point into that buffer. The caller
    // must therefore keep text alive and unchanged as long as the tree is used, which is why
    // load() moves the bytes into a member of Private before calling.
    const pugi::xml_parse_result parsed
        = tree.load_buffer_inplace(text.data(), size_t(text.size()), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return fail(Failure::BadXml, name,
                    QStringLiteral("line %1: %2")
                        .arg(lineAt(text, parsed.offset))
                        .arg(QString::fromUtf8(parsed.description())));
    if (converted) {
        // The tree now holds UTF-8, so a declaration still naming UTF-16 would contradict the
        // bytes written from it. One without an encoding is left alone.
        if (pugi::xml_node declaration = tree.first_child();
            declaration.type() == pugi::node_declaration && declaration.attribute("encoding"))
            declaration.attribute("encoding") = "UTF-8";
    }
    return true;
}

bool DocxDocument::load(const QString &path, QString *error)
{
    // The document held before is dropped here, even when the new load then fails.
    d = std::make_unique<Private>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        d->fail(Failure::Unreadable, {}, file.errorString());
    else if (file.size() > DocxLimits::kMaxFileBytes)
        d->fail(Failure::FileTooLarge, {}, QStringLiteral("%1 bytes").arg(file.size()));
    if (d->loadError.failure != Failure::None)
        return d->reportLoadError(error);
    // Read only after the size check, so an oversized file never enters memory.
    QByteArray package = file.readAll();
    // A read that broke off, or a file whose size changed meanwhile, gives another length and is
    // refused instead of being parsed in part.
    if (package.size() != file.size()) {
        d->fail(Failure::Unreadable, {}, file.errorString());
        return d->reportLoadError(error);
    }
    return load(std::move(package), error);
}

bool DocxDocument::load(QByteArray package, QString *error)
{
    d = std::make_unique<Private>();
    // Wrapped in a lambda so that every early return ends at the one place below that turns
    // loadError into the caller's message.
    const bool loaded = [this, &package] {
        if (package.size() > DocxLimits::kMaxFileBytes)
            return d->fail(Failure::FileTooLarge, {}, QStringLiteral("%1 bytes").arg(package.size()));
        // The archive reads straight from these bytes (the 0 passed below tells libzip not to free
        // them), so package must stay untouched in Private while zip is open.
        d->package = std::move(package);
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t *source
            = zip_source_buffer_create(d->package.constData(), zip_uint64_t(d->package.size()), 0, &zerr);
        if (!source)
            return d->fail(Failure::NotAPackage, {}, QString::fromUtf8(zip_error_strerror(&zerr)));
        // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse a
        // package where they disagree.
        d->zip.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
        if (!d->zip) {
            // A successful open takes over the source; after a failed one it still belongs to the
            // caller.
            zip_source_free(source);
            const QString why = QString::fromUtf8(zip_error_strerror(&zerr));
            zip_error_fini(&zerr);
            return d->fail(Failure::NotAPackage, {}, why);
        }
        // Comes before the first readPart(), so that no part is unpacked until all declared sizes
        // are within bounds. It also fills entries, which the search for headers and footers
        // needs.
        if (!d->checkDeclaredSizes())
            return false;

        std::optional<QByteArray> part;
        const QString documentName = QString::fromLatin1(kDocumentPart);
        if (!d->readPart(documentName, &part))
            return false;
        if (!part)
            return d->fail(Failure::NoMainStory, documentName);
        d->documentText = std::move(*part);
        if (!d->parsePart(documentName, d->documentText, d->document))
            return false;
        if (!d->body())
            return d->fail(Failure::NoMainStory, documentName, QStringLiteral("no w:body"));
        // A publication asks things of every bookmark: their number is bounded before any is indexed.
        qint64 starts = 0;
        for (pugi::xml_node n = d->body(); n; n = nextInOrder(n))
            starts += is(n, "w:bookmarkStart") ? 1 : 0;
        if (starts > DocxLimits::kMaxBookmarks)
            return d->fail(Failure::TooManyBookmarks, documentName,
                           QStringLiteral("%1 bookmarks").arg(starts));
        const QString typesName = QString::fromLatin1(kTypesPart);
        if (!d->readPart(typesName, &part))
            return false;
        // Content types are required, whereas missing relationships are replaced by an empty tree
        // further down.
        if (!part)
            return d->fail(Failure::NotAPackage, typesName, QStringLiteral("no content types"));
        d->typesText = std::move(*part);
        if (!d->parsePart(typesName, d->typesText, d->types))
            return false;
        const QString relsName = QString::fromLatin1(kRelsPart);
        if (!d->readPart(relsName, &part))
            return false;
        if (part) {
            d->relsText = std::move(*part);
            if (!d->parsePart(relsName, d->relsText, d->rels))
                return false;
            // Tells writePackage() that the package has an entry to replace; without it the part
            // is added as a new one.
            d->hadRels = true;
        } else {
            // Builds the part as an empty Relationships element, so that later code finds the same
            // tree whether or not the package had one.
            pugi::xml_node decl = d->rels.append_child(pugi::node_declaration);
            decl.append_attribute("version") = "1.0";
            decl.append_attribute("encoding") = "UTF-8";
            decl.append_attribute("standalone") = "yes";
            d->rels.append_child("Relationships").append_attribute("xmlns") = kRelsNamespace;
        }
        for (pugi::xml_node rel : d->rels.document_element().children("Relationship"))
            d->relIds.insert(QString::fromUtf8(rel.attribute("Id").value()));

        // Picture ids are unique over the main story, headers and footers.
        long long maxId = 0;
        for (pugi::xml_node n = d->document.first_child(); n; n = nextInOrder(n)) {
            if (is(n, "wp:docPr"))
                maxId = std::max(maxId, n.attribute("id").as_llong());
            // Looks at the attribute on any element and keeps the next height above the largest
            // found: 7 leads to 8.
            if (n.attribute("relativeHeight"))
                d->nextRelativeHeight
                    = std::max(d->nextRelativeHeight, n.attribute("relativeHeight").as_llong() + 1);
        }
        // Each of these parts is charged to the read budget too, so a load can still fail here
        // after the main story was parsed.
        for (const QString &entry : std::as_const(d->entries)) {
            if (!entry.startsWith(u"word/header") && !entry.startsWith(u"word/footer"))
                continue;
            if (!d->readPart(entry, &part))
                return false;
            if (part)
                maxId = std::max(maxId, largestPictureId(*part));
        }
        // One above the largest id found, or 1 when there is none.
        d->nextDrawingId = maxId + 1;
        d->dropMisplacedMarkers();
        // Runs after dropMisplacedMarkers(), so that the index is built from the story as that
        // call leaves it.
        d->indexBookmarks();
        return true;
    }();
    return loaded || d->reportLoadError(error);
}

bool DocxDocument::Private::reportLoadError(QString *error) const
{
    if (error) {
        *error = (loadError.part.isEmpty() ? QString() : loadError.part + QStringLiteral(": "))
            + failureDetail(loadError.failure)
            + (loadError.detail.isEmpty() ? QString() : QStringLiteral(" (") + loadError.detail + u')');
    }
    return false;
}

// The reference points into d, which every load replaces, so it must not be kept across a load.
const DocxDocument::LoadError &DocxDocument::loadError() const
{
    return d->loadError;
}

bool DocxDocument::save(const QString &path, WriteError *error) const
{
    // What the package stores of a picture follows the size it prints at, known only now; settling
    // it changes nothing the document shows.
    d->settleMedia();
    return writeFileAtomically(
        path, [this](QIODevice &out, QString *why) { return d->writePackage(out, why); }, error);
}

std::optional<QByteArray> DocxDocument::toBytes(QString *error) const
{
    // Has to come before writePackage(), which picks between the stored and the original bytes of
    // each picture.
    d->settleMedia();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !d->writePackage(buffer, error))
        return std::nullopt;
    return bytes;
}

// Streamed into the device: a package with large pictures is not built in memory first.
bool DocxDocument::Private::writePackage(QIODevice &device, QString *error) const
{
    // Reports through *error and leaves loadError alone, so a failed write does not change what
    // loadError() says.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString why;
    zip_t *out = createArchiveOn(device, &why);
    if (!out)
        return fail(why);
    // The bytes of the rewritten parts live until the archive is closed. A part of a kind that is
    // compressed already (the pictures) is stored as it is, as every archive of this program does.
    QList<QByteArray> written;
    auto addBytes = [&](const char *name, const QByteArray &bytes) {
        // Keeps a share of the bytes, since libzip reads the source only when the archive is
        // closed. The pointer goes to the array's own data, which stays in place when the list
        // grows.
        written.append(bytes);
        zip_source_t *s
            = zip_source_buffer(out, written.last().constData(), zip_uint64_t(written.last().size()), 0);
        if (!s)
            return false;
        const zip_int64_t index = zip_file_add(out, name, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it has to
            // be freed here.
            zip_source_free(s);
            return false;
        }
        return !ZipArchive::isCompressedAlready(QString::fromUtf8(name))
            || zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
    };
    bool ok = true;
    written.reserve(8 + media.size());
    const QByteArray documentBytes = serialize(document);
    const QByteArray relsBytes = serialize(rels);
    const QByteArray typesBytes = serialize(types);
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        // The raw name is passed on as it was stored, so a copied entry is not renamed by a
        // conversion.
        const char *name = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name) {
            ok = false;
            break;
        }
        // readPart() finds parts in any letter case, so the rewritten ones must be recognized the
        // same way here; otherwise the old content would be copied. The content types name holds
        // capitals and is lowered for the comparison as well.
        const QString lower = QString::fromUtf8(name).toLower();
        if (lower == QLatin1String(kDocumentPart)) {
            ok = addBytes(name, documentBytes);
        } else if (lower == QLatin1String(kRelsPart)) {
            ok = addBytes(name, relsBytes);
        } else if (lower == QString::fromLatin1(kTypesPart).toLower()) {
            ok = addBytes(name, typesBytes);
        } else {
            // Copied as stored, still compressed: byte for byte.
            zip_source_t *s = zip_source_zip(out, zip.get(), zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
            // The source draws on zip when out is closed, so the loaded archive must stay open
            // until then. Start 0 and length -1 take the whole entry.
            if (!s || zip_file_add(out, name, s, ZIP_FL_ENC_GUESS) < 0) {
                if (s)
                    zip_source_free(s);
                ok = false;
            }
        }
    }
    // Without an entry of its own in the package, the relationships part was not met in the loop
    // and is added here.
    if (ok && !hadRels)
        ok = addBytes(kRelsPart, relsBytes);
    for (const Private::Media &m : media) {
        if (!ok)
            break;
        // A null stored array means there is no smaller form, and the picture goes in as it came.
        ok = addBytes(m.entry.toUtf8().constData(), m.stored.isNull() ? m.original : m.stored);
    }
    if (!ok) {
        // The message is read first because zip_discard() frees the archive and its error.
        const QString why = QString::fromUtf8(zip_error_strerror(zip_get_error(out)));
        zip_discard(out);
        return fail(why);
    }
    // Closing is what writes the package, so failures to read a source or write to the device show
    // up here. A failed close leaves the archive open, and it has to be discarded.
    if (zip_close(out) != 0) {
        const QString why = QString::fromUtf8(zip_error_strerror(zip_get_error(out)));
        zip_discard(out);
        return fail(why);
    }
    return true;
}

void DocxDocument::setDocumentContentType()
{
    // Changes an existing Override only; none is added when the main story has none. The change is
    // made in the tree and reaches a file with the next save.
    for (pugi::xml_node o : d->types.document_element().children("Override")) {
        if (QString::fromUtf8(o.attribute("PartName").value())
                .compare(QStringLiteral("/word/document.xml"), Qt::CaseInsensitive)
            == 0)
            o.attribute("ContentType") = kDocumentType;
    }
}

bool DocxDocument::hasMacros() const
{
    for (const QString &entry : std::as_const(d->entries)) {
        // Entries are in lower case, hence the spelling. The slash keeps a name that merely ends
        // the same way, such as "word/myvbaproject.bin", from counting.
        if (entry == u"vbaproject.bin" || entry.endsWith(u"/vbaproject.bin"))
            return true;
    }
    // Default and Override entries are both looked at. setDocumentContentType() can remove the
    // main story's macro type from here, but a package with a vbaproject.bin part still answers
    // true above.
    for (pugi::xml_node type : d->types.document_element().children()) {
        if (QString::fromUtf8(type.attribute("ContentType").value())
                .contains(u"macroEnabled", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QByteArray DocxDocument::documentXml() const
{
    return serialize(d->document);
}

} // namespace orv
