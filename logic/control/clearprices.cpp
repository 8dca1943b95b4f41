/*
 * Turns two ticks into one price code, asks a question worded for that code and hands the code to
 * the document control.
 */
#include "clearprices.h"

#include "runtime/messageservice.h"
#include "uo_bjd.h"

namespace orv {

int ClearPrices::confirm(bool standardItems, bool selfPaidItems)
{
    if (!standardItems && !selfPaidItems) {
        MessageService::notice(QStringLiteral("请选择清除价格类型！"));
        return -1;
    }
    // Both ticks are assumed here, and a missing one narrows the code to 1 or 2; the case of no
    // tick has already returned.
    int jgtype = 3;
    QString question = QStringLiteral("您确定要清除所有标配项目及自费项目的价格吗？");
    if (!selfPaidItems) {
        jgtype = 1;
        question = QStringLiteral("您确定要清除所有标配项目的价格吗？");
    } else if (!standardItems) {
        jgtype = 2;
        question = QStringLiteral("您确定要清除所有自费项目的价格吗？");
    }
    if (MessageService::question(question) != MessageAnswer::Yes)
        return 0;
    return m_doc.uf_clearjg(jgtype) == 0 ? 0 : 1;
}

} // namespace orv
