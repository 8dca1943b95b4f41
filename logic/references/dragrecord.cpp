/*
 * Splits a clicked node's text into code and value, stores both in the drop record, and lets the
 * code choose which number decides whether a drag may start.
 */
#include "dragrecord.h"

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/toolbox/nodecodes.h"
#include "runtime/table.h"

#include <QStringList>

namespace orv {

bool fillDragRecord(const QString &nodeData, qint64 orvid, const QString &orvname, st_tools_drop &record,
                    const Table *interfaces)
{
    record.droptype = nodeData.left(4);
    bool ok = false;
    // For "RCID12" the code is "RCID" and dropid 12; text after the code that is no number, such
    // as a path, leaves 0.
    const qint64 value = nodeData.mid(4).trimmed().toLongLong(&ok);
    record.dropid = ok ? value : 0;
    record.orvid = orvid;
    record.orvname = orvname;
    record.data = nodeData;

    static const QStringList byReference
        = {QStringLiteral("ORVF"), QStringLiteral("CTRS"), QStringLiteral("ZKYH"), QStringLiteral("ZBJE")};
    static const QStringList byRow = {QStringLiteral("RCID"), QStringLiteral("TCID"), QStringLiteral("XMID"),
                                      QStringLiteral("RCXM"), QStringLiteral("TCXM"), QStringLiteral("ZDSQ")};
    static const QStringList always
        = {QStringLiteral("XMLB"), QStringLiteral("MBWJ"), QStringLiteral("SJLB")};
    if (byReference.contains(record.droptype))
        return record.orvid >= 1;
    // Must run before the byRow test, which would accept a field row on its dropid alone. Rows
    // count from 1, so a result above 0 means the row was found.
    if (record.droptype == nodecode::ZDSQ && interfaces && record.dropid >= 1) {
        const qint64 id = record.dropid;
        const int row = interfaces->find([id](const Record &r) { return calc::wholeOf(r, col::id) == id; });
        if (row > 0 && calc::wholeOf(interfaces->record(row), col::sssqid) > 0)
            return false;
    }
    if (byRow.contains(record.droptype))
        return record.dropid >= 1;
    return always.contains(record.droptype);
}

} // namespace orv
