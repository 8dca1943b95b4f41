#pragma once

#include "logic/control/uo_bjd.h"

#include <QObject>
#include <QStringList>

namespace orvtest {

// The name a trace gives a refresh step; empty for steps the traces leave out.
inline QString stepName(orv::RefreshStep step)
{
    using S = orv::RefreshStep;
    switch (step) {
    case S::Layout:
        return QStringLiteral("height");
    case S::ItemLists:
        return QStringLiteral("xmlist");
    case S::DayTexts:
        return QStringLiteral("rcsm");
    case S::Figures:
        return QStringLiteral("hs");
    case S::UndoStep:
        return QStringLiteral("savedo");
    default:
        return {};
    }
}

// Appends the traced steps of every change the control reports to `trace`; `onStep` (when given) runs
// for each traced step after it was appended.
template<typename OnStep = std::nullptr_t>
QMetaObject::Connection traceChanges(orv::uo_bjd &doc, QStringList &trace, OnStep onStep = nullptr)
{
    return QObject::connect(&doc, &orv::uo_bjd::changed, [&trace, onStep](const orv::DocChange &change) {
        for (const orv::RefreshStep step : change.steps) {
            const QString name = stepName(step);
            if (name.isEmpty())
                continue;
            trace << name;
            if constexpr (!std::is_same_v<OnStep, std::nullptr_t>)
                onStep(name);
        }
    });
}

} // namespace orvtest
