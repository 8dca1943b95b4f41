#pragma once

class QComboBox;

namespace orv {

// Makes `combo` an editable drop-down whose text is what the operator types or chooses: nothing typed
// is added to its list, and a number typed stays the number typed. The list still completes other
// text inline, as an editable drop-down does ("桂" shows "桂林" with "林" selected), but never a text
// that is a number: "1" where the list holds "10(自动)" or "12" stays "1". Every editable drop-down of
// the program is made here.
void makeEditableCombo(QComboBox *combo);

} // namespace orv
