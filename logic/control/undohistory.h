#pragma once

#include "logic/document/doctables.h"

#include "runtime/table.h"

#include <QObject>
#include <QString>

#include <map>

namespace orv {

class uo_bjd;

// Column of the four document tables that carries the undo step number. Only the header row's value is
// read: the next step is one above it, so the numbering goes on across saves and loads.
inline const QString kDoidColumn = col::doid;

// The undo history of one document: numbered steps, each a snapshot of the four document tables
// (header, days, items, interfaces). A snapshot is a copy of each table that shares every row it has in
// common with the live table and with the other steps, so a step costs little more than the rows that
// changed since the step before. The texts that the text steps make again from the stored values (the
// item, day and reception-standard texts) are left out of a step's rows once the next step has its own
// rows: a row whose only change was such a text shares the step before's row, and a restore makes the
// texts again at once.
//
// Step n is recorded as one above the header row's doid (the step the live tables show), and recording
// drops every step after the current one: after an undo, a new edit replaces the steps that the undo
// went back over, as in any undo history. When the live tables no longer continue the recorded history
// (another document was loaded into the window: its header neither carries the next step number nor
// the document's creation stamp), the history starts afresh, so that an undo never brings back a
// document that is no longer open.
//
// Results: ue_savedo, ue_undo and ue_redo return 0 when done and -1 when nothing was done; no message is
// shown. The enabled state of the Undo and Redo commands follows each recording, undo and redo through
// doStatusChanged, which is posted behind the handler that changed the history.
class UndoHistory : public QObject
{
    Q_OBJECT

public:
    // The history of a document control, which owns it (uo_bjd::undoHistory()).
    explicit UndoHistory(uo_bjd &doc);

    // Records the live tables as the next step. -1 when the header does not hold exactly one row.
    int ue_savedo();
    // Records the live tables again as the current step, under its number: what the step's change left
    // for later (an open's texts of rows off its first screen) has been done since, and nothing else
    // changed. -1 when there is no current step or the header does not hold exactly one row.
    int retake();
    // Restores the step before (after) the current one and posts the control's full refresh uf_flash.
    // -1 when there is none. The restored tables read as changed, also when they equal the last saved
    // state.
    int ue_undo();
    // Restores the current step itself, taking back whatever changed since it was recorded; -1 when the
    // history holds no current step.
    int revert();
    int ue_redo();
    // Empties the history (after a save) and records the live tables as its first step, so that the
    // next change can be undone back to the saved state. The commands are switched off.
    void ue_cleardo();

    // The step the live tables show; 0 when none.
    qint64 doid() const { return m_current; }
    // The oldest and newest stored step; 0 for an empty history.
    qint64 firstStep() const;
    qint64 lastStep() const;
    int stepCount() const { return int(m_steps.size()); }

    // The enabled state of Undo and Redo as last switched (off until the first switch).
    bool undoEnabled() const { return m_undoEnabled; }
    bool redoEnabled() const { return m_redoEnabled; }

signals:
    // ue_setdostatus: switch the Undo and Redo buttons and menu items.
    void doStatusChanged(bool undo, bool redo);

private:
    struct Snapshot
    {
        Table header;
        Table days;
        Table items;
        Table interfaces;
    };

    qint64 headerStep() const;
    bool continuesHistory(qint64 next) const;
    void stampHeader(qint64 step);
    int restore(qint64 step);
    void leaveOutTexts(qint64 step);
    void postStatus(qint64 step);

    uo_bjd &m_doc;
    std::map<qint64, Snapshot> m_steps;
    qint64 m_current = 0;
    bool m_undoEnabled = false;
    bool m_redoEnabled = false;
};

} // namespace orv
