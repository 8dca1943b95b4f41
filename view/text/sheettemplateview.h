#pragma once

#include "logic/text/templateview.h"

#include "runtime/table.h"

#include <QObject>
#include <QPointer>

namespace orv {

class SheetView;
class uo_bjd;

// The template cells of one view of the sheet (the day list or the standards panel) for the tag
// operations: the view's current cell and the in-place edit field over it.
//
// The sheet's edit field closes when its text is committed, and every regeneration commits it. So
// the caret that a tag operation leaves is remembered for its cell, used as that cell's caret while no
// edit field is open, and the edit field is opened there again once the regeneration and the undo
// step posted behind the operation have run.
class SheetTemplateView : public TemplateView
{
public:
    enum class Kind {
        Days, // rows of the day list are rows of the days table
        Standards, // the panel's one row is the header row in use
    };

    SheetTemplateView(uo_bjd &doc, SheetView *view, Kind kind);

    int currentRow() const override;
    QString currentColumn() const override;
    void setCurrentColumn(const QString &column) override;
    void setFocus() override;
    void deleteSelection() override;
    int acceptText() override;
    int caretPosition() const override;
    void setText(int row, const QString &column, const QString &text) override;
    void placeCaret(int position) override;

    // Caret conversions between a text as stored (CR LF line breaks) and as an edit field holds it
    // ("\n"); positions from 1.
    static int storedPosition(const QString &editorText, int editorPosition);
    static int editorPosition(const QString &storedText, int storedPosition);

private:
    struct Caret
    {
        int row = 0;
        QString column;
        int position = 0;
    };

    SharedTable table() const;
    int viewRow(int row) const;
    bool isEditing(int row, const QString &column) const;
    int editorCursor() const;
    void setEditorCursor(int storedPosition);
    void openEditor(int row, const QString &column, int position);

    uo_bjd &m_doc;
    QPointer<SheetView> m_view;
    Kind m_kind;
    Caret m_caret;
    // Lives as long as the adapter: the deferred re-opening of the edit field is dropped with it.
    std::unique_ptr<QObject> m_context;
};

} // namespace orv
