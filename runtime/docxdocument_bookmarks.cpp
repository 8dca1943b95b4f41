// Bookmarks: the index of the main story's bookmarks by name, the extent each resolves to, and the survey
// of all of them in one pass over the story.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace orv {

using namespace docx;

bool docx::isStoryCharacter(const pugi::xml_node &n)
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

namespace {

QString nameOf(const pugi::xml_node &start)
{
    return QString::fromUtf8(start.attribute("w:name").value()).toLower();
}

// Where a marker may stand: in a paragraph (or what holds runs inside one), or between paragraphs, rows
// and cells. Inside a run or inside properties Word holds no bookmark.
bool misplaced(const pugi::xml_node &marker)
{
    for (pugi::xml_node a = marker.parent(); a; a = a.parent()) {
        if (is(a, "w:p") || is(a, "w:body") || is(a, "w:tc") || is(a, "w:tr") || is(a, "w:tbl")
            || is(a, "w:txbxContent") || is(a, "w:sdtContent"))
            return false;
        if (is(a, "w:r") || isProperties(a))
            return true;
    }
    return false;
}

} // namespace

void DocxDocument::Private::dropMisplacedMarkers()
{
    QHash<QByteArray, QString> nameOfId;
    std::vector<pugi::xml_node> wrong;
    for (pugi::xml_node n = body(); n; n = nextInOrder(n)) {
        if (is(n, "w:bookmarkStart"))
            nameOfId.insert(QByteArray(n.attribute("w:id").value()), nameOf(n));
        if (isMarker(n) && misplaced(n))
            wrong.push_back(n);
    }
    for (pugi::xml_node n : wrong) {
        const QString name
            = is(n, "w:bookmarkStart") ? nameOf(n) : nameOfId.value(QByteArray(n.attribute("w:id").value()));
        if (!name.isEmpty())
            lost.insert(name);
        n.parent().remove_child(n);
    }
}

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
    ownerOf.clear();
    for (auto it = bookmarks.cbegin(); it != bookmarks.cend(); ++it) {
        ownerOf.insert(it->start.internal_object(), it.key());
        if (it->end)
            ownerOf.insert(it->end.internal_object(), it.key());
    }
    for (const QString &key : std::as_const(lost))
        bookmarks[key].lost = true;
}

void DocxDocument::Private::forget(const QString &name)
{
    const QString key = name.toLower();
    if (const auto it = bookmarks.constFind(key); it != bookmarks.cend()) {
        ownerOf.remove(it->start.internal_object());
        ownerOf.remove(it->end.internal_object());
        bookmarks.erase(it);
    }
    lost.remove(key);
}

void DocxDocument::Private::forgetBookmarksIn(const pugi::xml_node &node)
{
    if (ownerOf.isEmpty())
        return;
    // Per bookmark with a marker in the node: 1 its start goes, 2 its end.
    QHash<QString, int> going;
    for (pugi::xml_node n = node; n; n = nextWithin(n, node)) {
        if (!isMarker(n))
            continue;
        const auto owner = ownerOf.constFind(n.internal_object());
        if (owner != ownerOf.cend())
            going[*owner] |= bookmarks.value(*owner).start == n ? 1 : 2;
    }
    for (auto it = going.cbegin(); it != going.cend(); ++it) {
        Bookmark &b = bookmarks[it.key()];
        if (it.value() & 1) {
            ownerOf.remove(b.start.internal_object());
            b.start = {};
        }
        if (it.value() & 2) {
            ownerOf.remove(b.end.internal_object());
            b.end = {};
        }
        // Gone whole it is forgotten (a start without an end was whole as well); what is left of
        // one that lost a marker is no bookmark to fill.
        if (!b.start && !b.end && !lost.contains(it.key())) {
            bookmarks.remove(it.key());
        } else {
            b.lost = true;
            lost.insert(it.key());
        }
    }
}

void DocxDocument::Private::removeNode(pugi::xml_node node)
{
    forgetBookmarksIn(node);
    node.parent().remove_child(node);
}

std::optional<DocxRange> DocxDocument::Private::range(const QString &name) const
{
    const auto it = bookmarks.constFind(name.toLower());
    if (it == bookmarks.cend() || it->lost || !it->end || !it->start.parent() || !it->end.parent())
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
    if (it->lost)
        return {true, false, false, false};
    const std::optional<DocxRange> r = d->range(name);
    const bool point = r && r->start.next_sibling() == r->end;
    return {true, r.has_value(), bool(it->end), point};
}

QStringList DocxDocument::bookmarksNamed(const QString &prefix) const
{
    const QString lowerPrefix = prefix.toLower();
    QStringList names;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (!is(n, "w:bookmarkStart"))
            continue;
        const QString key = nameOf(n);
        if (key.startsWith(lowerPrefix) && d->bookmarks.value(key).start == n)
            names.append(key);
    }
    QStringList startless;
    for (auto it = d->bookmarks.cbegin(); it != d->bookmarks.cend(); ++it) {
        if (!it->start && it.key().startsWith(lowerPrefix))
            startless.append(it.key());
    }
    std::sort(startless.begin(), startless.end());
    return names + startless;
}

// What the survey holds: the indexed markers in document order with their places, and per bookmark
// where its markers stand among them.
struct DocxBookmarkSurvey::Data
{
    struct Marker
    {
        QString key;
        qsizetype place = 0;
    };
    std::vector<Marker> markers;
    std::vector<qsizetype> markerPlaces;
    QStringList order;
    std::vector<qsizetype> startPlaces;
    struct Entry
    {
        qsizetype start = -1; // ordinal among the markers
        qsizetype end = -1;
        qsizetype order = -1;
        qsizetype tablesAtStart = 0; // tables, rows and cells entered or left in front of the marker
        qsizetype tablesAtEnd = 0;
        bool flat = true;
        bool lost = false;
    };
    QHash<QString, Entry> entries;
    // Per block asked about, the places of the units its whole paragraphs, tables or rows hold:
    // [from, to).
    struct Places
    {
        qsizetype from = -1;
        qsizetype to = -1;
    };
    QHash<QString, Places> blocks;

    const Entry *entry(const QString &name) const
    {
        const auto it = entries.constFind(name.toLower());
        return it == entries.cend() ? nullptr : &*it;
    }
};

namespace {

// The markers' paths up to what holds both cross no edge but a paragraph's: the span is text and
// whole paragraphs of one container.
bool flatBetween(const pugi::xml_node &start, const pugi::xml_node &end)
{
    const QList<pugi::xml_node> a = ancestry(start);
    const QList<pugi::xml_node> b = ancestry(end);
    qsizetype level = 0;
    while (level < a.size() && level < b.size() && a.at(level) == b.at(level))
        ++level;
    for (const QList<pugi::xml_node> *chain : {&a, &b}) {
        for (qsizetype i = level; i + 1 < chain->size(); ++i) {
            if (!is(chain->at(i), "w:p"))
                return false;
        }
    }
    return true;
}

bool isTablePart(const pugi::xml_node &n)
{
    return is(n, "w:tbl") || is(n, "w:tr") || is(n, "w:tc");
}

} // namespace

DocxBookmarkSurvey DocxDocument::surveyBookmarks(const QStringList &blocks) const
{
    auto data = std::make_shared<DocxBookmarkSurvey::Data>();
    QMultiHash<pugi::xml_node_struct *, QString> firstOf;
    QMultiHash<pugi::xml_node_struct *, QString> lastOf;
    for (const QString &block : blocks) {
        const std::optional<DocxRange> r = d->range(block);
        if (!r)
            continue;
        const Private::Blocks nodes = d->blocksOf(*r);
        if (nodes.nodes.isEmpty())
            continue;
        firstOf.insert(nodes.nodes.first().internal_object(), block.toLower());
        lastOf.insert(nodes.nodes.last().internal_object(), block.toLower());
    }
    // Places count by two: a marker inside a picture or object (a text box's) stands at the odd place
    // between those in front of it and behind it, at the edge of nothing outside.
    qsizetype place = 0;
    qsizetype tables = 0;
    pugi::xml_node character;
    const auto enter = [&](const pugi::xml_node &n) {
        if (n.type() != pugi::node_element)
            return false;
        if (isMarker(n)) {
            const auto owner = d->ownerOf.constFind(n.internal_object());
            if (owner == d->ownerOf.cend())
                return false;
            const qsizetype at = qsizetype(data->markers.size());
            const qsizetype here = character ? place + 1 : place;
            data->markers.push_back({*owner, here});
            data->markerPlaces.push_back(here);
            DocxBookmarkSurvey::Data::Entry &e = data->entries[*owner];
            if (d->bookmarks.value(*owner).start == n) {
                e.start = at;
                e.tablesAtStart = tables;
                e.order = data->order.size();
                data->order.append(*owner);
                data->startPlaces.push_back(here);
            } else {
                e.end = at;
                e.tablesAtEnd = tables;
            }
            return false;
        }
        if (isTablePart(n))
            ++tables;
        for (auto it = firstOf.constFind(n.internal_object());
             it != firstOf.cend() && it.key() == n.internal_object(); ++it)
            data->blocks[*it].from = place;
        if (!character && isStoryCharacter(n))
            character = n;
        return true;
    };
    const auto leave = [&](const pugi::xml_node &n) {
        if (n.type() != pugi::node_element || isMarker(n))
            return;
        if (isTablePart(n))
            ++tables;
        if (n == character) {
            character = {};
            place += 2;
        } else if (!character && endsInMark(n)) {
            place += 2;
        }
        for (auto it = lastOf.constFind(n.internal_object());
             it != lastOf.cend() && it.key() == n.internal_object(); ++it)
            data->blocks[*it].to = place;
    };
    walkWithin(d->body(), enter, leave);
    for (auto it = d->bookmarks.cbegin(); it != d->bookmarks.cend(); ++it) {
        DocxBookmarkSurvey::Data::Entry &e = data->entries[it.key()];
        e.lost = it->lost;
        if (it->start && it->end)
            e.flat = flatBetween(it->start, it->end);
    }
    DocxBookmarkSurvey survey;
    survey.d = std::move(data);
    return survey;
}

const QStringList &DocxBookmarkSurvey::order() const
{
    return d->order;
}

DocxBookmarkSurvey::Shape DocxBookmarkSurvey::shape(const QString &name) const
{
    const Data::Entry *e = d->entry(name);
    if (!e)
        return Shape::Missing;
    if (e->lost || e->start < 0 || e->end < 0)
        return Shape::Broken;
    const qsizetype from = d->markers[size_t(e->start)].place;
    const qsizetype to = d->markers[size_t(e->end)].place;
    if (from == to)
        return Shape::Empty; // an end written in front of its start at one place among them
    return e->end < e->start ? Shape::Broken : Shape::Whole;
}

DocxBookmarkSurvey::Reach DocxBookmarkSurvey::reach(const QString &name) const
{
    const Shape s = shape(name);
    if (s != Shape::Whole && s != Shape::Empty)
        return {};
    const Data::Entry *e = d->entry(name);
    const qsizetype from = d->markers[size_t(std::min(e->start, e->end))].place;
    const qsizetype to = d->markers[size_t(std::max(e->start, e->end))].place;
    const auto first = std::lower_bound(d->startPlaces.cbegin(), d->startPlaces.cend(), from);
    const auto last = std::upper_bound(first, d->startPlaces.cend(), to);
    return {qsizetype(first - d->startPlaces.cbegin()), qsizetype(last - d->startPlaces.cbegin())};
}

bool DocxBookmarkSurvey::holdsStructure(const QString &name) const
{
    const Data::Entry *e = d->entry(name);
    return e && e->start >= 0 && e->end >= 0 && (!e->flat || e->tablesAtStart != e->tablesAtEnd);
}

QStringList DocxBookmarkSurvey::held(const QString &name) const
{
    const Data::Entry *e = d->entry(name);
    if (!e || e->start < 0 || e->end < 0 || e->end < e->start)
        return {};
    const qsizetype from = d->markers[size_t(e->start)].place;
    const qsizetype to = d->markers[size_t(e->end)].place;
    const auto places = d->markerPlaces.cbegin();
    const qsizetype first
        = std::max(e->start + 1, qsizetype(std::upper_bound(places, d->markerPlaces.cend(), from) - places));
    const qsizetype last
        = std::min(e->end, qsizetype(std::lower_bound(places, d->markerPlaces.cend(), to) - places));
    QStringList names;
    QSet<QString> seen {name.toLower()};
    for (qsizetype i = first; i < last; ++i) {
        const QString &key = d->markers[size_t(i)].key;
        if (!seen.contains(key)) {
            seen.insert(key);
            names.append(key);
        }
    }
    return names;
}

bool DocxBookmarkSurvey::inBlock(const QString &inner, const QString &block) const
{
    const Data::Entry *e = d->entry(inner);
    const auto b = d->blocks.constFind(block.toLower());
    if (!e || e->start < 0 || b == d->blocks.cend() || b->from < 0 || b->to < 0)
        return false;
    const qsizetype at = d->markers[size_t(e->start)].place;
    return b->from <= at && at < b->to;
}

QStringList DocxDocument::bookmarksReached(const QString &name) const
{
    const DocxBookmarkSurvey survey = surveyBookmarks();
    const DocxBookmarkSurvey::Reach reach = survey.reach(name);
    QStringList names = survey.order().mid(reach.first, reach.last - reach.first);
    names.removeAll(name.toLower());
    return names;
}

} // namespace orv
