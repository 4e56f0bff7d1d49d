// What the label set-up page keeps of the label definitions while the
// assistant makes a labels layout: the list of label files (searched once,
// when the model is made), whether the user measures the labels by hand,
// how many sheets the menu offers and which one is chosen. The menu is
// filled as indexed commands from 0xA800, one per sheet name.
#pragma once
#include <cstdint>
#include <string>

#include "labels_file.h"

namespace tabulo::assistant {

constexpr uint32_t kLabelMenuCommandBase = 0xA800;
constexpr int32_t kMaxLabelMenuIndex = 255;
constexpr size_t kMaxLabelMenuText = 255;

// The menu the sheet names go into (the window menu in the program).
class LabelMenu {
 public:
  virtual ~LabelMenu() = default;
  virtual int32_t GetIndexedCmdCount(uint32_t base) const = 0;
  // Inserts an item of command base + index.
  virtual bool InsertIndexedCmdItem(uint32_t base, int32_t index, const std::string& text) = 0;
};

class LabelDefinitionsModel {
 public:
  // The labels folder (ending in a separator) and its file pattern, as
  // string list 1660 names them below the program's folder.
  LabelDefinitionsModel(std::string folder, std::string pattern, char decimalSeparator = '.',
                        TaggedParserFactory factory = CreateTaggedParser)
      : files_(std::move(folder), std::move(pattern), decimalSeparator, factory) {}

  // Loads every label file and appends its sheet names to the menu; true
  // when at least one file loaded (the count is then the names found).
  [[nodiscard]] bool FillLabelMenu(LabelMenu* menu);
  int32_t ReadLabel(int32_t position, LabelDefinition* definition) { return files_.ReadLabel(position, definition); }
  int16_t GetLabelCount() const { return labelCount_; }

  bool measured() const { return measured_ != 0; }
  void setMeasured(bool measured) { measured_ = measured ? 1 : 0; }
  int16_t chosenPosition() const { return chosenPosition_; }
  void setChosenPosition(int16_t position) { chosenPosition_ = position; }
  const LabelsFileList& files() const { return files_; }

 private:
  LabelsFileList files_;
  int32_t measured_ = 0;
  int16_t labelCount_ = 0;
  int16_t chosenPosition_ = 0;
};

}  // namespace tabulo::assistant
