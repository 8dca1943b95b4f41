// Pictures: an image file embedded into a bookmark as an inline picture, the pictures a placeholder
// holds, and inline pictures resized or made floating.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include "runtime/parallel.h"
#include "runtime/picturereader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orv {

using namespace docx;

namespace {

const char kImageRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The namespaces the picture markup uses, declared on the root when a template lacks them.
const QList<QPair<const char *, const char *>> kPictureNamespaces = {
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
};

// The limit is inclusive and is checked against the file or the unpacked part before its bytes are
// read, so a larger one costs no memory.
constexpr qint64 kMaxImageSize = 64LL * 1024 * 1024;
// An inch has 72 points, and 72 * 12700 is the 914400 below, so a size in points and one in inches
// lead to the same EMU.
constexpr double kEmuPerPoint = 12700;
constexpr double kEmuPerInch = 914400;
constexpr double kEmuPerMetre = 36000000;
// A picture is stored with this many pixels an inch of the box it prints in: what print shows.
constexpr double kPrintPpi = 300;
// The JPEG quality a picture is stored at when it is made smaller or turned upright: no loss shows in
// print.
constexpr int kJpegQuality = 92;

// Always returns a value, which placeholder() counts on when it dereferences the result. A wrap
// element decides before behindDoc does: an anchor with wp:wrapSquare and behindDoc="1" is Square.
// Only an anchor with none of the four is told apart by the attribute, and a missing attribute
// reads as false, so InFront.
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

// Takes a wp:inline or a wp:anchor and answers in points: cx="914400" gives 72. A missing extent
// or attribute reads as 0 through pugixml's null handles, so the caller gets an empty size, not a
// failure.
DocxSize sizeOf(const pugi::xml_node &drawing)
{
    const pugi::xml_node extent = drawing.child("wp:extent");
    return {extent.attribute("cx").as_double() / kEmuPerPoint,
            extent.attribute("cy").as_double() / kEmuPerPoint};
}

// The size stands twice in a drawing, in wp:extent and in the picture's own a:ext. Both are
// written from the same rounded numbers, so they cannot drift apart.
void setSize(pugi::xml_node drawing, const DocxSize &size)
{
    const long long cx = std::llround(size.width * kEmuPerPoint);
    const long long cy = std::llround(size.height * kEmuPerPoint);
    pugi::xml_node extent = drawing.child("wp:extent");
    // In a wp:inline the extent is the first child. floatInlinePictures() calls this while the
    // element is still inline, so prepending puts it in the right place.
    if (!extent)
        extent = drawing.prepend_child("wp:extent");
    (extent.attribute("cx") ? extent.attribute("cx") : extent.append_attribute("cx")) = cx;
    (extent.attribute("cy") ? extent.attribute("cy") : extent.append_attribute("cy")) = cy;
    // The path goes through a:xfrm because a:ext is also the name of entries in extension lists,
    // which carry no size.
    for (const pugi::xpath_node &ext : drawing.select_nodes(".//pic:spPr/a:xfrm/a:ext")) {
        // Assigning to an attribute that is not there does nothing in pugixml, so an a:ext without
        // cx or cy gains none here.
        ext.node().attribute("cx") = cx;
        ext.node().attribute("cy") = cy;
    }
}

// The kinds of picture a package holds, each with the extension of its part.
const QList<QPair<QByteArray, QString>> kPictureKinds = {
    {"jpeg", QStringLiteral("jpeg")},
    {"png", QStringLiteral("png")},
    {"gif", QStringLiteral("gif")},
    {"bmp", QStringLiteral("bmp")},
};

// The match is exact, and an empty result is how addMedia() learns that a readable format may
// still not go into the package.
QString imageExtension(const QByteArray &format)
{
    for (const auto &[kind, extension] : kPictureKinds) {
        if (kind == format)
            return extension;
    }
    return {};
}

// The proportions a picture shows in: its natural size in points, upright as this program draws and
// stores it. `asStored`: as its pixels stand in the file, which is how Word and LibreOffice draw a
// picture another program embedded. Nothing for a picture no reader measures.
std::optional<DocxSize> imageShape(const PictureReader &reader, bool asStored = false)
{
    QSizeF natural = reader.naturalSize();
    // A size with either side at zero or below counts as empty, so a shape handed on can be
    // divided by.
    if (natural.isEmpty())
        return {};
    // The two pixel sizes differ when turning the picture upright swaps its sides. With 400 x 300
    // in the file and 300 x 400 upright, the natural size is swapped back to the file's
    // proportions.
    if (asStored && reader.storedSize() != reader.size())
        natural.transpose();
    return DocxSize {natural.width(), natural.height()};
}

// The largest size of the shape's proportions that fits the box; the box itself for a shape of no size.
DocxSize fitted(const DocxSize &shape, const DocxSize &box)
{
    // Written as a negated comparison so that NaN is caught too and never reaches the divisions.
    if (!(shape.width > 0) || !(shape.height > 0))
        return box;
    // The smaller scale keeps both sides inside the box. A 400 x 300 shape in a 200 x 200 box has
    // scales 0.5 and 0.67 and becomes 200 x 150. A 40 x 30 shape is enlarged to the same 200 x
    // 150.
    const double scale = std::min(box.width / shape.width, box.height / shape.height);
    return {shape.width * scale, shape.height * scale};
}

// True when some pixel of the picture lets what is behind it show.
bool hasTransparency(const QImage &image)
{
    // The format alone settles the answer for images without alpha. With an alpha channel the
    // pixels decide, so a fully opaque image still counts as opaque and settle() can write it as
    // JPEG.
    if (!image.hasAlphaChannel())
        return false;
    // One known 32-bit layout lets the loop read each pixel as a QRgb, whatever format the image
    // was decoded to.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                return true;
        }
    }
    return false;
}

QString contentTypeOf(const QString &extension)
{
    if (extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + extension;
}

} // namespace

// The markup setPicture() inserts declares no prefixes itself, so they must be on the root or the
// document is not well-formed for a namespace-aware reader. A prefix the root already declares
// keeps its URI.
void DocxDocument::Private::ensureNamespaces()
{
    pugi::xml_node root = document.document_element();
    for (const auto &[name, uri] : kPictureNamespaces) {
        if (!root.attribute(name))
            root.append_attribute(name) = uri;
    }
}

// One Default entry covers every part with that extension, so an existing one is enough, whatever
// case it is written in. addMedia() calls this for the embedded format, and settleMedia() again
// when a picture is stored in another one.
void DocxDocument::Private::ensureContentType(const QString &extension)
{
    pugi::xml_node typesRoot = types.document_element();
    for (pugi::xml_node def : typesRoot.children("Default")) {
        if (QString::fromUtf8(def.attribute("Extension").value()).compare(extension, Qt::CaseInsensitive)
            == 0)
            return;
    }
    // Prepended so that the new entry stands ahead of the Override elements already in the list.
    pugi::xml_node def = typesRoot.prepend_child("Default");
    def.append_attribute("Extension") = extension.toUtf8().constData();
    def.append_attribute("ContentType") = contentTypeOf(extension).toUtf8().constData();
}

// Only looks for a name; the caller has to add it to `entries`, or the next call may return it
// again. The set holds lower-case names, so names that differ in case alone count as taken. If
// word/media/orv_image1.png is in use, the next tries are orv_image1_2.png and orv_image1_3.png.
QString DocxDocument::Private::freeMediaEntry(const QString &base, const QString &extension) const
{
    QString entry = base + u'.' + extension;
    for (int n = 2; entries.contains(entry.toLower()); ++n)
        entry = base + u'_' + QString::number(n) + u'.' + extension;
    return entry;
}

// Registers an image file as a part and returns its relationship id, or an empty string with
// `error` filled when the caller passed one. The bytes are only kept here; settleMedia() decides
// later what is stored, when the boxes the picture is drawn in are known.
QString DocxDocument::Private::addMedia(const QString &path, QString *error)
{
    // The canonical path makes links and relative spellings of one file share a key. For a file
    // that does not exist it is empty, and such a key is never inserted because the open below
    // fails first.
    const QString key = QFileInfo(path).canonicalFilePath();
    // A file used twice gets one part and one id, and its content is not read again even if it has
    // changed on disk since.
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
    const PictureReader reader(bytes);
    const QString extension = imageExtension(reader.format());
    const std::optional<DocxSize> shape = imageShape(reader);
    // Both tests come before any counter, set or XML is touched, so a refused file leaves the
    // package as it was.
    if (extension.isEmpty() || !shape) {
        if (error)
            *error = QStringLiteral("not a picture");
        return {};
    }
    QString id;
    // The template may already use an id of this form. The counter moves on with every try, so the
    // loop ends at the first free one.
    do {
        id = QStringLiteral("rIdOrv%1").arg(nextRel++);
    } while (relIds.contains(id));
    relIds.insert(id);
    const QString entry
        = freeMediaEntry(QStringLiteral("word/media/orv_image%1").arg(nextMedia++), extension);
    entries.insert(entry.toLower());
    // `stored` is left unset, and that is what marks the picture as pending for settleMedia().
    Media added;
    added.id = id;
    added.entry = entry;
    added.original = bytes;
    added.extension = extension;
    added.pixels = reader.size();
    added.turned = reader.isTurned();
    media.append(added);

    pugi::xml_node rel = rels.document_element().append_child("Relationship");
    rel.append_attribute("Id") = id.toUtf8().constData();
    rel.append_attribute("Type") = kImageRelType;
    rel.append_attribute("Target") = entry.mid(5).toUtf8().constData(); // relative to word/
    ensureContentType(extension);
    mediaIds.insert(key, id);
    // Caching the upright shape under the new id keeps shapeOf() from looking for the part in the
    // opened zip, which does not hold it.
    imageShapes.insert(id, shape);
    return id;
}

// Chooses the bytes and format of each added picture from the largest box it is drawn in. It can
// run again after boxes change: only new pictures and those whose box differs are redone, each
// from its original bytes, so JPEG loss does not build up.
void DocxDocument::Private::settleMedia()
{
    if (media.isEmpty())
        return;
    // The largest box each picture is drawn in.
    QHash<QString, EmuBox> boxes;
    for (const pugi::xpath_node &found : document.select_nodes("//a:blip[@r:embed]")) {
        pugi::xml_node frame = found.node();
        // The box is on the enclosing inline or anchor element. An image reference outside both,
        // such as a fill, has no such box and is skipped.
        while (frame && !is(frame, "wp:inline") && !is(frame, "wp:anchor"))
            frame = frame.parent();
        if (!frame)
            continue;
        const pugi::xml_node extent = frame.child("wp:extent");
        EmuBox &box = boxes[QString::fromUtf8(found.node().attribute("r:embed").value())];
        // Each side takes its own maximum: drawings of 100 x 50 and 60 x 80 give a box of 100 x
        // 80, large enough for either use.
        box.cx = std::max(box.cx, extent.attribute("cx").as_llong());
        box.cy = std::max(box.cy, extent.attribute("cy").as_llong());
    }
    QList<qsizetype> pending;
    for (qsizetype i = 0; i < media.size(); ++i) {
        const Media &m = media.at(i);
        if (m.stored.isNull() || m.storedFor != boxes.value(m.id))
            pending.append(i);
    }
    // Each picture is decoded and written on its own: they go side by side.
    Media *const all = media.data();
    // The element pointer is taken before the loop because data() may detach the list, which must
    // not happen in several threads at once. Each turn writes just the one element its index names
    // and only reads `boxes`.
    parallelFor(pending.size(), [&](qsizetype k) {
        Media &m = all[pending.at(k)];
        m.storedFor = boxes.value(m.id);
        m.settle();
    });
    // Renaming comes after the parallel part, on one thread, because it changes the name set, the
    // relationships and the content types that all pictures share.
    for (const qsizetype i : std::as_const(pending)) {
        Media &m = media[i];
        const QString base = m.entry.left(m.entry.lastIndexOf(u'.'));
        if (m.entry.endsWith(u'.' + m.storedExtension))
            continue;
        // The old name is released before the new one is sought. A PNG stored as JPEG goes from
        // orv_image1.png to orv_image1.jpeg if that is free.
        entries.remove(m.entry.toLower());
        m.entry = freeMediaEntry(base, m.storedExtension);
        entries.insert(m.entry.toLower());
        // Only the Target changes. The Id stays, so every r:embed in the document still finds the
        // picture.
        for (pugi::xml_node rel : rels.document_element().children("Relationship")) {
            if (QString::fromUtf8(rel.attribute("Id").value()) == m.id)
                rel.attribute("Target") = m.entry.mid(5).toUtf8().constData();
        }
        ensureContentType(m.storedExtension);
    }
}

// Runs in parallel with other pictures, so it may touch nothing but this object's own members.
void DocxDocument::Private::Media::settle()
{
    // The original is the answer until a better one is complete. Each early return below, a failed
    // decode or write included, therefore leaves a usable picture.
    stored = original;
    storedExtension = extension;
    // Pixels enough for 300 an inch of the box, at the picture's proportions (the box has them).
    QSize wanted = pixels;
    if (storedFor.cx > 0 && storedFor.cy > 0) {
        const double across = std::ceil(double(storedFor.cx) * kPrintPpi / kEmuPerInch);
        const double down = std::ceil(double(storedFor.cy) * kPrintPpi / kEmuPerInch);
        // The larger scale keeps both sides at or above 300 pixels an inch. A 3000 x 2000 picture
        // in a box of 1828800 x 1219200 EMU needs 600 x 400, both scales are 0.2, and `wanted`
        // becomes 600 x 400.
        const double scale = std::max(across / pixels.width(), down / pixels.height());
        // Pixels are only ever taken away: at a scale of 1 or more the picture keeps its size. The
        // lower bound of 1 stops a very thin picture from losing a side.
        if (scale < 1)
            wanted = QSize(std::max(1, int(std::ceil(pixels.width() * scale))),
                           std::max(1, int(std::ceil(pixels.height() * scale))));
    }
    // An upright picture that is small enough keeps its bytes untouched, with no decoding and no
    // second compression.
    if (!turned && wanted == pixels)
        return;
    PictureReader reader(original);
    QImage image = reader.read(wanted);
    if (image.isNull())
        return;
    const bool transparent = hasTransparency(image);
    if (storedFor.cx > 0 && storedFor.cy > 0) {
        // Its own size is the box's: a word processor that puts it back to its size keeps the box.
        image.setDotsPerMeterX(int(std::lround(image.width() * kEmuPerMetre / double(storedFor.cx))));
        // For 400 pixels over 1219200 EMU this is 400 * 36000000 / 1219200, rounded to 11811 dots
        // a metre, which is 300 an inch.
        image.setDotsPerMeterY(int(std::lround(image.height() * kEmuPerMetre / double(storedFor.cy))));
    }
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so a picture with see-through pixels has to go to PNG, where the
    // JPEG quality set below does not apply.
    QImageWriter writer(&buffer, transparent ? "png" : "jpeg");
    if (!transparent) {
        writer.setQuality(kJpegQuality);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(image))
        return;
    // Pixels stored upright carry no orientation; one stored so already is kept if it is no larger.
    if (!turned && written.size() >= original.size())
        return;
    stored = written;
    storedExtension = transparent ? QStringLiteral("png") : QStringLiteral("jpeg");
}

// Finds the proportions of the image behind a drawing. The result is cached by relationship id
// even when it is nothing, so a part that cannot be measured is tried once and not for every
// drawing that uses it.
std::optional<DocxSize> DocxDocument::Private::shapeOf(const pugi::xml_node &drawing)
{
    const QString id = QString::fromUtf8(
        drawing.select_node(".//pic:blipFill/a:blip").node().attribute("r:embed").value());
    // A drawing without an embedded image, for example one that only links to a file, has no id to
    // look up.
    if (id.isEmpty())
        return {};
    if (const auto it = imageShapes.constFind(id); it != imageShapes.cend())
        return *it;
    // A picture the template embeds: its image part, read once.
    std::optional<DocxSize> shape;
    for (pugi::xml_node rel : rels.document_element().children("Relationship")) {
        // An external relationship points outside the package, so there is no part to read for it.
        if (QString::fromUtf8(rel.attribute("Id").value()) != id
            || QString::fromUtf8(rel.attribute("TargetMode").value()) == u"External")
            continue;
        const QString target = QString::fromUtf8(rel.attribute("Target").value());
        // A target with a leading slash counts from the package root, any other from word/. So
        // media/image1.png becomes word/media/image1.png, and ../media/a.png becomes media/a.png
        // once the path is cleaned.
        const QString part
            = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : QStringLiteral("word/") + target);
        const zip_int64_t index = zip_name_locate(zip.get(), part.toUtf8().constData(), ZIP_FL_NOCASE);
        zip_stat_t st;
        zip_stat_init(&st);
        // The size must be known and within the limit before a buffer of that size is allocated.
        // Leaving the loop here keeps the shape empty, and that is what gets cached.
        if (index < 0 || zip_stat_index(zip.get(), zip_uint64_t(index), 0, &st) != 0
            || !(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(kMaxImageSize))
            break;
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(zip.get(), zip_uint64_t(index), 0);
        // A short read counts as a failure, as part of the buffer would be uninitialised. The
        // proportions are asked for as stored because the template's own image bytes are not
        // turned upright the way addMedia() pictures are.
        if (file && zip_fread(file, bytes.data(), st.size) == zip_int64_t(st.size))
            shape = imageShape(PictureReader(bytes), true);
        if (file)
            zip_fclose(file);
        break;
    }
    imageShapes.insert(id, shape);
    return shape;
}

// If the drawing has no size either, fitted() falls back to the whole box.
DocxSize DocxDocument::Private::fittedSize(const pugi::xml_node &drawing, const DocxSize &box)
{
    // A picture whose image no reader measures keeps the proportions it is drawn in.
    return fitted(shapeOf(drawing).value_or(sizeOf(drawing)), box);
}

// `size` is the box; the picture is shown at the largest size of its own proportions inside it.
// The bookmark and the file are checked first, so a failure of either returns false with the
// document's content unchanged.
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
    // One number serves as the drawing's id and as the end of its two names. Drawing it from the
    // document's counter keeps it different from those of other pictures inserted here.
    const long long drawingId = d->nextDrawingId++;
    const DocxSize shown = fitted(d->imageShapes.value(id).value_or(size), size);
    const long long cx = std::llround(shown.width * kEmuPerPoint);
    const long long cy = std::llround(shown.height * kEmuPerPoint);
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
    // pugixml does not resolve prefixes, so the fragment parses without declarations; they come
    // from the root once the drawing is copied into the document.
    pugi::xml_document fragment;
    const QByteArray bytes = markup.toUtf8();
    fragment.load_buffer(bytes.constData(), size_t(bytes.size()));
    const QByteArray alt = altText.toUtf8();
    // This description is also what inlinePictures() searches, so the alt text given here is the
    // handle for resizing or floating the picture later.
    fragment.first_child().child("wp:inline").child("wp:docPr").append_attribute("descr") = alt.constData();
    // The drawing is copied, not moved in by reference, because the fragment is destroyed when
    // this method returns. The new run takes the format it is handed, so text typed beside the
    // picture can match what stood there.
    d->replaceContent(*r, [&](pugi::xml_node paragraph, pugi::xml_node after, const pugi::xml_node &format) {
        pugi::xml_node run = d->makeRun(paragraph, after, format);
        run.append_copy(fragment.first_child());
        return run;
    });
    return true;
}

// Built from the table that addMedia() checks against, so a format listed here is one it accepts,
// and a new kind needs adding only there.
QList<QByteArray> DocxDocument::pictureFormats()
{
    QList<QByteArray> formats;
    for (const auto &[kind, extension] : kPictureKinds)
        formats.append(kind);
    return formats;
}

// Walks from marker to marker in document order, across paragraphs if need be. A floating picture
// is preferred to an inline one wherever the two stand, and a missing bookmark or a range without
// pictures gives a default result.
DocxPlaceholder DocxDocument::placeholder(const QString &bookmark) const
{
    DocxPlaceholder result;
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return result;
    std::optional<DocxSize> inlineSize;
    std::optional<DocxSize> floatingSize;
    for (pugi::xml_node n = nextInOrder(r->start); n && n != r->end; n = nextInOrder(n)) {
        // A Fallback repeats the content of its Choice in older markup, so counting it would see
        // the same picture a second time.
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

// Matches when the text occurs anywhere in the description, case included. The matches are
// collected before the callers change anything, so renaming an element cannot disturb the walk.
QList<pugi::xml_node> DocxDocument::Private::inlinePictures(const QString &altText) const
{
    QList<pugi::xml_node> found;
    // Every description contains the empty string, so without this test an empty text would select
    // every inline picture.
    if (altText.isEmpty())
        return found;
    for (pugi::xml_node n = body(); n; n = nextInOrder(n)) {
        if (is(n, "wp:inline")
            && QString::fromUtf8(n.child("wp:docPr").attribute("descr").value()).contains(altText))
            found.append(n);
    }
    return found;
}

// `size` is a box each picture is fitted into by its own proportions, so two matches may end up
// with different sizes. The result counts the matches, including those whose size was already
// right.
int DocxDocument::resizeInlinePictures(const QString &altText, const DocxSize &size)
{
    const QList<pugi::xml_node> pictures = d->inlinePictures(altText);
    for (const pugi::xml_node &picture : pictures)
        setSize(picture, d->fittedSize(picture, size));
    return int(pictures.size());
}

// Turns matching inline pictures into anchors in place, keeping their graphic and description. The
// anchor's children have a fixed order: simplePos, positionH, positionV, extent, effectExtent,
// then the wrap. The inserts below are arranged around extent and effectExtent to give just that.
int DocxDocument::floatInlinePictures(const QString &altText, const DocxSize &size, DocxWrap wrap)
{
    const QList<pugi::xml_node> pictures = d->inlinePictures(altText);
    for (pugi::xml_node picture : pictures) {
        // Done before anything else because it guarantees a wp:extent, the node the position
        // elements are inserted around.
        setSize(picture, d->fittedSize(picture, size));
        // From here on inlinePictures() no longer finds this picture, so a second call with the
        // same text does not convert it again.
        picture.set_name("wp:anchor");
        // append_attribute() does not replace an existing attribute, and a name written twice
        // would make the XML malformed.
        for (const char *name : {"distT", "distB", "distL", "distR"})
            picture.remove_attribute(name);
        const bool behind = wrap == DocxWrap::Behind;
        // 114300 EMU is 9 points (114300 / 12700), the gap kept to text at the left and right. The
        // height counter grows with each picture, so a later one is stacked above an earlier one.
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
        // Inserting each element directly before the extent leaves them in the order they are
        // created here.
        pugi::xml_node simple = picture.insert_child_before("wp:simplePos", extent);
        simple.append_attribute("x") = 0;
        simple.append_attribute("y") = 0;
        // Zero offsets from the character and from the paragraph put the picture where the anchor
        // stands in the text.
        pugi::xml_node h = picture.insert_child_before("wp:positionH", extent);
        h.append_attribute("relativeFrom") = "character";
        h.append_child("wp:posOffset").text().set("0");
        pugi::xml_node v = picture.insert_child_before("wp:positionV", extent);
        v.append_attribute("relativeFrom") = "paragraph";
        v.append_child("wp:posOffset").text().set("0");
        pugi::xml_node effect = picture.child("wp:effectExtent");
        // The wrap element goes directly behind the effect extent, so one with zero margins is
        // made when the inline picture had none.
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
            // With the start at (0, 0), the lines run through (0, 21600), (21600, 21600) and
            // (21600, 0) back to the start. The outline is a plain rectangle, so Tight and Through
            // do not follow the picture's visible shape.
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
            // Both cases share this element and differ by the behindDoc attribute set above, which
            // is also how wrapOfAnchor() tells them apart.
            w = picture.insert_child_after("wp:wrapNone", effect);
            break;
        }
    }
    return int(pictures.size());
}

} // namespace orv
