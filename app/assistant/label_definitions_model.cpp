// The label definitions model: the sheet menu from the names of all files.
#include "label_definitions_model.h"

#include <algorithm>
#include <vector>

namespace tabulo::assistant {

bool LabelDefinitionsModel::FillLabelMenu(LabelMenu* menu) {
  std::vector<std::string> names;
  if (!files_.CollectNames(&names)) return false;
  labelCount_ = int16_t(std::min<size_t>(names.size(), 0x7FFF));
  for (std::string& name : names) {
    if (name.size() > kMaxLabelMenuText) name.resize(kMaxLabelMenuText);
    const int32_t index = std::min(menu->GetIndexedCmdCount(kLabelMenuCommandBase), kMaxLabelMenuIndex);
    if (!menu->InsertIndexedCmdItem(kLabelMenuCommandBase, index, name)) break;
  }
  return true;
}

}  // namespace tabulo::assistant
