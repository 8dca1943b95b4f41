#pragma once

#include <QList>
#include <QString>

namespace orv {

// One of the seven reception standards of the header row: a tag template (code column) and the text
// generated from it (text column).
struct ReceptionStandard
{
    QString word; // category word handed to the standards tag palette
    int number = 0; // the panel's code view value, 1 to 7
    QString codeColumn;
    QString textColumn;
    int bMenuY = 0; // position of the panel's marker b_menu, in layout units
    QString newItemKind; // kind (lx) of an item added while the standard is current
};

// The seven standards in their order: transport, lodging, service, meals, tickets, insurance, other.
const QList<ReceptionStandard> &receptionStandards();
// The standard with that category word, or null.
const ReceptionStandard *standardByWord(const QString &word);
// The standard whose code or text column has that name (compared without letter case), or null.
const ReceptionStandard *standardByColumn(const QString &column);
// The standard whose text column has that name, or null.
const ReceptionStandard *standardByTextColumn(const QString &column);
// The standard whose code column has that name, or null.
const ReceptionStandard *standardByCodeColumn(const QString &column);

} // namespace orv
