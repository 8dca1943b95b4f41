#pragma once

// Every computed value of the document, for callers that use several groups.
#include "calc_base.h"
#include "calc_costsheet.h"
#include "calc_days.h"
#include "calc_dialogs.h"
#include "calc_misc.h"
#include "calc_money.h"
#include "calc_order.h"
#include "calc_selection.h"
#include "calc_texts.h"
#include "calcregistry.h"
#include "doccontext.h"
