// Reading label definitions files: one sheet element by its children's
// tags, the reader of one file and the list of all files of the folder.
#include "labels_file.h"

#include <cmath>

#include "label_measures.h"
#include "runtime_data.h"
#include "string_kit.h"

namespace tabulo::assistant {

const char kLabelsRootTag[] = "QVLABELS";
const char kLabelNameTag[] = "LABELNAME";

namespace {

std::string Measure(std::string text) {
  // A longer text is cut, not refused: "1.2345678" is kept as "1.23456", and that shorter number
  // is the one used.
  if (text.size() > kMaxLabelMeasure) text.resize(kMaxLabelMeasure);
  return text;
}

// Upper case, doubled blanks made single and one trailing blank dropped.
std::string Folded(const std::string& text) {
  shell::PChar pascal[256];
  shell::SetPString(pascal, sizeof pascal, text);
  shell::ChangeCaseCollapseBlanks(pascal, shell::GetAppRuntimeData()->LanguageCode());
  return shell::PStringText(pascal);
}

// The column count's number cut to 16 bits; one that does not fit (or is
// no number) gives 0, which no sheet may have.
int16_t Columns(const std::string& text) {
  shell::PChar pascal[256];
  shell::SetPString(pascal, sizeof pascal, text);
  const double value = shell::PStringToDouble(pascal);
  // Written as a negated range so that a not-a-number, which fails both comparisons, is turned
  // away too. The fraction is then dropped: "3.9" gives 3, while "40000" gives 0 and the sheet is
  // refused later.
  if (!(value > -32769.0 && value < 32768.0)) return 0;
  return int16_t(value);
}

// Unknown tags are ignored, and a tag that occurs twice keeps its last text. Any unit other than
// "CM" means inches, and any discard text other than "YES" means 0. The measures stay texts here;
// whether they are numbers is judged once the whole sheet has been read.
void ApplyTag(const std::string& tag, const std::string& text, LabelDefinition* definition) {
  if (tag == kLabelNameTag) definition->name = text;
  else if (tag == "UNITS") definition->unit = Folded(text) == "CM" ? kLabelCentimetres : kLabelInches;
  else if (tag == "COLUMNCOUNT") definition->columns = Columns(text);
  else if (tag == "HORIZPITCH") definition->horizontalPitch = Measure(text);
  else if (tag == "VERTPITCH") definition->verticalPitch = Measure(text);
  else if (tag == "LABELHEIGHT") definition->labelHeight = Measure(text);
  else if (tag == "TOPMARGIN") definition->topMargin = Measure(text);
  else if (tag == "LEFTMARGIN") definition->leftMargin = Measure(text);
  else if (tag == "RIGHTMARGIN") definition->rightMargin = Measure(text);
  else if (tag == "DISCARDPART") definition->discardPart = Folded(text) == "YES" ? 1 : 0;
}

}  // namespace

bool IsUsableLabelDefinition(const LabelDefinition& definition, char decimalSeparator) {
  // The column range is what lets ValidateDefinition divide its total by the count.
  if (definition.columns < kMinLabelColumns || definition.columns > kMaxLabelColumns) return false;
  for (const std::string* measure : {&definition.horizontalPitch, &definition.verticalPitch, &definition.labelHeight,
                                     &definition.topMargin, &definition.leftMargin, &definition.rightMargin})
    if (!IsLabelNumber(*measure, decimalSeparator)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// One file.

namespace {
// Counting and selecting share this one test. If they differed, a position taken from the list of
// names could lead to another sheet.
bool IsNamedSheet(TaggedElement* child) { return TaggedFileReader::FindChildElement(child, kLabelNameTag) != nullptr; }
}  // namespace

int32_t LabelsFileReader::CountLabels() { return CountMatchingElements(IsNamedSheet); }

int32_t LabelsFileReader::SelectLabel(int32_t labelPosition) {
  return SelectMatchingElement(labelPosition, IsNamedSheet);
}

// The sheet is read into a copy that replaces the caller's definition only after parsing and
// judging both succeed. The parser is released on every path, whether the sheet was selected or
// not.
int32_t LabelsFileReader::ReadLabel(int32_t labelPosition, LabelDefinition* definition, char decimalSeparator) {
  const int32_t selected = SelectLabel(labelPosition);
  // The selection's own result goes back unchanged, so callers should test for 1 rather than for
  // -1 alone.
  if (selected != 1) {
    ReleaseParser();
    return selected;
  }
  // Starting from the caller's values matters for the name, the one field ParseLabel gives no
  // default.
  LabelDefinition read = *definition;
  std::shared_ptr<TaggedElement> element = GetSelectedElement();
  int32_t result = element ? ParseLabel(element.get(), &read) : -1;
  ReleaseParser();
  if (result == 1 && !IsUsableLabelDefinition(read, decimalSeparator)) result = -1;
  if (result == 1) *definition = std::move(read);
  return result;
}

int32_t LabelsFileReader::ParseLabel(TaggedElement* element, LabelDefinition* definition) {
  if (!EnsureLoaded() || element == nullptr) return -1;
  int32_t count = -1;
  if (element->GetChildCount(&count) != kTaggedOk || count < 0) return -1;
  // The defaults are set only after the children have been counted, so a failed count changes
  // nothing. They carry no unit: a sheet in centimetres without a "LEFTMARGIN" gets 0.25 cm, one
  // in inches 0.25 inch.
  definition->unit = kLabelInches;
  definition->discardPart = 0;
  definition->columns = 1;
  definition->horizontalPitch = "1.0";
  definition->verticalPitch = "1.0";
  definition->labelHeight = "1.0";
  definition->topMargin = "0";
  definition->leftMargin = "0.25";
  definition->rightMargin = "0.25";
  for (int32_t position = 0; position < count; ++position) {
    std::shared_ptr<TaggedElement> child;
    // A child that cannot be fetched is skipped and its default stands; the sheet as a whole still
    // counts as read.
    if (element->GetChild(position, &child) != kTaggedOk || !child) continue;
    ApplyTag(TagNameOf(child.get()), GetElementText(child.get()), definition);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The list of all files.

LabelsFileList::LabelsFileList(std::string folder, std::string pattern, char decimalSeparator,
                               TaggedParserFactory factory)
    : folder_(std::move(folder)), pattern_(std::move(pattern)), decimalSeparator_(decimalSeparator),
      factory_(factory) {
  readers_.reserve(2);
  // The folder and pattern have to be set by now. Called from a constructor, this runs the version
  // in this class, even when a derived class overrides it.
  FindFiles();
}

void LabelsFileList::FindFiles() {
  if (!folder_.empty()) AddFilesFromFolder(folder_, pattern_);
}

// Fills the readers and the counts per file that ReadLabel relies on. Until it has run there are
// no readers, and ReadLabel answers -1.
bool LabelsFileList::CollectNames(std::vector<std::string>* names) {
  ResetPosition();
  // Every collection starts afresh: a file that no longer loads keeps
  // neither its old reader nor its old count.
  readers_.clear();
  // One slot per file, indexed by file number; a file that does not load leaves its slot empty, so
  // the other files keep their numbers.
  readers_.resize(size_t(fileCount()));
  readerCount_ = 0;
  // The caller's vector may already hold names, so the total counts only those appended from here
  // on.
  const size_t first = names->size();
  std::string path;
  for (int32_t file = NextFile(&path); file >= 0; file = NextFile(&path)) {
    // The count is zeroed before loading, so a file skipped below takes up no positions among the
    // names.
    SetItemCount(file, 0);
    auto reader = std::make_unique<LabelsFileReader>(factory_);
    if (reader->Load(path) != 1) continue;
    const size_t before = names->size();
    // Names gathered before a failure are taken off again, so no partial list is offered. The file
    // still counts as loaded, with 0 names.
    if (reader->CollectChildTexts(kLabelNameTag, names) != 1) names->resize(before);
    SetItemCount(file, int32_t(names->size() - before));
    // The reader is kept for later reads but its parser is not, so the parsers of all the files
    // are not held at once.
    reader->ReleaseParser();
    readers_[size_t(file)] = std::move(reader);
    ++readerCount_;
  }
  SetTotalCount(int32_t(names->size() - first));
  return readerCount_ > 0;
}

int32_t LabelsFileList::ReadLabel(int32_t position, LabelDefinition* definition) {
  int32_t inFile = 0;
  // Turns a position among all names into a file and a position within it, using the counts set by
  // CollectNames. The names and their order must therefore still be those of the last collection.
  const int32_t file = LocateItem(position, &inFile);
  if (file < 0 || size_t(file) >= readers_.size() || !readers_[size_t(file)]) return -1;
  return readers_[size_t(file)]->ReadLabel(inFile, definition, decimalSeparator_);
}

}  // namespace tabulo::assistant
