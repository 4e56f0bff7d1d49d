// The script name services over the stored script catalog the scripting
// dialogs keep.
#include "plugin_script_name_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "key_schema.h"
#include "records/record_set.h"
#include "resources/xresource.h"
#include "script_list_models.h"
#include "store_cursor.h"
#include "store_key.h"
#include "intl/xintl.h"

namespace tabulo::hosts {

// Finds stored scripts by name or key and walks them in their stored order, reading the catalog
// under the scripts lock. The single lookups lock and unlock within one call, whereas a cursor
// takes the lock when opened and holds it between calls. The cursor copies the order of the keys
// at that point but fetches each name as it advances. Each opened cursor must therefore be closed,
// which gives the lock back and frees it.
struct ScriptNameCursor {
  core::DocRecord* document;
  bool locked;
  std::vector<scripts_dialog::ScriptKey> order;
  size_t next = 0;
};

namespace {

constexpr int16_t kDialogTexts = 1016, kUnknownScriptItem = 17;
constexpr int16_t kWindowTexts = 1004, kNoDocumentItem = 15;

// Another user's edit of the scripts is not read half done.
bool LockScripts(core::DocRecord* document) {
  // The result must be handed back to `UnlockScripts`, which passes it on to the unlock call.
  bool locked = false;
  scripts_dialog::LockScriptList(document, &locked);
  return locked;
}
void UnlockScripts(core::DocRecord* document, bool locked) { scripts_dialog::UnlockScriptList(document, locked); }

void PutName(const std::string& text, uint8_t* name) {
  // The length byte holds at most 255, so longer names are cut; `name` needs room for 256 bytes.
  name[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(name + 1, text.data(), name[0]);
}

}  // namespace

bool QV_SERVICE_CALL FindScriptByName(core::DocRecord* document, const uint8_t* name, uint8_t* key) {
  if (!document || !name || !key || name[0] == 0) return false;
  const bool locked = LockScripts(document);
  bool found = false;
  for (const scripts_dialog::ScriptKey& id : scripts_dialog::StoredScriptOrder(document)) {
    uint8_t stored[256];
    // The stored name goes through the same cut as the names given out, so a name got from
    // `NextScriptName` still matches here.
    PutName(scripts_dialog::ScriptName(document, id.data()), stored);
    if (XEqualString(stored, name, false, true)) {
      // Copies the length byte with the key: a key of length 2 takes 3 bytes.
      std::memcpy(key, id.data(), size_t(id[0]) + 1);
      found = true;
      // The first match in stored order wins among equal names; leaving by `break` still reaches
      // the unlock.
      break;
    }
  }
  UnlockScripts(document, locked);
  return found;
}

bool QV_SERVICE_CALL OpenScriptNames(core::DocRecord* document, ScriptNameCursor** cursor) {
  if (!cursor) return false;
  *cursor = nullptr;
  if (!document) return false;
  // Locked before the order is read, so keys and later names belong to the same state.
  const bool locked = LockScripts(document);
  *cursor = new ScriptNameCursor{document, locked, scripts_dialog::StoredScriptOrder(document)};
  return true;
}

bool QV_SERVICE_CALL NextScriptName(ScriptNameCursor* cursor, uint8_t* key, uint8_t* name) {
  if (!cursor || cursor->next >= cursor->order.size()) return false;
  // The position advances even when both outputs are null, which skips a script.
  const scripts_dialog::ScriptKey& id = cursor->order[cursor->next++];
  if (key) std::memcpy(key, id.data(), size_t(id[0]) + 1);
  if (name) PutName(scripts_dialog::ScriptName(cursor->document, id.data()), name);
  return true;
}

void QV_SERVICE_CALL CloseScriptNames(ScriptNameCursor** cursor) {
  if (!cursor || !*cursor) return;
  // The unlock needs the cursor's fields, so it comes before the delete.
  UnlockScripts((*cursor)->document, (*cursor)->locked);
  delete *cursor;
  *cursor = nullptr;
}

void QV_SERVICE_CALL GetScriptName(core::DocRecord* document, const uint8_t* key, uint8_t* name) {
  if (!name) return;
  if (!document) {
    XGetIndString(name, kWindowTexts, kNoDocumentItem);
    return;
  }
  std::string text;
  if (key && key[0] > 0 && key[0] < 7) {
    const bool locked = LockScripts(document);
    text = scripts_dialog::ScriptName(document, key);
    UnlockScripts(document, locked);
  }
  // Text is still empty when the key's length is outside 1 to 6, as no lookup was made.
  if (text.empty()) XGetIndString(name, kDialogTexts, kUnknownScriptItem);
  else PutName(text, name);
}

}  // namespace tabulo::hosts
