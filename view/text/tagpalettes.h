#pragma once

#include <QtGlobal>

namespace orv {

class dw_bq_jdxm;
class dw_bq_rcxm;
class QuotationSheet;

// The two tag palettes of a sheet, with what ties them to it: the sheet's day list and standards
// panel become the template views of the document control (for its tag operations and for the
// commit of a pending template edit before the texts are generated), and the sheet's requests to open
// a palette show it. The palettes float on the sheet's page, which owns them; whoever shows the sheet
// holds this set up for as long as the sheet lives.
class TagPalettes
{
public:
    explicit TagPalettes(QuotationSheet &sheet);
    Q_DISABLE_COPY_MOVE(TagPalettes)

    dw_bq_rcxm &dayPalette() const { return *m_day; }
    dw_bq_jdxm &standardPalette() const { return *m_standard; }

private:
    dw_bq_rcxm *m_day;
    dw_bq_jdxm *m_standard;
};

} // namespace orv
