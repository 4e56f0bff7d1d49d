// `ConnProfileHolder`: keeps the connection profile of one file type, made
// by that type's filter module (selector 100), and the module loaded while
// it holds it. It reads and writes the profile stored with a document
// ([2][21]) and the one an import script step keeps of its own (the same
// below [17][5] and the step's key), and sets the profile's flags for the run:
// while a script runs, "may ask" only when the step runs with its dialog
// and "report missing" only when errors are not captured; otherwise all
// three flags.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "conn_profile.h"
#include "export_formats.h"
#include "filter_module.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::exchange {

struct ProfileRunFacts {
  bool scriptRunning = false;
  bool withoutDialog = false;  // the running step's "perform without dialog"
  bool errorCapture = false;   // the script captures errors
};

class ConnProfileHolder {
 public:
  explicit ConnProfileHolder(FilterModuleLoader loader) : loader_(std::move(loader)) {}
  ~ConnProfileHolder() { Release(); }
  ConnProfileHolder(const ConnProfileHolder&) = delete;
  ConnProfileHolder& operator=(const ConnProfileHolder&) = delete;

  // True when a profile of `type` is held: one held already is kept (the
  // module not called); one of another type goes first. False, holding
  // nothing, when the module cannot be loaded or makes no profile.
  [[nodiscard]] bool Acquire(FileTypeCode type);
  // Deletes the profile, then unloads its module.
  void Release();

  importers::CConnProfile* profile() const { return profile_.get(); }
  FilterModule* module() const { return module_.get(); }

  // The step whose own profile is meant: its key (length byte first).
  void SetStepKey(const std::string& key) { stepKey_ = key; }
  // Whether the step's own profile is stored.
  bool FindStepProfile(core::DocRecord* document) const;

  // The document's stored profile loaded into the held one: true when one
  // is stored (also when the profile refused it, keeping its defaults);
  // false without a profile or a stored one. The flags are set either way.
  bool LoadFromDocument(core::DocRecord* document, const ProfileRunFacts& facts);
  // The same from the step's own stored profile.
  bool LoadStepProfile(core::DocRecord* document, const ProfileRunFacts& facts);
  // The held profile's bytes stored with the document, or as the step's
  // own: 0, the file's error, or -1 without a profile.
  [[nodiscard]] int16_t SaveToDocument(core::DocRecord* document);
  [[nodiscard]] int16_t SaveStepProfile(core::DocRecord* document);

  // The import step's options set through the module's own dialogs, in the
  // script editor: the type's profile loaded from the step's own stored
  // profile (else the document's), told of the file, and the file opened
  // by the module with every question allowed, then closed again; the
  // profile's display name, when it gives one, becomes the file's name.
  // False when the type has no profile (nothing was asked); the profile
  // chosen stays held for SaveStepProfile.
  bool SpecifyImportOptions(core::DocRecord* document, QVFS* file, FileTypeCode type);

 private:
  bool Load(int16_t slot, const uint8_t* key, const ProfileRunFacts& facts);
  int16_t Save(int16_t slot, const uint8_t* key);
  bool StepProfileKey(uint8_t* key) const;

  FilterModuleLoader loader_;
  std::unique_ptr<FilterModule> module_;
  std::unique_ptr<importers::CConnProfile> profile_;
  std::string stepKey_;
};

// The profile's flags for a run with these facts.
void SetProfileRunFlags(importers::CConnProfile& profile, const ProfileRunFacts& facts);

// The profile type id of a file type (its characters in memory order).
uint32_t ProfileTypeIdOf(FileTypeCode type);

}  // namespace tabulo::exchange
