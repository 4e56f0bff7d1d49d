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

#include "host_search_seam.h"
#include "file_ref_paths.h"
#include "host_search.h"

namespace tabulo::core {
struct DocRecord;
struct ItemList;
}  // namespace tabulo::core

namespace tabulo::documents {

// The longest name or path item, and the longest folder item, that are used.
constexpr size_t kLongestRefPathItem = 260, kLongestRefFolderItem = 259;

// The longest zone a 'ZONE' item may name.
constexpr size_t kLongestRefZone = 32;

// The referring document and its full path (empty for a document without a
// file of its own, which gives no relative paths). `shared`: this copy
// offers the document to guests; `host`: the copy that hosts it when it is
// a guest document itself.
struct ReferringFile {
  core::DocRecord* document = nullptr;
  std::string path;
  bool shared = false;
  const RemoteFile* host = nullptr;
};

// What a reference's zone and the network part of resolution ask of the
// network (a seam: the program asks its transport module).
class ReferenceNetwork {
 public:
  virtual ~ReferenceNetwork() = default;
  // Whether a network transport is active.
  virtual bool Active() = 0;
  // The zone of this copy ("*" when no transport is active).
  virtual std::string OwnZone() = 0;
  // The zone a local database file's sharing block records for the current
  // transport, and the name recorded there; false when it records none.
  virtual bool RecordedZone(const std::string& /*path*/, std::string* /*zone*/, std::string* /*name*/) {
    return false;
  }
  // Whether a document is open on this local file.
  virtual bool OpenDocumentAt(const std::string& path) = 0;
  // An open document of this name (any place) that is a guest of a hosted
  // file or shared by this copy: its place, remote or local.
  virtual bool SharedDocumentNamed(const std::string& name, RemoteFile* remote, std::string* localPath) = 0;
  // The file `file->fileName` looked up on the node `file` names.
  virtual bool FindOnNode(RemoteFile* file) = 0;
  // The nodes of a zone with their files.
  virtual std::vector<NodeWithFiles> ZoneNodes(std::string* zone) = 0;
  // The copy that hosts a file of that name (the name's other form as a
  // second try), anywhere.
  virtual bool FindFileHost(RemoteFile* file) = 0;
};

// Fills an empty item list for the local file `folder` + `name`: 'FPTH',
// 'SPAT', 'RPTH', 'SRPT', 'ZONE' (with `network`, when the referring file
// is shared: the zone the target's sharing block records, whose name then
// replaces `name`, else this copy's zone), 'NAME', 'WSPC' in that order,
// each left out when it cannot be made. A folder shorter than a root
// becomes the current folder. False (the list may hold items; dispose it)
// when the name is empty or an item cannot be allocated.
bool BuildFileRefItems(const ReferringFile& from, std::string* folder, const std::string& name,
                       ReferenceVolumes& volumes, core::ItemList* items, ReferenceNetwork* network = nullptr);
// The items of a file hosted elsewhere: 'NAME' and its 'ZONE'.
bool BuildRemoteFileRefItems(const RemoteFile& file, core::ItemList* items);

// The reference as a file hosted elsewhere: its name, kind remote, the zone
// of its 'ZONE' item, no node yet. False without both items, or when either
// is malformed ('ZONE' over 32 characters).
bool GetRemoteFileRefSpec(core::DocRecord* document, int16_t kind, const uint8_t* key, RemoteFile* file);

// Stores a new reference to `folder` + `name` with one use (a reference
// equal in every item gains a use instead) and puts its object key into
// `key` (a length byte and up to 5 bytes); a reference the key named before
// loses one use first. False, with `key` unchanged, when nothing was stored.
bool StoreFileRef(const ReferringFile& from, std::string* folder, const std::string& name,
                  ReferenceVolumes& volumes, uint8_t* key, ReferenceNetwork* network = nullptr);
// The same for a file another copy hosts: 'NAME' and 'ZONE' only.
bool StoreRemoteFileRef(core::DocRecord* document, const RemoteFile& file, uint8_t* key);
// Rewrites the items of the reference `key` in place (its key and uses
// stay); false when the key is empty or nothing was written.
bool UpdateFileRef(const ReferringFile& from, std::string* folder, const std::string& name,
                   ReferenceVolumes& volumes, const uint8_t* key, ReferenceNetwork* network = nullptr);
bool UpdateRemoteFileRef(core::DocRecord* document, const RemoteFile& file, const uint8_t* key);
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
  bool remote = false;  // a file hosted elsewhere: `hosted` names it
  RemoteFile hosted;
  std::string path() const { return folder + name; }
};

// Resolves the reference `key` of catalog kind `kind` into the best file
// found. The document's remembered files decide first (a failed one gives
// false at once, with only the name); then the relative paths, the folder,
// the volume paths, and the name beside the referring file, in the
// program's folder and in the current folder are tried, each also under
// the alternate name and with the database extension toggled. With
// `stopAtNotFound` a missing candidate ends the search; otherwise a file
// not found anywhere gives the name beside the referring file with -43
// (in the program's folder for a guest document). With `network` (while a
// transport is active) a busy file is looked for among the open documents,
// then a shared document of the name, the referring document's host, the
// nodes of the reference's zone and the whole network are asked.
// False when nothing could be tried.
bool ResolveFileRef(const ReferringFile& from, int16_t kind, const uint8_t* key, ReferenceVolumes& volumes,
                    bool stopAtNotFound, const RememberedLookup& remembered, ResolvedFileRef* out,
                    ReferenceNetwork* network = nullptr);

// The universal (\\server\share\...) form of a local path; false when the
// network names none. A path that is universal already is its own.
bool GetUniversalPath(const std::string& path, ReferenceVolumes& volumes, std::string* universal);

}  // namespace tabulo::documents
