// The layout assistant's label set-up page (5101): a sheet of the label
// definitions files beside the program (100, the sheets in 101), or
// measures typed (102: labels across 103, width 104, height 105, fixed
// page margins 110 with the top, bottom, left and right margins 111 to
// 114) in the document's unit, inches or centimetres; the paper's size
// (106). Next keeps the choice in the model when the set-up rules accept
// it, else shows their alert and stays.
#pragma once
#include <afxwin.h>

#include <memory>

#include "layout_assistant_page.h"

namespace tabulo::app {

constexpr UINT kLabelSetupTemplate = 5101, kLabelContentTemplate = 5140;

std::unique_ptr<CPropertyPage> MakeLabelSetupPage();

}  // namespace tabulo::app
