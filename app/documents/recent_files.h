// The nine files opened last: held in memory while the program runs, read
// from the registry at start-up and written back at shut-down, listed in the
// File menu above Exit and in the Open button's drop-down. Entry 1 is the
// most recent; an empty entry ends the list. A local file is remembered by
// its full path, a file of another copy on the network by its name, "::" and
// its zone.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::documents {

constexpr int kRecentFileCount = 9;
constexpr uint16_t kFirstRecentFileCommand = 57616;  // 57615 + entry number
constexpr uint16_t kLastRecentFileCommand = 57631;
constexpr int kRecentMenuWidth = 30;

// Where the entries are kept between runs (the registry in the program).
class RecentFilesStore {
 public:
  virtual ~RecentFilesStore() = default;
  virtual std::string Read(const std::string& valueName) = 0;
  virtual void Write(const std::string& valueName, const std::string& text) = 0;
};

// The system's view of paths for the menu texts.
class RecentFilesSystem {
 public:
  virtual ~RecentFilesSystem() = default;
  // The folder the program is in, ending in "\".
  virtual std::string CurrentFolder() = 0;
  // The title the system shows for a path; empty when it cannot give one.
  virtual std::string FileTitle(const std::string& path) = 0;
  // The display name of a file hosted elsewhere, given its name.
  virtual std::string RemoteDisplayName(const std::string& name) { return name; }
};

class RecentFiles {
 public:
  // `prefix` names the values: prefix + "1" .. prefix + "9".
  explicit RecentFiles(std::string prefix) : fPrefix(std::move(prefix)) {}

  void Load(RecentFilesStore& store);
  void Save(RecentFilesStore& store) const;
  // A local file by its folder (ending in "\") and name; false when the
  // path would reach 255 characters and is not remembered.
  bool AddLocal(const std::string& folder, const std::string& name);
  void AddRemote(const std::string& name, const std::string& zone);
  const std::string& Entry(int number) const { return fEntries[size_t(number - 1)]; }
  static bool IsRemote(const std::string& entry) { return entry.find("::") != std::string::npos; }

  // The menu texts of the entries, in order, at most `shown` of them:
  // "&1 Accounts", with "&" doubled in the names.
  std::vector<std::string> MenuTexts(RecentFilesSystem& system, int shown) const;

  bool menuOutOfDate = false;

 private:
  void Add(const std::string& text);
  std::string fPrefix;
  std::array<std::string, kRecentFileCount> fEntries;
};

// A path shortened to `width` characters for a menu: the head up to the
// first folder, "\...", and the tail that fits, or the title alone.
std::string ShortenPath(const std::string& path, const std::string& title, int width);

}  // namespace tabulo::documents
