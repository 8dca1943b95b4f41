#pragma once

namespace orv {

class uo_bjd;

// What the clear-prices dialog does on 确定: the ticked boxes choose the kind (standard items 1,
// self-paid items 2, both 3), the user confirms, and the document control clears.
class ClearPrices
{
public:
    explicit ClearPrices(uo_bjd &doc) : m_doc(doc) { }

    // -1 when no box is ticked ("请选择清除价格类型！"), 0 when the user declined or there was nothing
    // to clear (the dialog stays open), 1 when the prices were cleared (the dialog closes).
    int confirm(bool standardItems, bool selfPaidItems);

private:
    uo_bjd &m_doc;
};

} // namespace orv
