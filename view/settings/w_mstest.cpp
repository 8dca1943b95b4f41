/*
 * A small window with a notice and two buttons, each running one OfficeCheck test and showing its
 * report as a notice or an error. The layout is computed once in the constructor: the notice is
 * measured first, and whatever height it needs beyond the design moves the buttons and the bottom
 * edge down. The tests run on the window's own thread, so it doesn't respond until they finish.
 */
#include "w_mstest.h"

#include "common/waitpointer.h"
#include "common/windowunits.h"

#include "runtime/messageservice.h"
#include "view/windowcolour.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace orv {

namespace {

const QString kFontName = QStringLiteral("宋体");

// Window units: 1705 × 688.
constexpr int kWidthUnits = 1705;
constexpr int kHeightUnits = 688;

} // namespace

w_mstest::w_mstest(QWidget *parent, OfficeCheck check)
    : QWidget(parent, Qt::Window), m_check(std::move(check))
{
    // The window deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(mstest::kTitle);

    QFont font(kFontName);
    font.setPointSize(9);
    font.setWeight(QFont::Normal);

    m_notice = new QLabel(mstest::kNotice, this);
    m_notice->setObjectName(QStringLiteral("st_1"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notice->setFont(font);
    // The design height may be short for the font at hand; the notice must never be cut off.
    QRect noticeRect = unitsRect(91, 64, 1449, 152);
    // The font and word wrap must be set before this, as heightForWidth measures with both.
    noticeRect.setHeight(std::max(noticeRect.height(), m_notice->heightForWidth(noticeRect.width())));
    m_notice->setGeometry(noticeRect);
    // A taller notice pushes the buttons and the window's bottom down by as much.
    const QRect wordRect = unitsRect(311, 256, 1033, 84);
    // In design units the notice ends at 64 + 152 = 216; with the gap of 16 that is 232, above the
    // button at 256, so the shift is 0. Only a notice about 24 units taller starts to move things.
    const int shift = std::max(0, noticeRect.bottom() + yPixels(16) - wordRect.top());
    QPalette noticePalette = m_notice->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_notice->setPalette(noticePalette);

    m_excel = new QPushButton(mstest::kExcelButton, this);
    m_excel->setObjectName(QStringLiteral("cb_2"));
    m_excel->setFont(font);
    m_excel->setGeometry(unitsRect(311, 400, 1033, 84).translated(0, shift));
    connect(m_excel, &QPushButton::clicked, this, &w_mstest::cb_2_clicked);

    m_word = new QPushButton(mstest::kWordButton, this);
    m_word->setObjectName(QStringLiteral("cb_1"));
    m_word->setFont(font);
    m_word->setGeometry(wordRect.translated(0, shift));
    connect(m_word, &QPushButton::clicked, this, &w_mstest::cb_1_clicked);
    // Tab order would otherwise follow creation, giving the lower button the focus first.
    setTabOrder(m_word, m_excel);
    setFixedSize(xPixels(kWidthUnits), yPixels(kHeightUnits) + shift);

    applyWindowColour(this);

    // Comes after setFixedSize because rect() must have its final size to be centred. Without a
    // screen the position is left to the system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void w_mstest::cb_1_clicked()
{
    OfficeCheck::Report outcome;
    {
        // The inner block ends the wait pointer before the message appears.
        WaitPointer wait;
        outcome = m_check.wordTest();
    }
    report(outcome);
}

void w_mstest::cb_2_clicked()
{
    OfficeCheck::Report outcome;
    {
        WaitPointer wait;
        outcome = m_check.excelTest();
    }
    report(outcome);
}

void w_mstest::report(const OfficeCheck::Report &outcome)
{
    if (outcome.ok)
        MessageService::notice(outcome.text);
    else
        MessageService::error(outcome.text);
}

} // namespace orv
