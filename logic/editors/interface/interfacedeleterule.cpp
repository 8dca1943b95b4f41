/*
 * Decides whether an interface row may be deleted, and tells the user why not.
 */
#include "interfacedeleterule.h"

#include "logic/document/doctables.h"
#include "runtime/messageservice.h"

namespace orv {

bool interfaceDeletable(const Table &interfaces, int row)
{
    // Tested first, so a field row of a built-in list gets the unticking hint.
    if (interfaces.integer(row, col::sssqid) > 0) {
        MessageService::notice(QStringLiteral("不能删除数据集中的数据，请在数据集中取消选择该字段。"));
        return false;
    }
    if (interfaces.integer(row, col::xt) > 0) {
        MessageService::notice(QStringLiteral("不能删除系统内置接口。"));
        return false;
    }
    return true;
}

} // namespace orv
