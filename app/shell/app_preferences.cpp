// Reading and writing the application's preferences, and the model the
// preferences sheet edits. The value names are resource strings; the tables
// below hold their numbers in the order the values are read and written.
#include "app_preferences.h"

#include <cstdlib>
#include <cstring>

#include "intl/xintl.h"

namespace tabulo::shell {

// Both globals stand apart from the functions below, which work only on the preferences passed to
// them. The zeros here are not the defaults: DefaultAppPreferences also sets a flag and the cache
// size.
AppPreferences gAppPreferences{};
int16_t gRecentFilesShown = kDefaultRecentFilesShown;

namespace {

constexpr uint32_t kPreferencesSection = 24072;
constexpr uint32_t kPlugInSection = 2076, kDisabledPlugInsValue = 2098;
// The first and last of the words ReadBit accepts as yes, both included.
constexpr uint32_t kFirstYesWord = 10001, kLastYesWord = 10005;
constexpr uint32_t kFlushValue = 10010, kUserNameValue = 10011, kCacheSizeValue = 10014;
constexpr uint32_t kNetworkModuleValue = 10041, kRecentCountValue = 10049;
// The three modem texts take 10017 to 10019, directly before the port's number.
constexpr uint32_t kFirstModemValue = 10017, kPortValue = 10020, kSpeedValue = 10021;
// Each of the four locations takes three numbers in a row, 10022 to 10033, so the run ends just
// before the current location's value.
constexpr uint32_t kFirstLocationValue = 10022, kCurrentLocationValue = 10034;
constexpr int16_t kModemDefaultsList = 1707, kLocationNamesList = 1708;
constexpr const char* kDefaultDisabledPlugIns = "QWEBRDAJ";

// Pairs a flag's mask with the resource string that names its registry value.
struct BitValue {
  uint16_t bit;
  uint32_t name;
};
// Reading order of the bit values.
constexpr BitValue kBitsRead[] = {
    {kAppPrefKeepToolSelected, 10006},     {kAppPrefAddFieldsToLayout, 10008},   {kAppPrefAlternateMenuWording, 10009},
    {kAppPrefDragText, 10035},             {kAppPrefSkipNewDatabaseDialog, 10042}, {kAppPrefResolutionScaling, 10012},
    {kAppPrefUnusedBit, 10016},            {kAppPrefPlainDocumentDefaults, 10013}, {kAppPrefUnusedLayoutBit, 10044},
    {kAppPrefRecentFiles, 10048},
};
// Writing order; 0x0008, 0x0010 and 0x1000 come only from the registry.
constexpr BitValue kBitsWritten[] = {
    {kAppPrefKeepToolSelected, 10006},     {kAppPrefAddFieldsToLayout, 10008}, {kAppPrefAlternateMenuWording, 10009},
    {kAppPrefDragText, 10035},             {kAppPrefSkipNewDatabaseDialog, 10042}, {kAppPrefUnusedLayoutBit, 10044},
    {kAppPrefRecentFiles, 10048},
};

// A failed load is not reported to the caller; the text starts out empty.
std::string Text(PreferenceStore& store, uint32_t id) {
  std::string text;
  store.LoadText(id, text);
  return text;
}

// A length-prefixed field of `size` bytes (at most size - 1 characters).
void SetPascal(uint8_t* field, size_t size, const std::string& text) {
  // Longer text is cut: a field of 9 bytes keeps 8 characters. The length must fit one byte, so
  // size may not exceed 256. Bytes after the text keep their old content, so fields must be
  // compared by length and text, not whole.
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, text.data(), length);
}
std::string PascalText(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// Registry text (Windows set) into a stored-set field, and back.
void SetMappedPascal(uint8_t* field, size_t size, const std::string& text) {
  // The text is cut to the field first and then mapped in place, so the length byte set here stays
  // valid.
  SetPascal(field, size, text);
  XMapText(field + 1, field[0], kXMapWinToMac, -1);
}
std::string WindowsText(const uint8_t* field) {
  std::string text = PascalText(field);
  XMapText(reinterpret_cast<unsigned char*>(text.data()), static_cast<int32_t>(text.size()), kXMapMacToWin, -1);
  return text;
}

// The leading whole number of a text, as the system's text-to-number does;
// 0 when there is none.
long NumberOfText(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : value;
}

// The bit from its stored text: missing or empty keeps the bit as it is.
uint16_t ReadBit(PreferenceStore& store, const std::string& section, const BitValue& entry, uint16_t flags) {
  std::string text;
  if (!store.ReadText(section, Text(store, entry.name), text) || text.empty()) return flags;
  // A nonzero number sets the bit, so "1" and "-1" both do. Otherwise the text must equal one of
  // the yes words exactly, including case; the search ends at the first word that cannot be
  // loaded. Any other text, such as "0", clears the bit.
  bool set = NumberOfText(text) != 0;
  for (uint32_t word = kFirstYesWord; !set && word <= kLastYesWord; ++word) {
    std::string yes;
    if (!store.LoadText(word, yes)) break;
    set = text == yes;
  }
  return set ? uint16_t(flags | entry.bit) : uint16_t(flags & ~entry.bit);
}

// A missing value leaves the field as it was, while a stored empty text empties it. The field must
// have room for 32 bytes.
void ReadMappedText(PreferenceStore& store, const std::string& section, uint32_t name, uint8_t* field) {
  std::string text;
  if (store.ReadText(section, Text(store, name), text)) SetMappedPascal(field, 32, text);
}

}  // namespace

void DefaultAppPreferences(AppPreferences& preferences, int16_t& recentCount) {
  // Clearing the whole structure also makes the user name and network module empty, since their
  // length bytes become 0.
  std::memset(&preferences, 0, sizeof preferences);
  preferences.flags = kAppPrefAddFieldsToLayout;
  preferences.flushInterval = 0;
  preferences.cacheSizeKB = kDefaultCacheSizeKB;
  recentCount = kDefaultRecentFilesShown;
}

// Rounds up to the next choice offered, with anything over 30 minutes taking the last. A stored 12
// becomes choice 2, which MinutesOfFlushChoice turns into 15.
uint8_t FlushChoiceOfMinutes(int32_t minutes) {
  if (minutes <= 0) return 0;
  if (minutes <= 10) return 1;
  if (minutes <= 15) return 2;
  if (minutes <= 30) return 3;
  return 4;
}

int32_t MinutesOfFlushChoice(uint8_t choice) {
  static constexpr int32_t kMinutes[] = {0, 10, 15, 30, 60};
  // The choice is the index into the table; a choice out of range counts as the last one, 60
  // minutes.
  return choice < 5 ? kMinutes[choice] : 60;
}

// A tick is a sixtieth of a second: choice 1 is 10 minutes, so 10 * 60 * 60 = 36000 ticks.
int32_t FlushTicksOfChoice(uint8_t choice) { return MinutesOfFlushChoice(choice) * 60 * 60; }

void ReadGeneralPreferences(PreferenceStore& store, int16_t selector, AppPreferences* preferences,
                            int16_t* recentCount, std::optional<std::string>* pluginList) {
  // Selector 8 reads the plug-in list alone and leaves the preferences and recent count untouched.
  // For other selectors both of those pointers must be valid, as they are written at once.
  if (selector == 8) {
    if (pluginList != nullptr) *pluginList = ReadDisabledPlugIns(store);
    return;
  }
  // The defaults come first because each read below changes its field only when a value is found;
  // without the section name they are the whole result.
  DefaultAppPreferences(*preferences, *recentCount);
  std::string section;
  if (!store.LoadText(kPreferencesSection, section)) return;
  // The flags pass through each call in turn, so a bit with no stored value keeps its default.
  for (const BitValue& entry : kBitsRead) preferences->flags = ReadBit(store, section, entry, preferences->flags);
  int32_t number = 0;
  if (store.ReadNumber(section, Text(store, kFlushValue), number))
    preferences->flushInterval = FlushChoiceOfMinutes(number);
  if (store.ReadNumber(section, Text(store, kRecentCountValue), number)) *recentCount = int16_t(number);
  if (store.ReadNumber(section, Text(store, kCacheSizeValue), number)) preferences->cacheSizeKB = uint16_t(number);
  ReadMappedText(store, section, kUserNameValue, preferences->userName);
  ReadMappedText(store, section, kNetworkModuleValue, preferences->networkModule);
}

// Stores only what differs from the initial preferences, so untouched values are not added to the
// registry. Unlike in reading, selector 8 does not skip the general values: they are written first
// and the plug-in list after them.
void WriteGeneralPreferences(PreferenceStore& store, int16_t selector, const AppPreferences& next,
                             int16_t nextRecent, const AppPreferences& initial, int16_t initialRecent,
                             const std::optional<std::string>* pluginList) {
  std::string section;
  if (store.LoadText(kPreferencesSection, section)) {
    for (const BitValue& entry : kBitsWritten) {
      // Compares this one bit, so a change to a flag outside the writing table is not stored.
      if ((next.flags & entry.bit) == (initial.flags & entry.bit)) continue;
      store.WriteText(section, Text(store, entry.name), (next.flags & entry.bit) != 0 ? "1" : "0");
    }
    if (next.flushInterval != initial.flushInterval)
      store.WriteNumber(section, Text(store, kFlushValue), MinutesOfFlushChoice(next.flushInterval));
    if (nextRecent != initialRecent) store.WriteNumber(section, Text(store, kRecentCountValue), nextRecent);
    if (next.cacheSizeKB != initial.cacheSizeKB)
      store.WriteNumber(section, Text(store, kCacheSizeValue), next.cacheSizeKB);
    // Comparing the length byte plus the text is enough: a different length already differs in the
    // first byte, and leftover bytes behind the text are ignored. A name of 3 characters compares
    // 4 bytes.
    if (std::memcmp(next.userName, initial.userName, next.userName[0] + 1u) != 0)
      store.WriteText(section, Text(store, kUserNameValue), WindowsText(next.userName));
    if (std::memcmp(next.networkModule, initial.networkModule, next.networkModule[0] + 1u) != 0)
      store.WriteText(section, Text(store, kNetworkModuleValue), WindowsText(next.networkModule));
  }
  // With any other selector the list is ignored, even when one is given.
  if (selector == 8 && pluginList != nullptr) WriteDisabledPlugIns(store, *pluginList);
}

void DefaultModemSettings(PreferenceStore& store, ModemSettings& modem) {
  std::memset(&modem, 0, sizeof modem);
  std::string text;
  for (int i = 0; i < 3; ++i) {
    // Cleared before each load so that a failed one cannot pass on the previous item's text.
    text.clear();
    store.LoadListItem(kModemDefaultsList, i + 1, text);
    SetPascal(modem.texts[i], 42, text);
  }
  text.clear();
  // The list holds the speed as item 4 and the port as item 5, after the three texts.
  store.LoadListItem(kModemDefaultsList, 5, text);
  SetPascal(modem.port, 9, text);
  text.clear();
  store.LoadListItem(kModemDefaultsList, 4, text);
  modem.speed = uint16_t(NumberOfText(text));
}

void ReadPreferenceGroup(PreferenceStore& store, ModemSettings& modem) {
  // Defaults are loaded first and stay wherever the registry has no value. A stored text replaces
  // its default even when empty.
  DefaultModemSettings(store, modem);
  std::string section;
  if (!store.LoadText(kPreferencesSection, section)) return;
  std::string text;
  for (int i = 0; i < 3; ++i)
    if (store.ReadText(section, Text(store, kFirstModemValue + i), text)) SetPascal(modem.texts[i], 42, text);
  if (store.ReadText(section, Text(store, kPortValue), text)) SetPascal(modem.port, 9, text);
  int32_t speed = 0;
  if (store.ReadNumber(section, Text(store, kSpeedValue), speed)) modem.speed = uint16_t(speed);
}

void WriteModemSettings(PreferenceStore& store, const ModemSettings& modem) {
  std::string section;
  if (!store.LoadText(kPreferencesSection, section)) return;
  // All values are written, changed or not. The modem texts go out as they are, without the
  // character mapping the user name gets.
  for (int i = 0; i < 3; ++i) store.WriteText(section, Text(store, kFirstModemValue + i), PascalText(modem.texts[i]));
  store.WriteText(section, Text(store, kPortValue), PascalText(modem.port));
  store.WriteNumber(section, Text(store, kSpeedValue), modem.speed);
}

namespace {
// Must stay in ascending order, since ModemSpeedItem takes the first entry that is large enough.
// Items count from 1, so item 1 is entry 0.
constexpr uint16_t kModemSpeeds[kModemSpeedItems] = {300, 600, 900, 1200, 1800, 2400, 4800, 9600, 14400, 19200, 28800};
}  // namespace

// Rounds up to a listed speed: 2000 gives item 6, which is 2400. A speed above the whole list
// gives the last item.
int ModemSpeedItem(uint16_t speed) {
  for (int item = 1; item <= kModemSpeedItems; ++item)
    if (kModemSpeeds[item - 1] >= speed) return item;
  return kModemSpeedItems;
}

uint16_t ModemSpeedOfItem(int item) {
  // Items out of range are brought to the nearest end, so item 0 gives 300.
  return kModemSpeeds[(item < 1 ? 1 : item > kModemSpeedItems ? kModemSpeedItems : item) - 1];
}

// Only the last character counts: "COM3" gives item 3. An empty name, or one not ending in 1 to 4,
// gives item 1.
int ModemPortItem(const std::string& port) {
  char last = port.empty() ? 0 : port.back();
  return last >= '1' && last <= '4' ? last - '0' : 1;
}

// Missing parts become empty texts, and each part is cut to 50 characters. "a|b||d|e" gives "a",
// "b", an empty text and "d"; the rest is dropped.
void SplitDialingList(const std::string& text, uint8_t (*texts)[51]) {
  std::string parts[4];
  int part = 0;
  for (char c : text) {
    if (c == '|') {
      // Leaving here keeps the index below 4, so nothing is added past the last part.
      if (++part == 4) break;  // the fourth text ends at the next bar
      continue;
    }
    parts[part] += c;
  }
  for (int i = 0; i < 4; ++i) SetPascal(texts[i], 51, parts[i]);
}

// Three bars are written even for empty texts, so each text keeps its position when split again:
// "a" followed by three empty texts gives "a|||".
std::string JoinDialingList(const uint8_t (*texts)[51]) {
  std::string joined;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) joined += '|';
    joined += PascalText(texts[i]);
  }
  return joined;
}

void ReadDialingLocation(PreferenceStore& store, DialingLocation& location, int16_t index) {
  // Cleared before any check, so a wrong index or a missing section name yields an empty location
  // rather than old content.
  std::memset(&location, 0, sizeof location);
  std::string section;
  if (index < 0 || index > 3 || !store.LoadText(kPreferencesSection, section)) return;
  // The location's search list, replace list and prefix follow one another: index 2 uses 10028,
  // 10029 and 10030.
  uint32_t first = kFirstLocationValue + 3u * uint32_t(index);
  std::string text;
  if (store.ReadText(section, Text(store, first), text)) SplitDialingList(text, location.search);
  if (store.ReadText(section, Text(store, first + 1), text)) SplitDialingList(text, location.replace);
  if (store.ReadText(section, Text(store, first + 2), text)) SetPascal(location.prefix, 51, text);
}

void WriteDialingLocation(PreferenceStore& store, const DialingLocation& location, int16_t index, bool isCurrent) {
  std::string section;
  if (index < 0 || index > 3 || !store.LoadText(kPreferencesSection, section)) return;
  uint32_t first = kFirstLocationValue + 3u * uint32_t(index);
  store.WriteText(section, Text(store, first), JoinDialingList(location.search));
  store.WriteText(section, Text(store, first + 1), JoinDialingList(location.replace));
  store.WriteText(section, Text(store, first + 2), PascalText(location.prefix));
  // The current location is stored by name, not by index; ReadCurrentDialingLocation finds it
  // again by comparing with the same list. List items count from 1, hence index + 1.
  if (isCurrent) {
    std::string name;
    store.LoadListItem(kLocationNamesList, index + 1, name);
    store.WriteText(section, Text(store, kCurrentLocationValue), name);
  }
}

// Gives -1 when no name is stored, but 1 when a stored name matches none of the four listed.
int16_t ReadCurrentDialingLocation(PreferenceStore& store) {
  std::string section, text;
  if (!store.LoadText(kPreferencesSection, section) ||
      !store.ReadText(section, Text(store, kCurrentLocationValue), text) || text.empty())
    return -1;
  for (int16_t i = 0; i < 4; ++i) {
    std::string name;
    if (store.LoadListItem(kLocationNamesList, i + 1, name) && name == text) return i;
  }
  return 1;
}

std::string ReadDisabledPlugIns(PreferenceStore& store) {
  std::string text;
  // An empty stored list is treated like a missing one, and both give the default list.
  if (!store.ReadText(Text(store, kPlugInSection), Text(store, kDisabledPlugInsValue), text) || text.empty())
    return kDefaultDisabledPlugIns;
  return text;
}

void WriteDisabledPlugIns(PreferenceStore& store, const std::optional<std::string>& list) {
  // No list means leave the stored one alone; an empty string is still a list and is written.
  if (!list) return;
  store.WriteText(Text(store, kPlugInSection), Text(store, kDisabledPlugInsValue), *list);
}

void AppPreferencesModel::Build(const AppPreferences& preferences, int16_t recentCount, uint32_t pageMask,
                                void* currentDocument) {
  // Both copies start equal, so the differences found on Apply are exactly the edits made since.
  // Only the pages in the mask are loaded below; the modem, location and plug-in fields of other
  // pages keep what they held.
  working = initial = preferences;
  workingRecent = initialRecent = recentCount;
  pages = pageMask;
  document = currentDocument;
  dirty = 0;
  currentLocation = -1;
  disabledPlugIns.reset();
  if (pages & kPageModem) ReadPreferenceGroup(fStore, modem);
  if (pages & kPageDialing) {
    currentLocation = ReadCurrentDialingLocation(fStore);
    // With nothing stored, the second location (index 1) becomes current, the same fallback as for
    // an unknown name.
    if (currentLocation < 0 || currentLocation > 3) currentLocation = 1;
    for (int16_t i = 0; i < 4; ++i) ReadDialingLocation(fStore, locations[size_t(i)], i);
  }
  if (pages & kPagePlugIns) {
    disabledPlugIns = ReadDisabledPlugIns(fStore);
    plugInCount = fEffects.PlugInCount();
    if (plugInCount > kMaxPlugIns) plugInCount = kMaxPlugIns;  // the model has room for twelve
    // The enabled marks come from the effects object, whereas the disabled list comes from the
    // registry.
    for (int32_t i = 0; i < plugInCount; ++i) plugInEnabled[size_t(i)] = fEffects.PlugInEnabled(i) ? 1 : 0;
  }
  if (pages & kPageLayout) paletteChoice = fEffects.PaletteChoice();
}

// Writes the pages marked dirty and returns 0 in every case.
int16_t AppPreferencesModel::Apply() {
  // These three pages share one writer, which picks out the changed values itself. Selector 0 and
  // the null list keep the plug-in list out of it.
  if (dirty & (kPageGeneral | kPageLayout | kPageMemory))
    WriteGeneralPreferences(fStore, 0, working, workingRecent, initial, initialRecent, nullptr);
  if (dirty & kPageLayout) fEffects.SetPaletteToUse(paletteChoice);
  if (dirty & kPageMemory) {
    // The stored preference is a choice number, so it is turned into ticks before it takes effect.
    fEffects.SetFlushTicks(FlushTicksOfChoice(working.flushInterval));
    WriteGeneralPreferences(fStore, 0, working, workingRecent, initial, initialRecent, nullptr);
  }
  if (dirty & kPageModem) WriteModemSettings(fStore, modem);
  // All four locations are written, but the comparison lets only the current one store its name.
  if (dirty & kPageDialing)
    for (int16_t i = 0; i < 4; ++i) WriteDialingLocation(fStore, locations[size_t(i)], i, i == currentLocation);
  if (dirty & kPagePlugIns) WriteDisabledPlugIns(fStore, disabledPlugIns);
  // Cleared so that another Apply without new edits writes nothing.
  dirty = 0;
  return 0;
}

}  // namespace tabulo::shell
