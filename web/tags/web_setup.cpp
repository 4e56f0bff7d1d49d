/*
 * Finds an open database by name, has the host fill in its view setup, and turns layout keys like
 * those in that record into layout names by searching the host's numbered layouts.
 */
#include "web_setup.h"

#include <cstring>

namespace tabulo::web {

void HostLayoutNames::GetLayoutName(const uint8_t key[kLayoutKeyBytes], unsigned char name[256]) {
  name[0] = 0;
  // The first byte is the key's length; an empty or overlong one leaves the name empty.
  if (key[0] == 0 || key[0] >= kLayoutKeyBytes) return;
  const int32_t count = host_.GetLayoutCount(document_);
  for (int32_t n = 1; n <= count; ++n) {
    uint8_t layoutKey[kHostKeyBytes] = {0};
    host_.GetLayoutNameByNumber(document_, n, layoutKey);
    if (layoutKey[0] == key[0] && std::memcmp(layoutKey + 1, key + 1, key[0]) == 0) {
      host_.GetLayoutNameInList(document_, n, name);
      return;
    }
  }
}

bool ReadWebSetup(WebHost& host, const CharBuffer& database, uint8_t setup[kWebSetupBytes],
                  HostDocument** document) {
  if (database.IsEmpty() || database.Length() > 255) return false;
  unsigned char name[256];
  database.GetPString(name);
  *document = host.FindOpenDocumentByName(name);
  if (!*document) return false;
  host.GetViewSetup(*document, setup);
  return true;
}

}  // namespace tabulo::web
