/*
 * Scans the text from one "<" to the next and counts what a parser would build from it. End tags
 * lower the running depth, comments and processing instructions are stepped over, and start tags
 * raise the counts. Each count is compared with its limit as it grows, so a refused text is left
 * at once.
 */
#include "xmlshape.h"

#include <algorithm>
#include <string_view>

namespace orv {

namespace {

// The position right behind the first `needle` at or after `from`, or the end when there is none.
std::size_t behind(std::string_view text, std::size_t from, std::string_view needle)
{
    // Returning the end for an unclosed construct also ends the caller's loop.
    const std::size_t at = text.find(needle, from);
    return at == std::string_view::npos ? text.size() : at + needle.size();
}

} // namespace

XmlShape measureXml(QByteArrayView xml, const XmlShapeLimits &limits)
{
    const std::string_view text(xml.data(), std::size_t(xml.size()));
    XmlShape shape;
    int depth = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        if (open == std::string_view::npos || open + 1 >= text.size())
            break;
        at = open + 1;
        const char first = text[at];
        if (first == '/') {
            // Held at zero, so that stray end tags cannot offset the depth of elements that
            // follow.
            depth = depth > 0 ? depth - 1 : 0;
            at = behind(text, at, ">");
            continue;
        }
        if (first == '?') {
            at = behind(text, at, "?>");
            continue;
        }
        if (first == '!') {
            const std::string_view rest = text.substr(at);
            if (rest.starts_with("!--")) {
                // The search starts behind "!--", so the dashes of "<!-->" do not also close the
                // comment.
                at = behind(text, at + 3, "-->");
                continue;
            }
            if (rest.starts_with("![CDATA[")) {
                if (++shape.elements > limits.maxElements) {
                    shape.beyond = XmlShape::Beyond::Elements;
                    return shape;
                }
                at = behind(text, at + 8, "]]>");
                continue;
            }
            // A document type declaration, or no markup a parser takes.
            shape.beyond = XmlShape::Beyond::Doctype;
            return shape;
        }
        // A start tag: its attributes are the equals signs outside its quoted values.
        if (++shape.elements > limits.maxElements) {
            shape.beyond = XmlShape::Beyond::Elements;
            return shape;
        }
        if (++depth > limits.maxDepth) {
            // Recorded here because the return skips the maximum below: with maxDepth 2,
            // "<a><b><c>" reports 3.
            shape.depth = depth;
            shape.beyond = XmlShape::Beyond::Depth;
            return shape;
        }
        shape.depth = std::max(shape.depth, depth);
        bool closed = false;
        while (at < text.size()) {
            const char c = text[at];
            // Quoted values are jumped whole, since a ">" or "=" inside one neither ends the tag
            // nor marks an attribute.
            if (c == '"' || c == '\'') {
                const std::size_t quote = text.find(c, at + 1);
                at = quote == std::string_view::npos ? text.size() : quote + 1;
                continue;
            }
            if (c == '=') {
                if (++shape.attributes > limits.maxAttributes) {
                    shape.beyond = XmlShape::Beyond::Attributes;
                    return shape;
                }
            } else if (c == '>') {
                closed = text[at - 1] == '/';
                ++at;
                break;
            }
            ++at;
        }
        // An empty element counts toward the depth only for itself: "<a><b/><c/></a>" reaches 2,
        // not 3.
        if (closed)
            --depth;
    }
    return shape;
}

} // namespace orv
