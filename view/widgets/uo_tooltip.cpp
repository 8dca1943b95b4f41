/*
 * Registration appends tools to a list and logs which tool each id got. Lookups go from an id to
 * its tool through that log, or search the list backwards for a control and position. showtip
 * takes the second way and hands the result to QToolTip, whose single tip the whole application
 * shares, so m_shownFor remembers which control this instance last showed one for.
 */
#include "uo_tooltip.h"

#include <QCursor>
#include <QToolTip>

#include <algorithm>

namespace orv {

namespace {

// Counts a surrogate pair as one character so the cut can't split it: 78 letters, an emoji and
// more text keep 80 UTF-16 units.
QString cutTip(const QString &tip)
{
    qsizetype units = 0;
    for (int chars = 0; chars < uo_tooltip::kMaxTipLength && units < tip.size(); ++chars)
        units += (tip[units].isHighSurrogate() && units + 1 < tip.size()) ? 2 : 1;
    return tip.left(units);
}

} // namespace

uo_tooltip::~uo_tooltip()
{
    // A tip still on screen would outlive the service that showed it.
    if (m_shownFor && QToolTip::isVisible())
        QToolTip::hideText();
}

int uo_tooltip::controlregister(QWidget *controlobject, const QString &tip, int flag)
{
    const int id = m_toolid++;
    if (!controlobject || tip.trimmed().isEmpty()) {
        record(id, -1);
        return -1;
    }
    const Tool tool {controlobject, controlobject->rect(), cutTip(tip), flag};
    const bool sameAsLatest = !m_tools.isEmpty() && m_tools.last().control == tool.control
        && m_tools.last().area == tool.area && m_tools.last().text == tool.text
        && m_tools.last().flag == tool.flag;
    if (!sameAsLatest)
        m_tools.append(tool);
    record(id, static_cast<int>(m_tools.size() - 1));
    return id;
}

void uo_tooltip::record(int id, int tool)
{
    if (m_runs.isEmpty() || m_runs.last().tool != tool)
        m_runs.append({id, tool});
}

int uo_tooltip::toolIndex(int id) const
{
    if (id < 1 || id >= m_toolid)
        return -1;
    // The first run starts at id 1, so there is always a run before the result. With runs {1, 0}
    // and {4, -1}, id 3 finds the second and steps back to tool 0.
    const auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), id,
                                        [](int value, const IdRun &run) { return value < run.firstId; });
    return std::prev(after)->tool;
}

QString uo_tooltip::tipText(int id) const
{
    const int index = toolIndex(id);
    return index < 0 ? QString() : m_tools[index].text;
}

QRect uo_tooltip::tipRect(int id) const
{
    const int index = toolIndex(id);
    return index < 0 ? QRect() : m_tools[index].area;
}

const uo_tooltip::Tool *uo_tooltip::toolFor(const QWidget *controlobject, const QPoint &pos) const
{
    // A destroyed control leaves a null QPointer in its tool, which a null controlobject would
    // otherwise match.
    if (!controlobject)
        return nullptr;
    for (auto it = m_tools.crbegin(); it != m_tools.crend(); ++it) {
        if (it->control == controlobject && it->area.contains(pos))
            return &*it;
    }
    return nullptr;
}

QString uo_tooltip::tipAt(const QWidget *controlobject, const QPoint &pos) const
{
    const Tool *tool = toolFor(controlobject, pos);
    return tool ? tool->text : QString();
}

void uo_tooltip::showtip(QWidget *controlobject, const QPoint &pos)
{
    const Tool *tool = toolFor(controlobject, pos);
    if (!tool) {
        if (m_shownFor && m_shownFor == controlobject)
            QToolTip::hideText();
        return;
    }
    QToolTip::showText(controlobject->mapToGlobal(pos), tool->text, controlobject, tool->area);
    m_shownFor = controlobject;
}

void uo_tooltip::showtip(QWidget *controlobject)
{
    if (controlobject)
        showtip(controlobject, controlobject->mapFromGlobal(QCursor::pos()));
}

} // namespace orv
