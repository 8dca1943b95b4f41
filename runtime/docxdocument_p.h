#pragma once

// What the parts of DocxDocument share: the package's trees and indexes (DocxDocument::Private), the
// extent a bookmark resolves to, and the walks through a main story that every part takes. Only the
// engine's own files include this header.

#include "docxdocument.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace orv {

namespace docx {

struct ZipDiscard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

inline bool is(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

inline bool isMarker(const pugi::xml_node &node)
{
    return is(node, "w:bookmarkStart") || is(node, "w:bookmarkEnd");
}

// Whether a node stands for a character of the story: a text, a tab, a break, a field mark, a picture or
// object, a note or comment reference. Markers, properties and what holds runs stand for none.
bool isStoryCharacter(const pugi::xml_node &n);

// Paragraphs, cells and rows end in a mark of their own.
inline bool endsInMark(const pugi::xml_node &n)
{
    return is(n, "w:p") || is(n, "w:tc") || is(n, "w:tr");
}

// Properties of a paragraph, run, table, row, cell, section or content control, and their changes.
inline bool isProperties(const pugi::xml_node &node)
{
    const std::string_view name(node.name());
    return name.ends_with("Pr") || name.ends_with("PrChange") || name.ends_with("PrEx")
        || name == "w:tblGrid";
}

// Document order.
inline pugi::xml_node nextInOrder(pugi::xml_node node)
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

// Document order within `root` (itself first); none behind its last node.
inline pugi::xml_node nextWithin(pugi::xml_node node, const pugi::xml_node &root)
{
    if (node.first_child())
        return node.first_child();
    while (node && node != root) {
        if (node.next_sibling())
            return node.next_sibling();
        node = node.parent();
    }
    return {};
}

// Visits the nodes inside `root` in document order: `enter(node)` as the walk reaches a node (true to
// visit its children), `leave(node)` as it passes the node's end.
template<typename Enter, typename Leave> void walkWithin(const pugi::xml_node &root, Enter enter, Leave leave)
{
    pugi::xml_node n = root.first_child();
    while (n) {
        if (enter(n) && n.first_child()) {
            n = n.first_child();
            continue;
        }
        for (;;) {
            leave(n);
            if (n.next_sibling()) {
                n = n.next_sibling();
                break;
            }
            n = n.parent();
            if (!n || n == root) {
                n = {};
                break;
            }
        }
    }
}

inline pugi::xml_node prevInOrder(pugi::xml_node node)
{
    if (pugi::xml_node prev = node.previous_sibling()) {
        while (prev.last_child())
            prev = prev.last_child();
        return prev;
    }
    return node.parent();
}

inline pugi::xml_node ancestorNamed(pugi::xml_node node, const char *name)
{
    for (node = node.parent(); node; node = node.parent()) {
        if (is(node, name))
            return node;
    }
    return {};
}

inline QList<pugi::xml_node> ancestry(pugi::xml_node node)
{
    QList<pugi::xml_node> chain;
    for (; node; node = node.parent())
        chain.prepend(node);
    return chain;
}

// True when a comes before b in document order (neither inside the other).
inline bool precedes(const pugi::xml_node &a, const pugi::xml_node &b)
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

inline QString textOf(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

inline void setPreserved(pugi::xml_node t, const QString &text)
{
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(text.toUtf8().constData());
}

inline QByteArray serialize(const pugi::xml_document &document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

inline QByteArray serialize(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace docx

struct DocxRange
{
    pugi::xml_node start;
    pugi::xml_node end;
};
struct DocxDocument::Private
{
    QByteArray package;
    docx::ZipPtr zip;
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
        // A marker went with an edit that did not take the bookmark whole, or stood where no bookmark
        // can (inside a run or properties): what is left of it cannot be trusted.
        bool lost = false;
    };
    QHash<QString, Bookmark> bookmarks; // by lower-case name
    // The bookmark each indexed marker belongs to, so that whatever goes with an edit leaves nothing
    // in the index that points at it.
    QHash<pugi::xml_node_struct *, QString> ownerOf;
    // The bookmarks that lost a marker, by lower-case name: they stay lost when the index is read again.
    QSet<QString> lost;

    // A box a picture is drawn in, in EMU; none when nothing draws it.
    struct EmuBox
    {
        long long cx = 0;
        long long cy = 0;
        friend bool operator==(const EmuBox &, const EmuBox &) = default;
    };
    // A picture this document embedded. The package stores it upright, with pixels enough for the
    // largest box it prints in and no more, or as it came where that is no smaller.
    struct Media
    {
        QString id; // its relationship
        QString entry; // its part, named for the kind of picture the package stores
        QByteArray original; // the file as it was given
        QString extension; // the original's kind
        QSize pixels; // the original's, upright
        bool turned = false; // the original stores its pixels other than upright
        // What the package stores, settled for the box `storedFor` when the document is saved.
        QByteArray stored;
        QString storedExtension;
        EmuBox storedFor;

        void settle();
    };
    QList<Media> media;
    QHash<QString, QString> mediaIds; // relationship id by canonical image path
    // The proportions of each image relationship's picture, by relationship id; nothing for one that
    // no reader measures.
    QHash<QString, std::optional<DocxSize>> imageShapes;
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

    // The package (docxdocument.cpp).
    bool fail(Failure failure, const QString &part, const QString &detail = {});
    // Puts loadError in the caller's words into *error, when given; false.
    bool reportLoadError(QString *error) const;
    bool checkDeclaredSizes();
    // The part's bytes, within the bounds; nothing when the package has no such part. False after
    // fail() for a part beyond a bound or damaged.
    bool readPart(const QString &name, std::optional<QByteArray> *bytes);
    // Builds `tree` from the part's text in place, once its shape is within the bounds. False after
    // fail().
    bool parsePart(const QString &name, QByteArray &text, pugi::xml_document &tree);
    // Writes the package into the device, open for writing. False with *error when it cannot.
    bool writePackage(QIODevice &device, QString *error) const;

    // Bookmarks (docxdocument_bookmarks.cpp).
    // Takes out the markers that stand inside a run or inside properties, where no bookmark can stand;
    // their bookmarks count as lost. Before the index is read.
    void dropMisplacedMarkers();
    void indexBookmarks();
    // Before the node goes: a bookmark it holds whole is forgotten, one it holds a marker of is lost.
    void forgetBookmarksIn(const pugi::xml_node &node);
    void forget(const QString &name);
    // Removes the node, forgetting the bookmarks in it (see forgetBookmarksIn).
    void removeNode(pugi::xml_node node);
    std::optional<DocxRange> range(const QString &name) const;

    // The content of a range, its runs and their formats (docxdocument_runs.cpp).
    void normalize(DocxRange &range);
    pugi::xml_node firstRunFormat(const DocxRange &range) const;
    void removeContentBetween(DocxRange &range);
    // Replaces what the range holds by what `make(paragraph, after, format)` puts into the paragraph
    // behind `after` (the run it returns, or none), in the format of the range's first run; the range
    // then ends behind it.
    template<typename Make> void replaceContent(DocxRange range, Make make);
    pugi::xml_node makeRun(pugi::xml_node paragraph, pugi::xml_node after, const pugi::xml_node &format);

    // Blocks (docxdocument_blocks.cpp).
    struct Blocks
    {
        QList<pugi::xml_node> nodes;
        bool rows = false;
    };
    Blocks blocksOf(const DocxRange &range) const;
    void renewIds(pugi::xml_node copy);
    // Takes out of a fresh copy the paragraphs that insertBlockCopy leaves out; false when that is the
    // copy itself.
    bool leaveOutBlank(pugi::xml_node copy, const QSet<QString> &names);
    // Moves the markers inside the nodes whose partners stand outside them in front of their node, but
    // those of the bookmarks named in `going` (lower case).
    void keepOuterMarkers(const QList<pugi::xml_node> &removed, const QSet<QString> &going);
    // Removes the nodes, keeping what holds them valid and the bookmarks that reach into them (but
    // those named in `going`) in front of them.
    void removeBlockNodes(const QList<pugi::xml_node> &nodes, const QSet<QString> &going = {});
    // Removes the bookmark's markers and the nodes it covers.
    void removeWithBlocks(const QString &bookmark, const DocxRange &range,
                          const QList<pugi::xml_node> &nodes);
    void splitBefore(pugi::xml_node marker);

    // Pictures (docxdocument_pictures.cpp).
    QString addMedia(const QString &path, QString *error);
    // Settles what the package stores of each embedded picture for the boxes it is drawn in now, and
    // names its part and content type after the kind stored. Saving calls it first.
    void settleMedia();
    void ensureContentType(const QString &extension);
    // An entry `base` + "." + `extension` that the package does not hold yet.
    QString freeMediaEntry(const QString &base, const QString &extension) const;
    void ensureNamespaces();
    QList<pugi::xml_node> inlinePictures(const QString &altText) const;
    // The proportions of the picture a drawing shows, from its embedded image.
    std::optional<DocxSize> shapeOf(const pugi::xml_node &drawing);
    // The drawing's size in the box: the largest of its picture's proportions that fits.
    DocxSize fittedSize(const pugi::xml_node &drawing, const DocxSize &box);
};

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

} // namespace orv
