#include "uo_bjd.h"

#include "common/waitpointer.h"

#include "logic/costing/costingfigures.h"
#include "logic/costing/costsheet.h"
#include "logic/costing/costsheetui.h"
#include "logic/costing/itemcolumns.h"
#include "logic/document/doccontext.h"

#include <QCursor>
#include <QGuiApplication>

namespace orv {

int uo_bjd::uf_flashxm()
{
    const WaitPointer wait;
    return costing::uf_flashxm(*m_items, *m_days);
}

int uo_bjd::uf_setrenshu()
{
    m_headCount = costing::headCountFor(*m_header, titleRow(), m_headCount);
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
    const calc::DocCtx ctx = context();
    m_dayViewLists = costing::dayViewLists(ctx);
    const costing::HeaderFigures figures = costing::headerFigures(ctx);
    if (m_header->rowCount() >= 1)
        costing::writeHeaderFigures(*m_header, 1, figures);
}

int uo_bjd::uf_outputexcel()
{
    finishOpen();
    if (m_outputExcel)
        return m_outputExcel();
    const costing::CostSheetSource source {*m_items, *m_days, *m_header, titleRow(), m_headCount};
    return costing::exportCostSheet(source,
                                    costing::costSheetUi([this](const SaveFileDialogRequest &request) {
                                        return runSaveFileDialog(request);
                                    }));
}

} // namespace orv
