#include "editordialog.h"

#include <QCloseEvent>

namespace orv {

EditorDialog::EditorDialog(QWidget *parent) : QDialog(parent) { }

void EditorDialog::cb_ok_clicked()
{
    if (!storeTyped())
        return;
    const int result = save();
    if (result < 0) {
        saveRefused();
        return;
    }
    m_closingValue = result;
    QDialog::done(QDialog::Accepted);
}

void EditorDialog::closeEvent(QCloseEvent *event)
{
    if (!m_opened) {
        event->accept();
        return;
    }
    const editors::CloseAnswer answer = storeTyped() ? closeQuestion() : editors::CloseAnswer::KeepOpen;
    switch (answer) {
    case editors::CloseAnswer::Close:
        event->accept();
        QDialog::done(QDialog::Rejected);
        return;
    case editors::CloseAnswer::SaveFirst:
        // OK closes the dialog once the save holds.
        PostQueue::post(this, [this] { cb_ok_clicked(); });
        break;
    case editors::CloseAnswer::KeepOpen:
        break;
    }
    event->ignore();
}

void EditorDialog::reject()
{
    close();
}

} // namespace orv
