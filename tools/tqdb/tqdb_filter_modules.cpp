#include "tqdb_filter_modules.h"

#include <cstdlib>

#include "filter_module_reader.h"
#include "ledger_module.h"
#include "tqdb_engine.h"
#include "trace_module.h"
#ifdef _WIN32
#include "filter_module_loader.h"
#endif

namespace tqdb {
namespace {

using namespace tabulo::importers;

// tqdb asks nothing: a question is a cancellation.
class NoDialogs : public LedgerDialogs {
 public:
  int ChooseSheet(const std::string&, const std::vector<std::string>&, int) override { return -1; }
  int ChooseFirstRow(const std::string&, int) override { return 0; }
};

class LinkedLedger : public tabulo::exchange::FilterModule {
 public:
  explicit LinkedLedger(const WorkbookLocale& locale) : module_(dialogs_, locale) {}
  void Call(TransCallRecord* record) override { module_.Call(record); }

 private:
  NoDialogs dialogs_;
  LedgerModule module_;
};

// The trace module, writing the trace file the environment names.
class LinkedTrace : public tabulo::exchange::FilterModule {
 public:
  LinkedTrace() : module_(TracePath()) {}
  void Call(TransCallRecord* record) override { module_.Call(record); }

 private:
  static std::string TracePath() {
    const char* path = std::getenv("TABULO_TRACE_MODULE_LOG");
    return path ? path : "";
  }
  TraceModule module_;
};

}  // namespace

std::unique_ptr<tabulo::exchange::FilterModule> LinkedFilterModule(tabulo::exchange::FileTypeCode type,
                                                                   const WorkbookLocale& locale) {
  if (type == tabulo::exchange::MakeFileTypeCode("XLS ")) return std::make_unique<LinkedLedger>(locale);
#ifdef _WIN32
  // Any other type through its library in SYSTEM, as the program loads it.
  return tabulo::exchange::LoadFilterModule(type);
#else
  if (type == tabulo::exchange::MakeFileTypeCode("TRCE")) return std::make_unique<LinkedTrace>();
  return nullptr;
#endif
}

std::unique_ptr<CConnProfile> SilentProfile(tabulo::exchange::FilterModule& module, const ModuleChoices& choices) {
  auto profile = tabulo::exchange::FilterModuleReader::NewProfile(module);
  if (!profile || profile->GetTypeID() != kLedgerTypeId) return profile;
  auto& ledger = static_cast<CLedgerConnProfile&>(*profile);
  if (!choices.storedProfile.empty()) {
    ProfileStream stream(choices.storedProfile);
    // A stored profile that does not read leaves the module's defaults, which the import then reports against.
    (void)profile->LoadProfile(stream);
    profile->SetFlag(kProfileMayAsk | kProfileReportMissing, 0);
    return profile;
  }
  // No questions, and a sheet name no sheet has is an error, not a cancellation.
  profile->SetFlag(kProfileMayAsk | kProfileReportMissing, 0);
  ledger.sheetName = choices.sheet.substr(0, kLedgerSheetNameLimit);
  ledger.sheetIndex = 0;
  ledger.firstRowChoice = choices.firstRowNames ? kFirstRowHoldsNames : kFirstRowIsData;
  return profile;
}

std::unique_ptr<tabulo::exchange::ImportReader> OpenModuleSource(
    tabulo::exchange::FileTypeCode type, const std::string& source, const std::string& displayName,
    const tabulo::exchange::ImportReaderSettings& settings, const ModuleChoices& choices,
    tabulo::exchange::ImportAlerts& alerts, bool newDatabase) {
  using namespace tabulo::exchange;
  WorkbookLocale locale;
  locale.dateOrder = settings.formats.dateOrder;
  locale.dateSeparator = settings.formats.dateSeparator;
  locale.timeSeparator = settings.formats.timeSeparator;
  locale.decimalSeparator = settings.formats.decimalSeparator;
  auto module = LinkedFilterModule(type, locale);
  QVFS spec;
  if (!module || !SpecFromPath(source, &spec)) {
    alerts.Alert(711, displayName);  // no reader for the type in this build
    return nullptr;
  }
  auto profile = SilentProfile(*module, choices);
  CConnProfile* held = profile.get();
  auto reader = std::make_unique<FilterModuleReader>(settings, std::move(module), held, newDatabase);
  reader->KeepProfile(std::move(profile));
  if (!FilterSourceOpened(reader->OpenFile(spec), displayName, alerts)) return nullptr;
  return reader;
}

}  // namespace tqdb
