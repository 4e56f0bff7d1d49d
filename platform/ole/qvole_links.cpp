// The links of the stand-in OLE library (see qvole_links.h): the link a
// scripted Insert Object makes, its stored form, whether it is up to date,
// its update, and the scripted Links dialog.
#include "qvole_links.h"

#include "qvole_choices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "qvole_objects.h"

namespace qvole {
namespace {

// Three bytes are what LinkFill needs for a colour. The number is also part of the stored layout,
// where it fixes the place of the path.
constexpr size_t kHeadBytes = 3;
constexpr size_t kMostLinks = 256;  // a window that never ends its walk

// What a link read of its source.
struct Snapshot {
  // Two snapshots are equal when the size and the leading bytes both match; nothing else of the
  // source is compared.
  uint32_t size = 0;
  std::string head;  // at most kHeadBytes
  bool operator==(const Snapshot& o) const { return size == o.size && head == o.head; }
};
struct Link {
  std::string path;
  Snapshot read;
  uint8_t automatic = 1;
};

// Being in this map is what makes an object a link. The key is a bare address, so ForgetLink must
// run when an object goes, or a new object at the same address would inherit its link.
std::map<void*, Link>& Links() {
  static std::map<void*, Link> links;
  return links;
}
// The pointer stays valid while other links are added, as a map does not move its entries, but not
// once this link is forgotten.
Link* LinkOf(void* object) {
  auto found = Links().find(object);
  return found != Links().end() ? &found->second : nullptr;
}

// Opens the file at its end so that the position gives the size. A size beyond 32 bits is refused
// because the stored form has four bytes for it. An empty file succeeds with an empty head, and on
// failure the snapshot is left untouched.
bool ReadSource(const std::string& path, Snapshot* snapshot) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > std::streamoff(UINT32_MAX)) return false;
  in.seekg(0);
  char head[kHeadBytes] = {};
  in.read(head, std::streamsize(std::min<std::streamoff>(size, kHeadBytes)));
  snapshot->size = uint32_t(size);
  snapshot->head.assign(head, size_t(in.gcount()));
  return true;
}

}  // namespace

// The source is read before anything is recorded, so a file that cannot be opened makes no link.
// An object that already has one gets it replaced.
bool MakeLink(void* object, const std::string& path) {
  Snapshot read;
  if (object == nullptr || path.empty() || !ReadSource(path, &read)) return false;
  Links()[object] = Link{path, read, 1};
  return true;
}

void ForgetLink(void* object) { Links().erase(object); }

// Layout: the tag at 0, the mode at 4, the size at 5 with its low byte first, the head's length at
// 9, the head at 10 and the path with its NUL at 13. A size of 258 is written as 2, 1, 0, 0.
// ReadLinkData relies on the same offsets.
std::string LinkData(void* object) {
  const Link* link = LinkOf(object);
  if (link == nullptr) return {};
  std::string bytes = "QVLK";
  bytes.push_back(char(link->automatic));
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char(link->read.size >> shift));
  bytes.push_back(char(link->read.head.size()));
  // A short head is padded to three bytes so that the path starts at the same offset in every
  // link.
  bytes += link->read.head + std::string(kHeadBytes - link->read.head.size(), '\0');
  return bytes + link->path + std::string(1, '\0');
}

constexpr size_t kPathAt = 4 + 1 + 4 + 1 + kHeadBytes;
static_assert(kPathAt < kStoredDataClosing, "the NULs closing handed-over data end a link's tail cut short");

// For the path "a.bin" this gives 13 + 5 + 1 = 19. The bytes must be closed by enough NULs, as the
// path is measured without a known end.
size_t LinkDataLength(const char* bytes) {
  if (bytes == nullptr || std::strncmp(bytes, "QVLK", 4) != 0) return 0;
  return kPathAt + std::strlen(bytes + kPathAt) + 1;
}

std::string LinkPath(void* object) {
  const Link* link = LinkOf(object);
  return link != nullptr ? link->path : std::string();
}

bool ReadLinkData(void* object, const std::string& bytes) {
  // There must be at least one byte at kPathAt before the path is searched for.
  if (bytes.size() <= kPathAt || bytes.compare(0, 4, "QVLK") != 0) return false;
  const size_t pathEnd = bytes.find('\0', kPathAt);
  const size_t headSize = uint8_t(bytes[9]);
  // A path without its NUL, an empty path or an impossible head length is refused before the map
  // is touched, so a failed read leaves the object as it was.
  if (pathEnd == std::string::npos || pathEnd == kPathAt || headSize > kHeadBytes) return false;
  Link link;
  link.automatic = uint8_t(bytes[4]) != 0 ? 1 : 0;
  // Builds the size from its high byte down: 2, 1, 0, 0 gives 258 again. The casts keep bytes
  // above 127 from being taken as negative.
  for (int i = 3; i >= 0; --i) link.read.size = link.read.size << 8 | uint8_t(bytes[5 + size_t(i)]);
  link.read.head = bytes.substr(10, headSize);
  link.path = bytes.substr(kPathAt, pathEnd - kPathAt);
  Links()[object] = link;
  return true;
}

// Takes the first three bytes last read from the source as red, green and blue. The file itself is
// not opened, so the colour changes with an update; objects that are no link or have a shorter
// head keep the given fill.
COLORREF LinkFill(void* object, COLORREF fill) {
  const Link* link = LinkOf(object);
  if (link == nullptr || link->read.head.size() < kHeadBytes) return fill;
  const std::string& h = link->read.head;
  return RGB(uint8_t(h[0]), uint8_t(h[1]), uint8_t(h[2]));
}

}  // namespace qvole

using qvole::Log;

BOOL QvOleIsLink(void* object) {
  Log("22");
  return qvole::LinkOf(object) != nullptr;
}

// 0 stands both for a manual link and for an object that is no link.
uint8_t QvOleLinkUpdateMode(const void*, void* object) {
  Log("54");
  const qvole::Link* link = qvole::LinkOf(object);
  return link != nullptr ? link->automatic : 0;
}

int QvOleLinkIsUpToDate(void* object) {
  const qvole::Link* link = qvole::LinkOf(object);
  qvole::Snapshot now;
  // A source that cannot be read has nothing newer to give.
  const bool current = link == nullptr || !qvole::ReadSource(link->path, &now) || now == link->read;
  Log("_QvOleLinkIsUpToDate@4 %d", current ? 1 : 0);
  return current ? 1 : 0;
}

// The snapshot is replaced only after a successful read, so a missing source leaves the link with
// what it last read.
int QvOleUpdateLink(void* object) {
  qvole::Link* link = qvole::LinkOf(object);
  qvole::Snapshot now;
  const bool read = link != nullptr && qvole::ReadSource(link->path, &now);
  if (read) link->read = now;
  Log("_QvOleUpdateLink@4 %s", read ? "done" : "refused");
  return read ? 0 : -1;
}

BOOL QvOleLinksDialog(void* container) {
  HWND window = qvole::ContainerWindow(container);
  if (window == nullptr) {
    Log("7 refused");
    return FALSE;
  }
  Log("7");
  // The window's links, as it gives them one after the other.
  std::vector<void*> links;
  // Kept in step with links, row for row; an object that is no link still gets a row, or the
  // numbers chosen in the dialog would point at the wrong objects.
  std::vector<std::string> paths;
  while (links.size() < qvole::kMostLinks) {
    // Cleared on every round, so a window that does not answer the message ends the walk.
    void* next = nullptr;
    SendMessageA(window, qvole::kMsgNextLink, 0, LPARAM(&next));
    if (next == nullptr) break;
    links.push_back(next);
    const qvole::Link* link = qvole::LinkOf(next);
    paths.push_back(link != nullptr ? link->path : "(not a link)");
    Log("7 link %zu %s", links.size(), paths.back().c_str());
  }
  for (const qvole::LinkStep& step : qvole::ChooseLinkSteps(window, paths)) {
    // Steps before the cancel have already been carried out and stay so.
    if (step.action == "cancel") {
      Log("7 cancelled");
      return FALSE;
    }
    for (size_t n = 1; n <= links.size(); ++n) {
      // Step link 0 matches every n, link 2 only links[1]; a number past the end matches nothing.
      if (step.link != 0 && step.link != n) continue;
      void* object = links[n - 1];
      qvole::Link* link = qvole::LinkOf(object);
      if (link == nullptr) continue;
      if (step.action == "update") {
        if (QvOleUpdateLink(object) == 0) SendMessageA(window, qvole::kMsgRefreshLink, 0, LPARAM(object));
        continue;
      }
      // The mode is set before the window is told, so a window that asks QvOleLinkUpdateMode while
      // handling the message gets the new value.
      link->automatic = step.action == "automatic" ? 1 : 0;
      Log("7 link %zu %s", n, step.action.c_str());
      SendMessageA(window, qvole::kMsgUpdateMode, link->automatic, LPARAM(object));
      SendMessageA(window, qvole::kMsgLinkChanged, 0, LPARAM(object));
    }
  }
  Log("7 closed");
  return TRUE;
}
