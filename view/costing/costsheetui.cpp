/*
 * Bundles the caller's save dialog with callbacks that open the w_msgpro popup and advance it, the
 * latter doing nothing while no popup exists.
 */
#include "costsheetui.h"

#include "view/mainwin/w_msgpro.h"

namespace orv::costing {

CostSheetUi costSheetUi(std::function<SaveFileDialogAnswer(const SaveFileDialogRequest &)> saveDialog)
{
    CostSheetUi ui;
    ui.saveDialog = std::move(saveDialog);
    ui.openProgress = [](const QString &text) { w_msgpro::openForWork(text); };
    ui.advanceProgress = [](int amount) {
        if (w_msgpro *popup = w_msgpro::instance())
            popup->advance(amount);
    };
    return ui;
}

} // namespace orv::costing
