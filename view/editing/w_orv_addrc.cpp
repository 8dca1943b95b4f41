/*
 * Runs the add-days dialog and its day count box. The box limits typing to two digits and keeps
 * the spin buttons in range, but leaves the judgement of the typed text to AddDays. That form
 * object also supplies the label text, the maximum and whether adding is possible at all, so it is
 * created before the widgets. On OK its outcome decides whether the dialog closes or the user gets
 * another try.
 */
#include "w_orv_addrc.h"

#include "common/windowunits.h"
#include "logic/control/adddays.h"
#include "runtime/postqueue.h"
#include "view/windowcolour.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int kWidthUnits = 1728;
constexpr int kHeightUnits = 728;
const QColor kGreyText(128, 128, 128);

} // namespace

DayCountEdit::DayCountEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setText(QStringLiteral("1"));
}

void DayCountEdit::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // Keeps the maximum from falling below the minimum, which qBound() in stepBy() relies on.
    m_maximum = qMax(minimum, maximum);
}

void DayCountEdit::setText(const QString &text)
{
    lineEdit()->setText(text);
}

QValidator::State DayCountEdit::validate(QString &input, int &) const
{
    static const QRegularExpression twoDigits(QStringLiteral("^\\d{0,2}$"));
    // The range is not checked here: 99 can be typed even when the maximum is 31. Empty text
    // passes too, so the box can be cleared before typing a new number.
    return twoDigits.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

void DayCountEdit::stepBy(int steps)
{
    // Empty text reads as 0. In the range 1 to 31, one step up from empty gives 1, and one step
    // down from 99 gives 98, which is bounded to 31.
    const int current = text().toInt();
    setText(QString::number(qBound(m_minimum, current + steps, m_maximum)));
    selectAll();
}

QAbstractSpinBox::StepEnabled DayCountEdit::stepEnabled() const
{
    // A typed number above the maximum enables only the down button, which leads back into the
    // range.
    const int current = text().toInt();
    StepEnabled enabled = StepNone;
    if (isEnabled() && current < m_maximum)
        enabled |= StepUpEnabled;
    if (isEnabled() && current > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

w_orv_addrc::w_orv_addrc(uo_bjd &doc, QWidget *parent)
    : QDialog(parent), m_form(std::make_unique<AddDays>(doc))
{
    setWindowTitle(QStringLiteral("增加行程"));
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));
    applyWindowColour(this);

    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, kGreyText);

    m_total = new QLabel(m_form->countText(), this);
    m_total->setObjectName(QStringLiteral("st_zts"));
    m_total->setFrameShape(QFrame::Box);
    m_total->setPalette(grey);
    m_count = new DayCountEdit(this);
    m_count->setObjectName(QStringLiteral("em_1"));
    // If maxrc() is below 1, setRange() narrows the range to 1 alone.
    m_count->setRange(1, m_form->maxrc());
    auto *note = new QLabel(QStringLiteral("注：行程总天数不大于31天"), this);
    note->setPalette(grey);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cb_1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cb_2"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("当前总天数："), this), 0, 0);
    grid->addWidget(m_total, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("天"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("增加天数："), this), 1, 0);
    grid->addWidget(m_count, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("天"), this), 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);

    const bool canAdd = m_form->canAdd();
    // When nothing can be added the dialog still opens and shows the total, with only Cancel left
    // to use.
    m_count->setEnabled(canAdd);
    m_ok->setEnabled(canAdd);
    connect(m_ok, &QPushButton::clicked, this, &w_orv_addrc::cb_1_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_count, m_ok);
    setTabOrder(m_ok, m_cancel);
    m_count->setFocus();
}

// Defined here because the header only declares AddDays, and unique_ptr needs the complete type to
// delete it.
w_orv_addrc::~w_orv_addrc() = default;

int w_orv_addrc::openModal(uo_bjd &doc, QWidget *parent)
{
    w_orv_addrc dialog(doc, parent);
    // Held for the whole of exec() and released before the dialog is destroyed, as locals go in
    // reverse order.
    const PostQueue::NestedLoopGuard hold;
    return dialog.exec();
}

void w_orv_addrc::cb_1_clicked()
{
    const AddDays::Result result = m_form->add(m_count->text());
    switch (result.outcome) {
    case AddDays::Outcome::Added:
        accept();
        return;
    case AddDays::Outcome::TooMany:
        // Puts the form's own text in place of the refused number; an invalid entry stays as
        // typed.
        m_count->setText(result.text);
        break;
    case AddDays::Outcome::Invalid:
        break;
    }
    // Reached only when nothing was added. With the text selected, the next key typed replaces it.
    m_count->selectAll();
    m_count->setFocus();
}

} // namespace orv
