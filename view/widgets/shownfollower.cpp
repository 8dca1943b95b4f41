#include "shownfollower.h"

#include <QEvent>
#include <QWidget>

namespace orv {

ShownFollower::ShownFollower(QWidget &view, std::function<void()> update)
    : QObject(&view), m_view(view), m_update(std::move(update))
{
    view.installEventFilter(this);
}

void ShownFollower::follow()
{
    if (m_view.isVisible())
        update();
    else
        m_outOfDate = true;
}

void ShownFollower::update()
{
    m_outOfDate = false;
    ++m_updates;
    m_update();
}

bool ShownFollower::eventFilter(QObject *watched, QEvent *event)
{
    // The view is brought up to date before its first paint as shown.
    if (watched == &m_view && event->type() == QEvent::Show && m_outOfDate)
        update();
    return QObject::eventFilter(watched, event);
}

} // namespace orv
