#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace orv {

// The views of the sheet that show a focus mark (their computed column compute_focus).
enum class MarkedView { dw_rc, dw_orv_bjd_jdbzsm, dw_orv_bjd_jdbz, dw_orv_xmlb_titlebg };

// The floating pop-ups of the sheet: the day tag palette, the standards tag palette and the picture
// list of a day.
enum class SheetPopup { dw_bq_rcxm, dw_bq_jdxm, dw_orv_jdtp };

// View state of one sheet that one of its views sets and another shows: the focus marks, the code
// view of the day list and of the standards panel, the day the day tag palette was opened for, which
// pop-ups are up, and the find stage. The sheet makes it and hands it to its parts and palettes; the
// document control knows nothing of it. A part asks here for a tag palette, which its owner opens on
// the request's signal.
class SheetState : public QObject
{
    Q_OBJECT

public:
    // compute_code of the day list while no row is in code view, and the value p_menuchoose sets,
    // which matches no row.
    static constexpr int kNoCode = 0;
    static constexpr int kMenuChosen = 300;

    explicit SheetState(QObject *parent = nullptr) : QObject(parent) { }

    // --- marks; each change emits changed() so that the views repaint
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

    // --- pop-ups; a change emits popupVisibilityChanged
    bool popupVisible(SheetPopup popup) const { return m_popupVisible[int(popup)]; }
    void setPopupVisible(SheetPopup popup, bool visible);
    // Hides the day tag palette, the standards tag palette and the picture list, in this order.
    void hidePopups();

    // --- tag palettes
    // Opens the day tag palette for day rcid: remembers the day as the palette's day, marks the palette
    // as up and emits listXmBqRequested.
    void uf_listxmbq(qint64 rcid);
    // Opens the standards tag palette for the standard named by bq ("交通" … "其它"): marks the palette
    // as down, puts that standard into code view, marks the palette as up and emits listJdBqRequested
    // with the standard's word; a blank or unknown word only marks it as down.
    void uf_listjdbq(const QString &bq);

    // --- the find stage: the part that last took the focus, where the find goes on searching
    // (1 title band, 2 day list, 3 standards panel, 4 item list; 0 none yet).
    int findStage() const { return m_findStage; }
    void setFindStage(int stage) { m_findStage = stage; }

signals:
    void changed();
    void popupVisibilityChanged(orv::SheetPopup popup, bool visible);
    void listXmBqRequested(qint64 rcid);
    void listJdBqRequested(const QString &word);

private:
    bool m_focus[4] = {false, false, false, false};
    int m_dayCode = kNoCode;
    int m_standardCode = 0;
    qint64 m_dayPaletteDay = 0;
    int m_zsRow = 0;
    bool m_popupVisible[3] = {false, false, false};
    int m_findStage = 0;
};

} // namespace orv
