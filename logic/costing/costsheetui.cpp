/*
 * Fills the export's callback struct: the caller's save dialog is moved in, and both progress
 * callbacks capture nothing and forward to PopupService.
 */
#include "costsheetui.h"

#include "runtime/popupservice.h"

namespace orv::costing {

CostSheetUi costSheetUi(std::function<SaveFileDialogAnswer(const SaveFileDialogRequest &)> saveDialog)
{
    CostSheetUi ui;
    ui.saveDialog = std::move(saveDialog);
    ui.openProgress = [](const QString &text) { PopupService::openProgress(text); };
    ui.advanceProgress = [](int amount) { PopupService::advanceProgress(amount); };
    return ui;
}

} // namespace orv::costing
