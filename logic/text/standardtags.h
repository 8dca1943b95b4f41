#pragma once

#include "receptionstandards.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {
class Record;
}

namespace orv::text {

// What the texts and the tag palette know of each of the seven reception standards, beside the code
// and text columns, palette word and number that the sheet keeps (receptionStandards()).
struct StandardTags
{
    const ReceptionStandard *standard = nullptr;
    QString settingId; // automatic text setting (CONFIGID)
    QStringList kinds; // item kinds (lx) the standard lists
    QString listTag;
    QString detailTag;
    // The tag palette: its label, how far below the standards' palette base it opens (layout units),
    // and whether it lists counted items only.
    QString paletteLabel;
    int paletteOffset = 0;
    bool countedOnly = false;
};

// The seven standards in the order they are generated: transport, lodging, service, meals, sights,
// insurance, other.
const QList<StandardTags> &standardTags();
// By the standard's number (1 to 7); null otherwise.
const StandardTags *standardTagsByNumber(int number);
// By the palette word ("交通" … "其它"); null otherwise.
const StandardTags *standardTagsByWord(const QString &word);
// By the code column (exact name); null otherwise.
const StandardTags *standardTagsByCodeColumn(const QString &column);

// The item is of one of the standard's kinds (exact comparison).
bool isOfStandard(const StandardTags &tags, const Record &item);

} // namespace orv::text
