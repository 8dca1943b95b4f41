// The XML table reader, on the document's header and items layouts (texts, whole numbers, decimals and
// dates): any input is read or refused, and what is read writes and reads back with as many rows.

#include "fuzzsupport.h"

#include "logic/document/doctables.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    const QByteArray xml = fuzzing::bytes(data, size);
    readAndRoundTrip(orv::doctables::newHeader(), xml);
    readAndRoundTrip(orv::doctables::newItems(), xml);
    return 0;
}
