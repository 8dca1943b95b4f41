#pragma once

namespace orv {

class uo_bjd;

// The refresh chain of the document control: the fixed order in which the derived data of a document
// (day numbers and dates, layout heights, day item lists with the derived item columns and the item and
// package texts, day and reception-standard texts, costing figures) and the undo history follow a
// change. Each command runs one form of it on the control:
//
//   step                  Full  Days  Items  Prices  Editor
//   1 uf_updatets         call  call  -      -       -
//   2 ue_flashheight      call  call  call   -       post (after step 4)
//   3 uf_flashxmlist      call  call  call   post    call
//   4 uf_flashrcsm        call  call  call   -       call
//   5 ue_flashhs          post  post  post   post    post
//   6 ue_savedo           -     post  post   post    post
//
// A call has finished before the next step starts; a posted step runs once the current event has been
// handled, in posting order (behind the toolbox refresh that step 3 posts when it is called). So an undo
// step always records the tables with the costing figures of the same change.
class RefreshChain
{
public:
    enum class Form {
        Full, // uf_flash: refresh command, undo and redo, imported references; no undo step
        Days, // adding or deleting days
        Items, // deleting items or packages, taking an item off a day, dissolving a package
        Prices, // clearing prices, discount or total
        Editor, // after an editor saved its edit
    };

    static void run(uo_bjd &doc, Form form);
};

} // namespace orv
