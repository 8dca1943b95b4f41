#pragma once

#include <QDateTime>
#include <QFrame>
#include <QPointer>

#include <functional>

class QScrollArea;

namespace orv {

class SheetState;
class SheetView;
class dw_rc;
class uo_bjd;

// The picture list of a day: a pop-up floating over the sheet that lists the items of the day with
// their pictures, in the day's order, and sets the picture rctp of the day list's current day: from a
// listed item's picture, from a picture file chosen on disk and copied into the working folder
// (p_open), or to none (p_close).
//
// The pop-up follows the document control's visibility of dw_orv_jdtp: it shows only through
// uf_setrcjindiantplist and hides whenever the sheet hides its pop-ups, when a picture was chosen,
// and when it loses the focus. Each click that reaches a command posts one undo step.
//
// A copied picture is stored under the date and time of the copy ("yymmddhhmmss") with the chosen
// file's extension; when that name is taken in the working folder a suffix "_1", "_2", … makes it
// unique. The day takes the name only when the copy succeeded; a failed copy shows an error box.
class dw_orv_jdtp : public QFrame
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The pop-up of the sheet over `doc`, floating over `parent`, choosing pictures for the current day
    // of `dayList`; it registers itself as the day list's picture list and shares its sheet state.
    dw_orv_jdtp(uo_bjd &doc, dw_rc &dayList, QWidget *parent = nullptr);
    ~dw_orv_jdtp() override;

    // Shows the items of day row `row` of the day list: below 1 only hides the pop-up; otherwise makes
    // the row current and, for a day with an id, lists its items, places the pop-up beside the row's
    // picture, shows it and gives it the focus.
    void uf_setrcjindiantplist(int row);

    // The list inside the pop-up: row 0 is its heading with p_open and p_close, rows 1… the items
    // (objects "jdtp" and "jdmc").
    SheetView *list() const;
    // Day id the pop-up lists, 0 before the first listing.
    qint64 listedDay() const { return m_day; }

    // Test seam: the clock that names copied pictures (p_open's file dialog is the file-dialog service).
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    class List;
    friend class List;

    void clicked(int row, const QString &object);
    void lostFocus();
    void hidePopup();
    // Both true when the day's picture was handed to the document's entry (the change then ran).
    bool openPictureFile(int dayRow);
    bool setDayPicture(int dayRow, const QString &name);
    void fill(qint64 rcid);
    void place(int row);

    uo_bjd &m_doc;
    SheetState &m_state;
    QPointer<dw_rc> m_dayList;
    QScrollArea *m_scroll = nullptr;
    List *m_list = nullptr;
    qint64 m_day = 0;
    Clock m_clock;
};

} // namespace orv
