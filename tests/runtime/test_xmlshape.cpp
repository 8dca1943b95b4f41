/*
 * Checks measureXml, which counts the elements, attributes and nesting depth of an XML text and
 * reports the first limit it passes. The counts are compared with those of a tree that pugixml
 * builds from the same text, so the expected numbers are not written by hand. Further tests place
 * limits right at and just below what a text needs, and feed in text that breaks off.
 */
#include "runtime/xmlshape.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Depth, elements and attributes, in that order, all far above what the texts here contain, so
// that no limit ends a measure early.
constexpr XmlShapeLimits kWide {1000, 1000000, 1000000};

// What a tree parser builds of the text: elements and CDATA sections, attributes, the deepest nesting.
XmlShape built(const char *text)
{
    pugi::xml_document tree;
    EXPECT_TRUE(tree.load_string(text));
    XmlShape shape;
    struct Walk : pugi::xml_tree_walker
    {
        XmlShape *shape;
        bool for_each(pugi::xml_node &node) override
        {
            if (node.type() == pugi::node_element || node.type() == pugi::node_cdata)
                ++shape->elements;
            // Only elements deepen the nesting; a CDATA section adds to the count alone. The
            // walker's depth() is 0 for the root element, hence the + 1: "<a><b/></a>" gives 2.
            if (node.type() == pugi::node_element)
                shape->depth = std::max(shape->depth, depth() + 1);
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
                ++shape->attributes;
            return true;
        }
    } walk;
    walk.shape = &shape;
    tree.traverse(walk);
    return shape;
}

TEST(XmlShape, CountsWhatAParserBuildsWhateverTheMarkupAroundIt)
{
    const char *const texts[] = {
        "<a/>",
        "<?xml version=\"1.0\"?><a x=\"1\" y='2'><b/><c z=\"=\">text<d/></c></a>",
        // Markup characters inside values, comments, instructions and CDATA count for nothing.
        "<a x=\"<b y='1'/>\" y='a=\"b\"&gt;/'><!-- <c d=\"1\"> --><?pi <e/> ?><![CDATA[<f g=\"1\"/>]]></a>",
        "<a><b><c><d><e/></d></c></b><b/><!----><b x=\"/\"/></a>",
        "<a\n  x = \"1\"\n\ty\t=\t'2'\n/>",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const XmlShape shape = measureXml(text, kWide);
        const XmlShape tree = built(text);
        EXPECT_EQ(shape.beyond, XmlShape::Beyond::None);
        EXPECT_EQ(shape.elements, tree.elements);
        EXPECT_EQ(shape.attributes, tree.attributes);
        EXPECT_EQ(shape.depth, tree.depth);
    }
}

TEST(XmlShape, StopsAtTheFirstBoundPassed)
{
    // A count equal to its limit passes and one more fails: three nested elements fit a depth of 3
    // but not of 2. CDATA sections use up the element limit, so one element with two sections
    // makes 3 against a limit of 2.
    const struct
    {
        const char *text;
        XmlShapeLimits limits;
        XmlShape::Beyond beyond;
    } cases[] = {
        {"<a><b><c/></b></a>", {3, 100, 100}, XmlShape::Beyond::None},
        {"<a><b><c/></b></a>", {2, 100, 100}, XmlShape::Beyond::Depth},
        {"<a><b/><b/><b/></a>", {10, 4, 100}, XmlShape::Beyond::None},
        {"<a><b/><b/><b/><b/></a>", {10, 4, 100}, XmlShape::Beyond::Elements},
        {"<a><![CDATA[x]]><![CDATA[y]]></a>", {10, 2, 100}, XmlShape::Beyond::Elements},
        {"<a x=\"1\"><b y=\"2\" z=\"3\"/></a>", {10, 10, 3}, XmlShape::Beyond::None},
        {"<a x=\"1\"><b y=\"2\" z=\"3\"/><c w=\"4\"/></a>", {10, 10, 3}, XmlShape::Beyond::Attributes},
        // Entities can make a short text long; no office part has a document type.
        {"<!DOCTYPE a [<!ENTITY e \"eeee\">]><a>&e;</a>", {10, 10, 10}, XmlShape::Beyond::Doctype},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(measureXml(c.text, c.limits).beyond, c.beyond);
    }
}

// A truncated or malformed text ends the measure without a fault; a parser refuses such a text anyway.
TEST(XmlShape, UnfinishedMarkupEndsTheMeasure)
{
    // None of these texts has more than one start tag, so a higher count would mean that something
    // else was taken for an element. The surplus end tags in "<a></a></a></a>" must do no harm
    // either.
    for (const char *text :
         {"<", "<a", "<a x=\"1", "<!--", "<![CDATA[", "<?pi", "</", "<a></a></a></a>", ""}) {
        SCOPED_TRACE(text);
        const XmlShape shape = measureXml(text, kWide);
        EXPECT_NE(shape.beyond, XmlShape::Beyond::Doctype);
        EXPECT_LE(shape.elements, 1);
    }
}

} // namespace
