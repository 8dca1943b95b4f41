/*
 * Runs the find dialog: the search text goes into the shared history first and then to the request
 * callback, which does the searching. The history also fills the drop-down list, so the list is
 * rebuilt when recording reports a change. Searching does not close the dialog, so a further click
 * asks for the next search.
 */
#include "w_orv_find.h"

#include "app/orvanta.h"
#include "logic/editing/findhistory.h"
#include "view/widgets/editablecombo.h"
#include "view/widgets/findboxwatch.h"
#include "view/windowcolour.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

w_orv_find::w_orv_find(FindRequest request, QWidget *parent) : QDialog(parent), m_request(std::move(request))
{
    setWindowTitle(QStringLiteral("查找"));
    setModal(false);
    applyWindowColour(this, {QPalette::Window, QPalette::Base});

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tab_1"));
    auto *page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("tabpage_1"));
    page->setAutoFillBackground(true);
    m_tabs->addTab(page, QStringLiteral("查找 "));

    m_findBox = new QComboBox(page);
    m_findBox->setObjectName(QStringLiteral("dw_1"));
    makeEditableCombo(m_findBox);
    // Enter searches once (not again through the default button); leaving the box commits its text.
    new FindBoxWatch(
        *m_findBox, [this] { cb_1_clicked(); }, [this] { acceptText(); });
    m_find = new QPushButton(QStringLiteral("查找"), page);
    m_find->setObjectName(QStringLiteral("cb_1"));
    m_find->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), page);
    m_cancel->setObjectName(QStringLiteral("cb_2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_find);
    buttons->addWidget(m_cancel);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(QStringLiteral("查找内容："), page));
    pageLayout->addWidget(m_findBox);
    pageLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);

    fillHistory();
    // Comes after fillHistory(), which puts back the text it found in the box, here still empty,
    // and would overwrite the prefilled one.
    const QString latest = FindHistory::latest(*FindHistory::shared());
    m_findBox->setEditText(latest);

    connect(m_find, &QPushButton::clicked, this, &w_orv_find::cb_1_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    // Choosing an entry of the history makes it the latest search.
    connect(m_findBox, &QComboBox::activated, this, [this] { acceptText(); });
    m_findBox->setFocus();
}

w_orv_find *w_orv_find::showFor(QWidget *mainWindow, FindRequest request)
{
    // Only direct children are searched, so a find dialog deeper in the window tree is not taken
    // for this one. Without a main window each call makes a new dialog.
    auto *dialog
        = mainWindow ? mainWindow->findChild<w_orv_find *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A dialog that is already open keeps the request it was made with; the one passed in now is
    // dropped.
    if (!dialog) {
        dialog = new w_orv_find(std::move(request), mainWindow);
        // Closing deletes the dialog, so the returned pointer must not be kept past that, and the
        // next call builds a new dialog with the then latest text.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void w_orv_find::fillHistory()
{
    // clear() also empties the edit field, so the typed text is saved first and restored at the
    // end. The blocker keeps the combo box from signalling these steps as changes.
    const QString typed = m_findBox->currentText();
    const QSignalBlocker block(m_findBox);
    m_findBox->clear();
    m_findBox->addItems(FindHistory::texts(*FindHistory::shared()));
    m_findBox->setEditText(typed);
}

void w_orv_find::acceptText()
{
    if (FindHistory::record(*FindHistory::shared(), m_findBox->currentText()))
        fillHistory();
}

void w_orv_find::cb_1_clicked()
{
    // May rebuild the list, but the typed text survives that, so reading it afterwards gives what
    // the user entered.
    acceptText();
    const QString text = m_findBox->currentText();
    if (text.isEmpty()) {
        m_findBox->setFocus();
        return;
    }
    // Calling an empty std::function would throw.
    if (m_request)
        m_request(text);
}

} // namespace orv
