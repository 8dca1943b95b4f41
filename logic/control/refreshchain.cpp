/*
 * Turns a document event into a fixed, ordered list of refresh steps and runs them on the
 * document. An edited cell is first mapped to its event by editEvent; run then looks up the steps,
 * executes them between beginRefresh and endRefresh, and returns a DocChange naming the event and
 * its steps. Steps that belong to the views are carried in that result without any work here.
 */
#include "refreshchain.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/text/receptionstandards.h"

#include <QHash>

namespace orv {

namespace {

using S = RefreshStep;

// One row per event: the steps that follow it, in the order they run.
const QHash<DocEvent, QList<RefreshStep>> &sequences()
{
    // The order inside a list is significant. Wherever Figures appears, HeadCount comes before it,
    // and DayNumbers precedes both ItemLists and DayTexts. UndoStep is last in each list that has
    // it, so the step is recorded after the other refresh calls have run. Refresh has no UndoStep,
    // and Renamed runs nothing.
    static const QHash<DocEvent, QList<RefreshStep>> table {
        {DocEvent::Refresh, {S::DayNumbers, S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures}},
        {DocEvent::ReferenceDropped,
         {S::DayNumbers, S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::Opened,
         {S::HeadCount, S::DayNumbers, S::Layout, S::ItemLists, S::DayTexts, S::Figures, S::UndoStep}},
        {DocEvent::DaysAdded,
         {S::DayNumbers, S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::DaysDeleted,
         {S::DayNumbers, S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::DayDown,
         {S::DayNumbers, S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::DayUp, {S::DayNumbers, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::ItemsRemoved,
         {S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::PricesCleared, {S::ItemLists, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::EditorSaved,
         {S::ItemLists, S::DayTexts, S::Layout, S::HeadCount, S::Figures, S::UndoStep}},
        // The item texts share costs out per head, so a new head count is read before they are made.
        {DocEvent::HeadCountEdited, {S::HeadCount, S::ItemLists, S::Figures, S::DayTexts, S::UndoStep}},
        {DocEvent::StartDateEdited,
         {S::DayNumbers, S::ItemLists, S::HeadCount, S::Figures, S::DayTexts, S::UndoStep}},
        {DocEvent::TitleEdited, {S::DayTexts, S::UndoStep}},
        {DocEvent::DayRegionEdited, {S::DayTexts, S::UndoStep}},
        {DocEvent::DayTemplateEdited, {S::DayTexts, S::UndoStep}},
        {DocEvent::DayEdited, {S::ItemLists, S::HeadCount, S::Figures, S::DayTexts, S::UndoStep}},
        {DocEvent::StandardFigureEdited, {S::Toolbox, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::StandardTemplateEdited, {S::StandardTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::StandardEdited, {S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::ItemEdited, {S::Layout, S::ItemLists, S::DayTexts, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::ItemBandEdited,
         {S::Layout, S::DayTexts, S::ItemLists, S::HeadCount, S::Figures, S::UndoStep}},
        {DocEvent::DayPictureChosen, {S::UndoStep}},
        {DocEvent::DayItemsReordered, {S::DayTexts, S::UndoStep}},
        {DocEvent::DayTagsChanged, {S::DayTexts, S::UndoStep}},
        {DocEvent::StandardTagsChanged, {S::StandardTexts, S::UndoStep}},
        {DocEvent::InterfacesEdited, {S::Toolbox, S::UndoStep}},
        {DocEvent::TemplateChosen, {S::Toolbox, S::UndoStep}},
        {DocEvent::Renamed, {}},
    };
    return table;
}

} // namespace

// An event without a row gets the shared empty list. Both it and the table are static and never
// modified, so the returned reference stays valid.
const QList<RefreshStep> &RefreshChain::steps(DocEvent event)
{
    static const QList<RefreshStep> none;
    const auto found = sequences().constFind(event);
    return found == sequences().cend() ? none : *found;
}

DocChange RefreshChain::run(uo_bjd &doc, DocEvent event)
{
    DocChange change;
    change.event = event;
    change.steps = steps(event);
    // Must be paired with the endRefresh below; an early return added to the loop would leave the
    // refresh open.
    doc.beginRefresh(event);
    // The results of the steps are discarded, so a step that reports failure does not stop the
    // ones after it. StandardTemplateEdited, for example, calls uf_flashjdsm, uf_setrenshu,
    // flashFigures and ue_savedo in that order.
    for (const RefreshStep step : change.steps) {
        switch (step) {
        case S::DayNumbers:
            (void)doc.uf_updatets();
            break;
        case S::HeadCount:
            (void)doc.uf_setrenshu();
            break;
        case S::ItemLists:
            (void)doc.uf_flashxmlist();
            break;
        case S::DayTexts:
            (void)doc.uf_flashrcsm();
            break;
        case S::StandardTexts:
            (void)doc.uf_flashjdsm();
            break;
        case S::Figures:
            doc.flashFigures();
            break;
        case S::UndoStep:
            doc.ue_savedo();
            break;
        // Both remain listed in the returned steps, which is where a receiver finds them;
        // EditDispatch::toolboxFollows tests for Toolbox, for instance.
        case S::Layout:
        case S::Toolbox:
            // The views' own steps: they follow the change they are told of.
            break;
        }
    }
    doc.endRefresh();
    return change;
}

// Picks the event, and through it the amount of refreshing, from the part and column edited. A
// column not singled out falls to the general event of its part.
DocEvent RefreshChain::editEvent(Part part, const QString &column)
{
    // Lowered once so that the comparisons with the column constants ignore the case the caller
    // used.
    const QString name = column.toLower();
    switch (part) {
    case Part::Title:
        if (name == col::renshu)
            return DocEvent::HeadCountEdited;
        // A new start date renumbers the days before the item lists and day texts are rebuilt;
        // other title columns except the head count need only the day texts and an undo step.
        if (name == col::ksrq)
            return DocEvent::StartDateEdited;
        return DocEvent::TitleEdited;
    case Part::Days:
        if (name == col::sscs)
            return DocEvent::DayRegionEdited;
        // These columns and the region run the same steps, DayTexts and UndoStep, but stay
        // separate events because the event itself is passed to beginRefresh and returned in the
        // change.
        if (name == col::rcsmcode || name == col::rctp)
            return DocEvent::DayTemplateEdited;
        return DocEvent::DayEdited;
    case Part::Standards:
        // Tested before the template columns; these four add the Toolbox step to the head count
        // and figures that the general standards event runs.
        if (name == col::hsbj || name == col::zk || name == col::zbj || name == col::dw)
            return DocEvent::StandardFigureEdited;
        if (standardByCodeColumn(column))
            return DocEvent::StandardTemplateEdited;
        return DocEvent::StandardEdited;
    case Part::ItemBand:
        return DocEvent::ItemBandEdited;
    case Part::Items:
        return DocEvent::ItemEdited;
    }
    // Reached only by a value outside the listed parts: a full refresh that records no undo step.
    return DocEvent::Refresh;
}

} // namespace orv
