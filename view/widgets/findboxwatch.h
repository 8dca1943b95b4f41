#pragma once

#include <QObject>

#include <functional>

class QComboBox;

namespace orv {

// Enter in an editable combo box that searches, and leaving it, as the operator does them. The box
// keeps the keyboard focus and hands its keys and its focus-out to its line edit directly, past any
// filter there, while keys sent to the line edit itself never pass the box; and a Return the line edit
// leaves unhandled comes back to it, so its returnPressed can come twice per key. Both are watched
// here: each Enter calls `entered` once and goes no further (not to a default button either), and
// leaving the box (not for its own drop-down) calls `left`. Owned by the box; neither callback runs
// once the box is being destroyed.
class FindBoxWatch : public QObject
{
public:
    FindBoxWatch(QComboBox &box, std::function<void()> entered, std::function<void()> left);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject
        *m_boxObject; // the box, seen only as an object: it outlives this watch but may be in its destructor
    std::function<void()> m_entered;
    std::function<void()> m_left;
};

} // namespace orv
