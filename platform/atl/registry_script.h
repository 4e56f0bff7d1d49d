// The registrar's scripts (resources of type REGISTRY): a tree of keys under
// a root, each key with an optional default value and named values, and the
// marks NoRemove (kept when unregistering), ForceRemove (deleted before it
// is written again) and Delete (only deleted). Texts between %-signs are
// replaced by the caller's values ("%%" is one %-sign). Reading the script
// is platform-free; applying it to the system's registry is Windows' side.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace tabulo::atl {

struct ScriptValue {
  std::wstring name;  // empty: the key's default value
  wchar_t kind = L's';  // 's' a text, 'd' a number
  std::wstring text;
};

struct ScriptKey {
  std::wstring name;
  bool noRemove = false, forceRemove = false, deleteOnly = false;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> subKeys;
};

struct ScriptRoot {
  std::wstring root;  // HKCR, HKCU, HKLM, HKU, HKCC or their long names
  std::vector<ScriptKey> keys;
};

// Reads a script; false (with `error` naming the place) when it is malformed
// or names a variable missing from `variables`.
bool ParseRegistryScript(const std::wstring& script, const std::map<std::wstring, std::wstring>& variables,
                         std::vector<ScriptRoot>* roots, std::wstring* error);

}  // namespace tabulo::atl
