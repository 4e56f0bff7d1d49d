// The layout assistant's choices and page flow, without windows or storage:
// the layout kind the first page picks (and the generation kind it leads
// to), the pages each kind shows after the first page and how Next and Back
// move between them, which wizard buttons each page offers, the new
// layout's name and menu flag, the fields chosen on the field page in their
// order, the theme row and the finish page's choice. The sheet's pages read
// and write this model; Finish hands it to assistant_finish.h, which writes
// the chosen fields and runs the generation.
//
// The chosen fields live in the model until Finish: the file sees nothing
// of an assistant that is cancelled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "label_setup.h"
#include "report_choices.h"

namespace tabulo::assistant {

// The assistant's layout kinds (what the first page and the report pages choose).
enum AssistantKind : int32_t {
  kKindNotSet = 0,
  kKindStandardForm = 1,
  kKindReport = 2,  // a report whose subtype the report layout page chooses
  kKindTableView = 3,
  kKindBlank = 4,
  kKindLabels = 5,
  kKindEnvelope = 6,
  kKindFittedColumns = 7,
  kKindColumns = 8,
  kKindGrouped = 9,
  kKindGroupedSubTotals = 11,
  kKindGroupedGrandTotals = 12,
  kKindGroupedBothTotals = 13,
};

// The first page's rows, top to bottom.
constexpr int32_t kFirstPageRows = 6;
// The kind of a first-page row; kKindNotSet past the rows.
int32_t FirstPageKind(int32_t row);
// The row of a kind on the first page; -1 for the report subtypes.
int32_t FirstPageRow(int32_t kind);
// The generation kind a finished kind makes; -1 for a kind that never
// reaches Finish (the report before its subtype is chosen, 10, others).
int32_t GenerationKindOf(int32_t kind);
// The picture the report kind page shows for a kind: 165 for columns
// fitted to the page, 154 columnar, 150 grouped, 151 with sub-totals, 152
// with grand totals, 153 with both; 0 (none) for other kinds.
int32_t ReportKindPicture(int32_t kind);
// Whether this program has the pages and the generation a kind needs; the
// first page offers no way on for the others.
bool KindIsBuilt(int32_t kind);

enum class AssistantPage : uint8_t {
  kFirst,
  kReportLayout,
  kFieldOrder,
  kSortOrder,
  kGroupRecords,
  kTotals,
  kStyle,
  kHeaderFooter,
  kScript,
  kFinish,
  kLabelSetup,
  kLabelContent,
  kLayoutContent,
};

struct AssistantPageEntry {
  AssistantPage page;
  uint16_t dialog;  // the page's dialog template; 0 when the page's own
};

// The pages a kind shows after the first page (its page set); empty for the
// kinds that have none (the blank layout finishes on the first page).
std::vector<AssistantPageEntry> PageSetOf(int32_t kind);

// Wizard buttons.
enum AssistantButtons : uint32_t { kButtonNext = 1, kButtonBack = 2, kButtonFinish = 4 };

// The view flags a finished layout gets, by generation kind, and hidden
// from the layouts menu when it is not listed there.
uint16_t FinishedViewFlags(uint16_t flags, int32_t generationKind, bool inMenu);

// The theme page's rows are none, standard and the themes found; the row
// chosen when the page starts: the first theme found, else standard.
int32_t InitialThemeRow(size_t themesFound);

// The longest layout name the first page takes.
constexpr size_t kAssistantNameLimit = 63;
// The most fields the field page chooses, and the alert past it.
constexpr size_t kChosenFieldLimit = 32767;
constexpr int16_t kTooManyRowsAlert = 3402;

// The merge field a contents page inserts for a field: its name between
// "<<" and ">>".
std::string MergeFieldText(const std::string& fieldName);
// The most lines an envelope's text takes.
constexpr int32_t kContentLineLimit = 32767;

// A field of the file as the field page lists it.
struct SourceField {
  std::vector<uint8_t> fieldKey;  // length byte first
  std::string name;
};

// A chosen field: the field value key the generation reads (the field,
// its relationship when it is a related file's, repetition 1) and the name shown.
struct ChosenField {
  std::vector<uint8_t> valueKey;
  std::string name;
};

class LayoutAssistantModel {
 public:
  explicit LayoutAssistantModel(std::string defaultName) : name_(std::move(defaultName)) {}

  // The kind (SetLayoutKind keeps the last report subtype for a return to
  // the report row).
  void SetLayoutKind(int32_t kind);
  int32_t layoutKind() const { return kind_; }
  int32_t generationKind() const { return GenerationKindOf(kind_); }

  // An empty name is stored as one blank; longer names are cut.
  void SetLayoutName(const std::string& name);
  const std::string& layoutName() const { return name_; }
  void SetInMenu(bool listed) { inMenu_ = listed; }
  bool inMenu() const { return inMenu_; }

  // 0 none, 1 standard, n + 2 the n-th theme of the themes files.
  void SetThemeChoice(int32_t choice) { themeChoice_ = choice; }
  int32_t themeChoice() const { return themeChoice_; }
  // 1: the finish page's second choice (stay in layout mode).
  void SetFinishChoice(int32_t choice) { finishChoice_ = choice == 1 ? 1 : 0; }
  int32_t finishChoice() const { return finishChoice_; }

  // The merge text of a label or an envelope (lines end in carriage
  // returns), and the label set-up page's record.
  void SetLayoutContentText(std::string text) { contentText_ = std::move(text); }
  const std::string& layoutContentText() const { return contentText_; }
  LabelSetupRecord& labelSetup() { return labelSetup_; }
  const LabelSetupRecord& labelSetup() const { return labelSetup_; }
  // The new labels layout's settings the set-up page worked out (columns,
  // column width, margins, fixed margins); Finish gives them to the layout.
  void SetLabelSettings(const layout::LayoutSettings& settings) {
    labelSettings_ = settings;
    labelSettingsSet_ = true;
  }
  bool labelSettingsSet() const { return labelSettingsSet_; }
  const layout::LayoutSettings& labelSettings() const { return labelSettings_; }
  // The height of a line of the label text, which the contents page's line
  // limit counts in (0: not measured, no limit).
  void SetLabelLineHeight(int32_t height) { labelLineHeight_ = height; }
  // The lines one label holds; the contents text cut to them.
  int32_t LabelLineLimit() const;
  void CutContentToLabelLines();

  // The field page's lists: the file's own fields, or (after the
  // relationship pop-up's choice) a related file's, moved in through the
  // relationship (its key, length byte first, and name).
  void SetSourceFields(std::vector<SourceField> fields) {
    source_ = std::move(fields);
    relation_.clear();
    relationName_.clear();
  }
  void SetRelatedSourceFields(std::vector<uint8_t> relation, std::string relationName,
                              std::vector<SourceField> fields);
  const std::vector<SourceField>& sourceFields() const { return source_; }
  const std::vector<uint8_t>& sourceRelation() const { return relation_; }
  // A source row as the list shows it ("::" before a related field) and as
  // users name it elsewhere (the relationship's name, "::" and the field's).
  std::string SourceRowText(size_t row) const;
  std::string QualifiedSourceName(size_t row) const;
  const std::vector<ChosenField>& chosenFields() const { return chosen_; }
  // Each source row given, in order, at the end of the chosen list; 0, or
  // the alert when the list was full (the rows before it stay).
  int16_t MoveFields(const std::vector<size_t>& sourceRows);
  int16_t MoveAllFields();
  // Chosen rows taken out; rows past the end are ignored.
  void ClearFields(std::vector<size_t> chosenRows);
  void ClearAllFields() { chosen_.clear(); }
  // A chosen row moved to another place; false when either is past the end.
  bool MoveChosenField(size_t from, size_t to);

  // The page flow. The sheet shows the first page, the report layout page
  // and the current kind's page set.
  AssistantPage activePage() const { return pages_[active_]; }
  size_t activePosition() const { return active_; }
  const std::vector<AssistantPage>& pages() const { return pages_; }
  uint32_t Buttons() const;
  // Next: false (nothing moves) where the active page offers none or
  // refuses (NextRefusal). The report layout page puts the page set of the
  // report kind chosen in place; the sort page is rebuilt when it shows.
  bool Next();
  // The alert the active page answers Next with (the script page without a
  // script name: 3704, a label's contents of more lines than it holds:
  // 3402); 0 when it lets the user on.
  int16_t NextRefusal() const;
  // The report pages' choices.
  ReportChoices& report() { return report_; }
  const ReportChoices& report() const { return report_; }
  bool Back();
  // A double click on a first-page row: the row's kind chosen, then true
  // (Finish) for the blank layout, else Next.
  bool DoubleClickRow(int32_t row);
  // Whether Finish may end the assistant on the active page.
  bool CanFinish() const { return (Buttons() & kButtonFinish) != 0; }

 private:
  void SetPageSet(int32_t kind);

  std::string name_;
  bool inMenu_ = true;
  int32_t kind_ = kKindStandardForm;
  int32_t lastReportKind_ = kKindReport;
  int32_t themeChoice_ = 0;
  int32_t finishChoice_ = 0;
  std::string contentText_;
  LabelSetupRecord labelSetup_{};
  layout::LayoutSettings labelSettings_{};
  bool labelSettingsSet_ = false;
  int32_t labelLineHeight_ = 0;
  std::vector<SourceField> source_;
  std::vector<uint8_t> relation_;  // empty: the file's own fields
  std::string relationName_;
  std::vector<ChosenField> chosen_;
  ReportChoices report_;
  std::vector<AssistantPage> pages_{AssistantPage::kFirst, AssistantPage::kReportLayout};
  int32_t pageSetKind_ = -1;
  size_t active_ = 0;
};

}  // namespace tabulo::assistant
