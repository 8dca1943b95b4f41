#pragma once

namespace orv {

// Installs the program's file dialog (QFileDialog, held modal with the post queue's guard) as the
// file-dialog service. A dialog opens over the window the operator works in (MessageService::ownerWindow).
void installFileDialogService();

} // namespace orv
