#pragma once

#include "logic/editors/closequestion.h"

#include <functional>

class QCloseEvent;
class QDialog;

namespace orv {

// Carries out an editor's answer to its closing question on the dialog's close event: Close ends the
// dialog as rejected; SaveFirst posts `save` (the dialog's OK, which closes it when the save holds) and
// keeps it open meanwhile; KeepOpen keeps it open.
void applyCloseAnswer(QDialog &dialog, QCloseEvent *event, editors::CloseAnswer answer,
                      std::function<void()> save);

} // namespace orv
