/*
 * Turns an editor's closing answer into the fate of the close event: accepted for Close, ignored
 * otherwise.
 */
#include "closeanswer.h"

#include "runtime/postqueue.h"

#include <QCloseEvent>
#include <QDialog>

namespace orv {

void applyCloseAnswer(QDialog &dialog, QCloseEvent *event, editors::CloseAnswer answer,
                      std::function<void()> save)
{
    switch (answer) {
    case editors::CloseAnswer::Close:
        event->accept();
        // The qualified call bypasses a done() overridden by the dialog's class.
        dialog.QDialog::done(QDialog::Rejected);
        return;
    case editors::CloseAnswer::SaveFirst:
        PostQueue::post(&dialog, std::move(save));
        break;
    case editors::CloseAnswer::KeepOpen:
        break;
    }
    event->ignore();
}

} // namespace orv
