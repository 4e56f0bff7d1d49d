// Layouts > Layout Setup (51164): the setup sheet's general and views pages
// (templates 5014 and 5015) over the window's layout name and settings.
// On OK the name is stored and listed again, and the settings become the
// window's, written with the layout when its editing phase ends.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// 1 when the sheet ended with OK.
int32_t LayoutSetupMenuCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
