// Stored file references (file_refs.h).
#include "file_refs.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <utility>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "file_type.h"
#include "core/xcore.h"
#include "store_key.h"

namespace tabulo::documents {
namespace {

using core::CatalogGetObjectData;
using core::FourCharCode;
using core::ItemList;

// Stores references to other files as lists of tagged items in the document's catalog, and finds
// the files again from them. Storing builds the items first and then puts them under a short key
// while the catalog kind is locked. Resolving reads the items back and tries local candidates in a
// fixed order through one Resolver, which remembers the last result. Only after that is the
// network asked, if there is one.
constexpr int16_t kKind = core::kCatalogFileReferences;
constexpr size_t kKeyField = 6;  // a length byte and at most 5 key bytes
const char* const kExtension = "TQ5";
constexpr char kFolderSeparator = '\\';

// The handle is disposed here only when the list does not accept it; after a successful add it is
// the list's. Empty data still makes an item, of length zero.
bool AddItem(ItemList* items, const char* type, const std::string& data) {
  XHandle handle = _XNewHandle(XSize(data.size()));
  if (handle == nullptr) return false;
  if (!data.empty()) std::memcpy(*handle, data.data(), data.size());
  if (core::ItemListAdd(items, FourCharCode(type), handle, false)) return true;
  XDisposeHandle(handle);
  return false;
}

// A path item is added only when it was made and is not over long.
bool AddPathItem(ItemList* items, const char* type, const std::string& path) {
  // A path that is empty or too long is left out and still counts as success, so the reference can
  // be stored with its other items. Only a failed add answers false.
  return path.empty() || path.size() > kLongestRefPathItem || AddItem(items, type, path);
}

// The length has to fit in one byte, so the callers check the size before they call this.
std::string Counted(const std::string& text) { return std::string(1, char(text.size())) + text; }

bool AddNameItem(ItemList* items, const std::string& name) {
  return !name.empty() && name.size() <= 255 && AddItem(items, "NAME", Counted(name));
}

// Unlike a name, a zone may be empty; its item is then a single zero byte.
bool AddZoneItem(ItemList* items, const std::string& zone) {
  return zone.size() <= kLongestRefZone && AddItem(items, "ZONE", Counted(zone));
}

// The first byte is the length, from 1 to 5, so the key with its length byte fits the field of 6.
bool ValidKey(const uint8_t* key) { return key != nullptr && key[0] != 0 && key[0] < kKeyField; }

// The "\" stays with the folder, so that folder and name joined give the path again.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind(kFolderSeparator);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind(kFolderSeparator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True means that the item exists, even when it is empty. The data is copied out and the handle
// disposed here, so callers have nothing to free.
bool ReadItem(core::DocRecord* document, int16_t kind, const uint8_t* key, const char* type, std::string* data) {
  XHandle handle = nullptr;
  int32_t length = 0;
  data->clear();
  if (!CatalogGetObjectData(document, kind, key, FourCharCode(type), &handle, &length)) return false;
  if (length > 0) data->assign(*handle, size_t(length));
  XDisposeHandle(handle);
  return true;
}

bool Equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Builds a reference's items and stores them under `id`.
using ItemBuilder = std::function<bool(ItemList*)>;
// The lock is held only around the write and is released whether or not the write succeeds. The
// list is disposed on every way out, also when the builder stopped halfway and left some items in
// it.
bool PutItems(core::DocRecord* document, const ItemBuilder& build, uint8_t* id, core::CatalogStore store) {
  ItemList items;
  core::ItemListClear(&items);
  bool stored = false;
  if (build(&items) && core::CatalogLockKind(document, kKind)) {
    stored = core::CatalogPutItems(document, kKind, id, &items, store, core::ContentIndex::kKeep);
    core::CatalogUnlockKind(document, kKind);
  }
  core::ItemListDispose(&items);
  return stored;
}

// A new reference of the built items (or one more use of an equal one):
// built first, so that a reference that cannot be made leaves the old one.
bool StoreBuilt(core::DocRecord* document, const ItemBuilder& build, uint8_t* key) {
  // This trial list is built only to learn whether the builder succeeds. The builder therefore
  // runs twice and has to bear that.
  ItemList probe;
  core::ItemListClear(&probe);
  const bool buildable = build(&probe);
  core::ItemListDispose(&probe);
  if (!buildable) return false;
  // An old key is given up only once the trial has succeeded; an empty or invalid one has nothing
  // to release.
  if (ValidKey(key)) ReleaseFileRef(document, key);
  core::StoreKey id;
  id[0] = 0;
  if (!PutItems(document, build, id, core::CatalogStore::kShare) || id[0] >= kKeyField) return false;
  // The whole field is cleared first, so a shorter key leaves no bytes of a longer one behind: a
  // key of length 2 fills 3 bytes, and the other 3 stay zero.
  std::memset(key, 0, kKeyField);
  std::memcpy(key, id, size_t(id[0]) + 1);
  return true;
}

// One resolution: the candidates tried in turn and the last result.
class Resolver {
 public:
  Resolver(ReferenceVolumes& volumes, bool stop, std::string alternate)
      : volumes_(volumes), stop_(stop), alternate_(std::move(alternate)) {}

  // Tries more candidates only while none was found or busy, and not after a
  // missing one when the search stops there.
  bool Searching() const {
    // A found or busy file ends the search. A missing one ends it only when the caller asked to
    // stop there; other errors let the next candidate be tried.
    return result_ != kPathFound && result_ != kRefFileBusy && !(result_ == kPathFileNotFound && stop_);
  }

  // A local candidate opened for reading; missing, under the alternate name
  // and then with the database extension toggled. The variant tried last is
  // kept.
  void Try(const std::string& folder, const std::string& name) {
    // Once the search is over, further calls do nothing, so callers can list their candidates
    // without testing each result.
    if (!Searching() || name.empty()) return;
    tried_ = true;
    std::string variant = name;
    int16_t result = volumes_.TrialOpen(folder + variant);
    // With stopping asked for, only the exact name is tried, not its variants.
    if (result == kPathFileNotFound && !stop_) {
      if (!alternate_.empty()) {
        variant = alternate_;
        result = volumes_.TrialOpen(folder + variant);
      }
      // The extension is toggled on the name given, not on the alternate, and only if the
      // alternate was missing as well.
      std::string toggled = name;
      if (result == kPathFileNotFound && ToggleDatabaseExtension(&toggled, kExtension)) {
        variant = toggled;
        result = volumes_.TrialOpen(folder + variant);
      }
    }
    result_ = result;
    // After any other error the folder and name of an earlier candidate stay, while the result is
    // already the new one.
    if (result == kPathFound || result == kRefFileBusy || result == kPathFileNotFound) {
      folder_ = folder;
      name_ = variant;
    }
  }

  // A stored path converted first; one that cannot be converted only
  // leaves its result when nothing was tried before.
  void TryStored(const std::string& base, const std::string& stored) {
    if (!Searching() || stored.empty() || stored.size() > kLongestRefPathItem) return;
    // A path whose file is missing still counts as converted, so Try gets the chance to look for
    // it under the alternate name or the other extension.
    StoredPathResult path = ConvertStoredPath(base, stored, volumes_);
    if (!path.found()) {
      // A path that cannot be converted says less than a real trial, so it does not replace the
      // result of one.
      if (!tried_) result_ = path.result;
      return;
    }
    Try(path.folder, path.name);
  }

  int16_t result() const { return result_; }
  bool tried() const { return tried_; }
  const std::string& folder() const { return folder_; }
  const std::string& name() const { return name_; }

 private:
  ReferenceVolumes& volumes_;
  bool stop_;
  std::string alternate_;
  int16_t result_ = kRefNotTried;
  bool tried_ = false;
  std::string folder_, name_;
};

// The network part of resolution, after the local candidates: a busy file
// is the open document on it; a shared document of the name, the referring
// document's host, the nodes of the reference's zone and the whole network
// are asked in turn. The new result; a file found elsewhere is `hosted`.
int16_t SearchNetwork(const ReferringFile& from, int16_t kind, const uint8_t* key, const std::string& name,
                      const std::string& alternate, ReferenceNetwork& network, int16_t result, std::string* folder,
                      std::string* found, RemoteFile* hosted, bool* remote) {
  // Each place that finds the file on another host returns through this, so the file, the flag and
  // the result are set together.
  auto takeRemote = [&](const RemoteFile& file) {
    *hosted = file;
    *remote = true;
    return kPathFound;
  };
  // A busy file counts as found only when this program has it open itself, under the tried name or
  // with the extension toggled. Otherwise the result stays busy.
  if (result == kRefFileBusy) {
    std::string toggled = *found;
    if (network.OpenDocumentAt(*folder + *found)) {
      result = kPathFound;
    } else if (ToggleDatabaseExtension(&toggled, kExtension) && network.OpenDocumentAt(*folder + toggled)) {
      *found = toggled;
      result = kPathFound;
    }
  } else if (result != kPathFound && !name.empty()) {
    RemoteFile file;
    std::string localPath;
    if (network.SharedDocumentNamed(name, &file, &localPath)) {
      // An empty local path means that the document lies on another host. With a path it is a
      // local file, and only folder and name are set.
      if (localPath.empty()) return takeRemote(file);
      *folder = FolderOf(localPath);
      *found = NameOf(localPath);
      return kPathFound;
    }
    if (from.host != nullptr) {
      // A guest document's files are first looked for on its own host.
      std::string toggled = name;
      const bool other = ToggleDatabaseExtension(&toggled, kExtension);
      const std::string* tries[] = {&name, other ? &toggled : nullptr, alternate.empty() ? nullptr : &alternate};
      for (const std::string* each : tries) {
        if (each == nullptr) continue;
        // Each try starts again from the host's own record, because the search receives a pointer
        // to it and could have changed it.
        file = *from.host;
        file.fileName = *each;
        if (network.FindOnNode(&file)) return takeRemote(file);
      }
      result = kPathFileNotFound;
    }
  }
  if (result == kPathFound) return result;
  bool anyHostAllowed = false;
  RemoteFile zoned;
  if (GetRemoteFileRefSpec(from.document, kind, key, &zoned)) {
    // For the program's own zone, or for any zone, no node list is searched here; the search of
    // the whole network further down is allowed instead.
    if (zoned.zoneName == network.OwnZone() || zoned.zoneName == "*") {
      anyHostAllowed = true;
    } else {
      std::vector<NodeWithFiles> nodes = network.ZoneNodes(&zoned.zoneName);
      RemoteFile file = zoned;
      std::string toggled = zoned.fileName;
      if (FindInNodeList(-1, nodes, false, &file)) return takeRemote(file);
      // The first search had a pointer to the file, so the name is put back before its extension
      // is toggled.
      file.fileName = toggled;
      if (ToggleDatabaseExtension(&file.fileName, kExtension) && FindInNodeList(-1, nodes, false, &file))
        return takeRemote(file);
      result = kPathFileNotFound;
    }
  }
  if (name.empty()) return result;
  const std::string candidate = *folder + *found;
  // A candidate that is the referring file itself, or that is already open here, needs no search
  // on other hosts.
  if (!found->empty() && (Equal(candidate, from.path) || network.OpenDocumentAt(candidate))) return kPathFound;
  // The whole network is asked only for a reference whose zone allows it, or for a guest document.
  // In other cases the result so far stands.
  if (anyHostAllowed || from.host != nullptr) {
    // Anywhere on the network: no zone or node is known.
    RemoteFile file;
    file.fileName = name;
    file.zoneName = "*";
    if (network.FindFileHost(&file)) return takeRemote(file);
    result = kPathFileNotFound;
  }
  return result;
}

}  // namespace

// Adds the volume path, the relative path, their short forms, the zone, the name and the folder.
// Paths may be left out, but the name and the folder are required, so a reference without either
// is refused. On failure the items already added stay in the list for the caller to dispose.
bool BuildFileRefItems(const ReferringFile& from, std::string* folder, const std::string& givenName,
                       ReferenceVolumes& volumes, ItemList* items, ReferenceNetwork* network) {
  // Fewer than 3 characters cannot hold a root such as "C:\". The current folder is written into
  // the caller's string, so the caller sees which folder was used.
  if (folder->size() < 3) *folder = volumes.CurrentFolder();
  std::string name = givenName;
  const std::string target = *folder + name;
  const std::string volumePath = VolumePath(*folder, name, volumes);
  if (!AddPathItem(items, "FPTH", volumePath)) return false;
  if (!volumePath.empty()) {
    const std::string shortTarget = volumes.ShortPath(target);
    if (!shortTarget.empty() &&
        !AddPathItem(items, "SPAT", VolumePath(FolderOf(shortTarget), NameOf(shortTarget), volumes)))
      return false;
  }
  // Without a path for the referring file there is nothing to be relative to, and both relative
  // items are left out. The short form needs a short path for both files.
  if (!from.path.empty()) {
    if (!AddPathItem(items, "RPTH", RelativeStoredPath(from.path, target))) return false;
    const std::string shortTarget = volumes.ShortPath(target), shortFrom = volumes.ShortPath(from.path);
    if (!shortTarget.empty() && !shortFrom.empty() &&
        !AddPathItem(items, "SRPT", RelativeStoredPath(shortFrom, shortTarget)))
      return false;
  }
  if (network != nullptr && from.shared) {
    // Guests of the referring file find a database file it refers to under
    // the zone and name its own sharing block gives.
    std::string zone, recordedName;
    // The recorded zone is used only when the target exists and has one; otherwise the program's
    // own zone is stored. A recorded name changes the name item alone, since the paths were
    // already built from the given name.
    if (volumes.FileExists(target) && network->RecordedZone(target, &zone, &recordedName)) {
      if (!recordedName.empty()) name = recordedName;
    } else {
      zone = network->OwnZone();
    }
    if (!AddZoneItem(items, zone)) return false;
  }
  if (!AddNameItem(items, name)) return false;
  // One byte of the limit is kept for the zero that ends the stored folder. ResolveFileRef ignores
  // a folder item without that zero.
  if (folder->size() > kLongestRefFolderItem - 1) return false;
  if (!AddItem(items, "WSPC", *folder + std::string(1, '\0'))) return false;
  // The size is computed last, when all the items are in the list.
  core::ItemListComputeSize(items);
  return true;
}

// A file on another host has no path that would mean anything here, so only its name and zone are
// stored.
bool BuildRemoteFileRefItems(const RemoteFile& file, ItemList* items) {
  if (!AddNameItem(items, file.fileName) || !AddZoneItem(items, file.zoneName)) return false;
  core::ItemListComputeSize(items);
  return true;
}

// Both items have to be present and well formed. A zone item of the bytes 3, a, b, c has size 4
// and gives "abc"; a length byte that does not match the size refuses it. The output is written
// only on success.
bool GetRemoteFileRefSpec(core::DocRecord* document, int16_t kind, const uint8_t* key, RemoteFile* file) {
  std::string name, zone;
  if (!GetFileRefNamePart(document, kind, key, &name) || !ReadItem(document, kind, key, "ZONE", &zone)) return false;
  // A zone item is used only when its length byte covers it and it fits.
  if (zone.empty() || size_t(static_cast<unsigned char>(zone[0])) + 1 != zone.size() ||
      zone.size() - 1 > kLongestRefZone)
    return false;
  *file = RemoteFile();
  file->fileName = name;
  file->zoneName = zone.substr(1);
  return true;
}

// On success the key names the new reference, and the old one has lost one use. The builder
// captures by reference, which holds because StoreBuilt runs it before returning.
bool StoreFileRef(const ReferringFile& from, std::string* folder, const std::string& name,
                  ReferenceVolumes& volumes, uint8_t* key, ReferenceNetwork* network) {
  if (from.document == nullptr) return false;
  return StoreBuilt(
      from.document,
      [&](ItemList* items) { return BuildFileRefItems(from, folder, name, volumes, items, network); }, key);
}

bool StoreRemoteFileRef(core::DocRecord* document, const RemoteFile& file, uint8_t* key) {
  if (document == nullptr) return false;
  return StoreBuilt(document, [&file](ItemList* items) { return BuildRemoteFileRefItems(file, items); }, key);
}

// Replaces the items under the existing key instead of sharing or making another entry, so whoever
// holds this key sees the new target.
bool UpdateFileRef(const ReferringFile& from, std::string* folder, const std::string& name,
                   ReferenceVolumes& volumes, const uint8_t* key, ReferenceNetwork* network) {
  if (from.document == nullptr || !ValidKey(key)) return false;
  core::StoreKey id;
  // The store call takes a key it may write to, so it works on a copy and the caller's key stays
  // as it was.
  std::memcpy(id, key, size_t(key[0]) + 1);
  return PutItems(
      from.document,
      [&](ItemList* items) { return BuildFileRefItems(from, folder, name, volumes, items, network); }, id,
      core::CatalogStore::kReplace);
}

bool UpdateRemoteFileRef(core::DocRecord* document, const RemoteFile& file, const uint8_t* key) {
  if (document == nullptr || !ValidKey(key)) return false;
  core::StoreKey id;
  std::memcpy(id, key, size_t(key[0]) + 1);
  return PutItems(
      document, [&file](ItemList* items) { return BuildRemoteFileRefItems(file, items); }, id,
      core::CatalogStore::kReplace);
}

// Adds one use to an existing reference; ReleaseFileRef takes one away again.
bool RetainFileRef(core::DocRecord* document, const uint8_t* key) {
  return document != nullptr && ValidKey(key) && core::CatalogAddRefLocked(document, kKind, key);
}

bool ReleaseFileRef(core::DocRecord* document, const uint8_t* key) {
  if (document == nullptr || !ValidKey(key)) return false;
  ItemList entry;
  // The entry is read only to learn that the key exists, and is dropped at once. An unknown key
  // answers false and never reaches the release.
  if (!core::CatalogGetItems(document, kKind, key, &entry)) return false;
  core::ItemListDispose(&entry);
  bool deleted = false;
  return core::CatalogReleaseLocked(document, kKind, key, true, &deleted);
}

// The name is cleared first, so a caller may ignore the answer and test for an empty name, as
// ResolveFileRef does. The bytes 5 and "A.TQ5" make an item of size 6, which is accepted.
bool GetFileRefNamePart(core::DocRecord* document, int16_t kind, const uint8_t* key, std::string* name,
                        bool alternate) {
  std::string data;
  name->clear();
  if (document == nullptr || !ValidKey(key) || !ReadItem(document, kind, key, alternate ? "MARI" : "NAME", &data))
    return false;
  // A name item is used only when its length byte covers it exactly.
  if (data.empty() || size_t(static_cast<unsigned char>(data[0])) + 1 != data.size()) return false;
  name->assign(data, 1, std::string::npos);
  return !name->empty();
}

// True means that the output names a place, not that the file is there: the result can still be
// file not found, with the folder and name where it was expected. Callers have to look at both.
bool ResolveFileRef(const ReferringFile& from, int16_t kind, const uint8_t* key, ReferenceVolumes& volumes,
                    bool stopAtNotFound, const RememberedLookup& remembered, ResolvedFileRef* out,
                    ReferenceNetwork* network) {
  *out = ResolvedFileRef();
  if (from.document == nullptr || !ValidKey(key)) return false;
  std::string name, alternate;
  GetFileRefNamePart(from.document, kind, key, &name);
  GetFileRefNamePart(from.document, kind, key, &alternate, true);
  if (!name.empty() && remembered) {
    std::string path;
    // A remembered lookup answers without touching the disk. A remembered failure gives the name
    // but returns false, so the same missing file is not searched for again.
    switch (remembered(name, &path)) {
      case Remembered::kOpened:
        out->result = kPathFound;
        out->folder = FolderOf(path);
        out->name = NameOf(path);
        return true;
      case Remembered::kFailed:
        out->result = kPathFileNotFound;
        out->name = name;
        return false;
      case Remembered::kNothing: break;
    }
  }
  const std::string base = FolderOf(from.path);
  Resolver resolver(volumes, stopAtNotFound, alternate);
  std::string item;
  // The relative paths come first, so files that were moved together are found in their new place
  // before an old copy in the former folder. The long form goes before the short one.
  for (const char* relative : {"RPTH", "SRPT"})
    if (!base.empty() && ReadItem(from.document, kind, key, relative, &item)) resolver.TryStored(base, item);
  if (resolver.Searching() && ReadItem(from.document, kind, key, "WSPC", &item) && !item.empty() &&
      item.size() <= kLongestRefFolderItem && item.back() == '\0') {
    // The closing zero is removed before the folder is used. If nothing else was stored, the
    // current folder takes its place.
    item.pop_back();
    resolver.Try(item.empty() ? volumes.CurrentFolder() : item, name);
  }
  // The empty base is what makes ConvertStoredPath read the first part as a drive label.
  for (const char* volume : {"FPTH", "SPAT"})
    if (ReadItem(from.document, kind, key, volume, &item)) resolver.TryStored(std::string(), item);
  if (!name.empty()) {
    // The last local tries use the bare name: beside the referring file, then in the program's
    // folder, then in the current one.
    if (!base.empty()) resolver.Try(base, name);
    resolver.Try(volumes.ProgramFolder(), name);
    resolver.Try(volumes.CurrentFolder(), name);
  }
  int16_t result = resolver.result();
  RemoteFile hosted;
  bool remote = false;
  std::string folder = resolver.folder(), found = resolver.name();
  if (network != nullptr && network->Active())
    result = SearchNetwork(from, kind, key, name, alternate, *network, result, &folder, &found, &hosted, &remote);
  // A busy file keeps its own result, and so does a missing one when the caller asked to stop
  // there. Other failures of a named file become file not found at a default place.
  if (result != kPathFound && !(result == kPathFileNotFound && stopAtNotFound) && result != kRefFileBusy &&
      !name.empty()) {
    // Not found anywhere: the name beside the referring file, or in the
    // program's folder for a guest document.
    out->result = kPathFileNotFound;
    out->folder = from.host != nullptr ? volumes.ProgramFolder() : base.empty() ? volumes.CurrentFolder() : base;
    out->name = name;
    return true;
  }
  out->result = result;
  // Without a candidate tried or a file found there is no folder or name to report, so only the
  // result is given.
  if (!resolver.tried() && !remote && result != kPathFound) return false;
  if (remote) {
    out->remote = true;
    out->hosted = hosted;
    // When the names differ only in case, the spelling stored in the reference is kept; a toggled
    // or alternate name replaces it.
    out->name = Equal(hosted.fileName, name) ? name : hosted.fileName;
    return true;
  }
  out->folder = folder;
  out->name = Equal(found, name) ? name : found;
  return true;
}

// A path that starts with two backslashes already has the universal form and is copied as it is.
// For others the system is asked, and its answer decides the result.
bool GetUniversalPath(const std::string& path, ReferenceVolumes& volumes, std::string* universal) {
  if (path.compare(0, 2, "\\\\") == 0) {
    *universal = path;
    return true;
  }
  return volumes.UniversalName(path, universal);
}

}  // namespace tabulo::documents
