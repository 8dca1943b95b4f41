// Bookmarks: the index of the main story's bookmarks by name, and the extent each resolves to.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include <algorithm>
#include <iterator>

namespace orv {

using namespace docx;

namespace {

// Whether a node stands for a character of the story: a text, a tab, a break, a field mark, a picture or
// object, a note or comment reference. Markers, properties and what holds runs stand for none.
bool isStoryCharacter(const pugi::xml_node &n)
{
    if (is(n, "w:t") || is(n, "w:delText") || is(n, "w:instrText"))
        return n.text().get()[0] != '\0';
    static const char *const pieces[] = {"w:tab",
                                         "w:ptab",
                                         "w:br",
                                         "w:cr",
                                         "w:noBreakHyphen",
                                         "w:softHyphen",
                                         "w:fldChar",
                                         "w:sym",
                                         "w:drawing",
                                         "w:pict",
                                         "w:object",
                                         "mc:AlternateContent",
                                         "w:footnoteReference",
                                         "w:endnoteReference",
                                         "w:commentReference"};
    return std::any_of(std::begin(pieces), std::end(pieces), [&n](const char *name) { return is(n, name); });
}

// Paragraphs, cells and rows end in a mark of their own.
bool endsInMark(const pugi::xml_node &n)
{
    return is(n, "w:p") || is(n, "w:tc") || is(n, "w:tr");
}

// The bookmark starts that stand at the same place of the story as `marker`: behind it (`forward`, in
// document order) or in front of it (nearest first), up to the first character or mark between.
QList<pugi::xml_node> startsBeside(const pugi::xml_node &marker, bool forward)
{
    QList<pugi::xml_node> starts;
    pugi::xml_node n = marker;
    while (n) {
        if (forward) {
            if (n != marker && n.first_child()) {
                n = n.first_child();
            } else {
                // Leaving a paragraph, cell or row passes its mark.
                if (n != marker && endsInMark(n))
                    return starts;
                while (!n.next_sibling()) {
                    n = n.parent();
                    if (!n || is(n, "w:body") || endsInMark(n))
                        return starts;
                }
                n = n.next_sibling();
            }
        } else if (pugi::xml_node prev = n.previous_sibling()) {
            // Entering a paragraph, cell or row from its end passes its mark.
            while (!endsInMark(prev) && !isStoryCharacter(prev) && prev.last_child())
                prev = prev.last_child();
            n = prev;
        } else {
            n = n.parent();
            if (!n || is(n, "w:body"))
                return starts;
            continue;
        }
        if (endsInMark(n) ? !forward : isStoryCharacter(n))
            return starts;
        if (is(n, "w:bookmarkStart"))
            starts.append(n);
    }
    return starts;
}

} // namespace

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
    // Such a pair is joined into the one bookmark it stands for, so that no edit that moves or removes
    // one of its markers leaves a start without an end in the file: the start takes the end's id, and
    // the second start goes.
    QHash<QString, QList<pugi::xml_node>> startsById;
    for (const Marker &m : std::as_const(markers)) {
        if (m.start)
            startsById[QString::fromUtf8(m.node.attribute("w:id").value())].append(m.node);
    }
    for (auto it = bookmarks.begin(); it != bookmarks.end(); ++it) {
        if (!it->end)
            continue;
        const QByteArray endId(it->end.attribute("w:id").value());
        if (endId == it->start.attribute("w:id").value())
            continue;
        for (pugi::xml_node second : startsById.value(QString::fromUtf8(endId))) {
            if (second != it->start && second.parent()
                && QString::fromUtf8(second.attribute("w:name").value()).toLower() == it.key())
                second.parent().remove_child(second);
        }
        it->start.attribute("w:id") = endId.constData();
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
    const bool crossesCells = r && ancestorNamed(r->start, "w:tc") != ancestorNamed(r->end, "w:tc");
    return {true, r.has_value(), bool(it->end), point, crossesCells};
}

QStringList DocxDocument::bookmarksNamed(const QString &prefix) const
{
    QStringList names;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (!is(n, "w:bookmarkStart"))
            continue;
        const QString key = QString::fromUtf8(n.attribute("w:name").value()).toLower();
        if (key.startsWith(prefix.toLower()) && d->bookmarks.value(key).start == n)
            names.append(key);
    }
    return names;
}

QStringList DocxDocument::bookmarksReached(const QString &name) const
{
    const std::optional<DocxRange> r = d->range(name);
    if (!r)
        return {};
    const auto key = [](const pugi::xml_node &start) {
        return QString::fromUtf8(start.attribute("w:name").value()).toLower();
    };
    QList<pugi::xml_node> starts = startsBeside(r->start, false);
    std::reverse(starts.begin(), starts.end());
    for (pugi::xml_node n = nextInOrder(r->start); n && n != r->end; n = nextInOrder(n)) {
        if (is(n, "w:bookmarkStart"))
            starts.append(n);
    }
    starts += startsBeside(r->end, true);
    QStringList names;
    for (const pugi::xml_node &start : std::as_const(starts)) {
        if (d->bookmarks.value(key(start)).start == start)
            names.append(key(start));
    }
    return names;
}

} // namespace orv
