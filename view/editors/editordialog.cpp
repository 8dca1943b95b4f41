/*
 * Leads every button and key that ends an editor dialog into one of two paths. OK runs
 * cb_ok_clicked(), which stores, saves and finishes the dialog; Cancel, Escape and the close box
 * meet in closeEvent(), which may post that same OK path.
 */
#include "editordialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace orv {

EditorDialog::EditorDialog(QWidget *parent) : QDialog(parent) { }

QHBoxLayout *EditorDialog::okCancelRow(const QString &okName, const QString &cancelName)
{
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(okName);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(cancelName);
    for (QPushButton *button : {m_ok, m_cancel})
        button->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { cb_ok_clicked(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    return row;
}

void EditorDialog::cb_ok_clicked()
{
    if (!storeTyped())
        return;
    const int result = save();
    // Only a negative result is a refusal; 0 counts as a save that holds and becomes the closing
    // value.
    if (result < 0) {
        saveRefused();
        return;
    }
    // Set before done() ends the modal loop, since runModal() reads it right after exec() returns.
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
    // QDialog's own reject() would end the dialog without the closing question; close() sends the
    // close event that asks it.
    close();
}

} // namespace orv
