// The label definitions files: a root "QVLABELS" whose children are label
// sheets, each child's own children giving the sheet's name ("LABELNAME"),
// unit, columns, discard flag and six measures as texts. The reader of one
// file reads a sheet by position; the list gathers the sheet names of all
// files of the labels folder and reads a sheet by its position among them.
//
// A sheet is numbered by its position among the root children that carry
// a "LABELNAME", in the names and in reading alike, so an unnamed child
// does not shift which sheet is read. A sheet is outside input: one with
// columns outside 1 to 99, or a measure that does not read as a number, is
// refused (-1), so no later arithmetic divides by zero or works on
// nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definition_file_list.h"
#include "tagged_file_reader.h"

namespace tabulo::assistant {

extern const char kLabelsRootTag[];  // "QVLABELS"
extern const char kLabelNameTag[];   // "LABELNAME"

// Measures keep at most this many characters.
constexpr size_t kMaxLabelMeasure = 7;
constexpr int16_t kMinLabelColumns = 1, kMaxLabelColumns = 99;

// One label sheet as its file gives it; the measures are texts in the
// sheet's own unit, turned into numbers by the label set-up page.
struct LabelDefinition {
  std::string name;
  uint8_t unit = 0;         // 1 centimetres, 0 inches
  uint8_t discardPart = 0;  // 1: the generated body part gets the discard flags
  int16_t columns = 0;
  std::string horizontalPitch, verticalPitch, labelHeight, topMargin, leftMargin, rightMargin;
};

// True when the sheet can be measured: 1 to 99 columns and every measure
// a finite number (read with "." or the separator).
bool IsUsableLabelDefinition(const LabelDefinition& definition, char decimalSeparator);

class LabelsFileReader : public TaggedFileReader {
 public:
  explicit LabelsFileReader(TaggedParserFactory factory = CreateTaggedParser) : TaggedFileReader(factory) {}
  void GetRootTagName(std::string* tag) const override { *tag = kLabelsRootTag; }

  // The sheets of the file: root children with a "LABELNAME"; -1 unread.
  int32_t CountLabels();
  // Reads the sheet at a position among the named children and releases
  // the component. 1 read; -1, the definition untouched, when it cannot be
  // selected or parsed or is no usable sheet.
  int32_t ReadLabel(int32_t labelPosition, LabelDefinition* definition, char decimalSeparator = '.');
  // Reads one sheet element: the defaults, then each child by its tag.
  // -1, the definition untouched, when its children cannot be counted.
  int32_t ParseLabel(TaggedElement* element, LabelDefinition* definition);

 private:
  int32_t SelectLabel(int32_t labelPosition);
};

class LabelsFileList : public DefinitionFileList {
 public:
  // The files of the folder (ending in a separator) that match the pattern;
  // measures are judged with the system's decimal separator.
  LabelsFileList(std::string folder, std::string pattern, char decimalSeparator = '.',
                 TaggedParserFactory factory = CreateTaggedParser);

  void FindFiles() override;
  // Loads every file again and appends the names of its sheets; true when
  // at least one file loaded.
  [[nodiscard]] bool CollectNames(std::vector<std::string>* names) override;
  // Reads a sheet by its position among all names; -1 beyond the last, for
  // a file that did not load, or for a sheet that cannot be read.
  int32_t ReadLabel(int32_t position, LabelDefinition* definition);

  int32_t readerCount() const { return readerCount_; }

 private:
  std::string folder_, pattern_;
  char decimalSeparator_;
  TaggedParserFactory factory_;
  std::vector<std::unique_ptr<LabelsFileReader>> readers_;
  int32_t readerCount_ = 0;
};

}  // namespace tabulo::assistant
