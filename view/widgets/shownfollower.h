#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orv {

// How a view follows the document's changes: while it is shown it brings itself up to date at each
// change; while it is hidden (or not yet shown) a change only marks it out of date, and it brings itself
// up to date once, as it is shown again. A hidden view so costs a change nothing, however often the
// document changes meanwhile. Owned by the view; `update` runs on the view's thread.
class ShownFollower : public QObject
{
public:
    ShownFollower(QWidget &view, std::function<void()> update);

    // A change the view shows: followed at once when the view is shown, else when it is shown next.
    void follow();
    // Brings the view up to date now, shown or not.
    void update();
    // Whether a change waits for the view to be shown.
    bool isOutOfDate() const { return m_outOfDate; }
    // How many times the view was brought up to date (for tests of what a hidden view does).
    int updateCount() const { return m_updates; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_view;
    std::function<void()> m_update;
    bool m_outOfDate = false;
    int m_updates = 0;
};

} // namespace orv
