#pragma once

#include <QtGlobal>

namespace orv {

class uo_bjd;

// The editing commands of the document control that change its tables without an editor. Each asks
// its question where it has one (No leaves everything unchanged and records no undo step), changes the
// tables and runs its form of the refresh chain, which records one undo step.
//
// Results follow the program's convention: -1 for a refusal (with its message where it has one), 0 when
// done and also when the user declined; uf_clearjg returns 1 when it cleared something.
class DocumentCommands
{
public:
    explicit DocumentCommands(uo_bjd &doc) : m_doc(doc) { }

    // Takes item jdid off day rcid: the day leaves the item's day list (the whole trip becomes every day
    // but that one), its execution way becomes 0 "指定范围". The item stays in the document.
    int uf_delrcxm(qint64 rcid, qint64 jdid);
    // Dissolves package jdid: its members become plain items and the package row is deleted.
    int uf_canceltc(qint64 jdid);
    // Deletes day rcid with its items (each with its sub-items, a package row with its members) and takes
    // the day out of the day lists of the remaining items. A document keeps at least one day.
    int uf_delrc(qint64 rcid);
    // Deletes item jdid with its sub-items; a package row with its members and their sub-items.
    int uf_delxm(qint64 jdid);
    // Deletes interface sqid with its field rows after the user's Yes. Field rows and built-in
    // interfaces are refused as the interface manager refuses them (interfaceDeletable), -1.
    int uf_delsq(qint64 sqid);
    // Clears the unit prices of the standard items (1), the self-paid items (2) or all items (3), or the
    // discount (4) or the quoted total (5). 0 when the header's figure for the code is not above zero or
    // the user declined (codes 4 and 5 ask); -1 for another code. Codes 1 to 3 ask nothing here.
    int uf_clearjg(int jgtype);

private:
    uo_bjd &m_doc;
};

} // namespace orv
