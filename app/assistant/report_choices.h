// What the report pages choose, held by the assistant model until Finish
// (the file sees nothing of an assistant that is cancelled): the group
// fields in order, the sort order (the group fields first, in group order,
// then the fields the user added, a summary field last), the sub-totals and
// grand totals with their positions, the six header and footer places and
// the report's script. At Finish it gives the work area's report entries
// (report_work.h) the report builds read.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "report_work.h"

namespace tabulo::assistant {

constexpr size_t kMostGroups = 10;
enum ReportPageAlert : int16_t {
  kCannotGroupAlert = 3058,     // a summary, global, container or undefined field
  kSecondPictureAlert = 3420,   // a band holds one picture
  kTooManyGroupsAlert = 3421,   // an eleventh group field
  kNoSummaryChosenAlert = 3422, // Add with no summary field chosen
  kNoGroupChosenAlert = 3423,   // a sub-total's group is not found
  kNoScriptPrivilegeAlert = 3353,  // also defining a field without the privilege
  kEmptyScriptNameAlert = 3704,
  kAlreadyGroupAlert = 3751,
  kNoSortFieldAlert = 102,
  kSecondSummarySortAlert = 4050,
  kSortFieldRefusedAlert = 4051,  // a container or global field
  kAlreadySortedAlert = 4052,
};

enum TotalPosition : uint8_t { kTotalLeading = 0, kTotalTrailing = 1, kTotalBoth = 2 };
enum SortDirection : uint8_t { kSortAscending = 0, kSortDescendingRow = 1, kSortCustom = 2 };

struct ReportTotal {
  KeyBytes summary;  // the summary field's key
  KeyBytes group;    // the group's break field value key; empty for a grand total
  uint8_t position = kTotalLeading;
};

// A summary field the totals page defines: made in the file at Finish.
struct DefinedSummary {
  KeyBytes key;  // provisional: the file's next field key, counted up
  std::string name;
  std::array<uint8_t, 34> options{};
};

struct SortRow {
  KeyBytes field;       // a field value key
  uint8_t flags = 0x01; // 0x01 ascending, 0x02 descending, 0x04 custom, 0x08 a summary field
  KeyBytes valueList;   // the custom order's value list
};

// The sort page's direction controls for the sort row or chosen field
// selected (none: the direction of the next Move) and the direction
// checked: ascending and descending always; custom order only for a field
// that is no summary field, its value-list pop-up only while custom order
// is checked; custom order checked for a summary field falls back to
// ascending.
struct SortDirectionControls {
  bool upDown = true, custom = false, popup = false;
  uint8_t direction = kSortAscending;
};
SortDirectionControls DirectionControlsFor(bool summary, uint8_t direction);
// Whether a field value key names a summary field of the file.
bool IsSummarySortField(core::FieldDocument* fields, const KeyBytes& valueKey);

class ReportChoices {
 public:
  // Groups: each chosen field value key added at the end; the first alert
  // met (3421 once past ten, 3751, 3058), the fields before it kept.
  int16_t AddGroups(core::FieldDocument* fields, const std::vector<KeyBytes>& valueKeys);
  // A group taken out, with the sub-totals attached to it.
  void RemoveGroup(size_t row);
  void ClearGroups();
  const std::vector<KeyBytes>& groups() const { return groups_; }

  // The sort page shown: its rows rebuilt, the group fields first keeping
  // their last directions, then the added fields that are no group fields.
  void ShowSortPage();
  const std::vector<SortRow>& sortRows() const { return sort_; }
  bool IsGroupRow(size_t row) const;
  // A chosen field added in a direction (a summary field only ascending or
  // descending, always kept last); 0 or the sort check's alert.
  int16_t AddSort(core::FieldDocument* fields, const KeyBytes& valueKey, uint8_t direction, const KeyBytes& valueList);
  // Group rows stay; false for them and past the end.
  bool RemoveSort(size_t row);
  void ClearAddedSorts();
  // A row's direction; custom order is refused for a summary row.
  bool SetSortDirection(size_t row, uint8_t direction, const KeyBytes& valueList);

  // Totals: the summary chosen (empty: none, 3422), its group's row (-1 for
  // a grand total; a row past the groups gives 3423) and position.
  int16_t AddTotal(const KeyBytes& summary, int groupRow, uint8_t position);
  bool RemoveTotal(bool subTotal, size_t row);
  std::vector<ReportTotal> totals(bool subTotals) const;

  // A summary field defined on the totals page under a provisional key;
  // defining needs access to the entire file (3353). Another defined field
  // of the name, or options without a summarised field, define nothing (false).
  int16_t DefineSummaryField(core::FieldDocument* fields, bool mayDefineFields, const std::string& name,
                             const uint8_t* options, KeyBytes* key);
  const std::vector<DefinedSummary>& definedSummaries() const { return defined_; }

  // Header (0-2) and footer (3-5) places; a second picture in a band is
  // refused with 3420 and the place left empty.
  int16_t SetItem(size_t slot, uint8_t kind, const std::string& text);
  const std::vector<ReportItem>& items() const { return items_; }
  // Whether another place of the slot's band already shows the band's picture.
  bool HasOtherPictureSlot(size_t slot) const;
  // The picture file chosen for a place: the place shows the band's
  // picture, which becomes this one; 3420 (the place emptied) when another
  // place of the band has one.
  int16_t SetPicture(size_t slot, const ReportPicture& picture);
  const std::array<ReportPicture, kReportBands>& pictures() const { return pictures_; }

  // The script page: choosing to create one needs the scripts privilege
  // (3353, the choice stays off); Next with an empty name gives 3704.
  int16_t ChooseScript(bool create, bool mayCreateScripts);
  void SetScriptName(const std::string& name) { scriptName_ = name.substr(0, 63); }
  int16_t ScriptPageNext() const;
  bool createsScript() const { return createScript_; }
  const std::string& scriptName() const { return scriptName_; }

  // The work area's entries for the report builds.
  ReportWork Work() const;

 private:
  std::vector<KeyBytes> groups_;
  std::vector<SortRow> sort_, added_;
  std::vector<ReportTotal> totals_;
  std::vector<DefinedSummary> defined_;
  std::vector<ReportItem> items_ = std::vector<ReportItem>(kReportItemSlots);
  std::array<ReportPicture, kReportBands> pictures_{};
  bool createScript_ = false;
  std::string scriptName_;
};

}  // namespace tabulo::assistant
