// The program's answers to what formulas ask beyond their record. Files are
// the open documents in the window table's order; layouts are numbered in
// the layout order from 1, as the layouts menu lists them.
#include "program_calc_environment.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browse_window.h"
#include "document_windows.h"
#include "sorting/calc_summary_answer.h"
#include "doc_record.h"
#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "values/field_ref.h"
#include "plugin_core_seams.h"
#include "plugin_layout_services.h"
#include "plugin_script_name_services.h"
#include "plugin_wiring.h"
#include "program_status_facts.h"
#include "record_state.h"
#include "shell_state.h"
#include "store_key.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// A slot of the name record holds at most 15 characters after its length.
std::string CountedName(const uint8_t* slot) {
  // Slots are 16 bytes apart, so the length is capped at 15: a length byte of 200 still yields 15
  // characters and never reads into the next slot.
  return std::string(reinterpret_cast<const char*>(slot + 1), std::min<size_t>(slot[0], 15));
}

// The first byte is the length and the text follows without a terminator, so a zero first byte
// gives an empty string.
std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The list of documents is fetched anew on each call, so a file number holds only while that list
// stays as it is. A number outside it gives null, which callers must test before going on.
core::DocRecord* OpenFile(int file) {
  const std::vector<core::DocRecord*> documents = ProgramDocumentFiles().openDocuments();
  return file >= 0 && size_t(file) < documents.size() ? documents[size_t(file)] : nullptr;
}

std::string LayoutName(core::DocRecord* document, int number) {
  // Zeroed first, so that a lookup that writes nothing leaves a length of 0 and the name comes out
  // empty.
  uint8_t name[256] = {};
  hosts::GetLayoutNameInList(document, nullptr, number, name);
  return Counted(name);
}

// The display names of the fields a cursor over a layout's fields walks.
std::vector<std::string> FieldNamesOf(core::DocRecord* document, hosts::LayoutFieldCursor* cursor) {
  // Takes over an opened cursor and walks it to its end. A field whose display name can't be had
  // is left out, so the result can be shorter than the walk.
  std::vector<std::string> names;
  uint8_t fieldKey[256], record[hosts::kLayoutFieldRecordSize], name[256];
  int16_t repetitions = 0;
  while (hosts::NextLayoutField(cursor, fieldKey, record, &repetitions))
    if (hosts::GetFieldDisplayName(document, fieldKey, name)) names.push_back(Counted(name));
  // The close works on this function's own copy of the pointer. The caller's copy is not reset,
  // and must not be used or closed again after the call.
  hosts::CloseLayoutFieldList(&cursor);
  return names;
}

// The status function's mode numbers: browse 0, find 1, preview 2; layout
// mode is given as the fourth mode.
uint8_t StatusModeOf(uint8_t mode) {
  switch (mode) {
    case shell::kBrowseMode: return 0;
    case shell::kFindMode: return 1;
    case shell::kPreviewMode: return 2;
    // Every mode other than the three above ends up here, not layout mode alone.
    default: return 4;
  }
}

}  // namespace

std::string ProgramCalcEnvironment::DayName(core::DocRecord* document, int weekday) {
  const uint8_t* names = dateNames_(document);
  // Weekdays count from 0 to 6. Outside that range, or without a name record, the base class
  // answers, so the offset below stays within the seven day slots.
  if (names == nullptr || weekday < 0 || weekday > 6) return CalcEnvironment::DayName(document, weekday);
  // Day slots start at byte 2: weekday 0 is at 2 and weekday 6 at 98, ending at 114, where the
  // months begin.
  return CountedName(names + 2 + 16 * weekday);
}

std::string ProgramCalcEnvironment::MonthName(core::DocRecord* document, int month) {
  const uint8_t* names = dateNames_(document);
  if (names == nullptr || month < 1 || month > 12) return CalcEnvironment::MonthName(document, month);
  // Months count from 1, unlike weekdays, hence the subtraction: month 1 is at 114 and month 12 at
  // 114 + 176 = 290.
  return CountedName(names + 114 + 16 * (month - 1));
}

bool ProgramCalcEnvironment::SummaryValue(core::CalcFieldSource* source, const core::CalcFieldRef& summary,
                                          const core::CalcFieldRef* breakField, std::string* value,
                                          core::DocRecord** valueDocument) {
  return core::CalcSummaryValue(source, summary, breakField, value, valueDocument);
}

// The selector is ignored: one call gathers the whole set, whichever fact the formula asked for.
// For a hosted file that includes the requests to its host made in AddWindowStatusFacts. Without a
// window the facts stay as the caller passed them.
void ProgramCalcEnvironment::StatusFacts(core::DocRecord* document, int, core::CalcStatusFacts* facts) {
  shell::DocRecord* window = WindowOfDocument(document);
  if (window == nullptr) return;
  facts->fileName = Counted(window->fileSpec);
  facts->modeByte = StatusModeOf(window->mode);
  facts->totalCount = int32_t(document->totalCount);
  // A first value from the window, replaced by the record state's own count below when the window
  // has one.
  facts->foundCount = window->foundCount;
  facts->sortState = window->sortState;
  facts->userName = Shell()->userName;
  facts->layoutCount = hosts::GetLayoutCount(document);
  // The index counts from 0 and layout numbers from 1. An index of -1 becomes 0, and then no name
  // is looked up.
  facts->layoutNumber = browse::BrowseCurrentLayoutIndex(window) + 1;
  if (facts->layoutNumber > 0) facts->layoutName = LayoutName(document, facts->layoutNumber);
  if (browse::RecordState* records = browse::BrowseRecords(window)) {
    facts->recordPosition = records->Current();
    facts->foundCount = records->Count();
    // With no record set, or a current key whose first byte is 0, the record's number and
    // modification count keep the values they came with.
    if (core::RecordSet* set = records->set(); set != nullptr && set->currentKey[0] != 0) {
      facts->recordId = int32_t(core::SerialKeyToNumber(set->currentKey));
      facts->modificationCount = core::RecordSetGetModCount(set);
    }
  }
  // These are the primary monitor's measures. AddWindowStatusFacts may replace them with those of
  // the window's own monitor, so it has to run after this.
  facts->screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  facts->screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  OSVERSIONINFOA version{};
  // Windows refuses the call unless the structure's size is filled in beforehand.
  version.dwOSVersionInfoSize = sizeof version;
  if (::GetVersionExA(&version)) {
    facts->systemFlags = version.dwPlatformId == VER_PLATFORM_WIN32_NT ? 0x400 : 0;
    // The major version goes in the high byte and the low four bits of the minor version in the
    // low byte: 5.1 becomes 0x0501.
    facts->windowsVersion = uint16_t(version.dwMajorVersion << 8 | (version.dwMinorVersion & 0x0F));
  }
  AddWindowStatusFacts(document, window, facts);
}

std::vector<std::string> ProgramCalcEnvironment::OpenFileNames() {
  std::vector<std::string> names;
  // A document without a window has no file name to give here and is passed over.
  for (core::DocRecord* document : ProgramDocumentFiles().openDocuments())
    if (shell::DocRecord* window = WindowOfDocument(document)) names.push_back(Counted(window->fileSpec));
  return names;
}

std::vector<std::string> ProgramCalcEnvironment::LayoutNames(int file) {
  std::vector<std::string> names;
  core::DocRecord* document = OpenFile(file);
  if (document == nullptr) return names;
  const int32_t count = hosts::GetLayoutCount(document);
  // Both ends are included because layouts count from 1. A count of 0 gives an empty list.
  for (int32_t number = 1; number <= count; ++number) names.push_back(LayoutName(document, number));
  return names;
}

std::vector<std::string> ProgramCalcEnvironment::LayoutFieldNames(int file, int layoutNumber) {
  core::DocRecord* document = OpenFile(file);
  if (document == nullptr) return {};
  hosts::LayoutFieldCursor* cursor = nullptr;
  // Number 0 is no layout of its own: the list is opened without a layout key, and the lookup by
  // number is skipped.
  if (layoutNumber == 0) {
    if (!hosts::OpenLayoutFieldList(document, nullptr, false, true, &cursor)) return {};
    return FieldNamesOf(document, cursor);
  }
  int16_t number = int16_t(layoutNumber);
  uint8_t key[6] = {};
  hosts::GetLayoutNameByNumber(document, &number, key);
  // The number is compared again because it was narrowed to 16 bits and handed over by pointer:
  // 65537 would turn into 1 and is refused here, not answered with layout 1's fields. An empty key
  // is refused before a list is opened with it.
  if (number != layoutNumber || key[0] == 0 || !hosts::OpenLayoutFieldList(document, key, false, false, &cursor))
    return {};
  return FieldNamesOf(document, cursor);
}

std::vector<std::string> ProgramCalcEnvironment::ValueListNames(int file) {
  std::vector<std::string> names;
  core::DocRecord* document = OpenFile(file);
  hosts::ValueListNameCursor* cursor = nullptr;
  // The null test comes first, so no list is opened for an unknown file. The cursor is closed only
  // on the path where opening succeeded.
  if (document == nullptr || !hosts::OpenValueListNames(document, &cursor)) return names;
  uint8_t name[256], key[6];
  while (hosts::NextValueListName(cursor, name, key)) names.push_back(Counted(name));
  hosts::CloseValueListNames(&cursor);
  return names;
}

std::vector<std::string> ProgramCalcEnvironment::ScriptNames(int file) {
  std::vector<std::string> names;
  core::DocRecord* document = OpenFile(file);
  hosts::ScriptNameCursor* cursor = nullptr;
  if (document == nullptr || !hosts::OpenScriptNames(document, &cursor)) return names;
  // The key comes before the name here, the reverse of the value list walk above. Swapping the
  // buffers would still compile.
  uint8_t key[8], name[256];
  while (hosts::NextScriptName(cursor, key, name)) names.push_back(Counted(name));
  hosts::CloseScriptNames(&cursor);
  return names;
}

bool ProgramCalcEnvironment::FieldInfo(int file, const std::string& fieldName, core::CalcFieldDesign* design) {
  core::DocRecord* document = OpenFile(file);
  if (document == nullptr) return false;
  core::FieldDocument fields = core::FieldDocumentOf(document);
  uint8_t fieldKey[256] = {};
  // Cleared beforehand, so a lookup that fills in nothing leaves storage kind 0 and is refused
  // below.
  TFieldDefinition definition{};
  if (!core::FieldKeyOfName(&fields, fieldName, fieldKey)) return false;
  core::GetFieldDef(&fields, fieldKey, &definition);
  if (definition.storageKind == 0) return false;
  // The design is written only after every check has passed, so on false the caller's structure is
  // unchanged.
  design->storageKind = definition.storageKind;
  design->dataType = definition.dataType;
  design->indexed = (definition.indexOptions & 0x01) != 0;
  // The stored repetition count matters only while the 0x0200 flag is set. A definition holding 5
  // with the flag clear is reported as 1.
  design->repetitions = (definition.optionFlags & 0x0200) != 0 ? definition.repetitions : 1;
  return true;
}

bool ProgramCalcEnvironment::CallExternal(const std::string& name, const std::string& parameter, int fileNumber,
                                          std::string* result) {
  // Built for this one call over the program's plug-in host, so this class keeps no plug-in state
  // between calls.
  hosts::PlugInCalcEnvironment plugIns(ProgramPlugInHost());
  return plugIns.CallExternal(name, parameter, fileNumber, result);
}

}  // namespace tabulo::app
