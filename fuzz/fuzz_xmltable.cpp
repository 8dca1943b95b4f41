// The XML table reader, on the document's header and items layouts (texts, whole numbers, decimals and
// dates): any input is read or refused, and what is read writes and reads back with as many rows. The
// stream that holds a table file to its bounds as it arrives gives the same answer whether the input
// comes whole or in pieces (of a size the first byte chooses), and a read within the document's bounds
// refuses or reads as the stream says. The stream's measure of a text is never less than the text the
// reader makes of it: where the reader reads the document, a stream held to one character below its
// longest text (as the document holds it, a line-break marker the line break) refuses it for a text.

#include "fuzzsupport.h"

#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"
#include "runtime/xmltablestream.h"

#include <cstdlib>

namespace {

void readAndRoundTrip(orv::Table table, const QByteArray &xml)
{
    const orv::Table empty = table.emptyCopy();
    orv::XmlTableFile::ReadError error;
    const int rows = orv::XmlTableFile::fromXml(table, xml, &error);
    if (rows < 0) {
        if (table.rowCount() != 0 || error.message.isEmpty())
            std::abort(); // a refusal leaves the table as it was and says why
        return;
    }
    QString writeError;
    const QByteArray written = orv::XmlTableFile::toXml(table, &writeError);
    orv::Table reread = empty;
    if (written.isEmpty() || orv::XmlTableFile::fromXml(reread, written) != rows)
        std::abort();
}

struct Streamed
{
    bool ok;
    orv::XmlTableStream::Beyond beyond;
    int row;
    QString element;

    bool operator==(const Streamed &) const = default;
};

Streamed stream(const QByteArray &xml, const orv::XmlTableBounds &bounds, qsizetype piece)
{
    orv::XmlTableStream s(bounds);
    bool ok = true;
    for (qsizetype at = 0; ok && at < xml.size(); at += piece)
        ok = s.append(QByteArrayView(xml).sliced(at, qMin(piece, xml.size() - at)));
    ok = ok && s.finish();
    if (ok == s.failed() || s.message().isEmpty() == s.failed())
        std::abort(); // a refusal, and only a refusal, says why
    return {ok, s.beyond(), ok ? 0 : s.row(), ok ? QString() : s.element()};
}

void streamAndRead(const QByteArray &xml)
{
    // Small bounds, so that inputs of a few kilobytes reach them.
    orv::XmlTableBounds bounds = orv::doclimits::tableBounds(2);
    bounds.maxRows = 8;
    bounds.maxTextLength = 64;
    bounds.markupPerDocument = 256;
    bounds.markupPerElement = 32;
    const qsizetype piece = xml.isEmpty() ? 1 : 1 + uchar(xml.at(0)) % 61;
    const Streamed whole = stream(xml, bounds, qMax<qsizetype>(xml.size(), 1));
    if (!(stream(xml, bounds, piece) == whole))
        std::abort();
    orv::Table items = orv::doctables::newItems();
    orv::XmlTableFile::ReadError error;
    const int rows = orv::XmlTableFile::fromXml(items, xml, &error, bounds);
    if (!whole.ok && (rows >= 0 || error.beyond != whole.beyond))
        std::abort();
    if (rows > bounds.maxRows)
        std::abort();
}

void measureNoLessThanRead(const QByteArray &xml)
{
    orv::Table items = orv::doctables::newItems();
    if (orv::XmlTableFile::fromXml(items, xml, static_cast<QString *>(nullptr)) < 0)
        return;
    qsizetype longest = 0;
    for (int row = 1; row <= items.rowCount(); ++row) {
        for (int column = 0; column < items.columnCount(); ++column) {
            const orv::Value value = items.value(row, column);
            if (!value.isNull() && value.kind() == orv::Value::Kind::Text)
                longest = qMax(longest, orv::docfile::unmarkLineBreaks(value.toString()).size());
        }
    }
    if (longest == 0)
        return;
    orv::XmlTableBounds bounds;
    bounds.maxTextLength = longest - 1;
    const qsizetype piece = 1 + uchar(xml.at(0)) % 61;
    if (stream(xml, bounds, piece).beyond != orv::XmlTableStream::Beyond::TextLength)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    const QByteArray xml = fuzzing::bytes(data, size);
    readAndRoundTrip(orv::doctables::newHeader(), xml);
    readAndRoundTrip(orv::doctables::newItems(), xml);
    streamAndRead(xml);
    measureNoLessThanRead(xml);
    return 0;
}
