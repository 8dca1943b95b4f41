// Pictures: an image file embedded into a bookmark as an inline picture, the pictures a placeholder
// holds, and inline pictures resized or made floating.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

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

constexpr qint64 kMaxImageSize = 64LL * 1024 * 1024;
constexpr double kEmuPerPoint = 12700;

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

// Dots per metre across and down that a PNG states in its pHYs chunk, in front of its pixels; 0 where
// it states none in metres (the unit Qt's reader takes as well).
QPair<double, double> pngResolution(const QByteArray &bytes)
{
    constexpr qsizetype kSignature = 8;
    constexpr qsizetype kChunkFrame = 12; // length, type, checksum
    for (qsizetype at = kSignature; at + kChunkFrame <= bytes.size();) {
        const auto length = qsizetype(qFromBigEndian<quint32>(bytes.constData() + at));
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        if (type == "IDAT" || type == "IEND")
            break;
        const char *data = bytes.constData() + at + 8;
        if (type == "pHYs" && length == 9 && at + kChunkFrame + length <= bytes.size() && data[8] == 1)
            return {double(qFromBigEndian<quint32>(data)), double(qFromBigEndian<quint32>(data + 4))};
        at += kChunkFrame + length;
    }
    return {0, 0};
}

// The proportions a picture shows in: its pixels across and down, each at the image's own resolution
// where it states one in both directions. Nothing for bytes that no reader takes as a picture.
//
// The pixels count as they are stored. A JPEG's EXIF orientation turns nothing: Qt reads without
// applying it (the sheet shows the picture so), and Word and LibreOffice draw an embedded picture's
// pixels as stored, so a photo tagged as turned a quarter keeps its stored proportions everywhere.
std::optional<DocxSize> imageShape(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize pixels = reader.size();
    if (pixels.isEmpty())
        return {};
    QPair<double, double> resolution;
    if (reader.format() == "png") {
        // Qt's PNG reader hands the resolution over only with every pixel decoded.
        resolution = pngResolution(bytes);
    } else {
        // Other readers hand it over with the pixels; the first one alone costs a JPEG reader nothing.
        reader.setClipRect(QRect(0, 0, 1, 1));
        const QImage first = reader.read();
        resolution = {first.dotsPerMeterX(), first.dotsPerMeterY()};
    }
    if (resolution.first <= 0 || resolution.second <= 0)
        resolution = {1, 1};
    return DocxSize {pixels.width() / resolution.first, pixels.height() / resolution.second};
}

// The largest size of the shape's proportions that fits the box; the box itself for a shape of no size.
DocxSize fitted(const DocxSize &shape, const DocxSize &box)
{
    if (!(shape.width > 0) || !(shape.height > 0))
        return box;
    const double scale = std::min(box.width / shape.width, box.height / shape.height);
    return {shape.width * scale, shape.height * scale};
}

QString contentTypeOf(const QString &extension)
{
    if (extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + extension;
}

} // namespace

void DocxDocument::Private::ensureNamespaces()
{
    pugi::xml_node root = document.document_element();
    for (const auto &[name, uri] : kPictureNamespaces) {
        if (!root.attribute(name))
            root.append_attribute(name) = uri;
    }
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
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QString extension = imageExtension(reader.format());
    const std::optional<DocxSize> shape = imageShape(bytes);
    if (extension.isEmpty() || !reader.canRead() || !shape) {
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
    imageShapes.insert(id, shape);
    return id;
}

std::optional<DocxSize> DocxDocument::Private::shapeOf(const pugi::xml_node &drawing)
{
    const QString id = QString::fromUtf8(
        drawing.select_node(".//pic:blipFill/a:blip").node().attribute("r:embed").value());
    if (id.isEmpty())
        return {};
    if (const auto it = imageShapes.constFind(id); it != imageShapes.cend())
        return *it;
    // A picture the template embeds: its image part, read once.
    std::optional<DocxSize> shape;
    for (pugi::xml_node rel : rels.document_element().children("Relationship")) {
        if (QString::fromUtf8(rel.attribute("Id").value()) != id
            || QString::fromUtf8(rel.attribute("TargetMode").value()) == u"External")
            continue;
        const QString target = QString::fromUtf8(rel.attribute("Target").value());
        const QString part
            = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : QStringLiteral("word/") + target);
        const zip_int64_t index = zip_name_locate(zip.get(), part.toUtf8().constData(), ZIP_FL_NOCASE);
        zip_stat_t st;
        zip_stat_init(&st);
        if (index < 0 || zip_stat_index(zip.get(), zip_uint64_t(index), 0, &st) != 0
            || !(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(kMaxImageSize))
            break;
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(zip.get(), zip_uint64_t(index), 0);
        if (file && zip_fread(file, bytes.data(), st.size) == zip_int64_t(st.size))
            shape = imageShape(bytes);
        if (file)
            zip_fclose(file);
        break;
    }
    imageShapes.insert(id, shape);
    return shape;
}

DocxSize DocxDocument::Private::fittedSize(const pugi::xml_node &drawing, const DocxSize &box)
{
    // A picture whose image no reader measures keeps the proportions it is drawn in.
    return fitted(shapeOf(drawing).value_or(sizeOf(drawing)), box);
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
        setSize(picture, d->fittedSize(picture, size));
    return int(pictures.size());
}

int DocxDocument::floatInlinePictures(const QString &altText, const DocxSize &size, DocxWrap wrap)
{
    const QList<pugi::xml_node> pictures = d->inlinePictures(altText);
    for (pugi::xml_node picture : pictures) {
        setSize(picture, d->fittedSize(picture, size));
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

} // namespace orv
