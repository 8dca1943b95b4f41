/*
 * Relays the views' commands to the document control and announces them by signals. The deleting,
 * clearing and text commands emit first, so directly connected slots run before the document
 * control does its work; the two palette commands emit last, when the palette's state is already
 * set.
 */
#include "sheetcommands.h"

#include "logic/text/receptionstandards.h"

#include "logic/control/uo_bjd.h"
#include "view/sheet/sheetstate.h"

namespace orv {

SheetCommands &SheetCommands::of(uo_bjd &doc)
{
    if (auto *commands = doc.findChild<SheetCommands *>(QString(), Qt::FindDirectChildrenOnly))
        return *commands;
    // The constructor makes doc the parent, so the next call finds this object, and it is
    // destroyed with doc.
    return *new SheetCommands(doc);
}

SheetCommands::SheetCommands(uo_bjd &doc) : QObject(&doc), m_doc(doc) { }

int SheetCommands::uf_delrc(int rcid)
{
    emit delRcRequested(rcid);
    return m_doc.uf_delrc(rcid);
}

int SheetCommands::uf_delxm(qint64 jdid)
{
    emit delXmRequested(jdid);
    return m_doc.uf_delxm(jdid);
}

int SheetCommands::uf_canceltc(qint64 jdid)
{
    emit cancelTcRequested(jdid);
    return m_doc.uf_canceltc(jdid);
}

int SheetCommands::uf_clearjg(int jgtype)
{
    emit clearJgRequested(jgtype);
    return m_doc.uf_clearjg(jgtype);
}

void SheetCommands::uf_flashjdsm()
{
    emit flashJdsmRequested();
    (void)m_doc.uf_flashjdsm();
}

void SheetCommands::uf_listxmbq(SheetState &state, qint64 rcid)
{
    state.setPopupVisible(SheetPopup::dw_bq_rcxm, false);
    state.setDayPaletteDay(rcid);
    state.setPopupVisible(SheetPopup::dw_bq_rcxm, true);
    emit listXmBqRequested(rcid);
}

void SheetCommands::uf_listjdbq(SheetState &state, const QString &bq)
{
    state.setPopupVisible(SheetPopup::dw_bq_jdxm, false);
    const ReceptionStandard *standard = standardByWord(bq.trimmed());
    if (!standard)
        return;
    state.setStandardCode(standard->number);
    state.setPopupVisible(SheetPopup::dw_bq_jdxm, true);
    // Listeners get the word from the matched standard, not the caller's untrimmed text.
    emit listJdBqRequested(standard->word);
}

} // namespace orv
