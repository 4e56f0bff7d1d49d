// The preferences' view of the running program: value and section names
// from the resource library, values in the application's registry key.
#pragma once
#include "app_preferences.h"
#include "xregistry.h"

namespace tabulo::shell {

class RegistryPreferenceStore : public PreferenceStore {
 public:
  explicit RegistryPreferenceStore(XRegistry& registry) : fRegistry(registry) {}
  bool LoadText(uint32_t stringId, std::string& out) override;
  bool LoadListItem(int16_t listId, int32_t indexFromOne, std::string& out) override;
  bool ReadText(const std::string& section, const std::string& name, std::string& out) override;
  bool ReadNumber(const std::string& section, const std::string& name, int32_t& out) override;
  void WriteText(const std::string& section, const std::string& name, const std::string& text) override;
  void WriteNumber(const std::string& section, const std::string& name, int32_t value) override;

 private:
  XRegistry& fRegistry;
};

}  // namespace tabulo::shell
