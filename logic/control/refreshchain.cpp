#include "refreshchain.h"

#include "runtime/postqueue.h"
#include "uo_bjd.h"

namespace orv {

void RefreshChain::run(uo_bjd &doc, Form form)
{
    uo_bjd *control = &doc;
    const auto post = [control](void (*step)(uo_bjd &)) {
        PostQueue::post(control, [control, step] { step(*control); });
    };
    const auto heights = [](uo_bjd &d) { d.ue_flashheight(); };
    const auto itemLists = [](uo_bjd &d) { (void)d.uf_flashxmlist(); };
    const auto figures = [](uo_bjd &d) { d.ue_flashhs(); };
    const auto undoStep = [](uo_bjd &d) { d.ue_savedo(); };

    switch (form) {
    case Form::Full:
    case Form::Days:
        (void)doc.uf_updatets();
        doc.ue_flashheight();
        (void)doc.uf_flashxmlist();
        (void)doc.uf_flashrcsm();
        post(figures);
        if (form == Form::Days)
            post(undoStep);
        break;
    case Form::Items:
        doc.ue_flashheight();
        (void)doc.uf_flashxmlist();
        (void)doc.uf_flashrcsm();
        post(figures);
        post(undoStep);
        break;
    case Form::Prices:
        post(itemLists);
        post(figures);
        post(undoStep);
        break;
    case Form::Editor:
        (void)doc.uf_flashxmlist();
        (void)doc.uf_flashrcsm();
        post(heights);
        post(figures);
        post(undoStep);
        break;
    }
}

} // namespace orv
