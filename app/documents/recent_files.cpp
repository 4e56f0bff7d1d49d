// The recent-files list (recent_files.h).
#include "recent_files.h"

#include <algorithm>
#include <cctype>

namespace tabulo::documents {
namespace {

// Keeps the nine entries in one array, newest first, and turns them into menu lines. Load and Save
// carry the array to and from the store; AddLocal and AddRemote build an entry's text and leave
// the reordering to Add, which also marks the menu out of date. MenuTexts stops at the first empty
// entry, so filled entries have to stand together at the front. Entries and folders are compared
// without regard to letter case.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// A menu takes a single "&" as the mark of a shortcut letter; two show as one.
std::string DoubledAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The end of the head kept when a path is shortened: after "C:" and the first
// folder, or after "\\server\share".
size_t HeadLength(const std::string& path) {
  // "C:\Data\Jobs\a" gives 7, the length of "C:\Data"; "\\srv\vol\x" gives 9, the length of
  // "\\srv\vol". A path with too few separators is all head.
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    start = 2;
  } else if (path.compare(0, 2, "\\\\") == 0) {
    size_t server = path.find('\\', 2);
    if (server == std::string::npos) return path.size();
    start = server;
    size_t share = path.find('\\', server + 1);
    return share == std::string::npos ? path.size() : share;
  }
  size_t separator = path.find('\\', start);
  if (separator == std::string::npos) return path.size();
  size_t next = path.find('\\', separator + 1);
  return next == std::string::npos ? path.size() : next;
}

}  // namespace

void RecentFiles::Load(RecentFilesStore& store) {
  for (int i = 0; i < kRecentFileCount; ++i) {
    // Value names count from 1, array places from 0.
    std::string text = store.Read(fPrefix + std::to_string(i + 1));
    if (text.size() > 255) text.resize(255);
    fEntries[size_t(i)] = text;
  }
}

void RecentFiles::Save(RecentFilesStore& store) const {
  for (int i = 0; i < kRecentFileCount; ++i) store.Write(fPrefix + std::to_string(i + 1), fEntries[size_t(i)]);
}

void RecentFiles::Add(const std::string& text) {
  auto found = std::find_if(fEntries.begin(), fEntries.end(),
                            [&](const std::string& entry) { return EqualIgnoringCase(entry, text); });
  // A file already on top changes nothing: its old spelling stays and the menu is not marked.
  if (found == fEntries.begin()) return;
  // A new file takes the place of the last entry, which drops out.
  if (found == fEntries.end()) found = fEntries.end() - 1;
  // Entries above the found one move down over it. With the match at index 3, 0 to 2 go to 1 to 3
  // and later ones stay. The ranges overlap, hence the backward move.
  std::move_backward(fEntries.begin(), found, found + 1);
  fEntries[0] = text;
  menuOutOfDate = true;
}

bool RecentFiles::AddLocal(const std::string& folder, const std::string& name) {
  // Folder and name of 254 characters together are accepted, 255 are not.
  if (folder.size() + name.size() >= 255) return false;
  Add(folder + name);
  return true;
}

void RecentFiles::AddRemote(const std::string& name, const std::string& zone) { Add(name + "::" + zone); }

std::vector<std::string> RecentFiles::MenuTexts(RecentFilesSystem& system, int shown) const {
  std::vector<std::string> texts;
  std::string current = system.CurrentFolder();
  // The folder cut from an entry keeps its separator, so this one needs it too for the comparison
  // below.
  if (current.empty() || current.back() != '\\') current += '\\';
  for (int n = 1; n <= std::min(shown, kRecentFileCount); ++n) {
    const std::string& entry = fEntries[size_t(n - 1)];
    if (entry.empty()) break;
    std::string text;
    if (IsRemote(entry)) {
      text = system.RemoteDisplayName(entry.substr(0, entry.find("::")));
    } else {
      size_t cut = entry.find_last_of("/:\\");
      std::string folder = cut == std::string::npos ? "" : entry.substr(0, cut + 1);
      std::string title = system.FileTitle(entry);
      if (title.empty()) title = cut == std::string::npos ? entry : entry.substr(cut + 1);
      // A file in the current folder shows its title alone, whatever its length.
      text = EqualIgnoringCase(folder, current) ? title : ShortenPath(folder + title, title, kRecentMenuWidth);
    }
    std::string item = "&" + std::to_string(n) + " " + DoubledAmpersands(text);
    if (item.size() > 255) item.resize(255);
    texts.push_back(item);
  }
  return texts;
}

// With width 30, "C:\Data\Jobs\Archive\North\Invoices" (35) has a head of 7. Tails from "\Jobs"
// and "\Archive" give 39 and 34, too long; "\North\Invoices" gives 26, so the result is
// "C:\Data\...\North\Invoices".
std::string ShortenPath(const std::string& path, const std::string& title, int width) {
  size_t length = path.size(), titleLength = title.size(), limit = size_t(width);
  if (length <= limit) return path;
  if (titleLength > limit) return title;
  size_t head = HeadLength(path);
  // Five is "\..." and the "\" before the title.
  if (head + titleLength + 5 > limit) return title;
  // The tail starts at the first "\" after the head from which it fits.
  for (size_t at = path.find('\\', head); at != std::string::npos; at = path.find('\\', at + 1))
    if (head + (length - at) + 4 <= limit) return path.substr(0, head) + "\\..." + path.substr(at);
  return title;
}

}  // namespace tabulo::documents
