/*
 * Floats over a dialog and turns button clicks into changes of its template text. Each button
 * reports to the subclass's clicked(), which can hand the shared ones to commonClick(); that posts
 * the changes so they run after the click. An insertion stores what was typed, lets the subclass
 * change the stored text and shows the result through showTemplate(). The stored text breaks lines
 * with CR LF and the edit field with LF, so storedCaret() and showTemplate() convert caret
 * positions in opposite directions.
 */
#include "dialogtagpalette.h"

#include "common/windowunits.h"
#include "logic/text/tagtext.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/settings/w_config.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>

namespace orv {

namespace {
const QString kConvertQuestion
    = QStringLiteral("代码转换为文本后将无法自动更新及设置输出格式，您确定要转制吗？");
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");
} // namespace

DialogTagPalette::DialogTagPalette(QPlainTextEdit *templ, QWidget *dialog) : QFrame(dialog), m_template(templ)
{
    setFrameShape(QFrame::Box);
    // Without its own background the child frame would let the dialog beneath show through.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, because a child widget otherwise appears together with its dialog.
    hide();
}

void DialogTagPalette::addCaption(const QString &name, const QString &text, const QRect &units)
{
    m_caption = new QLabel(text, this);
    m_caption->setObjectName(name);
    m_caption->setGeometry(unitsRect(units.x(), units.y(), units.width(), units.height()));
    m_caption->setCursor(Qt::SizeAllCursor);
    m_caption->installEventFilter(this);
}

QAbstractButton *DialogTagPalette::addButton(const QString &name, const QString &text, const QRect &units,
                                             QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(unitsRect(units.x(), units.y(), units.width(), units.height()));
    // Only fixed buttons are registered by name. Names may repeat from strip to strip, so object()
    // searches the strip itself for those.
    if (parent == this)
        m_fixed.insert(name, button);
    // Relies on setRows() appending a strip before filling it: while the third strip is filled,
    // m_rows has size 3 and its buttons report row 3.
    const int row = parent == this ? 0 : int(m_rows.size());
    connect(button, &QPushButton::clicked, this, [this, name, row] { clicked(row, name); });
    return button;
}

QAbstractButton *DialogTagPalette::addTagButton(const QString &name, const QString &tagName,
                                                const QString &caption, const QRect &units)
{
    QAbstractButton *button = addButton(name, caption, units, this);
    const QString inserted = text::tag(tagName);
    button->setToolTip(inserted);
    m_tags.insert(name, inserted);
    return button;
}

// Gives null for an unknown name or a row outside 0 to rowCount(). Listed row 1 is m_rows[0].
QAbstractButton *DialogTagPalette::object(const QString &name, int row) const
{
    if (row == 0)
        return m_fixed.value(name);
    if (row < 1 || row > m_rows.size())
        return nullptr;
    return m_rows[row - 1]->findChild<QAbstractButton *>(name);
}

void DialogTagPalette::setRows(int count, int topUnits, int widthUnits, int heightUnits,
                               const std::function<void(QWidget *strip, int row)> &fill)
{
    // Destroys the strips and their buttons at once. A rebuild caused by a strip's own button
    // belongs in post(), after that button has finished its click.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (int row = 1; row <= count; ++row) {
        auto *strip = new QWidget(this);
        m_rows.append(strip);
        // With topUnits 100 and heightUnits 80, row 3 starts at 100 + 2 * 80 = 260.
        strip->setGeometry(unitsRect(0, topUnits + (row - 1) * heightUnits, widthUnits, heightUnits));
        fill(strip, row);
        // A child added to a parent that is already visible stays hidden until it is shown.
        strip->show();
    }
}

void DialogTagPalette::placeAt(const QRect &units)
{
    setGeometry(unitsRect(units.x(), units.y(), units.width(), units.height()));
}

void DialogTagPalette::openConfig(const QString &configid)
{
    if (m_configOpener)
        m_configOpener(configid);
    else
        w_config::open(window(), configid);
}

void DialogTagPalette::setCodeViewOn(bool on)
{
    if (m_codeView)
        m_codeView(on);
}

void DialogTagPalette::post(std::function<void()> call)
{
    PostQueue::post(this, std::move(call));
}

// Example: in "ab", break, "cd" with the caret before "d", the field position is 4 with one break
// to its left, so the result is 4 + 1 + 1 = 6.
int DialogTagPalette::storedCaret() const
{
    const int position = m_template->textCursor().position();
    // The edit field holds a line break as one character, the template as two.
    return position + int(m_template->toPlainText().left(position).count(QLatin1Char('\n'))) + 1;
}

void DialogTagPalette::showTemplate(int storedCaret)
{
    const QString stored = storedTemplate();
    const QString shown = QString(stored).replace(kCrLf, kLf);
    // setPlainText() resets the caret and the undo history, so an unchanged text is not set again.
    if (m_template->toPlainText() != shown)
        m_template->setPlainText(shown);
    // Reverses storedCaret(): for 6 in "ab", CR LF, "cd", the first 5 characters hold one break,
    // and 6 - 1 - 1 gives field position 4.
    const int breaks = int(stored.left(storedCaret - 1).count(kCrLf));
    QTextCursor cursor = m_template->textCursor();
    // The clamp keeps the caret inside the text, also when the stored template has become shorter
    // than the caret's old place.
    cursor.setPosition(std::clamp(storedCaret - 1 - breaks, 0, int(shown.size())));
    m_template->setTextCursor(cursor);
    if (m_refresh)
        m_refresh();
}

void DialogTagPalette::focusTemplate()
{
    setCodeViewOn(true);
    m_template->setFocus();
}

void DialogTagPalette::uf_addbq(const QString &bq)
{
    m_template->setFocus();
    // The selection goes first, so the text stored below already lacks it and the caret marks the
    // place where it stood.
    m_template->textCursor().removeSelectedText();
    const QString typed = QString(m_template->toPlainText()).replace(kLf, kCrLf);
    // The tag goes into the stored template, so typed changes must be stored before it. If they
    // are refused, nothing is inserted.
    if (typed != storedTemplate() && !storeTemplate(typed))
        return;
    showTemplate(insertIntoTemplate(storedCaret(), bq));
}

void DialogTagPalette::uf_converttxt()
{
    convertTemplate();
    // The field still shows the text from before the conversion, so this caret is the old one;
    // showTemplate() limits it to the new length.
    showTemplate(storedCaret());
}

// The row matters only for tag buttons, which must be in the fixed part; the four b_ names are
// answered from any row.
bool DialogTagPalette::commonClick(int row, const QString &object, const QString &clearQuestion,
                                   const QString &configid)
{
    if (object == QLatin1String("b_config")) {
        // The setting whose text the automatic tag expands to; the preview reads it on every run.
        openConfig(configid);
    } else if (object == QLatin1String("b_clear")) {
        // The question is asked during the click, and only the change itself is posted.
        if (MessageService::question(clearQuestion) == MessageAnswer::Yes) {
            post([this] {
                clearTemplate();
                showTemplate(1);
            });
        }
    } else if (object == QLatin1String("b_convert")) {
        if (MessageService::question(kConvertQuestion) == MessageAnswer::Yes)
            post([this] { uf_converttxt(); });
    } else if (object == QLatin1String("b_auto")) {
        post([this] { uf_addbq(text::tags::kAuto); });
    } else if (row == 0 && m_tags.contains(object)) {
        // Copied into the posted call, which runs after this function has returned.
        const QString inserted = m_tags.value(object);
        post([this, inserted] { uf_addbq(inserted); });
    } else {
        return false;
    }
    return true;
}

void DialogTagPalette::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clicked(0, QString());
    QFrame::mousePressEvent(event);
}

void DialogTagPalette::wheelEvent(QWheelEvent *event)
{
    // An accepted wheel event is not passed on to the dialog underneath.
    event->accept();
}

bool DialogTagPalette::eventFilter(QObject *watched, QEvent *event)
{
    // Without a parent there are no coordinates to move the palette in, so dragging is left out.
    if (watched != m_caption || !parentWidget())
        return QFrame::eventFilter(watched, event);
    // Only a mouse event is one: the caption sees every other kind too.
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = mouse()->button() == Qt::LeftButton;
        // Keeps the grabbed point in palette coordinates. With a grab at (10, 5) and the mouse at
        // (210, 105) in the parent, the palette moves to (200, 100).
        m_grab = mapFromGlobal(mouse()->globalPosition().toPoint());
        return m_dragging;
    case QEvent::MouseMove:
        // Global positions are used because the caption moves along with the palette, which shifts
        // its local coordinates during the drag.
        if (m_dragging)
            move(parentWidget()->mapFromGlobal(mouse()->globalPosition().toPoint()) - m_grab);
        return m_dragging;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

} // namespace orv
