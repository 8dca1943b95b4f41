#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace orv {

// Tooltips for controls whose owner relays the mouse moves: the owner registers a control with a tip
// and calls showtip from its mouse-move handling. Each instance keeps its own tools; they are only ever
// added and live as long as the instance.
class uo_tooltip
{
public:
    // Tips are cut to this many characters.
    static constexpr int kMaxTipLength = 79;

    uo_tooltip() = default;
    ~uo_tooltip();
    uo_tooltip(const uo_tooltip &) = delete;
    uo_tooltip &operator=(const uo_tooltip &) = delete;

    // Adds a tool for the whole of controlobject as it measures now (a later resize needs a new
    // registration) showing tip. Returns the tool's id: 1 for the first call of an instance, one more for
    // each further call. Returns -1, and uses the id up all the same, when there is no control or the tip
    // is blank (nothing to show). Registering a control again adds a further tool; the latest one
    // covering the pointer is shown, so a changed tip shows at once. flag is kept with the tool.
    int controlregister(QWidget *controlobject, const QString &tip, int flag);

    // Shows, moves or hides the tip of controlobject for the pointer at pos (in the control's
    // coordinates); the tip hides by itself when the pointer leaves the tool's area. A control without
    // a tool there shows nothing.
    void showtip(QWidget *controlobject, const QPoint &pos);
    // The same with the pointer where it is now.
    void showtip(QWidget *controlobject);

    // The text of tool id, or a null string when no tool has that id.
    QString tipText(int id) const;
    // The area of tool id in its control's coordinates; empty when no tool has that id.
    QRect tipRect(int id) const;
    // The text showtip shows for the pointer at pos over controlobject; null when none.
    QString tipAt(const QWidget *controlobject, const QPoint &pos) const;

private:
    struct Tool
    {
        QPointer<QWidget> control;
        QRect area;
        QString text;
        int flag = 0;
    };
    // Ids from firstId up to the next run's firstId - 1 all name tool (-1: refused). An owner that
    // registers on every mouse move keeps adding the same tool, so runs keep that growth to nothing.
    struct IdRun
    {
        int firstId;
        int tool;
    };

    int toolIndex(int id) const;
    const Tool *toolFor(const QWidget *controlobject, const QPoint &pos) const;
    void record(int id, int tool);

    int m_toolid = 1;
    QList<Tool> m_tools;
    QList<IdRun> m_runs;
    QPointer<QWidget> m_shownFor;
};

} // namespace orv
