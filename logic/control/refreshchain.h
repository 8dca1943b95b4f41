#pragma once

#include "logic/document/docwrites.h"

#include <QList>
#include <QString>

namespace orv {

class uo_bjd;

// The steps that bring a document's derived data up to date after a change, and the undo step.
enum class RefreshStep {
    DayNumbers, // uf_updatets: day numbers, dates and the day count
    Layout, // ue_flashheight: the sheet's heights (a view step: the views follow the change)
    HeadCount, // uf_setrenshu
    ItemLists, // uf_flashxmlist: derived item columns, item and package texts, day item lists
    DayTexts, // uf_flashrcsm: day texts, then the reception-standard texts
    StandardTexts, // uf_flashjdsm: the reception-standard texts alone
    Figures, // the costing figures of uf_flashhs (the head count is a step of its own)
    Toolbox, // ue_flashdata: the toolbox tree (a view step)
    UndoStep, // ue_savedo
};

// What happened to the document. Each event has one documented sequence of refresh steps.
enum class DocEvent {
    Refresh, // uf_flash: the refresh command, undo and redo; no undo step
    ReferenceDropped, // a drop from a referenced document changed the tables: the full refresh, one undo step
    Opened, // a document file or working folder was loaded
    DaysAdded, // uf_addrc
    DaysDeleted, // uf_delrc
    DayDown, // uf_rcdown
    DayUp, // uf_rcup
    ItemsRemoved, // deleting items or packages, taking an item off a day, dissolving a package
    PricesCleared, // clearing prices, discount or total
    EditorSaved, // an editor saved its edit
    // A value typed into the sheet, by part and column.
    HeadCountEdited, // title band: renshu
    StartDateEdited, // title band: ksrq
    TitleEdited, // title band: any other column
    DayRegionEdited, // day list: sscs (the city brings its province and country)
    DayTemplateEdited, // day list: rcsmcode or rctp
    DayEdited, // day list: any other column
    StandardFigureEdited, // standards panel: hsbj, zk, zbj or dw
    StandardTemplateEdited, // standards panel: a standard's code column
    StandardEdited, // standards panel: any other column
    ItemEdited, // item list: any column
    ItemBandEdited, // item-type band: any column
    DayPictureChosen, // the picture list of a day set or cleared the day's picture
    DayItemsReordered, // the day tag palette moved an item of the day
    DayTagsChanged, // a tag inserted into a day template, or the template turned into fixed text
    StandardTagsChanged, // the same for a standard template
    // An interface added, changed or deleted (the interface manager, its dialog, the toolbox): a step
    // of its own, so that an undo takes back that edit alone and never one made before or after it.
    InterfacesEdited,
    // The document's default Word template chosen (the template manager, the toolbox, ...): a step of its
    // own, so that an undo of a later edit leaves the choice and an undo of the choice brings back the
    // template chosen before.
    TemplateChosen,
    // A save wrote the file's name into the header (it follows the file, and a name typed on the sheet goes
    // back to it): nothing is derived from it, and the window empties the undo history after the save.
    Renamed,
};

// What of the document a change may have written: its tables, and the day view lists the control
// derives from them (the head count and the title row in use count as the header's).
enum class DocTable : unsigned {
    Header = 1,
    Days = 2,
    Items = 4,
    Interfaces = 8,
    DayLists = 16,
};
constexpr unsigned kEveryDocTable = 31;

// The change a refresh chain reports to the views: the event, the steps that ran, in their order, and
// what was written since the change reported before (every table unless the control tells), with the rows
// of each table written.
struct DocChange
{
    DocEvent event = DocEvent::Refresh;
    QList<RefreshStep> steps;
    unsigned tables = kEveryDocTable;
    DocWrites writes;

    bool has(RefreshStep step) const { return steps.contains(step); }
    bool touches(DocTable table) const { return (tables & unsigned(table)) != 0; }
};

// The one table of what follows which event, and the run of it on the document control. Steps run one
// after the other, each on the data the step before left; the order of each sequence is the documented
// one, differences between events included (a day moved up does not relayout, a price cleared does not
// regenerate the day texts, a start date renumbers the days, and so on).
class RefreshChain
{
public:
    static const QList<RefreshStep> &steps(DocEvent event);

    // Runs the steps of `event` on the control and returns what ran.
    static DocChange run(uo_bjd &doc, DocEvent event);

    // The event that follows a value typed into a sheet part's column.
    enum class Part { Title, Days, Standards, ItemBand, Items };
    static DocEvent editEvent(Part part, const QString &column);
};

} // namespace orv
