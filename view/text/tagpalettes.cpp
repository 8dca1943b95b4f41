/*
 * Creates the two palettes and wires them to the document and the sheet. One template view is made
 * for each part and given both to the document and to the matching palette, so both work with the
 * same remembered caret.
 */
#include "tagpalettes.h"

#include "dw_bq_jdxm.h"
#include "dw_bq_rcxm.h"
#include "sheettemplateview.h"

#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

namespace orv {

TagPalettes::TagPalettes(QuotationSheet &sheet)
    : m_day(new dw_bq_rcxm(sheet)), m_standard(new dw_bq_jdxm(sheet))
{
    uo_bjd &doc = sheet.document();
    auto *days = qobject_cast<SheetView *>(sheet.part(QuotationSheet::PartKind::dw_rc));
    auto *panel = qobject_cast<SheetView *>(sheet.part(QuotationSheet::PartKind::dw_orv_bjd_jdbzsm));
    const auto dayTemplates = std::make_shared<SheetTemplateView>(doc, days, SheetTemplateView::Kind::Days);
    const auto standardTemplates
        = std::make_shared<SheetTemplateView>(doc, panel, SheetTemplateView::Kind::Standards);
    doc.setTemplateViews(dayTemplates, standardTemplates);
    m_day->setTemplateView(dayTemplates);
    m_standard->setTemplateView(standardTemplates);

    m_day->setDelRcXm([&doc](qint64 rcid, qint64 jdid) { return doc.uf_delrcxm(rcid, jdid); });
    m_standard->setDelXm([&doc](qint64 jdid) { return doc.uf_delxm(jdid); });

    SheetState &state = sheet.sheetState();
    // The handlers capture the palettes themselves, not this object, and each palette is the
    // context of its connection, which therefore ends when the palette is destroyed.
    dw_bq_rcxm *day = m_day;
    dw_bq_jdxm *standard = m_standard;
    QObject::connect(&state, &SheetState::listXmBqRequested, day, [day] { day->uf_listxmbq(); });
    QObject::connect(&state, &SheetState::listJdBqRequested, standard,
                     [standard](const QString &word) { standard->uf_listjdbq(word); });
}

} // namespace orv
