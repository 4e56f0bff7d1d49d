// Resource strings and registry values for the preferences. A number value
// is a REG_DWORD; a text value is REG_SZ. Failures read as missing values
// and failed writes are dropped, as the preferences expect.
#include "registry_preference_store.h"

#include "xresource.h"

namespace tabulo::shell {

bool RegistryPreferenceStore::LoadText(uint32_t stringId, std::string& out) {
  XCString text;
  if (!XLoadString(text, stringId)) return false;
  out.assign(text, size_t(text.GetLength()));
  return true;
}

bool RegistryPreferenceStore::LoadListItem(int16_t listId, int32_t indexFromOne, std::string& out) {
  XStringListResource list(listId);
  if (indexFromOne < 1 || indexFromOne > list.Count()) return false;
  XString text;
  list.Get(indexFromOne - 1, text, false);
  out.assign(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
  return true;
}

bool RegistryPreferenceStore::ReadText(const std::string& section, const std::string& name, std::string& out) {
  XCString text;
  if (!fRegistry.Read(section.c_str(), name.c_str(), text)) return false;
  out.assign(text, size_t(text.GetLength()));
  return true;
}

bool RegistryPreferenceStore::ReadNumber(const std::string& section, const std::string& name, int32_t& out) {
  return fRegistry.Read(section.c_str(), name.c_str(), out, out);
}

void RegistryPreferenceStore::WriteText(const std::string& section, const std::string& name, const std::string& text) {
  fRegistry.Write(section.c_str(), name.c_str(), text.c_str());
}

void RegistryPreferenceStore::WriteNumber(const std::string& section, const std::string& name, int32_t value) {
  fRegistry.Write(section.c_str(), name.c_str(), value);
}

}  // namespace tabulo::shell
