// The application's preferences: the global record `AppPreferences` with the
// count of recent files shown, the modem settings, four dialing locations
// and the list of disabled plug-ins, as they are read from and written to
// the application's registry section, and `AppPreferencesModel`, the working
// copy the preferences sheet edits.
//
// Every section and value name is a string of the resource library, looked
// up by number; bits are stored as text ("1" or "0"; on reading, any
// non-zero number or one of the yes-words 10001-10005 sets a bit). Only
// values that changed are written, and bits 0x0008, 0x0010 and 0x1000 are
// never written: they come from the registry alone.
//
// Nothing here touches Windows: the registry and the resource texts are
// reached through `PreferenceStore`, the plug-in table, the colour palette
// and the engine's flush timer through `PreferenceEffects`.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tabulo::shell {

#pragma pack(push, 1)
struct AppPreferences {
  uint16_t flags;
  uint8_t flushInterval;     // 0 idle time; 1..4 every 10, 15, 30, 60 minutes
  uint8_t userName[32];      // length-prefixed, stored character set
  uint8_t networkModule[32]; // length-prefixed file name in "SYSTEM\"; empty = none
  uint16_t cacheSizeKB;
};
struct ModemSettings {
  uint8_t texts[3][42];  // length-prefixed, at most 41 characters
  uint8_t port[9];       // length-prefixed, at most 8; last character the port digit
  uint16_t speed;        // bits per second
};
struct DialingLocation {
  uint8_t search[4][51];   // length-prefixed, at most 50 characters each
  uint8_t replace[4][51];
  uint8_t prefix[51];
};
#pragma pack(pop)
static_assert(sizeof(AppPreferences) == 69, "the preferences record is 69 bytes");
static_assert(sizeof(ModemSettings) == 137, "the modem group is 137 bytes");
static_assert(sizeof(DialingLocation) == 459, "a dialing location is 459 bytes");

enum AppPreferenceBit : uint16_t {
  kAppPrefKeepToolSelected = 0x0001,
  kAppPrefUnusedLayoutBit = 0x0002,
  kAppPrefAddFieldsToLayout = 0x0004,
  kAppPrefPlainDocumentDefaults = 0x0008,
  kAppPrefResolutionScaling = 0x0010,
  kAppPrefAlternateMenuWording = 0x0020,
  kAppPrefSkipNewDatabaseDialog = 0x0040,
  kAppPrefDragText = 0x0080,
  kAppPrefRecentFiles = 0x0800,
  kAppPrefUnusedBit = 0x1000,
};

// Groups of the model; a page sets its bit in `dirty` when it saves.
enum PreferencePage : uint32_t {
  kPageGeneral = 0x01,
  kPageLayout = 0x02,
  kPageMemory = 0x04,
  kPageModem = 0x08,
  kPageDialing = 0x10,
  kPagePlugIns = 0x20,
};

constexpr int16_t kDefaultRecentFilesShown = 4;
constexpr uint16_t kDefaultCacheSizeKB = 512;

// The registry and the resource texts as the preferences see them. Texts of
// the registry are in the Windows character set.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual bool LoadText(uint32_t stringId, std::string& out) = 0;             // false when missing
  virtual bool LoadListItem(int16_t listId, int32_t indexFromOne, std::string& out) = 0;
  virtual bool ReadText(const std::string& section, const std::string& name, std::string& out) = 0;  // false when missing
  virtual bool ReadNumber(const std::string& section, const std::string& name, int32_t& out) = 0;
  virtual void WriteText(const std::string& section, const std::string& name, const std::string& text) = 0;
  virtual void WriteNumber(const std::string& section, const std::string& name, int32_t value) = 0;
};

// What putting the preferences into effect needs of the rest of the program.
class PreferenceEffects {
 public:
  virtual ~PreferenceEffects() = default;
  virtual uint32_t PaletteChoice() = 0;
  virtual void SetPaletteToUse(uint32_t choice) = 0;  // stores the choice itself
  virtual void SetFlushTicks(int32_t ticks) = 0;      // 0 = write during idle time
  virtual int32_t PlugInCount() = 0;
  virtual bool PlugInEnabled(int32_t index) = 0;
};

// The global record and count of the running program.
extern AppPreferences gAppPreferences;
extern int16_t gRecentFilesShown;

void DefaultAppPreferences(AppPreferences& preferences, int16_t& recentCount);

// Selector 0: the defaults, then every value of the record and the count.
// Selector 8: only the disabled plug-in list, into `pluginList`.
void ReadGeneralPreferences(PreferenceStore& store, int16_t selector, AppPreferences* preferences,
                            int16_t* recentCount, std::optional<std::string>* pluginList);
// Writes what differs between `next` and `initial`; selector 8 also writes
// the plug-in list.
void WriteGeneralPreferences(PreferenceStore& store, int16_t selector, const AppPreferences& next,
                             int16_t nextRecent, const AppPreferences& initial, int16_t initialRecent,
                             const std::optional<std::string>* pluginList);

// The flush interval choice (0..4) of a stored number of minutes, and back.
uint8_t FlushChoiceOfMinutes(int32_t minutes);
int32_t MinutesOfFlushChoice(uint8_t choice);
// Engine ticks (1/60 s) of a flush choice; 0 for idle-time writing.
int32_t FlushTicksOfChoice(uint8_t choice);

void DefaultModemSettings(PreferenceStore& store, ModemSettings& modem);
void ReadPreferenceGroup(PreferenceStore& store, ModemSettings& modem);
void WriteModemSettings(PreferenceStore& store, const ModemSettings& modem);

// The modem page's pop-ups: the speed item (1..11, for 300 to 28800 bits per
// second) showing a stored speed, the first whose speed is not below it;
// the speed of an item; the port item (1..4) of a stored port name, given by
// its last character, item 1 when that is no digit from 1 to 4.
constexpr int kModemSpeedItems = 11;
int ModemSpeedItem(uint16_t speed);
uint16_t ModemSpeedOfItem(int item);
int ModemPortItem(const std::string& port);

// The four texts of a list value ("a|b|c|d"), and the value of four texts.
void SplitDialingList(const std::string& text, uint8_t (*texts)[51]);
std::string JoinDialingList(const uint8_t (*texts)[51]);
void ReadDialingLocation(PreferenceStore& store, DialingLocation& location, int16_t index);
void WriteDialingLocation(PreferenceStore& store, const DialingLocation& location, int16_t index, bool isCurrent);
// 0..3; 1 when the stored name matches none; -1 when missing or empty.
int16_t ReadCurrentDialingLocation(PreferenceStore& store);

// The identifiers of the disabled plug-ins run together; "QWEBRDAJ" when
// the value is missing or empty.
std::string ReadDisabledPlugIns(PreferenceStore& store);
void WriteDisabledPlugIns(PreferenceStore& store, const std::optional<std::string>& list);

// What the preferences sheet edits: working and initial copies of the
// record and count, and the groups its pages load.
class AppPreferencesModel {
 public:
  static constexpr int kMaxPlugIns = 12;

  AppPreferencesModel(PreferenceStore& store, PreferenceEffects& effects) : fStore(store), fEffects(effects) {}
  void Build(const AppPreferences& preferences, int16_t recentCount, uint32_t pages, void* document);
  // Writes what the pages changed and puts it into effect; returns 0.
  int16_t Apply();

  void* document = nullptr;
  uint32_t dirty = 0;
  uint32_t pages = 0;
  AppPreferences working{};
  int16_t workingRecent = 0;
  AppPreferences initial{};
  int16_t initialRecent = 0;
  ModemSettings modem{};
  int16_t currentLocation = -1;
  std::array<DialingLocation, 4> locations{};
  uint32_t paletteChoice = 0;
  std::optional<std::string> disabledPlugIns;
  int32_t plugInCount = 0;
  std::array<uint8_t, kMaxPlugIns> plugInEnabled{};

 private:
  PreferenceStore& fStore;
  PreferenceEffects& fEffects;
};

}  // namespace tabulo::shell
