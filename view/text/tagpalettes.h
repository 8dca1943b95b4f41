#pragma once

#include <QObject>

namespace orv {

class dw_bq_jdxm;
class dw_bq_rcxm;
class uo_bjdview;

// The two tag palettes of a sheet, with what ties them to it: the sheet's day list and standards
// panel become the template views of the document control (for its tag operations and for the
// commit of a pending template edit before the texts are generated), and the sheet's commands that
// open the palettes show them.
class TagPalettes : public QObject
{
    Q_OBJECT

public:
    // Sets the palettes up over `sheet` once (a child of the sheet) and returns them; a second call
    // returns the same.
    static TagPalettes &install(uo_bjdview &sheet);

    dw_bq_rcxm &dayPalette() const { return *m_day; }
    dw_bq_jdxm &standardPalette() const { return *m_standard; }

private:
    explicit TagPalettes(uo_bjdview &sheet);

    dw_bq_rcxm *m_day;
    dw_bq_jdxm *m_standard;
};

} // namespace orv
