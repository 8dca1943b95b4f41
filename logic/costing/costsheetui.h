#pragma once

#include "costsheet.h"

#include <functional>

namespace orv::costing {

// The program's own user interface of the cost sheet export: the given save dialog (by default the
// file dialog service's, which asks again for a file it could not write) and the progress pop-up of
// the popup service.
CostSheetUi costSheetUi(std::function<SaveFileDialogAnswer(const SaveFileDialogRequest &)> saveDialog
                        = runSaveFileDialog);

} // namespace orv::costing
