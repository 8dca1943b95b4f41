#pragma once

#include "findviews.h"

#include <QObject>

#include <array>

namespace orv {

class uo_bjd;

// The positions the find keeps in the four views when no view of the sheet stands in for them: per view
// the current row and column and the selection of the current cell, over the document control's
// tables (the header row for the title band and the standards panel, the days, the items by their
// display name), and the find stage. Giving a view the focus sets the find stage and announces the
// focus (focusRequested), as does a request for the focus without the stage; every change of a
// selection and every scroll is announced too.
class FindPositions : public QObject, public FindViews
{
    Q_OBJECT

public:
    explicit FindPositions(uo_bjd &doc, QObject *parent = nullptr);

    int findStage() const override { return m_findStage; }
    void setFindStage(int stage) override { m_findStage = stage; }

    int currentRow(View view) const override;
    QString currentColumn(View view) const override;
    int caretPosition(View view) const override;
    QString selectedText(View view) const override;

    void setRow(View view, int row) override;
    void setColumn(View view, const QString &column) override;
    void selectText(View view, int start, int length) override;
    void setFocus(View view) override;
    void postFocus(View view) override;
    void requestFocus(View view) override;
    void scrollToRow(View view, int row) override;
    void scrollSheet(int position) override;

    // The length of the selection of the current cell (0: only a caret).
    int selectionLength(View view) const;
    // The text of the view's current cell.
    QString cellText(View view) const;
    // The view's name as the sheet knows it ("dw_title", "dw_rc", …).
    static QString viewName(View view);

signals:
    void focusRequested(int view);
    void selectionChanged(int view, int row, const QString &column, int start, int length);
    void sheetScrollRequested(int position);
    void itemRowRequested(int row);

private:
    struct Position
    {
        int row = 0;
        QString column;
        int caret = 0;
        int length = 0;
    };
    Position &at(View view) { return m_positions[size_t(view) - 1]; }
    const Position &at(View view) const { return m_positions[size_t(view) - 1]; }
    void announce(View view);

    uo_bjd &m_doc;
    std::array<Position, 4> m_positions;
    int m_findStage = 0;
};

} // namespace orv
