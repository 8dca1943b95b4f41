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
        if (!state.exists)
            continue;
        const Private::Bookmark marks = d->bookmarks.value(span.name.toLower());
        if (units.empty()) {
            flattenStory(d->body(), units);
            for (size_t i = 0; i < units.size(); ++i) {
                if (units[i].kind == StoryUnit::Kind::Marker)
                    unitOfMarker.insert(units[i].node.internal_object(), i);
            }
        }
        const auto found = unitOfMarker.constFind(marks.start.internal_object());
        if (found == unitOfMarker.cend())
            continue;
        // A bookmark that holds story of its own kept its extent. One that holds nothing but other
        // bookmarks' markers lost it as well: LibreOffice reads an empty bookmark that shares the
        // place where a row block starts as the block's end, the block then holding only that
        // bookmark.
        if (state.valid) {
            const auto endUnit = unitOfMarker.constFind(d->range(span.name)->end.internal_object());
            if (endUnit == unitOfMarker.cend())
                continue;
            bool holdsStory = false;
            for (size_t u = std::min(*found, *endUnit) + 1; u < std::max(*found, *endUnit) && !holdsStory;
                 ++u)
                holdsStory = units[u].kind != StoryUnit::Kind::Marker;
            if (holdsStory)
                continue;
        }
        const pugi::xml_node start = marks.start;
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
