// Runs and formats: the text of a bookmark replaced in the format of its first run, the content of a
// range removed, and stretches of paragraphs removed or given a format across the runs they cover.

#include "docxdocument.h"
#include "docxdocument_p.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace orv {

using namespace docx;

namespace {

// The text length a run child stands for: its text, one for a tab or line break, none for others.
int pieceLength(const pugi::xml_node &child)
{
    // Must agree with pieceText() for every kind of child: positions found in the joined text are
    // turned back into runs by these lengths, and a difference would shift every later cut in the
    // paragraph.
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
    // Children such as drawings or field marks add no text, matching their length of 0.
    return {};
}

// The runs of a paragraph in order, through hyperlinks, fields and content controls, not into
// paragraphs of text boxes.
void collectRuns(const pugi::xml_node &parent, std::vector<pugi::xml_node> &runs)
{
    // Elements not named here are skipped with all they hold, tracked deletions (w:del) among
    // them, so deleted text does not count. A run is not searched further, which keeps out the
    // paragraphs of a text box inside it.
    for (pugi::xml_node child : parent.children()) {
        if (is(child, "w:r"))
            runs.push_back(child);
        else if (is(child, "w:hyperlink") || is(child, "w:smartTag") || is(child, "w:ins")
                 || is(child, "w:sdt") || is(child, "w:sdtContent") || is(child, "w:fldSimple")
                 || is(child, "w:customXml"))
            collectRuns(child, runs);
    }
}

// A run and the stretch of paragraph text it covers, from `start` up to but not including `start +
// length`. Segments follow each other without gaps.
struct Segment
{
    pugi::xml_node run;
    int start = 0;
    int length = 0;
};

// Runs "Hello " and "world" give the segments (0, 6) and (6, 5). A run without text gets a segment
// of length 0. `text` may be null when only positions matter; otherwise the text is appended to
// it, so callers pass an empty string.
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

// Splits the run at text position `at` (0 < at < its length); the second half follows it as a run
// of the same format.
void splitRun(pugi::xml_node run, int at)
{
    pugi::xml_node second = run.parent().insert_child_after("w:r", run);
    for (pugi::xml_attribute a : run.attributes())
        second.append_copy(a);
    // Copied ahead of any content because w:rPr has to be the first child of a run.
    if (pugi::xml_node rPr = run.child("w:rPr"))
        second.append_copy(rPr);
    // The children are listed first because moving one into the new run changes the sibling chain
    // a direct loop would follow.
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : run.children()) {
        if (!is(child, "w:rPr"))
            children.push_back(child);
    }
    int offset = 0;
    for (pugi::xml_node child : children) {
        const int length = pieceLength(child);
        // Pieces that begin at the cut or later move over whole, so a child of length 0 right at
        // the cut goes to the second half.
        if (offset >= at) {
            second.append_move(child);
        } else if (offset + length > at) {
            // Only a w:t can get here, since a tab or break of length 1 cannot straddle a whole
            // position. For "ab", a tab and "cd" cut at 4, "cd" starts at 3, so "c" stays and "d"
            // goes to the second run.
            const QString text = textOf(child);
            const int cut = at - offset;
            setPreserved(child, text.left(cut));
            setPreserved(second.append_child("w:t"), text.mid(cut));
        }
        // `length` was measured before the text was shortened, so the positions still refer to the
        // run as it was.
        offset += length;
    }
}

// A stretch of a paragraph's text: removed, or given a format.
struct Span
{
    // Positions in the paragraph's joined text; `from` is included and `to` is not.
    int from;
    int to;
    bool remove;
    pugi::xml_node format; // for a kept stretch: the format, or none to keep its own
};

// Splits the runs at every span edge and removes (through `remove`) or formats the runs inside each span.
template<typename Remove>
void applySpans(const pugi::xml_node &paragraph, const std::vector<Segment> &segmentsBefore,
                const QList<Span> &spans, Remove remove)
{
    QList<int> edges;
    for (const Span &s : spans)
        edges << s.from << s.to;
    // Neighbouring spans share an edge, which would otherwise be tried twice; sorting brings the
    // equal ones together for the removal below.
    std::sort(edges.begin(), edges.end(), std::greater<>());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // From the back, so the earlier positions hold.
    for (const int edge : edges) {
        for (const Segment &s : segmentsBefore) {
            // The strict comparisons skip an edge that already falls between two runs and satisfy
            // what splitRun() requires. The segment's run stays the first half: with edges 7 and 3
            // in a run of 10, the cut at 7 leaves characters 0 to 7 in it, and position 3 is still
            // inside.
            if (s.start < edge && edge < s.start + s.length) {
                splitRun(s.run, edge - s.start);
                break;
            }
        }
    }
    // Measured again because the splits added runs. Each run with text now lies either wholly
    // inside a span or wholly outside it.
    for (const Segment &s : segmentsOf(paragraph, nullptr)) {
        // A run without text, such as one holding a picture, is left alone even when the text
        // around it is removed.
        if (s.length == 0)
            continue;
        pugi::xml_node run = s.run;
        for (const Span &span : spans) {
            if (s.start < span.from || s.start + s.length > span.to)
                continue;
            if (span.remove) {
                remove(run);
            } else if (span.format) {
                // The format is replaced as a whole, not merged: properties the run had and the
                // new format lacks are gone.
                run.remove_child("w:rPr");
                run.prepend_copy(span.format);
            }
            // The first span that covers a run settles it; after a removal the run must not be
            // looked at again.
            break;
        }
    }
}

} // namespace

// Puts markers that stand between paragraphs into the nearest paragraph of the range.
void DocxDocument::Private::normalize(DocxRange &r)
{
    // Makes both markers children of paragraphs, which removeContentBetween() relies on when it
    // takes their parents as paragraphs. The markers are moved within the tree, so the handles in
    // `r` stay valid.
    if (!is(r.start.parent(), "w:p")) {
        pugi::xml_node p;
        for (pugi::xml_node n = nextInOrder(r.start); n && n != r.end; n = nextInOrder(n)) {
            if (is(n, "w:p")) {
                p = n;
                break;
            }
        }
        if (!p) {
            // Nothing but markers between: a paragraph of its own where the story goes on, behind every
            // marker at this place, so that the order they are written in decides nothing.
            pugi::xml_node next = r.end.next_sibling();
            while (next && isMarker(next))
                next = next.next_sibling();
            // With the markers in different containers, the place behind the end marker may belong
            // to another part of the story, so the new paragraph goes where the start marker
            // stands.
            if (r.end.parent() != r.start.parent())
                next = r.start;
            p = next ? next.parent().insert_child_before("w:p", next) : r.start.parent().append_child("w:p");
            // Start before end gives an empty range inside the new paragraph.
            p.append_move(r.start);
            p.append_move(r.end);
            return;
        }
        // The paragraph's properties must remain its first child, so the marker goes behind them
        // when there are any.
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
            // The walk backwards can meet content inside a paragraph before the paragraph itself,
            // so the enclosing one is taken.
            if (pugi::xml_node a = ancestorNamed(n, "w:p")) {
                p = a;
                break;
            }
        }
        // Nothing stands between the markers, as when the start marker is the last child of its
        // paragraph. The start is already in a paragraph by now, so placing the end right behind
        // it is enough.
        if (!p)
            r.start.parent().insert_move_after(r.end, r.start);
        else
            p.append_move(r.end);
    }
}

// The first run inside the range decides, even when it has no format. Only a range without runs
// looks at the runs before the start marker in the same parent, nearest first. An empty node means
// there is no format to copy.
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
    // Needs both markers inside paragraphs. With "intro [A", "B" and "C] tail" as three paragraphs
    // and brackets for the markers, the result is one paragraph "intro [] tail".
    pugi::xml_node p1 = r.start.parent();
    pugi::xml_node p2 = r.end.parent();
    auto clearSiblings = [this](pugi::xml_node from, pugi::xml_node to) {
        for (pugi::xml_node n = from; n && n != to;) {
            // Taken before the node may be removed, as a removed node no longer leads to its
            // sibling.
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
    // The rest of the first paragraph and the beginning of the last go in either case below,
    // whether or not the paragraphs can be joined.
    clearSiblings(r.start.next_sibling(), pugi::xml_node());
    clearSiblings(p2.first_child(), r.end);
    if (p1.parent() == p2.parent()) {
        // Markers between the paragraphs stay, in the paragraph they are joined into.
        for (pugi::xml_node n = p1.next_sibling(); n && n != p2;) {
            const pugi::xml_node next = n.next_sibling();
            if (isMarker(n))
                p1.append_move(n);
            else
                removeNode(n);
            n = next;
        }
        // The end marker is among the nodes moved, so the range ends up inside one paragraph. The
        // second paragraph's properties are left behind and the joined one keeps those of the
        // first.
        for (pugi::xml_node n = p2.first_child(); n;) {
            const pugi::xml_node next = n.next_sibling();
            if (!is(n, "w:pPr"))
                p1.append_move(n);
            n = next;
        }
        removeNode(p2);
        return;
    }
    // Across cells or tables: the structure stays, the paragraphs between are emptied.
    for (pugi::xml_node n = nextInOrder(p1); n && n != p2;) {
        // The second test spares paragraphs behind the last one, should the walk pass it without
        // meeting it.
        if (is(n, "w:p") && !precedes(p2, n)) {
            clearSiblings(n.first_child(), pugi::xml_node());
        }
        // Stepped after the clearing, so the walk does not continue into nodes that were just
        // removed.
        n = nextInOrder(n);
    }
}

// `after` has to be a child of `paragraph`, or pugixml inserts nothing. The format is copied into
// the still empty run, so it comes first as w:rPr must.
pugi::xml_node DocxDocument::Private::makeRun(pugi::xml_node paragraph, pugi::xml_node after,
                                              const pugi::xml_node &format)
{
    pugi::xml_node run = paragraph.insert_child_after("w:r", after);
    if (format)
        run.append_copy(format);
    return run;
}

bool DocxDocument::setText(const QString &bookmark, const QString &text)
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return false;
    d->replaceContent(*r, [&](pugi::xml_node paragraph, pugi::xml_node after, const pugi::xml_node &format) {
        // No run is made for an empty text, yet the old content is still replaced and the call
        // succeeds.
        if (text.isEmpty())
            return pugi::xml_node();
        pugi::xml_node run = d->makeRun(paragraph, after, format);
        QString piece;
        // Characters are gathered so that a stretch without tabs or breaks becomes a single w:t.
        auto flush = [&] {
            if (!piece.isEmpty())
                setPreserved(run.append_child("w:t"), piece);
            piece.clear();
        };
        // The text "a", tab, "b", CR LF, "c" becomes w:t "a", w:tab, w:t "b", one w:br and w:t
        // "c". Other control characters, U+FFFE and U+FFFF are dropped because XML 1.0 cannot hold
        // them.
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

// Keeps two cases apart: no value when the bookmark is missing, an empty array when it exists but
// its text has no format of its own. applyMarkedFormats() takes values of this same type.
std::optional<QByteArray> DocxDocument::formatAt(const QString &bookmark) const
{
    const std::optional<DocxRange> r = d->range(bookmark);
    if (!r)
        return std::nullopt;
    const pugi::xml_node format = d->firstRunFormat(*r);
    return format ? serialize(format) : QByteArray();
}

// Gives the text between <orvNAME> and </orv> the format listed under NAME and takes the markers
// out. The pair may lie across runs and paragraphs. Returns the number of opening markers with a
// known name.
int DocxDocument::applyMarkedFormats(const QHash<QString, std::optional<QByteArray>> &formats)
{
    static const QString kOpen = QStringLiteral("<orv");
    static const QString kClose = QStringLiteral("</orv>");
    // Parsed once: the formats as nodes to copy.
    pugi::xml_document parsed;
    QHash<QString, pugi::xml_node> formatNodes;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it) {
        // A name without a usable format gets no node but remains known: its markers are removed
        // and the text between keeps its own format.
        if (it->has_value() && !(*it)->isEmpty()) {
            pugi::xml_document one;
            // Copied into `parsed` because `one` is destroyed at the end of each turn, and the
            // nodes are needed until the last paragraph.
            if (one.load_buffer((*it)->constData(), size_t((*it)->size())))
                formatNodes.insert(it.key(), parsed.append_copy(one.first_child()));
        }
    }
    // Listed before any change, since splitting and removing runs would disturb a walk over the
    // live tree.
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
            // The pieces are joined because a marker may be spread over several runs. The search
            // also reaches text boxes inside the paragraph, so a hit here is only a hint; the
            // paragraph's own text decides below.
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
                // Still no closing marker: the whole paragraph takes the format and the state
                // carries on into the next.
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
            // In "a<orvB>b</orv>c" the marker opens at 1 and its name ends at 6, so the name is
            // "B". The spans are 1 to 7 removed, 7 to 8 formatted and 8 to 14 removed, and the
            // search goes on at 14.
            const QString name = text.mid(open + kOpen.size(), nameEnd - open - kOpen.size());
            if (!formats.contains(name) || name.contains(u'<')) {
                // An unknown marker stays as text. Only its first four characters are passed over,
                // so in "<orvX <orvB>" the second marker is still found.
                pos = open + kOpen.size();
                continue;
            }
            ++count;
            const pugi::xml_node format = formatNodes.value(name);
            spans.append({int(open), int(nameEnd + 1), true, {}});
            const qsizetype close = text.indexOf(kClose, nameEnd + 1);
            // Without a closing marker here the format runs to the end of the paragraph and on
            // through the following ones until one closes it.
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
            applySpans(paragraph, segments, spans, [this](pugi::xml_node run) { d->removeNode(run); });
    }
    return count;
}

// In each paragraph that contains `needle`, asks `kept` which character positions of its text stay
// and removes the others. An empty answer removes all the text; the paragraph itself remains.
// Returns the number of paragraphs changed.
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
        // An empty needle is found in any text, so it selects every paragraph.
        if (raw.find(rawNeedle.constData()) == std::string::npos)
            continue;
        QString text;
        const std::vector<Segment> segments = segmentsOf(paragraph, &text);
        const QList<qsizetype> keep = kept(text);
        QList<Span> spans;
        qsizetype next = 0; // the first position not yet looked at
        // For "abcd" with positions 1 and 3 the removed spans are 0 to 1 and 2 to 3. Positions
        // must rise: a repeated, earlier or too large one is skipped.
        for (qsizetype at : keep) {
            if (at < next || at >= text.size())
                continue;
            if (at > next)
                spans.append({int(next), int(at), true, {}});
            next = at + 1;
        }
        if (next < text.size())
            spans.append({int(next), int(text.size()), true, {}});
        // Everything was kept or there was no text, so the paragraph does not count as changed.
        if (spans.isEmpty())
            continue;
        applySpans(paragraph, segments, spans, [this](pugi::xml_node run) { d->removeNode(run); });
        ++changed;
    }
    return changed;
}

// One entry for each paragraph, empty ones included, joined by line feeds. A break inside a
// paragraph is a line feed too, so lines and paragraphs need not correspond. Paragraphs in text
// boxes come as entries of their own and are not repeated in the paragraph around them.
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

} // namespace orv
