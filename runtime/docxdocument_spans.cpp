// Bookmark spans: bookmarks given back the extent that a conversion from Word's binary format took
// from them, by reading the main story along the binary text.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace orv {

using namespace docx;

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

// How the binary story and the converted one read along each other at a character and a unit that is no
// marker: both go on, the binary one passes a character the other lacks, the converted one passes a unit
// the binary one lacks, or they read otherwise.
enum class Along { Both, Binary, Story, Neither };

Along alongStep(QChar binary, const StoryUnit &u)
{
    if (sameCharacter(binary, u))
        return Along::Both;
    if (binaryMayLack(binary))
        return Along::Binary;
    return storyMayLack(u) ? Along::Story : Along::Neither;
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

// Where new bookmark markers go in front of a unit: the node they are inserted before, or, with none,
// the node they are appended to. A run is split in front of a text unit or a run's child.
struct InsertionPlace
{
    pugi::xml_node parent;
    pugi::xml_node before;
};

InsertionPlace insertionPlace(const StoryUnit &u)
{
    using K = StoryUnit::Kind;
    switch (u.kind) {
    case K::ParagraphEnd:
    case K::RowEnd:
        return {u.node, {}};
    case K::Marker:
        return {u.node.parent(), u.node};
    case K::Text:
    case K::Piece:
        break;
    }
    if (!is(u.node.parent(), "w:r"))
        return {u.node.parent(), u.node};
    const pugi::xml_node run = splitRunBefore(u.node, u.kind == K::Text ? u.offset : 0);
    return {run.parent(), run};
}

// The story read along the binary text from its beginning, as far as both agree: a character that
// neither side can do without ends the reading, and nothing behind it is placed.
struct StoryReading
{
    // Per position asked for: the unit right behind the character in front of it (where an end put
    // at that position goes); missing behind the reading.
    QHash<qsizetype, qsizetype> after;
    // The position at which each bookmark marker of the story stands.
    QHash<pugi::xml_node_struct *, qsizetype> positionOf;
    // The units read that the text does not hold, in order.
    std::vector<size_t> storyOnly;
};

// Reads the story for the positions asked for (ascending, without repeats).
StoryReading readStory(const QString &text, const std::vector<StoryUnit> &units,
                       const std::vector<qsizetype> &positions)
{
    StoryReading reading;
    size_t next = 0; // the next position asked for
    auto reached = [&](qsizetype c, size_t u) {
        while (next < positions.size() && positions[next] < c)
            ++next;
        if (next < positions.size() && positions[next] == c)
            reading.after.insert(c, qsizetype(u));
    };
    size_t u = 0;
    qsizetype c = 0;
    reached(0, 0);
    while (u < units.size()) {
        if (units[u].kind == StoryUnit::Kind::Marker) {
            reading.positionOf.insert(units[u].node.internal_object(), c);
            ++u;
            continue;
        }
        if (c >= text.size())
            break;
        const Along step = alongStep(text.at(c), units[u]);
        if (step == Along::Neither)
            break;
        if (step == Along::Story)
            reading.storyOnly.push_back(u);
        if (step != Along::Story)
            ++c;
        if (step != Along::Binary)
            ++u;
        if (step != Along::Story)
            reached(c, u);
    }
    return reading;
}

// From a bookmark's start, the unit in front of which the story read along text[from, to) ends; -1
// when it reads otherwise.
qsizetype endReadFrom(size_t startUnit, const QString &text, qsizetype from, qsizetype to,
                      const std::vector<StoryUnit> &units)
{
    size_t u = startUnit + 1;
    qsizetype c = from;
    while (c < to && u < units.size()) {
        if (units[u].kind == StoryUnit::Kind::Marker) {
            ++u;
            continue;
        }
        const Along step = alongStep(text.at(c), units[u]);
        if (step == Along::Neither)
            return -1;
        if (step != Along::Story)
            ++c;
        if (step != Along::Binary)
            ++u;
    }
    return c == to && u < units.size() ? qsizetype(u) : -1;
}

} // namespace

QStringList DocxDocument::restoreBookmarkSpans(const QString &text, const QList<DocxSpan> &spans)
{
    std::vector<StoryUnit> units;
    flattenStory(d->body(), units);
    QHash<pugi::xml_node_struct *, size_t> unitOfMarker;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].kind == StoryUnit::Kind::Marker)
            unitOfMarker.insert(units[i].node.internal_object(), i);
    }
    std::vector<qsizetype> positions;
    for (const DocxSpan &span : spans)
        positions.insert(positions.end(), {span.start, span.end});
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const StoryReading reading = readStory(text, units, positions);
    // A start goes behind the markers already at its place, in front of the first thing it holds, so
    // that it takes in no neighbour's end.
    auto startPlace = [&](qsizetype position) -> qsizetype {
        qsizetype u = reading.after.value(position, -1);
        while (u >= 0 && size_t(u) < units.size() && units[size_t(u)].kind == StoryUnit::Kind::Marker)
            ++u;
        return u;
    };

    struct Move
    {
        QString name;
        pugi::xml_node start; // the start that stays, where it already stands
        qsizetype startUnit = -1; // for a new start
        qsizetype endUnit = -1;
    };
    QList<Move> moves;
    QSet<QString> seen;
    for (const DocxSpan &span : spans) {
        const QString key = span.name.toLower();
        if (span.start < 0 || span.end < span.start || span.end > text.size() || seen.contains(key))
            continue;
        seen.insert(key);
        const qsizetype startAt = reading.after.value(span.start, -1);
        const qsizetype endAt = reading.after.value(span.end, -1);
        const auto it = d->bookmarks.constFind(key);
        if (it == d->bookmarks.cend()) {
            // One the conversion lost (it drops every bookmark of a file whose table it cannot read
            // whole) is put where the file has it.
            if (startAt >= 0 && endAt >= 0 && size_t(endAt) < units.size()) {
                Move move {span.name, {}, startPlace(span.start), endAt};
                if (move.startUnit >= 0 && size_t(move.startUnit) < units.size())
                    moves.append(move);
            }
            continue;
        }
        if (!it->start.parent())
            continue;
        const std::optional<DocxRange> current = d->range(key);
        // Read from the story's beginning, each marker stands at a position of the text: a bookmark
        // that stands where its span says stays as it is.
        if (startAt >= 0 && endAt >= 0 && size_t(endAt) < units.size()) {
            const qsizetype from = reading.positionOf.value(it->start.internal_object(), -1);
            const qsizetype to = current ? reading.positionOf.value(current->end.internal_object(), -1) : -1;
            if (from == span.start && to == span.end)
                continue;
            // Elsewhere, or without an end: a conversion that misread one bookmark's place misreads
            // its neighbours' too, and the binary's places are the file's own.
            Move move {span.name, {}, startPlace(span.start), endAt};
            if (move.startUnit < 0 || size_t(move.startUnit) >= units.size())
                continue;
            // A start in its place stays, unless its new end would come in front of it.
            if (const auto unit = unitOfMarker.constFind(it->start.internal_object());
                from == span.start && unit != unitOfMarker.cend() && qsizetype(*unit) < endAt)
                move.start = it->start;
            moves.append(move);
            continue;
        }
        // Behind where the story reads as the text: a bookmark that holds nothing of the story (only
        // other bookmarks' markers), or has no end, gets its end by reading the story from its start.
        // LibreOffice reads an empty bookmark that shares the place where a row block starts as the
        // block's end, the block then holding only that bookmark.
        if (span.end == span.start)
            continue;
        const auto startUnit = unitOfMarker.constFind(it->start.internal_object());
        if (startUnit == unitOfMarker.cend())
            continue;
        if (current) {
            const auto endUnit = unitOfMarker.constFind(current->end.internal_object());
            if (endUnit == unitOfMarker.cend())
                continue;
            bool holdsStory = false;
            for (size_t u = std::min(*startUnit, *endUnit) + 1;
                 u < std::max(*startUnit, *endUnit) && !holdsStory; ++u)
                holdsStory = units[u].kind != StoryUnit::Kind::Marker;
            if (holdsStory)
                continue;
        }
        const qsizetype end = endReadFrom(*startUnit, text, span.start, span.end, units);
        if (end >= 0)
            moves.append({span.name, it->start, -1, end});
    }

    // The markers each moved name had: every start of the name but the one that stays, and the ends
    // of their ids. They go once every new marker stands, so that no place a marker is put in front
    // of has gone.
    QHash<QString, QList<pugi::xml_node>> startsOf; // by lower-case name
    QHash<QByteArray, QList<pugi::xml_node>> endsOf; // by id
    for (const StoryUnit &unit : units) {
        if (unit.kind != StoryUnit::Kind::Marker)
            continue;
        if (is(unit.node, "w:bookmarkStart"))
            startsOf[QString::fromUtf8(unit.node.attribute("w:name").value()).toLower()].append(unit.node);
        else
            endsOf[QByteArray(unit.node.attribute("w:id").value())].append(unit.node);
    }
    std::vector<pugi::xml_node> obsolete;
    QSet<pugi::xml_node_struct *> seenObsolete;
    auto goes = [&](const pugi::xml_node &marker) {
        if (!seenObsolete.contains(marker.internal_object())) {
            seenObsolete.insert(marker.internal_object());
            obsolete.push_back(marker);
        }
    };
    QHash<QString, QByteArray> idOf;
    long long nextId = 0;
    for (const StoryUnit &unit : units) {
        if (unit.kind == StoryUnit::Kind::Marker)
            nextId = std::max(nextId, unit.node.attribute("w:id").as_llong() + 1);
    }
    for (const Move &move : std::as_const(moves)) {
        const QString key = move.name.toLower();
        for (const pugi::xml_node &start : startsOf.value(key)) {
            if (start != move.start)
                goes(start);
            for (const pugi::xml_node &end : endsOf.value(QByteArray(start.attribute("w:id").value())))
                goes(end);
        }
        const auto it = d->bookmarks.constFind(key);
        idOf.insert(key,
                    it != d->bookmarks.cend() ? QByteArray(it->start.attribute("w:id").value())
                                              : QByteArray::number(nextId++));
    }

    // The new markers per unit, in the order they stand there: ends first, then empty bookmarks, then
    // starts. Units from the back, so that the runs split for a later place leave the earlier places
    // as they were.
    struct NewMarker
    {
        size_t unit = 0;
        int order = 0;
        bool start = false;
        QString name;
        QByteArray id;
    };
    std::vector<NewMarker> markers;
    for (const Move &move : std::as_const(moves)) {
        const QByteArray id = idOf.value(move.name.toLower());
        if (move.start) {
            markers.push_back({size_t(move.endUnit), 0, false, move.name, id});
            continue;
        }
        // An end read in front of its start (characters the story lacks) makes an empty bookmark.
        if (move.endUnit <= move.startUnit) {
            markers.push_back({size_t(move.startUnit), 1, true, move.name, id});
            markers.push_back({size_t(move.startUnit), 2, false, move.name, id});
        } else {
            markers.push_back({size_t(move.startUnit), 3, true, move.name, id});
            markers.push_back({size_t(move.endUnit), 0, false, move.name, id});
        }
    }
    std::stable_sort(markers.begin(), markers.end(), [](const NewMarker &a, const NewMarker &b) {
        return a.unit != b.unit ? a.unit > b.unit : a.order < b.order;
    });
    for (size_t i = 0; i < markers.size();) {
        InsertionPlace place = insertionPlace(units[markers[i].unit]);
        for (const size_t unit = markers[i].unit; i < markers.size() && markers[i].unit == unit; ++i) {
            const NewMarker &m = markers[i];
            const char *element = m.start ? "w:bookmarkStart" : "w:bookmarkEnd";
            pugi::xml_node node = place.before ? place.parent.insert_child_before(element, place.before)
                                               : place.parent.append_child(element);
            node.append_attribute("w:id") = m.id.constData();
            if (m.start)
                node.append_attribute("w:name") = m.name.toUtf8().constData();
        }
    }
    for (pugi::xml_node n : obsolete)
        n.parent().remove_child(n);
    QStringList moved;
    for (const Move &move : std::as_const(moves))
        moved.append(move.name);
    if (!moved.isEmpty())
        d->indexBookmarks();
    return moved;
}

int DocxDocument::restorePageBreaksBefore(const QString &text)
{
    std::vector<StoryUnit> units;
    flattenStory(d->body(), units);
    const StoryReading reading = readStory(text, units, {});
    int restored = 0;
    for (const size_t u : reading.storyOnly) {
        const pugi::xml_node br = units[u].node;
        if (units[u].kind != StoryUnit::Kind::Piece || units[u].c != u'\f' || !is(br, "w:br"))
            continue;
        const pugi::xml_node paragraph = ancestorNamed(br, "w:p");
        pugi::xml_node next = paragraph.next_sibling();
        while (next && isMarker(next))
            next = next.next_sibling();
        if (!paragraph || !is(next, "w:p"))
            continue;
        // Only a break that ends its paragraph stands for the next one's.
        bool last = true;
        for (size_t v = u + 1; v < units.size() && last; ++v) {
            if (units[v].kind == StoryUnit::Kind::ParagraphEnd)
                break;
            last = units[v].kind == StoryUnit::Kind::Marker;
        }
        if (!last)
            continue;
        pugi::xml_node run = br.parent();
        run.remove_child(br);
        if (is(run, "w:r") && !run.find_child([](const pugi::xml_node &n) { return !is(n, "w:rPr"); }))
            run.parent().remove_child(run);
        pugi::xml_node pPr = next.child("w:pPr");
        if (!pPr)
            pPr = next.prepend_child("w:pPr");
        if (!pPr.child("w:pageBreakBefore")) {
            // Its place in the paragraph's properties: behind the style and the keep settings.
            pugi::xml_node after;
            for (const char *name : {"w:pStyle", "w:keepNext", "w:keepLines"}) {
                if (const pugi::xml_node n = pPr.child(name))
                    after = n;
            }
            if (after)
                pPr.insert_child_after("w:pageBreakBefore", after);
            else
                pPr.prepend_child("w:pageBreakBefore");
        }
        ++restored;
    }
    return restored;
}

void DocxDocument::dropBookmarkEnds(const QStringList &names)
{
    QSet<QString> keys;
    for (const QString &name : names)
        keys.insert(name.toLower());
    QSet<QByteArray> ids;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (is(n, "w:bookmarkStart")
            && keys.contains(QString::fromUtf8(n.attribute("w:name").value()).toLower()))
            ids.insert(QByteArray(n.attribute("w:id").value()));
    }
    if (ids.isEmpty())
        return;
    std::vector<pugi::xml_node> ends;
    for (pugi::xml_node n = d->body(); n; n = nextInOrder(n)) {
        if (is(n, "w:bookmarkEnd") && ids.contains(QByteArray(n.attribute("w:id").value())))
            ends.push_back(n);
    }
    for (pugi::xml_node n : ends)
        n.parent().remove_child(n);
    d->indexBookmarks();
}

} // namespace orv
