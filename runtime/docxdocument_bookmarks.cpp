// Bookmarks: the index of the main story's bookmarks by name, and the extent each resolves to.

#include "docxdocument.h"
#include "docxdocument_p.h"

namespace orv {

using namespace docx;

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
    std::vector<StoryUnit> units;
    flattenStory(d->body(), units);
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype u = 0; u < qsizetype(units.size()); ++u) {
        if (units[size_t(u)].node == r->start)
            from = u;
        else if (units[size_t(u)].node == r->end)
            to = u;
    }
    if (from < 0 || to < 0)
        return {};
    // Its edges: the markers in front of its start and behind its end stand at the same place.
    const auto isMarkerUnit = [&units](qsizetype u) {
        return u >= 0 && u < qsizetype(units.size()) && units[size_t(u)].kind == StoryUnit::Kind::Marker;
    };
    while (isMarkerUnit(from - 1))
        --from;
    while (isMarkerUnit(to + 1))
        ++to;
    QStringList names;
    for (qsizetype u = from; u <= to; ++u) {
        const pugi::xml_node n = units[size_t(u)].node;
        if (n == r->start || !is(n, "w:bookmarkStart"))
            continue;
        const QString key = QString::fromUtf8(n.attribute("w:name").value()).toLower();
        if (d->bookmarks.value(key).start == n)
            names.append(key);
    }
    return names;
}

} // namespace orv
