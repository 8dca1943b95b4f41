#pragma once

#include <QObject>
#include <QtGlobal>

namespace orv {

class uo_bjd;

// The views of the sheet that show a focus mark (their computed column compute_focus).
enum class MarkedView { dw_rc, dw_orv_bjd_jdbzsm, dw_orv_bjd_jdbz, dw_orv_xmlb_titlebg };

// View state of the sheet that one view's scripts set and another view shows: the focus marks, the
// code view of the day list and of the standards panel, and the day the day tag palette was opened
// for. One object per document control, shared by every view of its sheet; each change emits
// changed() so that the views repaint.
class SheetMarks : public QObject
{
    Q_OBJECT

public:
    // compute_code of the day list while no row is in code view, and the value p_menuchoose sets,
    // which matches no row.
    static constexpr int kNoCode = 0;
    static constexpr int kMenuChosen = 300;

    // The marks of the sheet over `doc`: created on first use as a child of the document control, so
    // they live as long as it does.
    static SheetMarks &of(uo_bjd &doc);

    bool focusMark(MarkedView view) const { return m_focus[int(view)]; }
    void setFocusMark(MarkedView view, bool on);

    // compute_code of dw_rc: the row in code view, kNoCode or kMenuChosen.
    int dayCode() const { return m_dayCode; }
    void setDayCode(int code);
    // compute_code of the standards panel: 1 to 7, or 0 for none.
    int standardCode() const { return m_standardCode; }
    void setStandardCode(int code);
    // compute_bqrcid of the day tag palette: the day id it was last opened for.
    qint64 dayPaletteDay() const { return m_dayPaletteDay; }
    void setDayPaletteDay(qint64 rcid);
    // compute_zsrow of the day list; every click of the day list sets it to 0.
    int zsRow() const { return m_zsRow; }
    void setZsRow(int row);

signals:
    void changed();

private:
    explicit SheetMarks(QObject *parent) : QObject(parent) { }

    bool m_focus[4] = {false, false, false, false};
    int m_dayCode = kNoCode;
    int m_standardCode = 0;
    qint64 m_dayPaletteDay = 0;
    int m_zsRow = 0;
};

} // namespace orv
