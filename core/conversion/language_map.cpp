// Index languages and their menu places; container kind keys.
#include "language_map.h"
#include "core_service_setters.h"

#include <cstring>

namespace tabulo::core {
namespace {

// Translates between index languages and menu places through a length-prefixed byte map. The two
// Map functions work on the map they are handed; the functions for the application's own menu use
// the copy kept here, and only while gHaveLanguageMap is set. Without a map, languages and
// positions pass through unchanged. ContainerKindKey stands apart and builds key segments from
// type codes.
uint8_t gLanguageMap[256];
bool gHaveLanguageMap = false;

// The menu entry of a language: 0 when the map does not reach it or does not offer it.
uint8_t EntryOf(const uint8_t* map, uint8_t language) {
  int at = 2 + language;
  return at <= map[0] ? map[at] : 0;
}

uint8_t DefaultOf(const uint8_t* map) { return map[0] >= 1 ? map[1] : 0; }

}  // namespace

uint8_t MapPositionOfLanguage(const uint8_t* map, uint8_t language) {
  // With the map {4, 0, 1, 0, 2}, language 2 has entry 2 and so position 1; language 1 has entry 0
  // and takes the place of default language 0, position 0.
  uint8_t entry = EntryOf(map, language);
  if (entry == 0) entry = EntryOf(map, DefaultOf(map));
  return entry ? uint8_t(entry - 1) : 0;
}

uint8_t MapLanguageAtPosition(const uint8_t* map, uint8_t position) {
  for (int at = 2; at <= map[0]; ++at)
    if (map[at] == position + 1) return uint8_t(at - 2);
  return DefaultOf(map);
}

void SetIndexLanguageMap(const uint8_t* map) {
  gHaveLanguageMap = map != nullptr;
  // The length byte does not count itself, hence the + 1; the largest length, 255, exactly fills
  // the 256-byte copy.
  if (map) memcpy(gLanguageMap, map, size_t(map[0]) + 1);
}

bool IsIndexLanguageListed(uint8_t language) {
  return !gHaveLanguageMap || EntryOf(gLanguageMap, language) != 0;
}

uint8_t ValidIndexLanguage(uint8_t language) {
  return IsIndexLanguageListed(language) ? language : DefaultOf(gLanguageMap);
}

uint8_t NormalizeIndexLanguage(uint8_t language) {
  if (!gHaveLanguageMap) return language;
  return MapLanguageAtPosition(gLanguageMap, MapPositionOfLanguage(gLanguageMap, language));
}

uint8_t IndexLanguageMenuPosition(uint8_t language) {
  return gHaveLanguageMap ? MapPositionOfLanguage(gLanguageMap, language) : language;
}

uint8_t IndexLanguageAtPosition(uint8_t position, uint8_t* language) {
  *language = gHaveLanguageMap ? MapLanguageAtPosition(gLanguageMap, position) : position;
  return *language;
}

void ContainerKindKey(uint32_t typeCode, uint8_t* segment) {
  struct Known {
    const char* type;
    uint8_t key;
  };
  static const Known kKnown[] = {{"PICT", 2}, {"EPS ", 3}, {"META", 4}, {"moov", 5}, {"snd ", 6}, {"PATH", 7}};
  for (const Known& known : kKnown) {
    const auto* t = reinterpret_cast<const uint8_t*>(known.type);
    uint32_t code = uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
    if (code == typeCode) {
      segment[0] = 1;
      segment[1] = known.key;
      return;
    }
  }
  segment[0] = 4;
  // A code of 0x41424344 gives the segment 4, 0x44, 0x43, 0x42, 0x41.
  for (int i = 0; i < 4; ++i) segment[1 + i] = uint8_t(typeCode >> (8 * i));
}

}  // namespace tabulo::core
