#pragma once

#include <QAbstractSpinBox>
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace orv {

class AddDays;
class uo_bjd;

// The day count of the add-days dialog: up to two digits, typed freely (an empty text is allowed and
// refused on 确定), with spin buttons that stay within the range.
class DayCountEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit DayCountEdit(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setText(const QString &text);

    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_minimum = 1;
    int m_maximum = 31;
};

// The add-days dialog "增加行程": appends several days at once to the end of the trip, within 31 days.
class w_orv_addrc : public QDialog
{
    Q_OBJECT

public:
    explicit w_orv_addrc(uo_bjd &doc, QWidget *parent = nullptr);
    ~w_orv_addrc() override;

    // Opens the dialog modally; calls posted before it opened run after it has closed.
    static int openModal(uo_bjd &doc, QWidget *parent = nullptr);

    DayCountEdit *em_1() const { return m_count; }
    QLabel *st_zts() const { return m_total; }
    QPushButton *cb_1() const { return m_ok; }
    QPushButton *cb_2() const { return m_cancel; }

    void cb_1_clicked();

private:
    std::unique_ptr<AddDays> m_form;
    QLabel *m_total = nullptr;
    DayCountEdit *m_count = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orv
