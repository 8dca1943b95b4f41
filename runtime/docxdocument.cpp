#include "docxdocument.h"

#include "atomicsave.h"
#include "xmlshape.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QSet>
#include <QStringDecoder>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace orv {

namespace {

const char kDocumentPart[] = "word/document.xml";
const char kRelsPart[] = "word/_rels/document.xml.rels";
const char kTypesPart[] = "[Content_Types].xml";
const char kDocumentType[]
    = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char kImageRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char kRelsNamespace[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// The namespaces the picture markup uses, declared on the root when a template lacks them.
const QList<QPair<const char *, const char *>> kPictureNamespaces = {
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
};

constexpr qint64 kMaxImageSize = 64LL * 1024 * 1024;
constexpr double kEmuPerPoint = 12700;

constexpr unsigned kParseOptions
    = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

struct ZipDiscard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

bool is(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

bool isMarker(const pugi::xml_node &node)
{
    return is(node, "w:bookmarkStart") || is(node, "w:bookmarkEnd");
}

// Document order.
pugi::xml_node nextInOrder(pugi::xml_node node)
{
    if (node.first_child())
        return node.first_child();
    while (node) {
        if (node.next_sibling())
            return node.next_sibling();
        node = node.parent();
    }
    return {};
}

pugi::xml_node prevInOrder(pugi::xml_node node)
{
    if (pugi::xml_node prev = node.previous_sibling()) {
        while (prev.last_child())
            prev = prev.last_child();
        return prev;
    }
    return node.parent();
}

pugi::xml_node ancestorNamed(pugi::xml_node node, const char *name)
{
    for (node = node.parent(); node; node = node.parent()) {
        if (is(node, name))
            return node;
    }
    return {};
}

QList<pugi::xml_node> ancestry(pugi::xml_node node)
{
    QList<pugi::xml_node> chain;
    for (; node; node = node.parent())
        chain.prepend(node);
    return chain;
}

// True when a comes before b in document order (neither inside the other).
bool precedes(const pugi::xml_node &a, const pugi::xml_node &b)
{
    const QList<pugi::xml_node> ca = ancestry(a);
    const QList<pugi::xml_node> cb = ancestry(b);
    qsizetype level = 0;
    while (level < ca.size() && level < cb.size() && ca.at(level) == cb.at(level))
        ++level;
    if (level >= ca.size() || level >= cb.size())
        return false;
    for (pugi::xml_node n = ca.at(level).next_sibling(); n; n = n.next_sibling()) {
        if (n == cb.at(level))
            return true;
    }
    return false;
}

QString textOf(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

// The text length a run child stands for: its text, one for a tab or line break, none for others.
int pieceLength(const pugi::xml_node &child)
{
    if (is(child, "w:t"))
        return int(textOf(child).size());
    if (is(child, "w:tab") || is(child, "w:br") || is(child, "w:cr"))
        return 1;
    return 0;
}

QString pieceText(const pugi::xml_node &child)
{
    if (is(child, "w:t"))
        return textOf(child);
    if (is(child, "w:tab"))
        return QStringLiteral("\t");
    if (is(child, "w:br") || is(child, "w:cr"))
        return QStringLiteral("\n");
    return {};
}

// The runs of a paragraph in order, through hyperlinks, fields and content controls, not into
// paragraphs of text boxes.
void collectRuns(const pugi::xml_node &parent, std::vector<pugi::xml_node> &runs)
{
    for (pugi::xml_node child : parent.children()) {
        if (is(child, "w:r"))
            runs.push_back(child);
        else if (is(child, "w:hyperlink") || is(child, "w:smartTag") || is(child, "w:ins")
                 || is(child, "w:sdt") || is(child, "w:sdtContent") || is(child, "w:fldSimple")
                 || is(child, "w:customXml"))
            collectRuns(child, runs);
    }
}

struct Segment
{
    pugi::xml_node run;
    int start = 0;
    int length = 0;
};

std::vector<Segment> segmentsOf(const pugi::xml_node &paragraph, QString *text)
{
    std::vector<pugi::xml_node> runs;
    collectRuns(paragraph, runs);
    std::vector<Segment> segments;
    int offset = 0;
    for (const pugi::xml_node &run : runs) {
        int length = 0;
        for (pugi::xml_node child : run.children()) {
            length += pieceLength(child);
            if (text)
                *text += pieceText(child);
        }
        segments.push_back({run, offset, length});
        offset += length;
    }
    return segments;
}

void setPreserved(pugi::xml_node t, const QString &text)
{
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(text.toUtf8().constData());
}

// Splits the run at text position `at` (0 < at < its length); the second half follows it as a run
// of the same format.
void splitRun(pugi::xml_node run, int at)
{
    pugi::xml_node second = run.parent().insert_child_after("w:r", run);
    for (pugi::xml_attribute a : run.attributes())
        second.append_copy(a);
    if (pugi::xml_node rPr = run.child("w:rPr"))
        second.append_copy(rPr);
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : run.children()) {
        if (!is(child, "w:rPr"))
            children.push_back(child);
    }
    int offset = 0;
    for (pugi::xml_node child : children) {
        const int length = pieceLength(child);
        if (offset >= at) {
            second.append_move(child);
        } else if (offset + length > at) {
            const QString text = textOf(child);
            const int cut = at - offset;
            setPreserved(child, text.left(cut));
            setPreserved(second.append_child("w:t"), text.mid(cut));
        }
        offset += length;
    }
}

// A stretch of a paragraph's text: removed, or given a format.
struct Span
{
    int from;
    int to;
    bool remove;
    pugi::xml_node format; // for a kept stretch: the format, or none to keep its own
};

// Splits the runs at every span edge and removes or formats the runs inside each span.
void applySpans(const pugi::xml_node &paragraph, const std::vector<Segment> &segmentsBefore,
                const QList<Span> &spans)
{
    QList<int> edges;
    for (const Span &s : spans)
        edges << s.from << s.to;
    std::sort(edges.begin(), edges.end(), std::greater<>());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // From the back, so the earlier positions hold.
    for (const int edge : edges) {
        for (const Segment &s : segmentsBefore) {
            if (s.start < edge && edge < s.start + s.length) {
                splitRun(s.run, edge - s.start);
                break;
            }
        }
    }
    for (const Segment &s : segmentsOf(paragraph, nullptr)) {
        if (s.length == 0)
            continue;
        pugi::xml_node run = s.run;
        for (const Span &span : spans) {
            if (s.start < span.from || s.start + s.length > span.to)
                continue;
            if (span.remove) {
                run.parent().remove_child(run);
            } else if (span.format) {
                run.remove_child("w:rPr");
                run.prepend_copy(span.format);
            }
            break;
        }
    }
}

bool hasVisibleContent(const pugi::xml_node &container)
{
    return bool(container.find_node([](const pugi::xml_node &n) {
        return (is(n, "w:t") && n.text().get()[0] != '\0') || is(n, "w:drawing") || is(n, "w:pict")
            || is(n, "w:object") || is(n, "w:tab") || is(n, "w:br");
    }));
}

std::optional<DocxWrap> wrapOfAnchor(const pugi::xml_node &anchor)
{
    if (anchor.child("wp:wrapSquare"))
        return DocxWrap::Square;
    if (anchor.child("wp:wrapTight"))
        return DocxWrap::Tight;
    if (anchor.child("wp:wrapThrough"))
        return DocxWrap::Through;
    if (anchor.child("wp:wrapTopAndBottom"))
        return DocxWrap::TopBottom;
    return anchor.attribute("behindDoc").as_bool() ? DocxWrap::Behind : DocxWrap::InFront;
}

DocxSize sizeOf(const pugi::xml_node &drawing)
{
    const pugi::xml_node extent = drawing.child("wp:extent");
    return {extent.attribute("cx").as_double() / kEmuPerPoint,
            extent.attribute("cy").as_double() / kEmuPerPoint};
}

void setSize(pugi::xml_node drawing, const DocxSize &size)
{
    const long long cx = std::llround(size.width * kEmuPerPoint);
    const long long cy = std::llround(size.height * kEmuPerPoint);
    pugi::xml_node extent = drawing.child("wp:extent");
    if (!extent)
        extent = drawing.prepend_child("wp:extent");
    (extent.attribute("cx") ? extent.attribute("cx") : extent.append_attribute("cx")) = cx;
    (extent.attribute("cy") ? extent.attribute("cy") : extent.append_attribute("cy")) = cy;
    for (const pugi::xpath_node &ext : drawing.select_nodes(".//pic:spPr/a:xfrm/a:ext")) {
        ext.node().attribute("cx") = cx;
        ext.node().attribute("cy") = cy;
    }
}

QString imageExtension(const QByteArray &format)
{
    if (format == "png")
        return QStringLiteral("png");
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpeg");
    if (format == "gif")
        return QStringLiteral("gif");
    if (format == "bmp")
        return QStringLiteral("bmp");
    return {};
}

QString contentTypeOf(const QString &extension)
{
    if (extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + extension;
}

QByteArray serialize(const pugi::xml_document &document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray serialize(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

struct DocxRange
{
    pugi::xml_node start;
    pugi::xml_node end;
};

struct DocxDocument::Private
{
    QByteArray package;
    ZipPtr zip;
    // The texts the trees below are parsed from in place: they live as long as the trees.
    QByteArray documentText;
    QByteArray relsText;
    QByteArray typesText;
    pugi::xml_document document;
    pugi::xml_document rels;
    pugi::xml_document types;
    bool hadRels = false;
    LoadError loadError;
    qint64 readBudget = DocxLimits::kMaxReadBytes; // what the parts still to be read may unpack to

    struct Bookmark
    {
        pugi::xml_node start;
        pugi::xml_node end;
    };
    QHash<QString, Bookmark> bookmarks; // by lower-case name

    struct Media
    {
        QString entry;
        QByteArray bytes;
    };
    QList<Media> media;
    QHash<QString, QString> mediaIds; // relationship id by canonical image path
    QSet<QString> relIds;
    QSet<QString> entries; // names of the package's entries, lower case
    long long nextDrawingId = 1;
    long long nextRelativeHeight = 251659264;
    int nextRel = 1;
    int nextMedia = 1;
    // Tables started for row copies whose anchor stands outside a table, by anchor name.
    QHash<QString, pugi::xml_node> rowTables;
    QSet<QString> anchorsStarted;

    pugi::xml_node body() const { return document.document_element().child("w:body"); }

    bool fail(Failure failure, const QString &part, const QString &detail = {});
    bool checkDeclaredSizes();
    // The part's bytes, within the bounds; nothing when the package has no such part. False after
    // fail() for a part beyond a bound or damaged.
    bool readPart(const QString &name, std::optional<QByteArray> *bytes);
    // Builds `tree` from the part's text in place, once its shape is within the bounds. False after
    // fail().
    bool parsePart(const QString &name, QByteArray &text, pugi::xml_document &tree);
    void indexBookmarks();
    void forgetBookmarksIn(const pugi::xml_node &node);
    void forget(const QString &name);
    std::optional<DocxRange> range(const QString &name) const;

    void normalize(DocxRange &range);
    pugi::xml_node firstRunFormat(const DocxRange &range) const;
    void removeContentBetween(DocxRange &range);
    template<typename Make> void replaceContent(DocxRange range, Make make);
    pugi::xml_node makeRun(pugi::xml_node paragraph, pugi::xml_node after, const pugi::xml_node &format);

    struct Blocks
    {
        QList<pugi::xml_node> nodes;
        bool rows = false;
    };
    Blocks blocksOf(const DocxRange &range) const;
    void renewIds(pugi::xml_node copy);
    QString addMedia(const QString &path, QString *error);
    void ensureNamespaces();
    void removeNode(pugi::xml_node node);
    void removeBlockNodes(const QList<pugi::xml_node> &nodes);
    void splitBefore(pugi::xml_node marker);
    QList<pugi::xml_node> inlinePictures(const QString &altText) const;
};

DocxDocument::DocxDocument() : d(std::make_unique<Private>()) { }

DocxDocument::~DocxDocument() = default;

bool DocxDocument::Private::fail(Failure failure, const QString &part, const QString &detail)
{
    loadError = {failure, part, detail};
    return false;
}

namespace {

bool isXmlPart(const QString &name)
{
    return name.endsWith(u".xml", Qt::CaseInsensitive) || name.endsWith(u".rels", Qt::CaseInsensitive);
}

QString entryName(zip_t *zip, zip_uint64_t index)
{
    return QString::fromUtf8(zip_get_name(zip, index, 0));
}

// The largest id of a picture ("docPr id=" digits) in a part's text; 0 when it holds none.
long long largestPictureId(QByteArrayView text)
{
    static const QByteArrayView marker("docPr");
    long long largest = 0;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
        qsizetype i = at + marker.size();
        const qsizetype blanks = i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text.at(i))))
            ++i;
        if (i == blanks || !text.sliced(i).startsWith("id=\""))
            continue;
        i += 4;
        long long id = 0;
        const qsizetype digits = i;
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
        entries.insert(name.toLower());
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail(Failure::DamagedPart, name, QStringLiteral("no size"));
        const qint64 size = st.size > zip_uint64_t(DocxLimits::kMaxUnpackedBytes)
            ? DocxLimits::kMaxUnpackedBytes + 1
            : qint64(st.size);
        if (isXmlPart(name) && size > DocxLimits::kMaxXmlPartBytes)
            return fail(Failure::PartTooLarge, name, QStringLiteral("%1 bytes").arg(st.size));
        total += size;
        if (total > DocxLimits::kMaxUnpackedBytes)
            return fail(Failure::UnpackedTooLarge, {}, QStringLiteral("beyond %1 bytes").arg(total));
    }
    return true;
}

bool DocxDocument::Private::readPart(const QString &name, std::optional<QByteArray> *bytes)
{
    bytes->reset();
    const zip_int64_t index = zip_name_locate(zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return true;
    const QString stored = entryName(zip.get(), zip_uint64_t(index));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(Failure::DamagedPart, stored, QStringLiteral("no size"));
    if (st.size > zip_uint64_t(DocxLimits::kMaxXmlPartBytes))
        return fail(Failure::PartTooLarge, stored, QStringLiteral("%1 bytes").arg(st.size));
    if (qint64(st.size) > readBudget)
        return fail(Failure::ReadTooLarge, stored, QStringLiteral("%1 bytes").arg(st.size));
    readBudget -= qint64(st.size);
    zip_file_t *file = zip_fopen_index(zip.get(), zip_uint64_t(index), 0);
    if (!file)
        return fail(Failure::DamagedPart, stored,
                    QString::fromUtf8(zip_error_strerror(zip_get_error(zip.get()))));
    QByteArray read(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, read.data(), st.size);
    const QString why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
    zip_fclose(file);
    if (got != zip_int64_t(st.size))
        return fail(Failure::DamagedPart, stored, why);
    *bytes = std::move(read);
    return true;
}

bool DocxDocument::Private::parsePart(const QString &name, QByteArray &text, pugi::xml_document &tree)
{
    // Word writes UTF-8; a part in UTF-16 is measured and parsed as the same text in UTF-8.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(text, u'<');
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
    const pugi::xml_parse_result parsed
        = tree.load_buffer_inplace(text.data(), size_t(text.size()), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return fail(Failure::BadXml, name,
                    QStringLiteral("line %1: %2")
                        .arg(lineAt(text, parsed.offset))
                        .arg(QString::fromUtf8(parsed.description())));
    if (converted) {
        if (pugi::xml_node declaration = tree.first_child();
            declaration.type() == pugi::node_declaration && declaration.attribute("encoding"))
            declaration.attribute("encoding") = "UTF-8";
    }
    return true;
}

bool DocxDocument::load(const QString &path, QString *error)
{
    d = std::make_unique<Private>();
    const bool loaded = [this, &path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return d->fail(Failure::Unreadable, {}, file.errorString());
        if (file.size() > DocxLimits::kMaxFileBytes)
            return d->fail(Failure::FileTooLarge, {}, QStringLiteral("%1 bytes").arg(file.size()));
        d->package = file.readAll();
        if (d->package.size() != file.size())
            return d->fail(Failure::Unreadable, {}, file.errorString());
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t *source
            = zip_source_buffer_create(d->package.constData(), zip_uint64_t(d->package.size()), 0, &zerr);
        if (!source)
            return d->fail(Failure::NotAPackage, {}, QString::fromUtf8(zip_error_strerror(&zerr)));
        d->zip.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
        if (!d->zip) {
            zip_source_free(source);
            const QString why = QString::fromUtf8(zip_error_strerror(&zerr));
            zip_error_fini(&zerr);
            return d->fail(Failure::NotAPackage, {}, why);
        }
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
        const QString typesName = QString::fromLatin1(kTypesPart);
        if (!d->readPart(typesName, &part))
            return false;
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
            d->hadRels = true;
        } else {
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
            if (n.attribute("relativeHeight"))
                d->nextRelativeHeight
                    = std::max(d->nextRelativeHeight, n.attribute("relativeHeight").as_llong() + 1);
        }
        for (const QString &entry : std::as_const(d->entries)) {
            if (!entry.startsWith(u"word/header") && !entry.startsWith(u"word/footer"))
                continue;
            if (!d->readPart(entry, &part))
                return false;
            if (part)
                maxId = std::max(maxId, largestPictureId(*part));
        }
        d->nextDrawingId = maxId + 1;
        d->indexBookmarks();
        return true;
    }();
    if (!loaded && error) {
        const LoadError &why = d->loadError;
        *error = (why.part.isEmpty() ? QString() : why.part + QStringLiteral(": "))
            + failureDetail(why.failure)
            + (why.detail.isEmpty() ? QString() : QStringLiteral(" (") + why.detail + u')');
    }
    return loaded;
}

const DocxDocument::LoadError &DocxDocument::loadError() const
{
    return d->loadError;
}

bool DocxDocument::save(const QString &path, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!buffer)
        return fail(QString::fromUtf8(zip_error_strerror(&zerr)));
    zip_source_keep(buffer);
    zip_t *out = zip_open_from_source(buffer, ZIP_TRUNCATE, &zerr);
    if (!out) {
        zip_source_free(buffer);
        return fail(QString::fromUtf8(zip_error_strerror(&zerr)));
    }
    // The bytes of the rewritten parts live until the archive is closed.
    QList<QByteArray> written;
    auto addBytes = [&](const char *name, const QByteArray &bytes) {
        written.append(bytes);
        zip_source_t *s
            = zip_source_buffer(out, written.last().constData(), zip_uint64_t(written.last().size()), 0);
        if (!s)
            return false;
        if (zip_file_add(out, name, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            return false;
        }
        return true;
    };
    bool ok = true;
    written.reserve(8 + d->media.size());
    const QByteArray documentBytes = serialize(d->document);
    const QByteArray relsBytes = serialize(d->rels);
    const QByteArray typesBytes = serialize(d->types);
    const zip_int64_t count = zip_get_num_entries(d->zip.get(), 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        const char *name = zip_get_name(d->zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name) {
            ok = false;
            break;
        }
        const QString lower = QString::fromUtf8(name).toLower();
        if (lower == QLatin1String(kDocumentPart)) {
            ok = addBytes(name, documentBytes);
        } else if (lower == QLatin1String(kRelsPart)) {
            ok = addBytes(name, relsBytes);
        } else if (lower == QString::fromLatin1(kTypesPart).toLower()) {
            ok = addBytes(name, typesBytes);
        } else {
            // Copied as stored, still compressed: byte for byte.
            zip_source_t *s = zip_source_zip(out, d->zip.get(), zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
            if (!s || zip_file_add(out, name, s, ZIP_FL_ENC_GUESS) < 0) {
                if (s)
                    zip_source_free(s);
                ok = false;
            }
        }
    }
    if (ok && !d->hadRels)
        ok = addBytes(kRelsPart, relsBytes);
    for (const Private::Media &m : d->media) {
        if (!ok)
            break;
        ok = addBytes(m.entry.toUtf8().constData(), m.bytes);
    }
    if (!ok) {
        const QString why = QString::fromUtf8(zip_error_strerror(zip_get_error(out)));
        zip_discard(out);
        zip_source_free(buffer);
        return fail(why);
    }
    if (zip_close(out) != 0) {
        const QString why = QString::fromUtf8(zip_error_strerror(zip_get_error(out)));
        zip_discard(out);
        zip_source_free(buffer);
        return fail(why);
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
        if (size < 0 || zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
            bytes.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (bytes.isEmpty())
        return fail(QStringLiteral("the package could not be built"));
    return writeFileAtomically(path, bytes, error);
}

// ---------------------------------------------------------------- bookmarks

void DocxDocument::Private::indexBookmarks()
{
    bookmarks.clear();
    struct Marker
    {
        QString key; // lower-case name; for an end, the name of the start with its id
        pugi::xml_node node;
        bool start = false;
    };
    QList<Marker> markers;
    QHash<QString, QString> nameOfId;
    QHash<QString, pugi::xml_node> endOfId;
    for (pugi::xml_node n = body(); n; n = nextInOrder(n)) {
        const QString id = QString::fromUtf8(n.attribute("w:id").value());
        if (is(n, "w:bookmarkStart")) {
            const QString key = QString::fromUtf8(n.attribute("w:name").value()).toLower();
            markers.append({key, n, true});
            nameOfId.insert(id, key);
        } else if (is(n, "w:bookmarkEnd")) {
            markers.append({id, n, false});
            if (!endOfId.contains(id))
                endOfId.insert(id, n);
        }
    }
    for (Marker &m : markers) {
        if (!m.start)
            m.key = nameOfId.value(m.key);
    }
    // One bookmark per name, the first one with an end. A start without an end of its own ends at the
    // next end of its name: LibreOffice splits a bookmark that holds a floating picture or spans table
    // cells into such a start and a second, complete bookmark of the same name.
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const Marker &m = markers.at(i);
        if (!m.start)
            continue;
        if (bookmarks.contains(m.key) && bookmarks.value(m.key).end)
            continue;
        pugi::xml_node end = endOfId.value(QString::fromUtf8(m.node.attribute("w:id").value()));
        for (qsizetype j = i + 1; !end && j < markers.size(); ++j) {
            if (!markers.at(j).start && markers.at(j).key == m.key)
                end = markers.at(j).node;
        }
        if (!bookmarks.contains(m.key) || end)
            bookmarks.insert(m.key, {m.node, end});
    }
}

void DocxDocument::Private::forget(const QString &name)
{
    bookmarks.remove(name.toLower());
}

void DocxDocument::Private::forgetBookmarksIn(const pugi::xml_node &node)
{
    if (bookmarks.isEmpty())
        return;
    auto check = [this](const pugi::xml_node &n) {
        if (is(n, "w:bookmarkStart")) {
            const QString key = QString::fromUtf8(n.attribute("w:name").value()).toLower();
            if (bookmarks.value(key).start == n)
                bookmarks.remove(key);
        }
    };
    check(node);
    for (const pugi::xpath_node &n : node.select_nodes(".//w:bookmarkStart"))
        check(n.node());
}

void DocxDocument::Private::removeNode(pugi::xml_node node)
{
    forgetBookmarksIn(node);
    node.parent().remove_child(node);
}

std::optional<DocxRange> DocxDocument::Private::range(const QString &name) const
{
    const auto it = bookmarks.constFind(name.toLower());
    if (it == bookmarks.cend() || !it->end || !it->start.parent() || !it->end.parent())
        return std::nullopt;
    if (it->start.parent() == it->end.parent()) {
        for (pugi::xml_node n = it->start; n; n = n.next_sibling()) {
            if (n == it->end)
                return DocxRange {it->start, it->end};
        }
        // An end written right in front of its start (only markers between): an empty bookmark.
        for (pugi::xml_node n = it->end.next_sibling(); n && isMarker(n); n = n.next_sibling()) {
            if (n == it->start) {
                pugi::xml_node end = it->end;
                end.parent().insert_move_after(end, it->start);
                return DocxRange {it->start, it->end};
            }
        }
        return std::nullopt;
    }
    if (!precedes(it->start, it->end))
        return std::nullopt;
    return DocxRange {it->start, it->end};
}

DocxDocument::BookmarkState DocxDocument::bookmarkState(const QString &name) const
{
    const auto it = d->bookmarks.constFind(name.toLower());
    if (it == d->bookmarks.cend())
        return {};
    const std::optional<DocxRange> r = d->range(name);
    const bool point = r && r->start.next_sibling() == r->end;
    return {true, r.has_value(), bool(it->end), point};
}

// Puts markers that stand between paragraphs into the nearest paragraph of the range.
void DocxDocument::Private::normalize(DocxRange &r)
{
    if (!is(r.start.parent(), "w:p")) {
        pugi::xml_node p;
        for (pugi::xml_node n = nextInOrder(r.start); n && n != r.end; n = nextInOrder(n)) {
            if (is(n, "w:p")) {
                p = n;
                break;
            }
        }
        if (!p) {
            p = r.start.parent().insert_child_before("w:p", r.start);
            p.append_move(r.start);
            p.append_move(r.end);
            return;
        }
        const pugi::xml_node pPr = p.child("w:pPr");
        if (pPr)
            p.insert_move_after(r.start, pPr);
        else
            p.prepend_move(r.start);
    }
    if (!is(r.end.parent(), "w:p")) {
        pugi::xml_node p;
        for (pugi::xml_node n = prevInOrder(r.end); n && n != r.start; n = prevInOrder(n)) {
            if (is(n, "w:p")) {
                p = n;
                break;
            }
            if (pugi::xml_node a = ancestorNamed(n, "w:p")) {
                p = a;
                break;
            }
        }
        if (!p)
            r.start.parent().insert_move_after(r.end, r.start);
        else
            p.append_move(r.end);
    }
}

pugi::xml_node DocxDocument::Private::firstRunFormat(const DocxRange &r) const
{
    for (pugi::xml_node n = nextInOrder(r.start); n && n != r.end; n = nextInOrder(n)) {
        if (is(n, "w:r"))
            return n.child("w:rPr");
    }
    for (pugi::xml_node n = r.start.previous_sibling(); n; n = n.previous_sibling()) {
        if (is(n, "w:r"))
            return n.child("w:rPr");
    }
    return {};
}

// Removes what stands between the markers (other bookmarks' markers stay); paragraphs that the range
// joins within one container become one.
void DocxDocument::Private::removeContentBetween(DocxRange &r)
{
    pugi::xml_node p1 = r.start.parent();
    pugi::xml_node p2 = r.end.parent();
    auto clearSiblings = [this](pugi::xml_node from, pugi::xml_node to) {
        for (pugi::xml_node n = from; n && n != to;) {
            const pugi::xml_node next = n.next_sibling();
            if (!isMarker(n) && !is(n, "w:pPr"))
                removeNode(n);
            n = next;
        }
    };
    if (p1 == p2) {
        clearSiblings(r.start.next_sibling(), r.end);
        return;
    }
    clearSiblings(r.start.next_sibling(), pugi::xml_node());
    clearSiblings(p2.first_child(), r.end);
    if (p1.parent() == p2.parent()) {
        for (pugi::xml_node n = p1.next_sibling(); n && n != p2;) {
            const pugi::xml_node next = n.next_sibling();
            removeNode(n);
            n = next;
        }
        for (pugi::xml_node n = p2.first_child(); n;) {
            const pugi::xml_node next = n.next_sibling();
            if (!is(n, "w:pPr"))
                p1.append_move(n);
            n = next;
        }
        p2.parent().remove_child(p2);
        return;
    }
    // Across cells or tables: the structure stays, the paragraphs between are emptied.
    for (pugi::xml_node n = nextInOrder(p1); n && n != p2;) {
        if (is(n, "w:p") && !precedes(p2, n)) {
            clearSiblings(n.first_child(), pugi::xml_node());
        }
        n = nextInOrder(n);
    }
}

pugi::xml_node DocxDocument::Private::makeRun(pugi::xml_node paragraph, pugi::xml_node after,
                                              const pugi::xml_node &format)
{
    pugi::xml_node run = paragraph.insert_child_after("w:r", after);
    if (format)
        run.append_copy(format);
    return run;
}

template<typename Make> void DocxDocument::Private::replaceContent(DocxRange r, Make make)
{
    normalize(r);
    pugi::xml_document formatHolder;
    if (const pugi::xml_node format = firstRunFormat(r))
        formatHolder.append_copy(format);
    removeContentBetween(r);
    pugi::xml_node paragraph = r.start.parent();
    pugi::xml_node run = make(paragraph, r.start, formatHolder.first_child());
    paragraph.insert_move_after(r.end, run ? run : r.start);
}

void DocxDocument::Private::ensureNamespaces()
{
    pugi::xml_node root = document.document_element();
    for (const auto &[name, uri] : kPictureNamespaces) {
        if (!root.attribute(name))
            root.append_attribute(name) = uri;
    }
}

bool DocxDocument::setText(const QString &bookmark, const QString &text)
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return false;
    d->replaceContent(*r, [&](pugi::xml_node paragraph, pugi::xml_node after, const pugi::xml_node &format) {
        if (text.isEmpty())
            return pugi::xml_node();
        pugi::xml_node run = d->makeRun(paragraph, after, format);
        QString piece;
        auto flush = [&] {
            if (!piece.isEmpty())
                setPreserved(run.append_child("w:t"), piece);
            piece.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n') {
                flush();
                run.append_child("w:br");
                if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    ++i;
            } else if (c == u'\t') {
                flush();
                run.append_child("w:tab");
            } else if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
                piece += c;
            }
        }
        flush();
        return run;
    });
    return true;
}

QString DocxDocument::Private::addMedia(const QString &path, QString *error)
{
    const QString key = QFileInfo(path).canonicalFilePath();
    if (const auto it = mediaIds.constFind(key); it != mediaIds.cend())
        return *it;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImageSize) {
        if (error)
            *error = QStringLiteral("the picture cannot be read");
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QImageReader reader(path);
    const QString extension = imageExtension(reader.format());
    if (extension.isEmpty() || !reader.canRead()) {
        if (error)
            *error = QStringLiteral("not a picture");
        return {};
    }
    QString entry;
    do {
        entry = QStringLiteral("word/media/orv_image%1.%2").arg(nextMedia++).arg(extension);
    } while (entries.contains(entry.toLower()));
    entries.insert(entry.toLower());
    media.append({entry, bytes});

    QString id;
    do {
        id = QStringLiteral("rIdOrv%1").arg(nextRel++);
    } while (relIds.contains(id));
    relIds.insert(id);
    pugi::xml_node rel = rels.document_element().append_child("Relationship");
    rel.append_attribute("Id") = id.toUtf8().constData();
    rel.append_attribute("Type") = kImageRelType;
    rel.append_attribute("Target") = entry.mid(5).toUtf8().constData(); // relative to word/

    pugi::xml_node typesRoot = types.document_element();
    bool known = false;
    for (pugi::xml_node def : typesRoot.children("Default")) {
        if (QString::fromUtf8(def.attribute("Extension").value()).compare(extension, Qt::CaseInsensitive)
            == 0)
            known = true;
    }
    if (!known) {
        pugi::xml_node def = typesRoot.prepend_child("Default");
        def.append_attribute("Extension") = extension.toUtf8().constData();
        def.append_attribute("ContentType") = contentTypeOf(extension).toUtf8().constData();
    }
    mediaIds.insert(key, id);
    return id;
}

bool DocxDocument::setPicture(const QString &bookmark, const QString &imagePath, const QString &altText,
                              const DocxSize &size, QString *error)
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r) {
        if (error)
            *error = QStringLiteral("no bookmark %1").arg(bookmark);
        return false;
    }
    const QString id = d->addMedia(imagePath, error);
    if (id.isEmpty())
        return false;
    d->ensureNamespaces();
    const long long drawingId = d->nextDrawingId++;
    const long long cx = std::llround(size.width * kEmuPerPoint);
    const long long cy = std::llround(size.height * kEmuPerPoint);
    // The markup of an inline picture as Word writes it; the attributes that carry outside text are
    // set through the DOM below, so they are escaped.
    const QString markup
        = QStringLiteral(
              "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
              "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
              "<wp:docPr id=\"%3\" name=\"Picture %3\"/>"
              "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
              "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
              "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Picture %3\"/><pic:cNvPicPr/></pic:nvPicPr>"
              "<pic:blipFill><a:blip r:embed=\"%4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
              "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
              "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
              "</a:graphicData></a:graphic></wp:inline></w:drawing>")
              .arg(cx)
              .arg(cy)
              .arg(drawingId)
              .arg(id);
    pugi::xml_document fragment;
    const QByteArray bytes = markup.toUtf8();
    fragment.load_buffer(bytes.constData(), size_t(bytes.size()));
    const QByteArray alt = altText.toUtf8();
    fragment.first_child().child("wp:inline").child("wp:docPr").append_attribute("descr") = alt.constData();
    d->replaceContent(*r, [&](pugi::xml_node paragraph, pugi::xml_node after, const pugi::xml_node &format) {
        pugi::xml_node run = d->makeRun(paragraph, after, format);
        run.append_copy(fragment.first_child());
        return run;
    });
    return true;
}

// ---------------------------------------------------------------- blocks

DocxDocument::Private::Blocks DocxDocument::Private::blocksOf(const DocxRange &r) const
{
    const QList<pugi::xml_node> ca = ancestry(r.start);
    const QList<pugi::xml_node> cb = ancestry(r.end);
    qsizetype level = 0;
    while (level < ca.size() && level < cb.size() && ca.at(level) == cb.at(level))
        ++level;
    const pugi::xml_node common = ca.at(level - 1);
    if (is(common, "w:p") || ancestorNamed(common, "w:p"))
        return {{is(common, "w:p") ? common : ancestorNamed(common, "w:p")}, false};
    if (is(common, "w:tr"))
        return {{common}, true};
    const pugi::xml_node first = ca.at(level);
    const pugi::xml_node last = cb.at(level);
    Blocks blocks;
    blocks.rows = is(common, "w:tbl");
    // A start at the very end of its paragraph or row, or an end at the very start of its own, leaves
    // that one out (Word puts a bookmark that holds a paragraph mark this way).
    auto visibleBetween = [](pugi::xml_node from, const pugi::xml_node &to) {
        for (pugi::xml_node n = nextInOrder(from); n && n != to; n = nextInOrder(n)) {
            if ((is(n, "w:t") && n.text().get()[0] != '\0') || is(n, "w:drawing") || is(n, "w:pict")
                || is(n, "w:tab") || is(n, "w:br"))
                return true;
        }
        return false;
    };
    auto after = [](pugi::xml_node n) {
        while (n && !n.next_sibling())
            n = n.parent();
        return n ? n.next_sibling() : pugi::xml_node();
    };
    for (pugi::xml_node n = first; n; n = n.next_sibling()) {
        const bool block = blocks.rows ? is(n, "w:tr") : (is(n, "w:p") || is(n, "w:tbl") || is(n, "w:sdt"));
        bool keep = block;
        if (keep && n == first && n != last && !visibleBetween(r.start, after(n)))
            keep = false;
        if (keep && n == last && n != first && !visibleBetween(n, r.end))
            keep = false;
        if (keep)
            blocks.nodes.append(n);
        if (n == last)
            break;
    }
    return blocks;
}

void DocxDocument::Private::renewIds(pugi::xml_node copy)
{
    std::vector<pugi::xml_node> markers;
    std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node n) {
        if (isMarker(n)) {
            markers.push_back(n);
            return;
        }
        if (is(n, "wp:docPr"))
            n.attribute("id") = nextDrawingId++;
        else if (n.attribute("relativeHeight"))
            n.attribute("relativeHeight") = nextRelativeHeight++;
        // Word keeps these unique; a copy would repeat them.
        n.remove_attribute("w14:paraId");
        n.remove_attribute("w14:textId");
        for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling())
            visit(child);
    };
    visit(copy);
    for (pugi::xml_node m : markers)
        m.parent().remove_child(m);
}

bool DocxDocument::insertBlockCopy(const QString &block, const QString &anchor)
{
    const std::optional<DocxRange> source = d->range(block);
    std::optional<DocxRange> target = d->range(anchor);
    if (!source || !target)
        return false;
    const Private::Blocks blocks = d->blocksOf(*source);
    if (blocks.nodes.isEmpty())
        return true;
    // An anchor that overlaps the block would copy its own earlier copies again, doubling the block
    // with every row: the copies go in front of the block instead.
    auto within = [&blocks](const pugi::xml_node &marker) {
        const QList<pugi::xml_node> chain = ancestry(marker);
        for (pugi::xml_node n = blocks.nodes.first(); n; n = n.next_sibling()) {
            if (n == marker || chain.contains(n))
                return true;
            if (n == blocks.nodes.last())
                break;
        }
        return false;
    };
    const bool overlaps = within(target->start) || within(target->end)
        || (precedes(target->start, blocks.nodes.first()) && precedes(blocks.nodes.last(), target->end));
    const QString anchorKey = anchor.toLower();
    if (overlaps) {
        // In front of the block's start marker too, so the block's bookmark does not take them in.
        pugi::xml_node reference = source->start;
        while (reference && reference.parent() != blocks.nodes.first().parent())
            reference = reference.parent();
        if (!reference)
            reference = blocks.nodes.first();
        for (const pugi::xml_node &node : blocks.nodes) {
            pugi::xml_node copy = reference.parent().insert_copy_before(node, reference);
            d->renewIds(copy);
        }
        return true;
    }
    if (!d->anchorsStarted.contains(anchorKey)) {
        // The first copy replaces what the anchor held.
        d->anchorsStarted.insert(anchorKey);
        d->replaceContent(
            *target, [](pugi::xml_node, pugi::xml_node, const pugi::xml_node &) { return pugi::xml_node(); });
        target = d->range(anchor);
        if (!target)
            return false;
        d->splitBefore(target->start);
    }
    pugi::xml_node before;
    pugi::xml_node into;
    if (blocks.rows) {
        before = ancestorNamed(target->start, "w:tr");
        if (!before) {
            pugi::xml_node &table = d->rowTables[anchorKey];
            if (!table) {
                const pugi::xml_node sourceTable = blocks.nodes.first().parent();
                pugi::xml_node reference
                    = is(target->start.parent(), "w:p") ? target->start.parent() : target->start;
                table = reference.parent().insert_child_before("w:tbl", reference);
                for (pugi::xml_node child : sourceTable.children()) {
                    if (!is(child, "w:tr") && !isMarker(child))
                        table.append_copy(child);
                }
            }
            into = table;
        }
    } else {
        before = is(target->start.parent(), "w:p") ? target->start.parent() : target->start;
    }
    for (const pugi::xml_node &node : blocks.nodes) {
        pugi::xml_node copy
            = into ? into.append_copy(node) : before.parent().insert_copy_before(node, before);
        d->renewIds(copy);
    }
    return true;
}

// The copies go in at the marker's place: what stands in front of it in its paragraph becomes a
// paragraph of its own, in the same paragraph format (a section break stays with the second part).
void DocxDocument::Private::splitBefore(pugi::xml_node marker)
{
    pugi::xml_node paragraph = marker.parent();
    if (!is(paragraph, "w:p"))
        return;
    bool textInFront = false;
    for (pugi::xml_node n = paragraph.first_child(); n && n != marker; n = n.next_sibling())
        textInFront = textInFront || (!is(n, "w:pPr") && hasVisibleContent(n));
    if (!textInFront)
        return;
    pugi::xml_node front = paragraph.parent().insert_child_before("w:p", paragraph);
    if (const pugi::xml_node pPr = paragraph.child("w:pPr")) {
        pugi::xml_node copy = front.append_copy(pPr);
        copy.remove_child("w:sectPr");
    }
    for (pugi::xml_node n = paragraph.first_child(); n && n != marker;) {
        const pugi::xml_node next = n.next_sibling();
        if (!is(n, "w:pPr"))
            front.append_move(n);
        n = next;
    }
}

void DocxDocument::finishBlockCopies(const QString &anchor)
{
    const QString key = anchor.toLower();
    d->anchorsStarted.remove(key);
    d->rowTables.remove(key);
    const auto it = d->bookmarks.constFind(key);
    if (it == d->bookmarks.cend())
        return;
    const pugi::xml_node start = it->start;
    const pugi::xml_node end = it->end;
    d->forget(anchor);
    const pugi::xml_node paragraph = is(start.parent(), "w:p") ? start.parent() : pugi::xml_node();
    start.parent().remove_child(start);
    if (end && end.parent())
        end.parent().remove_child(end);
    if (!paragraph)
        return;
    // A row that held the anchor (row copies went in front of it) goes when it shows nothing.
    if (pugi::xml_node row = ancestorNamed(paragraph, "w:tr"); row && !hasVisibleContent(row)) {
        const pugi::xml_node table = row.parent();
        d->removeNode(row);
        if (!table.child("w:tr"))
            d->removeNode(table);
        return;
    }
    if (hasVisibleContent(paragraph) || paragraph.child("w:pPr").child("w:sectPr"))
        return;
    const pugi::xml_node parent = paragraph.parent();
    bool safe = false;
    if (is(parent, "w:body")) {
        for (pugi::xml_node n : parent.children()) {
            if (n != paragraph && (is(n, "w:p") || is(n, "w:tbl")))
                safe = true;
        }
    } else {
        // A cell must end in a paragraph.
        safe = is(paragraph.next_sibling(), "w:p");
    }
    if (safe)
        d->removeNode(paragraph);
}

bool DocxDocument::removeRange(const QString &bookmark)
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return false;
    const bool inOneParagraph = r->start.parent() == r->end.parent() && is(r->start.parent(), "w:p");
    if (inOneParagraph) {
        DocxRange range = *r;
        d->removeContentBetween(range);
        d->forget(bookmark);
        range.start.parent().remove_child(range.start);
        range.end.parent().remove_child(range.end);
        return true;
    }
    return removeBlocks(bookmark);
}

bool DocxDocument::removeBlocks(const QString &bookmark)
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return false;
    const Private::Blocks blocks = d->blocksOf(*r);
    d->forget(bookmark);
    for (pugi::xml_node marker : {r->start, r->end}) {
        if (marker.parent())
            marker.parent().remove_child(marker);
    }
    d->removeBlockNodes(blocks.nodes);
    return true;
}

void DocxDocument::Private::removeBlockNodes(const QList<pugi::xml_node> &nodes)
{
    QList<pugi::xml_node> containers;
    for (const pugi::xml_node &node : nodes) {
        const pugi::xml_node parent = node.parent();
        removeNode(node);
        if (!containers.contains(parent))
            containers.append(parent);
    }
    // What holds the blocks stays valid: a table keeps a row, a cell and the body end in a paragraph
    // (the body's last one in front of its section properties).
    for (pugi::xml_node parent : containers) {
        if (is(parent, "w:tbl") && !parent.child("w:tr")) {
            removeNode(parent);
        } else if (is(parent, "w:body")) {
            pugi::xml_node last = parent.last_child();
            while (last && (is(last, "w:sectPr") || isMarker(last)))
                last = last.previous_sibling();
            if (!is(last, "w:p")) {
                if (pugi::xml_node sectPr = parent.child("w:sectPr"))
                    parent.insert_child_before("w:p", sectPr);
                else
                    parent.append_child("w:p");
            }
        } else if (is(parent, "w:tc") && !is(parent.last_child(), "w:p")) {
            parent.append_child("w:p");
        }
    }
}

int DocxDocument::removeHolders(const QStringList &bookmarks)
{
    QList<pugi::xml_node> holders;
    for (const QString &name : bookmarks) {
        const auto it = d->bookmarks.constFind(name.toLower());
        if (it == d->bookmarks.cend() || !it->start.parent())
            continue;
        pugi::xml_node holder = ancestorNamed(it->start, "w:tr");
        if (!holder)
            holder = ancestorNamed(it->start, "w:p");
        if (holder && !holders.contains(holder))
            holders.append(holder);
    }
    QList<pugi::xml_node> outer;
    for (pugi::xml_node holder : std::as_const(holders)) {
        bool inner = false;
        for (pugi::xml_node n = holder.parent(); n && !inner; n = n.parent())
            inner = holders.contains(n);
        if (inner)
            continue;
        if (pugi::xml_node pPr = holder.child("w:pPr"); pPr && pPr.child("w:sectPr")) {
            // The paragraph ends a section: it stays, empty.
            d->forgetBookmarksIn(holder);
            for (pugi::xml_node n = holder.first_child(); n;) {
                const pugi::xml_node next = n.next_sibling();
                if (n != pPr)
                    holder.remove_child(n);
                n = next;
            }
            continue;
        }
        outer.append(holder);
    }
    d->removeBlockNodes(outer);
    // An end whose start stood outside went with its holder: the index is read again from the story.
    d->indexBookmarks();
    return int(outer.size());
}

// ---------------------------------------------------------------- formats

std::optional<QByteArray> DocxDocument::formatAt(const QString &bookmark) const
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return std::nullopt;
    const pugi::xml_node format = d->firstRunFormat(*r);
    return format ? serialize(format) : QByteArray();
}

int DocxDocument::applyMarkedFormats(const QHash<QString, std::optional<QByteArray>> &formats)
{
    static const QString kOpen = QStringLiteral("<orv");
    static const QString kClose = QStringLiteral("</orv>");
    // Parsed once: the formats as nodes to copy.
    pugi::xml_document parsed;
    QHash<QString, pugi::xml_node> formatNodes;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it) {
        if (it->has_value() && !(*it)->isEmpty()) {
            pugi::xml_document one;
            if (one.load_buffer((*it)->constData(), size_t((*it)->size())))
                formatNodes.insert(it.key(), parsed.append_copy(one.first_child()));
        }
    }
    std::vector<pugi::xml_node> paragraphs;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (is(n, "w:p"))
            paragraphs.push_back(n);
    }

    int count = 0;
    bool pending = false;
    pugi::xml_node pendingFormat;
    std::string raw;
    for (const pugi::xml_node &paragraph : paragraphs) {
        // Most paragraphs hold no marker: a look at their bytes spares the text conversion.
        if (!pending) {
            raw.clear();
            for (const pugi::xpath_node &t : paragraph.select_nodes(".//w:t"))
                raw += t.node().text().get();
            if (raw.find("<orv") == std::string::npos)
                continue;
        }
        QString text;
        std::vector<Segment> segments = segmentsOf(paragraph, &text);
        if (!pending && !text.contains(kOpen))
            continue;
        QList<Span> spans;
        qsizetype pos = 0;
        if (pending) {
            const qsizetype close = text.indexOf(kClose);
            if (close < 0) {
                spans.append({0, int(text.size()), false, pendingFormat});
                pos = text.size();
            } else {
                spans.append({0, int(close), false, pendingFormat});
                spans.append({int(close), int(close + kClose.size()), true, {}});
                pos = close + kClose.size();
                pending = false;
            }
        }
        while (!pending && pos < text.size()) {
            const qsizetype open = text.indexOf(kOpen, pos);
            if (open < 0)
                break;
            const qsizetype nameEnd = text.indexOf(u'>', open + kOpen.size());
            if (nameEnd < 0)
                break;
            const QString name = text.mid(open + kOpen.size(), nameEnd - open - kOpen.size());
            if (!formats.contains(name) || name.contains(u'<')) {
                pos = open + kOpen.size();
                continue;
            }
            ++count;
            const pugi::xml_node format = formatNodes.value(name);
            spans.append({int(open), int(nameEnd + 1), true, {}});
            const qsizetype close = text.indexOf(kClose, nameEnd + 1);
            if (close < 0) {
                spans.append({int(nameEnd + 1), int(text.size()), false, format});
                pending = true;
                pendingFormat = format;
                break;
            }
            spans.append({int(nameEnd + 1), int(close), false, format});
            spans.append({int(close), int(close + kClose.size()), true, {}});
            pos = close + kClose.size();
        }
        if (!spans.isEmpty())
            applySpans(paragraph, segments, spans);
    }
    return count;
}

int DocxDocument::keepText(const QString &needle,
                           const std::function<QList<qsizetype>(const QString &)> &kept)
{
    const QByteArray rawNeedle = needle.toUtf8();
    std::vector<pugi::xml_node> paragraphs;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (is(n, "w:p"))
            paragraphs.push_back(n);
    }
    int changed = 0;
    std::string raw;
    for (const pugi::xml_node &paragraph : paragraphs) {
        raw.clear();
        for (const pugi::xpath_node &t : paragraph.select_nodes(".//w:t"))
            raw += t.node().text().get();
        if (raw.find(rawNeedle.constData()) == std::string::npos)
            continue;
        QString text;
        const std::vector<Segment> segments = segmentsOf(paragraph, &text);
        const QList<qsizetype> keep = kept(text);
        QList<Span> spans;
        qsizetype next = 0; // the first position not yet looked at
        for (qsizetype at : keep) {
            if (at < next || at >= text.size())
                continue;
            if (at > next)
                spans.append({int(next), int(at), true, {}});
            next = at + 1;
        }
        if (next < text.size())
            spans.append({int(next), int(text.size()), true, {}});
        if (spans.isEmpty())
            continue;
        applySpans(paragraph, segments, spans);
        ++changed;
    }
    return changed;
}

// ---------------------------------------------------------------- pictures

DocxPlaceholder DocxDocument::placeholder(const QString &bookmark) const
{
    DocxPlaceholder result;
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return result;
    std::optional<DocxSize> inlineSize;
    std::optional<DocxSize> floatingSize;
    for (pugi::xml_node n = nextInOrder(r->start); n && n != r->end; n = nextInOrder(n)) {
        if (ancestorNamed(n, "mc:Fallback"))
            continue;
        if (is(n, "wp:inline") && !inlineSize)
            inlineSize = sizeOf(n);
        if (is(n, "wp:anchor")) {
            if (!floatingSize)
                floatingSize = sizeOf(n);
            result.wrap = *wrapOfAnchor(n);
        }
    }
    if (floatingSize) {
        result.kind = DocxPlaceholder::Kind::Floating;
        result.size = *floatingSize;
    } else if (inlineSize) {
        result.kind = DocxPlaceholder::Kind::Inline;
        result.size = *inlineSize;
    }
    return result;
}

QList<pugi::xml_node> DocxDocument::Private::inlinePictures(const QString &altText) const
{
    QList<pugi::xml_node> found;
    if (altText.isEmpty())
        return found;
    for (pugi::xml_node n = body(); n; n = nextInOrder(n)) {
        if (is(n, "wp:inline")
            && QString::fromUtf8(n.child("wp:docPr").attribute("descr").value()).contains(altText))
            found.append(n);
    }
    return found;
}

int DocxDocument::resizeInlinePictures(const QString &altText, const DocxSize &size)
{
    const QList<pugi::xml_node> pictures = d->inlinePictures(altText);
    for (const pugi::xml_node &picture : pictures)
        setSize(picture, size);
    return int(pictures.size());
}

int DocxDocument::floatInlinePictures(const QString &altText, const DocxSize &size, DocxWrap wrap)
{
    const QList<pugi::xml_node> pictures = d->inlinePictures(altText);
    for (pugi::xml_node picture : pictures) {
        setSize(picture, size);
        picture.set_name("wp:anchor");
        for (const char *name : {"distT", "distB", "distL", "distR"})
            picture.remove_attribute(name);
        const bool behind = wrap == DocxWrap::Behind;
        const QList<QPair<const char *, QString>> attributes = {
            {"distT", QStringLiteral("0")},
            {"distB", QStringLiteral("0")},
            {"distL", QStringLiteral("114300")},
            {"distR", QStringLiteral("114300")},
            {"simplePos", QStringLiteral("0")},
            {"relativeHeight", QString::number(d->nextRelativeHeight++)},
            {"behindDoc", behind ? QStringLiteral("1") : QStringLiteral("0")},
            {"locked", QStringLiteral("0")},
            {"layoutInCell", QStringLiteral("1")},
            {"allowOverlap", QStringLiteral("1")},
        };
        for (const auto &[name, value] : attributes)
            picture.append_attribute(name) = value.toUtf8().constData();
        // Anchored to the paragraph at the inline picture's place: no layout engine decides the page.
        pugi::xml_node extent = picture.child("wp:extent");
        pugi::xml_node simple = picture.insert_child_before("wp:simplePos", extent);
        simple.append_attribute("x") = 0;
        simple.append_attribute("y") = 0;
        pugi::xml_node h = picture.insert_child_before("wp:positionH", extent);
        h.append_attribute("relativeFrom") = "character";
        h.append_child("wp:posOffset").text().set("0");
        pugi::xml_node v = picture.insert_child_before("wp:positionV", extent);
        v.append_attribute("relativeFrom") = "paragraph";
        v.append_child("wp:posOffset").text().set("0");
        pugi::xml_node effect = picture.child("wp:effectExtent");
        if (!effect) {
            effect = picture.insert_child_after("wp:effectExtent", extent);
            for (const char *side : {"l", "t", "r", "b"})
                effect.append_attribute(side) = 0;
        }
        pugi::xml_node w;
        switch (wrap) {
        case DocxWrap::Square:
            w = picture.insert_child_after("wp:wrapSquare", effect);
            w.append_attribute("wrapText") = "bothSides";
            break;
        case DocxWrap::Tight:
        case DocxWrap::Through: {
            w = picture.insert_child_after(wrap == DocxWrap::Tight ? "wp:wrapTight" : "wp:wrapThrough",
                                           effect);
            w.append_attribute("wrapText") = "bothSides";
            pugi::xml_node polygon = w.append_child("wp:wrapPolygon");
            polygon.append_attribute("edited") = 0;
            pugi::xml_node s = polygon.append_child("wp:start");
            s.append_attribute("x") = 0;
            s.append_attribute("y") = 0;
            for (const auto &[x, y] : {std::pair {0, 21600}, {21600, 21600}, {21600, 0}, {0, 0}}) {
                pugi::xml_node line = polygon.append_child("wp:lineTo");
                line.append_attribute("x") = x;
                line.append_attribute("y") = y;
            }
            break;
        }
        case DocxWrap::TopBottom:
            w = picture.insert_child_after("wp:wrapTopAndBottom", effect);
            break;
        case DocxWrap::InFront:
        case DocxWrap::Behind:
            w = picture.insert_child_after("wp:wrapNone", effect);
            break;
        }
    }
    return int(pictures.size());
}

// ---------------------------------------------------------------- bookmark spans

namespace {

// One position of the main story as Word's binary format counts them.
struct StoryUnit
{
    enum class Kind { Text, Piece, ParagraphEnd, RowEnd, Marker };
    Kind kind = Kind::Text;
    QChar c; // the character it stands for (Text, Piece)
    pugi::xml_node node; // w:t, the run child, w:p, w:tr or the bookmark marker
    int offset = 0; // inside a w:t
};

// What a picture, a drawing, an embedded object or a note reference stands for.
constexpr char16_t kObject = 0x01;

bool isProperties(const pugi::xml_node &node)
{
    const QByteArray name(node.name());
    return name.endsWith("Pr") || name.endsWith("PrChange") || name == "w:tblGrid";
}

void flattenStory(const pugi::xml_node &parent, std::vector<StoryUnit> &units)
{
    using K = StoryUnit::Kind;
    for (pugi::xml_node n : parent.children()) {
        if (n.type() != pugi::node_element || isProperties(n))
            continue;
        if (is(n, "w:t") || is(n, "w:delText") || is(n, "w:instrText")) {
            const QString text = textOf(n);
            for (int i = 0; i < int(text.size()); ++i)
                units.push_back({K::Text, text.at(i), n, i});
        } else if (isMarker(n)) {
            units.push_back({K::Marker, {}, n, 0});
        } else if (is(n, "w:tab") || is(n, "w:ptab")) {
            units.push_back({K::Piece, u'\t', n, 0});
        } else if (is(n, "w:br")) {
            const QByteArray type(n.attribute("w:type").value());
            units.push_back({K::Piece, type == "page" ? u'\f' : type == "column" ? u'\x0e' : u'\v', n, 0});
        } else if (is(n, "w:cr")) {
            units.push_back({K::Piece, u'\v', n, 0});
        } else if (is(n, "w:noBreakHyphen")) {
            units.push_back({K::Piece, u'\x1e', n, 0});
        } else if (is(n, "w:softHyphen")) {
            units.push_back({K::Piece, u'\x1f', n, 0});
        } else if (is(n, "w:fldChar")) {
            const QByteArray type(n.attribute("w:fldCharType").value());
            units.push_back({K::Piece,
                             type == "begin"          ? u'\x13'
                                 : type == "separate" ? u'\x14'
                                                      : u'\x15',
                             n, 0});
        } else if (is(n, "w:drawing") || is(n, "w:pict") || is(n, "w:object") || is(n, "mc:AlternateContent")
                   || is(n, "w:footnoteReference") || is(n, "w:endnoteReference")
                   || is(n, "w:commentReference")) {
            // Its own text (a text box, a note) lives in another story.
            units.push_back({K::Piece, kObject, n, 0});
        } else {
            flattenStory(n, units);
            if (is(n, "w:p"))
                units.push_back({K::ParagraphEnd, u'\r', n, 0});
            else if (is(n, "w:tr"))
                units.push_back({K::RowEnd, u'\a', n, 0});
        }
    }
}

bool isBinaryMark(QChar c)
{
    return c == u'\r' || c == u'\a' || c == u'\f';
}

// Characters of the binary story that a converted package may hold otherwise, or not at all (a page
// break as a paragraph property, a field as a simple field, a drawing without its anchor character).
bool binaryMayLack(QChar c)
{
    return c == u'\x01' || c == u'\x02' || c == u'\x05' || c == u'\b' || c == u'\f' || c == u'\x13'
        || c == u'\x14' || c == u'\x15';
}

bool storyMayLack(const StoryUnit &u)
{
    using K = StoryUnit::Kind;
    return u.kind == K::Marker
        || (u.kind == K::Piece
            && (u.c == kObject || u.c == u'\f' || u.c == u'\x13' || u.c == u'\x14' || u.c == u'\x15'));
}

bool sameCharacter(QChar binary, const StoryUnit &u)
{
    using K = StoryUnit::Kind;
    switch (u.kind) {
    case K::Text:
        return binary == u.c;
    case K::ParagraphEnd:
    case K::RowEnd:
        return isBinaryMark(binary);
    case K::Piece:
        if (u.c == kObject)
            return binary == u'\x01' || binary == u'\b' || binary == u'\x02' || binary == u'\x05';
        return binary == u.c;
    case K::Marker:
        return false;
    }
    return false;
}

// Splits a run in front of one of its children (at `offset` inside a w:t); returns the run that now
// starts with it, the run itself when nothing stands in front.
pugi::xml_node splitRunBefore(pugi::xml_node child, int offset)
{
    pugi::xml_node run = child.parent();
    if (offset > 0) {
        const QString text = textOf(child);
        pugi::xml_node rest = run.insert_child_after("w:t", child);
        setPreserved(rest, text.mid(offset));
        setPreserved(child, text.left(offset));
        child = rest;
    }
    bool before = false;
    for (pugi::xml_node n = run.first_child(); n && n != child; n = n.next_sibling())
        before = before || !is(n, "w:rPr");
    if (!before)
        return run;
    pugi::xml_node second = run.parent().insert_child_after("w:r", run);
    for (pugi::xml_attribute a : run.attributes())
        second.append_copy(a);
    if (pugi::xml_node rPr = run.child("w:rPr"))
        second.append_copy(rPr);
    for (pugi::xml_node n = child; n;) {
        const pugi::xml_node next = n.next_sibling();
        second.append_move(n);
        n = next;
    }
    return second;
}

// A new bookmark end in front of the unit.
pugi::xml_node insertEndBefore(const StoryUnit &u)
{
    using K = StoryUnit::Kind;
    pugi::xml_node node = u.node;
    switch (u.kind) {
    case K::ParagraphEnd:
    case K::RowEnd:
        return node.append_child("w:bookmarkEnd");
    case K::Marker:
        return u.node.parent().insert_child_before("w:bookmarkEnd", u.node);
    case K::Text:
    case K::Piece:
        break;
    }
    if (!is(u.node.parent(), "w:r"))
        return u.node.parent().insert_child_before("w:bookmarkEnd", u.node);
    const pugi::xml_node run = splitRunBefore(u.node, u.kind == K::Text ? u.offset : 0);
    return run.parent().insert_child_before("w:bookmarkEnd", run);
}

} // namespace

QStringList DocxDocument::restoreBookmarkSpans(const QString &text, const QList<DocxSpan> &spans)
{
    struct Restore
    {
        QString name;
        pugi::xml_node start;
        size_t endUnit = 0;
    };
    std::vector<StoryUnit> units;
    QHash<pugi::xml_node_struct *, size_t> unitOfMarker;
    QList<Restore> restores;
    for (const DocxSpan &span : spans) {
        if (span.start < 0 || span.end <= span.start || span.end > text.size())
            continue;
        const BookmarkState state = bookmarkState(span.name);
        if (!state.exists || (state.valid && !state.point))
            continue;
        const pugi::xml_node start = d->bookmarks.value(span.name.toLower()).start;
        if (units.empty()) {
            flattenStory(d->body(), units);
            for (size_t i = 0; i < units.size(); ++i) {
                if (units[i].kind == StoryUnit::Kind::Marker)
                    unitOfMarker.insert(units[i].node.internal_object(), i);
            }
        }
        const auto found = unitOfMarker.constFind(start.internal_object());
        if (found == unitOfMarker.cend())
            continue;
        // Reads the story from the start along the binary text; a character that neither side can do
        // without ends the reading.
        size_t u = *found + 1;
        qsizetype c = span.start;
        while (c < span.end && u < units.size()) {
            if (units[u].kind == StoryUnit::Kind::Marker) {
                ++u;
            } else if (sameCharacter(text.at(c), units[u])) {
                ++c;
                ++u;
            } else if (binaryMayLack(text.at(c))) {
                ++c;
            } else if (storyMayLack(units[u])) {
                ++u;
            } else {
                break;
            }
        }
        if (c == span.end && u < units.size())
            restores.append({span.name, start, u});
    }
    // The markers each restored name had: every other start of the name, and the ends of its ids.
    // They go once every new end stands, so that no place an end is put in front of has gone.
    QSet<pugi::xml_node_struct *> obsolete;
    std::vector<pugi::xml_node> obsoleteInOrder;
    for (const Restore &r : std::as_const(restores)) {
        const QString key = r.name.toLower();
        QSet<QByteArray> ids;
        for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
            if (is(n, "w:bookmarkStart")
                && QString::fromUtf8(n.attribute("w:name").value()).toLower() == key) {
                ids.insert(QByteArray(n.attribute("w:id").value()));
                if (n != r.start && !obsolete.contains(n.internal_object())) {
                    obsolete.insert(n.internal_object());
                    obsoleteInOrder.push_back(n);
                }
            }
        }
        for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
            if (is(n, "w:bookmarkEnd") && ids.contains(QByteArray(n.attribute("w:id").value()))
                && !obsolete.contains(n.internal_object())) {
                obsolete.insert(n.internal_object());
                obsoleteInOrder.push_back(n);
            }
        }
    }
    // From the back, so that the runs split for a later end leave the earlier places as they were.
    std::sort(restores.begin(), restores.end(),
              [](const Restore &a, const Restore &b) { return a.endUnit > b.endUnit; });
    QStringList restored;
    for (const Restore &r : std::as_const(restores)) {
        pugi::xml_node end = insertEndBefore(units[r.endUnit]);
        end.append_attribute("w:id") = r.start.attribute("w:id").value();
        restored.prepend(r.name);
    }
    for (pugi::xml_node n : obsoleteInOrder)
        n.parent().remove_child(n);
    if (!restored.isEmpty())
        d->indexBookmarks();
    return restored;
}

void DocxDocument::setDocumentContentType()
{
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
        if (entry == u"vbaproject.bin" || entry.endsWith(u"/vbaproject.bin"))
            return true;
    }
    for (pugi::xml_node type : d->types.document_element().children()) {
        if (QString::fromUtf8(type.attribute("ContentType").value())
                .contains(u"macroEnabled", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString DocxDocument::text() const
{
    QStringList lines;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (is(n, "w:p")) {
            QString line;
            segmentsOf(n, &line);
            lines.append(line);
        }
    }
    return lines.join(u'\n');
}

QByteArray DocxDocument::documentXml() const
{
    return serialize(d->document);
}

} // namespace orv
