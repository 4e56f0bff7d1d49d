// Stored file references: the catalog objects (kind 3) through which a
// document names another file. Each reference holds the target in several
// redundant ways (volume path, short volume path, path relative to the
// referring file and its short form, name, folder) so that the file is
// found again after either file or both have moved, or when drive letters
// differ. Building, storing, counting uses and resolving a reference back
// into a folder and a name; the system is asked through `ReferenceVolumes`.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "file_ref_paths.h"

namespace tabulo::core {
struct DocRecord;
struct ItemList;
}  // namespace tabulo::core

namespace tabulo::documents {

// The longest name or path item, and the longest folder item, that are used.
constexpr size_t kLongestRefPathItem = 260, kLongestRefFolderItem = 259;

// The referring document and its full path (empty for a document without a
// file of its own, which gives no relative paths).
struct ReferringFile {
  core::DocRecord* document = nullptr;
  std::string path;
};

// Fills an empty item list for the local file `folder` + `name`: 'FPTH',
// 'SPAT', 'RPTH', 'SRPT', 'NAME', 'WSPC' in that order, each left out when
// it cannot be made. A folder shorter than a root becomes the current
// folder. False (the list may hold items; dispose it) when the name is empty
// or an item cannot be allocated.
bool BuildFileRefItems(const ReferringFile& from, std::string* folder, const std::string& name,
                       ReferenceVolumes& volumes, core::ItemList* items);

// Stores a new reference to `folder` + `name` with one use (a reference
// equal in every item gains a use instead) and puts its object key into
// `key` (a length byte and up to 5 bytes); a reference the key named before
// loses one use first. False, with `key` unchanged, when nothing was stored.
bool StoreFileRef(const ReferringFile& from, std::string* folder, const std::string& name,
                  ReferenceVolumes& volumes, uint8_t* key);
// Rewrites the items of the reference `key` in place (its key and uses
// stay); false when the key is empty or nothing was written.
bool UpdateFileRef(const ReferringFile& from, std::string* folder, const std::string& name,
                   ReferenceVolumes& volumes, const uint8_t* key);
// One more use, one less (the reference goes with its last use), each under
// the kind's lock of a hosted file; false when refused or missing.
bool RetainFileRef(core::DocRecord* document, const uint8_t* key);
bool ReleaseFileRef(core::DocRecord* document, const uint8_t* key);

// The 'NAME' item (or with `alternate` the 'MARI' item) as text; false,
// with the text empty, when it is missing or not a well-formed Pascal
// string of at most 255 characters.
bool GetFileRefNamePart(core::DocRecord* document, int16_t kind, const uint8_t* key, std::string* name,
                        bool alternate = false);

// What the referring document remembers of a file name: nothing, a file
// opened for it (its full path), or a file that could not be opened.
enum class Remembered { kNothing, kOpened, kFailed };
using RememberedLookup = std::function<Remembered(const std::string& name, std::string* path)>;

// A candidate tried: 0 found, -43 not found, -54 there but busy, -120
// folder not found; -1 before any trial.
constexpr int16_t kRefFileBusy = -54, kRefNotTried = -1;

struct ResolvedFileRef {
  int16_t result = kRefNotTried;
  std::string folder;  // ends in "\"
  std::string name;
  std::string path() const { return folder + name; }
};

// Resolves the reference `key` of catalog kind `kind` into the best file
// found. The document's remembered files decide first (a failed one gives
// false at once, with only the name); then the relative paths, the folder,
// the volume paths, and the name beside the referring file, in the
// program's folder and in the current folder are tried, each also under
// the alternate name and with the database extension toggled. With
// `stopAtNotFound` a missing candidate ends the search; otherwise a file
// not found anywhere gives the name beside the referring file with -43.
// False when nothing could be tried.
bool ResolveFileRef(const ReferringFile& from, int16_t kind, const uint8_t* key, ReferenceVolumes& volumes,
                    bool stopAtNotFound, const RememberedLookup& remembered, ResolvedFileRef* out);

// The universal (\\server\share\...) form of a local path; false when the
// network names none. A path that is universal already is its own.
bool GetUniversalPath(const std::string& path, ReferenceVolumes& volumes, std::string* universal);

}  // namespace tabulo::documents
