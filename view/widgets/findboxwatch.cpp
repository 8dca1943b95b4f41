#include "findboxwatch.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace orv {

FindBoxWatch::FindBoxWatch(QComboBox &box, std::function<void()> entered, std::function<void()> left)
    : QObject(&box), m_boxObject(&box), m_entered(std::move(entered)), m_left(std::move(left))
{
    box.installEventFilter(this);
    if (QLineEdit *edit = box.lineEdit())
        edit->installEventFilter(this);
}

bool FindBoxWatch::eventFilter(QObject *watched, QEvent *event)
{
    // While the box is being destroyed its widget part still hands out events (its line edit loses the
    // focus as it goes), but it is no combo box any more: nothing of it may be called, and neither
    // callback, which would read it, runs. The cast sees the type the object has at this moment.
    const QComboBox *box = qobject_cast<const QComboBox *>(m_boxObject);
    if (!box || (watched != box && watched != box->lineEdit()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && m_left)
        m_left();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_entered)
                m_entered();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orv
