// The command: file and format from the save dialog (the last export
// setting chooses the type it opens on), the export order confirmed in the
// order dialog, then the driver.
#include "export_records_command.h"

#include <afxdlgs.h>

#include <cstdlib>
#include <cstring>

#include "core_export_source.h"
#include "doc_record.h"
#include "export_driver.h"
#include "export_order_dialog.h"
#include "intl/xintl.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "xresource.h"
#include "xfiledialog.h"

namespace tabulo::exchange {
namespace {

constexpr UINT kExportFilterList = 33;
constexpr UINT kExportDialogTemplate = 24000;
constexpr int16_t kFormatUnavailableAlert = 711;
// The text joining a summary's name to its break field's in new field names.
constexpr int16_t kNewFieldNamesList = 1600;
constexpr int16_t kSummaryByItem = 15;

// The file types of the dialog in entry order (from 1).
constexpr FileTypeCode kEntryCodes[] = {kTabsType, kComsType,  kSylkType,  kDbfType,       kDifType,    kWksType,
                                        kBasicType, kMergeType, kHtmlType, kOwnFormatType, kEditionType};
constexpr int kEntryCount = int(sizeof kEntryCodes / sizeof kEntryCodes[0]);

int EntryOfCode(FileTypeCode code) {
  for (int entry = 1; entry <= kEntryCount; ++entry)
    if (kEntryCodes[entry - 1] == code) return entry;
  return 1;
}

// `CExportPutDlg`: choosing entries 1 to 10 sets the format code; entry 11
// (edition) leaves it as it was.
class CExportPutDlg : public XFileDialog {
 public:
  CExportPutDlg(const unsigned char* title, const unsigned char* initialName, FileTypeCode code)
      : XFileDialog(FALSE, title, initialName, EntryOfCode(code), kExportFilterList, kExportDialogTemplate, nullptr,
                    nullptr, 0, nullptr),
        code_(code) {}

  FileTypeCode code() const { return code_; }
  int FilterCount() const {
    int pairs = 0;
    for (const char* p = m_ofn.lpstrFilter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) ++pairs;
    return pairs / 2;
  }
  int OpeningEntry() const { return int(m_ofn.nFilterIndex); }

  void OnFileTypeChanged(int filterIndex) override {
    if (filterIndex >= 1 && filterIndex < kEntryCount) code_ = kEntryCodes[filterIndex - 1];
  }
  // The custom template is used only when the resource library has it.
  BOOL PreSetTemplate(UINT& templateID) override {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(templateID), RT_DIALOG);
    return ::FindResourceA(module, MAKEINTRESOURCEA(templateID), RT_DIALOG) != nullptr;
  }

 private:
  FileTypeCode code_;
};


// The order dialog on the display; the export runs only when its OK
// stored the order and setting.
class WindowOrderDialog : public ExportOrderDialog, private ExportOrderDialogHost {
 public:
  WindowOrderDialog(core::DocRecord* document, const std::string& documentName, bool restoring,
                    ExportCommandHost& host)
      : document_(document), documentName_(documentName), restoring_(restoring), host_(host) {}
  bool Run(FileTypeCode format, ExportFormatSetting* setting) override {
    return RunExportOrderDialog(document_, documentName_, format, restoring_, setting, *this);
  }

 private:
  void Alert(int16_t code) override { host_.Alert(code, std::string()); }
  bool Ask(int16_t code) override { return host_.Ask(code); }
  void Trace(const std::string& line) override { host_.Trace(line); }

  core::DocRecord* document_;
  std::string documentName_;
  bool restoring_;
  ExportCommandHost& host_;
};

// The document's set over its found set; all records when it has none.
core::RecordSet* FoundSetOf(core::DocRecord* document, bool* opened) {
  *opened = false;
  if (document->mainRecordSet != nullptr) return document->mainRecordSet;
  core::NodeCursor found(document->stateSlot, core::kFoundSetListKey);
  core::StoreKey first;
  const bool hasFoundSet = document->foundCount > 0 && found.open() && found.First(first);
  core::RecordSet* set = nullptr;
  if (!core::OpenRecordSetAtIndex(document, 1, hasFoundSet ? core::kFoundSetListKey : core::kAllRecordsListKey, false,
                                  &set))
    return nullptr;
  *opened = true;
  return set;
}

// The export over the front document, its walks shown in progress windows
// and traced for tests as each begins. Tests that read those windows have
// the host slow every walked record down (StepPause), so that a walk over a
// few records lasts long enough to be seen.
class ProgramExportSource : public CoreExportSource {
 public:
  ProgramExportSource(core::DocRecord* document, core::RecordSet* foundSet, ExportCommandHost& host)
      : CoreExportSource(document, foundSet), host_(host), pace_(host.StepPause()) {}
  void Progress(int16_t message, uint32_t done, uint32_t total) override {
    if (message != traced_) host_.Trace("export-progress " + std::to_string(message) + " of " + std::to_string(total));
    traced_ = message;
    CoreExportSource::Progress(message, done, total);
    if (pace_ > 0) ::Sleep(pace_);
  }

 private:
  ExportCommandHost& host_;
  const DWORD pace_;
  int16_t traced_ = 0;
};

}  // namespace

bool RunExportSaveDialog(FileTypeCode* code, std::string* path, const std::function<void(const std::string&)>& trace) {
  const std::string title = "Export Records to";
  uint8_t pascalTitle[256];
  pascalTitle[0] = uint8_t(title.size());
  std::memcpy(pascalTitle + 1, title.data(), title.size());
  CExportPutDlg dialog(pascalTitle, nullptr, *code);
  if (trace)
    trace("export-dialog types " + std::to_string(dialog.FilterCount()) + " entry " +
          std::to_string(dialog.OpeningEntry()));
  if (dialog.DoModal() != IDOK) return false;
  *code = dialog.code();
  *path = std::string(dialog.GetPathName());
  return true;
}

bool ExportRecordsCommand(shell::DocRecord* document, ExportCommandHost& host, const ExportScriptStep* script) {
  if (document == nullptr) return false;
  core::DocRecord* source = &document->core;
  ExportFormatSetting setting = GetExportFormatSetting(source);

  // The file and the format.
  const QVFS* spec = reinterpret_cast<const QVFS*>(document->fileSpec);
  const std::string documentName(reinterpret_cast<const char*>(spec->name), spec->nameLength);
  // The save dialog opens on the last export's type; a script step with its
  // file given needs none.
  auto saveDialog = [&](FileTypeCode* code, std::string* path) {
    return RunExportSaveDialog(code, path, [&host](const std::string& line) { host.Trace(line); });
  };
  FileTypeCode chosen = setting.code;
  std::string path;
  if (!ChooseExportFile(script, saveDialog, &chosen, &path, host)) {
    host.Trace("export cancelled");
    return false;
  }
  ExportJob job;
  job.script = script;
  job.format = chosen == kEditionType ? kTabsType : chosen;
  job.path = path;
  job.displayName = job.path.substr(job.path.find_last_of("\\/") + 1);
  XMapText(reinterpret_cast<unsigned char*>(&job.displayName[0]), int32_t(job.displayName.size()), kXMapWinToMac, -1);
  if (job.format != kOwnFormatType && !IsWrittenFormat(job.format)) {
    host.Alert(kFormatUnavailableAlert, std::string());
    host.Trace("export format " + FileTypeText(job.format) + " not available");
    return false;
  }
  setting.code = chosen;
  job.setting = setting;
  job.documentName = documentName;
  job.characters = ResetExchangeCharacters(1);
  job.newDatabase = [&host, source](const std::string& newPath) { return host.NewDatabase(newPath, source); };
  unsigned char byText[256] = {};
  XGetIndString(byText, kNewFieldNamesList, kSummaryByItem);
  job.summaryByText.assign(reinterpret_cast<char*>(byText + 1), byText[0]);

  bool opened = false;
  core::RecordSet* foundSet = FoundSetOf(source, &opened);
  if (foundSet == nullptr) return false;
  ExportOutcome outcome;
  {
    ProgramExportSource records(source, foundSet, host);
    records.ShowProgress(job.displayName);
    // Formatted output follows the window's current layout.
    if (document->currentLayoutKey[0] != 0) records.UseLayout(source->mainSlot, document->currentLayoutKey);
    const bool restoring = script != nullptr && (script->options & kExportScriptRestoreOrder) != 0;
    WindowOrderDialog order(source, documentName, restoring, host);
    outcome = ExportRecords(job, records, &order, host);
  }
  if (opened) core::CloseRecordSet(&foundSet);
  host.Trace("export " + FileTypeText(job.format) + " rows " + std::to_string(outcome.rows) + " kept " +
             std::to_string(outcome.kept ? 1 : 0));
  return false;
}

}  // namespace tabulo::exchange
