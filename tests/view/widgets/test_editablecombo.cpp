// An editable drop-down takes what the operator types: a number is never completed into a longer entry
// of its list, other text completes inline as in any editable drop-down, and nothing typed joins the list.

#include "view/widgets/editablecombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ComboWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QComboBox *box = new QComboBox(window.get());
    QPushButton *other = new QPushButton(QStringLiteral("x"), window.get());

    ComboWindow()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(box);
        layout->addWidget(other);
        orv::makeEditableCombo(box);
        box->addItems({QStringLiteral("10(自动)"), QStringLiteral("12"), QStringLiteral("-3"),
                       QStringLiteral("0.5"), QStringLiteral("桂林"), QStringLiteral("Lijiang")});
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Keys typed into the emptied box, then Tab; what the box then reads.
    QString typed(const QString &keys)
    {
        box->setFocus();
        box->clearEditText();
        QTest::keyClicks(QApplication::focusWidget(), keys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return box->currentText();
    }
};

TEST(EditableCombo, ANumberTypedStaysTheNumberAndOtherTextCompletes)
{
    ComboWindow w;
    const struct
    {
        const char *keys;
        const char *reads;
    } cases[] = {
        {"1", "1"},   {"10", "10"},        {"-3", "-3"},      {"0.", "0."},
        {" 1", " 1"}, {"10(", "10(自动)"}, {"Li", "Lijiang"}, {"x", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(w.typed(QString::fromUtf8(c.keys)).toStdString(), c.reads) << c.keys;
    EXPECT_EQ(w.box->count(), 6);
}

} // namespace
