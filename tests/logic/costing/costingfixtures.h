#pragma once

#include "logic/control/uo_bjd.h"
#include "logic/document/calcfixtures.h"

#include <memory>

// A document control holding the tables of a calctest::Doc, with header row 1 as the current row.
namespace costingtest {

inline std::unique_ptr<orv::uo_bjd> documentOf(const calctest::Doc &doc)
{
    auto control = std::make_unique<orv::uo_bjd>();
    *control->dw_orv_bjd_rc_jindian_data() = doc.items;
    *control->dw_orv_bjd_rc_data() = doc.days;
    *control->dw_orv_bjd_data() = doc.header;
    if (control->dw_orv_bjd_data()->rowCount() == 0)
        control->dw_orv_bjd_data()->appendRow();
    control->setTitleRow(1);
    return control;
}

} // namespace costingtest
