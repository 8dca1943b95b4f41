#pragma once

#include <QPushButton>

namespace orv {

// The item dialog's range button: a long range is cut short with an ellipsis, so that it never widens
// the form; the whole range stands in its tooltip.
class ItemRangeButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    void setRange(const QString &range);
    // A short range's room, whatever the range.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showRange();

    QString m_range;
};

} // namespace orv
