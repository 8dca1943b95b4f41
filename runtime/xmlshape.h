#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace orv {

// The bounds an XML text is held to before a document tree is built from it: a tree costs far more
// memory than its text (some tens of bytes per element and per attribute), so the text is measured first.
struct XmlShapeLimits
{
    int maxDepth = 0; // elements nested in one another
    qint64 maxElements = 0; // elements and CDATA sections of the whole text
    qint64 maxAttributes = 0;
};

// What a measure found: the counts up to where it stopped, and the first bound the text goes beyond.
struct XmlShape
{
    enum class Beyond { None, Depth, Elements, Attributes, Doctype };
    Beyond beyond = Beyond::None;
    int depth = 0; // the deepest nesting seen
    qint64 elements = 0;
    qint64 attributes = 0;
};

// Measures an XML text in UTF-8 in one pass over its bytes, without building anything, and stops at the
// first bound passed. A document type declaration counts as beyond every bound (Beyond::Doctype): the
// files measured here (parts of office packages) never hold one. The measure does not check that the
// text is well-formed; for every text a conforming parser accepts it counts at least the elements,
// attributes and depth that parser builds, so a text it passes builds a tree within the bounds.
XmlShape measureXml(QByteArrayView xml, const XmlShapeLimits &limits);

} // namespace orv
