#pragma once

namespace orv {

// Installs the program's file dialog (QFileDialog, held modal with the post queue's guard) as the
// file-dialog service. A dialog opens over the modal window or the active window.
void installFileDialogService();

} // namespace orv
