/*
 * Brings the item columns, day view lists and header figures up to date, and exports the cost
 * sheet. The head count is settled before the columns or figures are computed, and a new count
 * drops the refresh context. Day view lists are rebuilt only when a write reaches beyond the
 * generated texts.
 */
#include "uo_bjd.h"

#include "common/waitpointer.h"

#include "logic/costing/costingfigures.h"
#include "logic/costing/costsheet.h"
#include "logic/costing/costsheetui.h"
#include "logic/costing/itemcolumns.h"
#include "logic/document/changereach.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"

#include <QCursor>
#include <QGuiApplication>

namespace orv {

int uo_bjd::uf_flashxm()
{
    const WaitPointer wait;
    (void)uf_setrenshu();
    // uf_flashxmlist compares this with the current head count to find rows whose shared costs
    // need recomputing, so it must match the count used below.
    m_itemColumnsHeadCount = m_headCount;
    return costing::uf_flashxm(*m_items, *m_days, m_headCount);
}

int uo_bjd::uf_setrenshu()
{
    const int headCount = costing::headCountFor(*m_header, titleRow(), m_headCount);
    if (headCount != m_headCount)
        dropRefreshContext();
    m_headCount = headCount;
    return 1;
}

void uo_bjd::uf_flashhs()
{
    uf_setrenshu();
    flashFigures();
}

void uo_bjd::flashFigures()
{
    const WaitPointer wait;
    const RefreshScope scope(*this);
    const calc::DocCtx &ctx = refreshContext();
    // The day view lists read the items alone, never the texts generated into them.
    const DocWrites &written = pending(Derived::DayViewLists);
    if (isWholeRefresh() || written.items.reaches(columnsBeside(*m_items, doctables::generatedItemColumns())))
        m_dayViewLists = costing::dayViewLists(ctx);
    made(Derived::DayViewLists);
    const costing::HeaderFigures figures = costing::headerFigures(ctx);
    if (m_header->rowCount() >= 1)
        costing::writeHeaderFigures(*m_header, 1, figures);
}

int uo_bjd::uf_outputexcel()
{
    // Item texts an open left for later must exist before either exporter runs.
    finishOpen();
    if (m_outputExcel)
        return m_outputExcel();
    const costing::CostSheetSource source {*m_items, *m_days, *m_header, titleRow(), m_headCount};
    return costing::exportCostSheet(source, costing::costSheetUi());
}

} // namespace orv
