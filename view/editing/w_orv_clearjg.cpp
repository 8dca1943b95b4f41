/*
 * Asks which prices to clear, standard, self-paid or both, and hands the two ticks to ClearPrices.
 * The dialog decides nothing itself: a positive result closes it as accepted, and with any other
 * result it stays open with its ticks unchanged.
 */
#include "w_orv_clearjg.h"

#include "common/windowunits.h"
#include "logic/control/clearprices.h"
#include "runtime/postqueue.h"
#include "view/windowcolour.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int kWidthUnits = 1792;
constexpr int kHeightUnits = 708;

} // namespace

// Only a reference to the document is kept, so the document must outlive the dialog.
w_orv_clearjg::w_orv_clearjg(uo_bjd &doc, QWidget *parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(QStringLiteral("清除价格"));
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));
    applyWindowColour(this);

    m_standard = new QCheckBox(QStringLiteral("清除标配项目价格"), this);
    m_standard->setObjectName(QStringLiteral("cbx_1"));
    m_selfPaid = new QCheckBox(QStringLiteral("清除自费项目价格"), this);
    m_selfPaid->setObjectName(QStringLiteral("cbx_2"));
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cb_1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cb_2"));

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_standard);
    boxes->addWidget(m_selfPaid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &w_orv_clearjg::cb_1_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int w_orv_clearjg::openModal(uo_bjd &doc, QWidget *parent)
{
    w_orv_clearjg dialog(doc, parent);
    // Must live until exec() returns, since it covers the dialog's nested event loop.
    const PostQueue::NestedLoopGuard hold;
    return dialog.exec();
}

void w_orv_clearjg::cb_1_clicked()
{
    // A ClearPrices object is made for each click, so no state carries over from one try to the
    // next. Two empty boxes are passed on as well, leaving the answer to confirm().
    if (ClearPrices(m_doc).confirm(m_standard->isChecked(), m_selfPaid->isChecked()) > 0)
        accept();
}

} // namespace orv
