// Prints every label sheet of the label files of a folder as the label
// definitions model reads it, and what the set-up page makes of it on
// letter paper at 72 dpi printable from 18 points in: per sheet its menu
// name, whether it was read, the definition's values, the set-up record
// and the layout settings, one "sheet N what values" line each. The
// reading test compares these lines with Python's reading of the files.
//
// usage: label_dump <folder ending in "/"> <pattern> <decimal separator>
#include <cstdio>
#include <string>

#include "label_definitions_model.h"
#include "label_setup.h"
#include "tests/label_page.h"

namespace {

using namespace tabulo::assistant;

class NamesOnly : public LabelMenu {
 public:
  int32_t GetIndexedCmdCount(uint32_t) const override { return int32_t(names.size()); }
  bool InsertIndexedCmdItem(uint32_t base, int32_t index, const std::string& text) override {
    names.push_back(text);
    commands.push_back(base + uint32_t(index));
    return true;
  }
  std::vector<std::string> names;
  std::vector<uint32_t> commands;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || argv[3][0] == 0) return 2;
  const char separator = argv[3][0];
  LabelDefinitionsModel model(argv[1], argv[2], separator);
  NamesOnly menu;
  if (!model.FillLabelMenu(&menu)) return 1;
  std::printf("count %d\n", model.GetLabelCount());
  for (size_t n = 0; n < menu.names.size(); ++n) {
    const int sheet = int(n);
    std::printf("sheet %d menu 0x%X %s\n", sheet, menu.commands[n], menu.names[n].c_str());
    LabelDefinition definition;
    const int32_t read = model.ReadLabel(sheet, &definition);
    std::printf("sheet %d read %d\n", sheet, read);
    if (read != 1) continue;
    std::printf("sheet %d name %s\n", sheet, definition.name.c_str());
    std::printf("sheet %d values %d %d %d\n", sheet, definition.unit, definition.discardPart, definition.columns);
    std::printf("sheet %d measures %s|%s|%s|%s|%s|%s\n", sheet, definition.horizontalPitch.c_str(),
                definition.verticalPitch.c_str(), definition.labelHeight.c_str(), definition.topMargin.c_str(),
                definition.leftMargin.c_str(), definition.rightMargin.c_str());
    testing::LabelPage page(kLabelInches, separator);
    const LabelValidation answer = page.rules.ValidateDefinition(read, definition, &page.record, &page.settings);
    const LabelSetupRecord& r = page.record;
    std::printf("sheet %d record %d %d %d %d %d %d %d %d %d\n", sheet, answer.accepted ? 1 : 0, r.discardPart,
                r.labelHeight, r.verticalPitch, r.horizontalPitch, r.topMargin, r.leftOffset, r.leftMargin,
                r.rightMargin);
    const tabulo::layout::LayoutSettings& s = page.settings;
    std::printf("sheet %d settings 0x%04X %d %d %d %d %d %d\n", sheet, s.viewFlags, s.columnWidth, s.columnCount,
                s.margins[0], s.margins[1], s.margins[2], s.margins[3]);
  }
  return 0;
}
