// Blocks: whole paragraphs, tables and rows that a bookmark covers, copied in front of an anchor or
// removed, with what holds them kept valid.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include <functional>
#include <vector>

namespace orv {

using namespace docx;

namespace {

// A text (with `blanksShow` false, one of more than blanks), a picture, an object, a tab or a break.
bool hasVisibleContent(const pugi::xml_node &container, bool blanksShow = true)
{
    return bool(container.find_node([blanksShow](const pugi::xml_node &n) {
        return (is(n, "w:t") && n.text().get()[0] != '\0' && (blanksShow || !textOf(n).trimmed().isEmpty()))
            || is(n, "w:drawing") || is(n, "w:pict") || is(n, "w:object") || is(n, "w:tab") || is(n, "w:br");
    }));
}

} // namespace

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

bool DocxDocument::Private::leaveOutBlank(pugi::xml_node copy, const QSet<QString> &names)
{
    if (names.isEmpty())
        return true;
    QList<pugi::xml_node> paragraphs;
    std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node n) {
        if (is(n, "w:bookmarkStart")
            && names.contains(QString::fromUtf8(n.attribute("w:name").value()).toLower())) {
            const pugi::xml_node paragraph = ancestorNamed(n, "w:p");
            if (paragraph && !paragraphs.contains(paragraph))
                paragraphs.append(paragraph);
            return;
        }
        for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling())
            visit(child);
    };
    visit(copy);
    for (pugi::xml_node paragraph : std::as_const(paragraphs)) {
        if (hasVisibleContent(paragraph, false) || paragraph.child("w:pPr").child("w:sectPr"))
            continue;
        // A cell ends in a paragraph.
        pugi::xml_node parent = paragraph.parent();
        if (is(parent, "w:tc") && !paragraph.next_sibling() && !is(paragraph.previous_sibling(), "w:p"))
            continue;
        const bool whole = paragraph == copy;
        parent.remove_child(paragraph);
        if (whole)
            return false;
    }
    return true;
}

namespace {

qint64 elementsIn(const pugi::xml_node &node)
{
    qint64 count = 0;
    for (pugi::xml_node n = node; n; n = nextWithin(n, node)) {
        if (n.type() == pugi::node_element)
            ++count;
    }
    return count;
}

} // namespace

qint64 DocxDocument::blockElements(const QString &block) const
{
    const std::optional<DocxRange> source = d->range(block);
    if (!source)
        return 0;
    qint64 count = 0;
    for (const pugi::xml_node &node : d->blocksOf(*source).nodes)
        count += elementsIn(node);
    return count;
}

qint64 DocxDocument::storyElements() const
{
    return elementsIn(d->document.document_element());
}

bool DocxDocument::insertBlockCopy(const QString &block, const QString &anchor,
                                   const QStringList &leftOutWhenBlank)
{
    const std::optional<DocxRange> source = d->range(block);
    std::optional<DocxRange> target = d->range(anchor);
    if (!source || !target)
        return false;
    const Private::Blocks blocks = d->blocksOf(*source);
    if (blocks.nodes.isEmpty())
        return true;
    QSet<QString> leftOut;
    for (const QString &name : leftOutWhenBlank)
        leftOut.insert(name.toLower());
    const auto settle = [this, &leftOut](pugi::xml_node copy) {
        if (d->leaveOutBlank(copy, leftOut))
            d->renewIds(copy);
    };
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
    const auto overlaps = [&](const DocxRange &t) {
        return within(t.start) || within(t.end)
            || (precedes(t.start, blocks.nodes.first()) && precedes(blocks.nodes.last(), t.end));
    };
    const QString anchorKey = anchor.toLower();
    bool overlapping = overlaps(*target);
    if (!overlapping && !d->anchorsStarted.contains(anchorKey)) {
        // The first copy replaces what the anchor held. An anchor between paragraphs gets a paragraph
        // of its own where it stands, which may be the block's first place.
        d->anchorsStarted.insert(anchorKey);
        d->replaceContent(
            *target, [](pugi::xml_node, pugi::xml_node, const pugi::xml_node &) { return pugi::xml_node(); });
        target = d->range(anchor);
        if (!target)
            return false;
        overlapping = overlaps(*target);
        if (!overlapping)
            d->splitBefore(target->start);
    }
    if (overlapping) {
        // In front of the block's start marker too, so the block's bookmark does not take them in.
        pugi::xml_node reference = source->start;
        while (reference && reference.parent() != blocks.nodes.first().parent())
            reference = reference.parent();
        if (!reference)
            reference = blocks.nodes.first();
        for (const pugi::xml_node &node : blocks.nodes)
            settle(reference.parent().insert_copy_before(node, reference));
        return true;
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
    for (const pugi::xml_node &node : blocks.nodes)
        settle(into ? into.append_copy(node) : before.parent().insert_copy_before(node, before));
    return true;
}

bool DocxDocument::blockHolds(const QString &block, const QString &inner) const
{
    return surveyBookmarks({block}).inBlock(inner, block);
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
        d->removeBlockNodes({row});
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
        d->removeBlockNodes({paragraph});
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
    Private::Blocks blocks = d->blocksOf(*r);
    // An end at the start of a paragraph that shows nothing (blanks show nothing) is read as holding it:
    // a conversion writes the end of a bookmark that takes in a last empty paragraph in front of that
    // paragraph's mark, and an empty paragraph left behind would stand where the removed text was.
    if (const pugi::xml_node paragraph = r->end.parent(); is(paragraph, "w:p") && !blocks.rows
        && !blocks.nodes.isEmpty() && !blocks.nodes.contains(paragraph)
        && paragraph.parent() == blocks.nodes.last().parent() && !hasVisibleContent(paragraph, false)
        && !paragraph.child("w:pPr").child("w:sectPr"))
        blocks.nodes.append(paragraph);
    d->removeWithBlocks(bookmark, *r, blocks.nodes);
    return true;
}

bool DocxDocument::removeBlocks(const QString &bookmark)
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return false;
    d->removeWithBlocks(bookmark, *r, d->blocksOf(*r).nodes);
    return true;
}

void DocxDocument::Private::removeWithBlocks(const QString &bookmark, const DocxRange &range,
                                             const QList<pugi::xml_node> &nodes)
{
    forget(bookmark);
    for (pugi::xml_node marker : {range.start, range.end}) {
        if (marker.parent())
            marker.parent().remove_child(marker);
    }
    removeBlockNodes(nodes);
}

// A bookmark that reaches into what goes keeps the rest of its extent: its markers inside a node of
// `removed` whose partners stand outside all of them move in front of that node. A section that ends
// inside a list's sample block then ends where the block stood.
void DocxDocument::Private::keepOuterMarkers(const QList<pugi::xml_node> &removed, const QSet<QString> &going)
{
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> inside; // marker, the removed node holding it
    std::function<void(pugi::xml_node, pugi::xml_node)> collect
        = [&](pugi::xml_node n, pugi::xml_node holder) {
              for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
                  if (isMarker(child))
                      inside.emplace_back(child, holder);
                  else
                      collect(child, holder);
              }
          };
    for (const pugi::xml_node &node : removed)
        collect(node, node);
    // Most bookmarks inside stand there whole: only a marker of an indexed bookmark whose other marker
    // stands outside moves. Markers of no indexed bookmark (a second bookmark of a name, an end
    // without a start) go with their node.
    QSet<pugi::xml_node_struct *> markersInside;
    for (const auto &[marker, holder] : inside)
        markersInside.insert(marker.internal_object());
    for (auto &[marker, holder] : inside) {
        const auto owner = ownerOf.constFind(marker.internal_object());
        if (owner == ownerOf.cend() || going.contains(*owner))
            continue;
        const Bookmark &b = bookmarks[*owner];
        const pugi::xml_node partner = b.start == marker ? b.end : b.start;
        if (partner && !markersInside.contains(partner.internal_object()))
            holder.parent().insert_move_before(marker, holder);
    }
}

void DocxDocument::Private::removeBlockNodes(const QList<pugi::xml_node> &nodes, const QSet<QString> &going)
{
    keepOuterMarkers(nodes, going);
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
            keepOuterMarkers({parent}, going);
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
    QSet<QString> going;
    for (const QString &name : bookmarks)
        going.insert(name.toLower());
    d->removeBlockNodes(outer, going);
    // They went on purpose, whole or not; an end whose start stood outside went with its holder: the
    // index is read again from the story.
    for (const QString &name : std::as_const(going))
        d->forget(name);
    d->indexBookmarks();
    return int(outer.size());
}

} // namespace orv
