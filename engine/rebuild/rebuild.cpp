// Rebuilding a damaged file: scan, drop overlaps, write the leaf chain,
// build the index.
#include "rebuild/rebuild.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cache/rollback_journal.h"
#include "convert/block_image.h"
#include "convert/index_builder.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"
#include "maintenance/progress_display.h"
#include "os/os_file_layer.h"
#include "os/os_small_services.h"
#include "rebuild/fragment_order.h"
#include "rebuild/fragments.h"
#include "tree/tree_checker.h"

namespace tabulo::engine {
namespace {

constexpr int16_t kRebuildStrings = 1518;
constexpr int kCutKeyLength = 60;
const char kSignatureEntry[] = "\x00\x0E\x00" "DEVO3016AUG95";
constexpr int kSignatureEntryLength = 16;

bool IsProFive(const unsigned char* version) {
  static const char kExpected[] = "pro 5.0";
  if (version[0] != 7) return false;
  for (int i = 0; i < 7; ++i)
    if (std::tolower(version[i + 1]) != kExpected[i]) return false;
  return true;
}

std::string KeyPathOf(const std::string& segment) {
  std::string path(1, char(segment.size() + 1));
  path += char(segment.size());
  return path + segment;
}

// The fragments held in the temporary database while the rebuild runs.
class FragmentStore {
 public:
  ~FragmentStore() { Close(); }
  EngineErr Open(const QVFS* near) {
    EngineErr error = CreateTemporaryFile(near, EngineSeconds(), &spec_);
    if (error != kEngineNoErr) return error;
    created_ = true;
    LocalGetNewId(&owner_);
    if (!owner_) return kErrMemFull;
    return LocalCreate(owner_, &spec_, &file_);
  }
  void Close() {
    if (owner_) LocalFreeId(owner_);
    owner_ = 0;
    if (created_) static_cast<void>(OSDelete(&spec_));  // a scratch file left behind is only litter
    created_ = false;
  }

  [[nodiscard]] EngineErr Add(const Fragment& fragment) {
    std::string key = FragmentKey(fragment);
    std::string record = FragmentRecord(fragment);
    // A key already taken must not replace another fragment (two leaves can
    // begin alike when one is damaged): it is lengthened, or when cut
    // counted up, until free. The fragments are placed by their paths later.
    for (int guard = 0; guard < 1 << 16 && Exists(key); ++guard) {
      if (key.size() < size_t(kCutKeyLength)) key += '\0';
      else CountUp(&key);
    }
    std::string path = KeyPathOf(key);
    int32_t length = int32_t(record.size());
    return LocalPut(owner_, reinterpret_cast<const uint8_t*>(path.data()),
                    reinterpret_cast<const uint8_t*>(record.data()), &length);
  }

  // Every fragment in key order.
  std::vector<Fragment> All() {
    std::vector<Fragment> all;
    int16_t walker = 0;
    LocalGetNewId(&walker);
    if (!walker) return all;
    static const uint8_t kFirstKey[3] = {2, 1, 0};  // sorts before every fragment key
    uint8_t key[80], value[kMaxInBlockValue];
    int32_t length = 0;
    LocalCopyPtr(owner_, walker);
    Fragment fragment;
    if (LocalGet(walker, kFirstKey, value, &length) && ParseFragmentRecord(value, length, &fragment))
      all.push_back(fragment);
    while (LocalNext(walker, key, value, &length)) {
      if (key[1] > 0 && ParseFragmentRecord(value, length, &fragment)) all.push_back(fragment);
    }
    LocalFreeId(walker);
    return all;
  }

 private:
  bool Exists(const std::string& key) {
    std::string path = KeyPathOf(key);
    uint8_t value[kMaxInBlockValue];
    int32_t length = 0;
    return LocalGet(owner_, reinterpret_cast<const uint8_t*>(path.data()), value, &length);
  }
  static void CountUp(std::string* key) {
    for (size_t i = key->size(); i-- > 0;) {
      (*key)[i] = char(uint8_t((*key)[i]) + 1);
      if ((*key)[i] != '\0') return;
    }
  }

  QVFS spec_ = {};
  NetFileBlock file_ = {};
  int16_t owner_ = 0;
  bool created_ = false;
};

using Open = KeySegments;

// Writes the new leaf chain, joining fragments with end markers.
class LeafWriter {
 public:
  LeafWriter(OSHandle file, ProgressDisplay& progress) : file_(file), progress_(progress) {}

  EngineErr Add(BlockImage image, bool firstIsSignature) {
    CacheBuffer view = image.View();
    Open prefix;
    std::vector<int> beginAt;
    Entry entry;
    for (int pos = 1; pos < image.firstEntryPos; pos = entry.next) {
      if (!DecodeEntry(&view, pos, &entry)) return kErrUndecodableEntry;
      beginAt.push_back(pos);
      prefix.emplace_back(entry.key, entry.key + entry.keyLength);
    }
    if (!havePending_ && !firstIsSignature) {
      StartBlock();
      pending_.Append(reinterpret_cast<const uint8_t*>(kSignatureEntry), kSignatureEntryLength);
    }
    size_t common = 0;
    while (havePending_ && common < open_.size() && common < prefix.size() && open_[common] == prefix[common])
      ++common;
    if (havePending_) {
      EngineErr error = CloseDownTo(common);
      if (error != kEngineNoErr) return error;
      error = Flush(false);
      if (error != kEngineNoErr) return error;
    }
    if (common < prefix.size()) image.firstEntryPos = int16_t(beginAt[common]);
    pending_ = image;
    havePending_ = true;
    open_ = Open();
    view = pending_.View();
    for (int pos = 1; pos <= pending_.bytesUsed; pos = entry.next) {
      if (!DecodeEntry(&view, pos, &entry)) return kErrUndecodableEntry;
      if (entry.kind == kEntrySubTree) open_.emplace_back(entry.key, entry.key + entry.keyLength);
      if (entry.kind == kEntryEnd) {
        if (open_.empty()) topClosed_ = true;
        else open_.pop_back();
      }
    }
    return kEngineNoErr;
  }

  EngineErr Finish() {
    if (!havePending_) {
      StartBlock();
      pending_.Append(reinterpret_cast<const uint8_t*>(kSignatureEntry), kSignatureEntryLength);
    }
    EngineErr error = CloseDownTo(0);
    if (error == kEngineNoErr && !topClosed_) error = AppendEnd();
    if (error == kEngineNoErr) error = Flush(true);
    return error;
  }

  int32_t leaves() const { return leaves_; }

 private:
  void StartBlock() {
    pending_ = BlockImage();
    for (const auto& key : open_) {
      uint8_t begin[kMaxKeyLength + 2];
      pending_.Append(begin, EncodeEmptySubTree(key.data(), int(key.size()), begin) - 1);
    }
    pending_.firstEntryPos = int16_t(pending_.bytesUsed + 1);
    havePending_ = true;
  }
  EngineErr AppendEnd() {
    static const uint8_t kEnd = kEndMarker;
    if (pending_.Free() < 1) {
      EngineErr error = Flush(false);
      if (error != kEngineNoErr) return error;
      StartBlock();
    }
    pending_.Append(&kEnd, 1);
    return kEngineNoErr;
  }
  EngineErr CloseDownTo(size_t depth) {
    while (open_.size() > depth) {
      EngineErr error = AppendEnd();
      if (error != kEngineNoErr) return error;
      open_.pop_back();
    }
    return kEngineNoErr;
  }
  EngineErr Flush(bool last) {
    if (progress_.Step(leaves_)) return kBuildCancelled;
    int32_t number = leaves_ + 2;
    pending_.level = 0;
    pending_.prevBlock = leaves_ ? number - 1 : 0;
    pending_.nextBlock = last ? 0 : number + 1;
    ++leaves_;
    havePending_ = false;
    return WriteImage(file_, number, pending_);
  }

  OSHandle file_;
  ProgressDisplay& progress_;
  BlockImage pending_;
  bool havePending_ = false;
  Open open_;
  bool topClosed_ = false;
  int32_t leaves_ = 0;
};

bool StartsWithSignature(BlockImage& image) {
  CacheBuffer view = image.View();
  Entry entry;
  return image.firstEntryPos == 1 && DecodeEntry(&view, 1, &entry) && entry.kind == kEntryValue &&
         entry.keyLength == 0 && entry.valueLength == 14 && memcmp(image.data + entry.valuePos + 1, "DEVO", 4) == 0;
}

// A block's image as it stands, for finding copies of one block.
std::string PackedImage(const BlockImage& image) {
  std::string packed(kBlockSize, '\0');
  image.Pack(reinterpret_cast<uint8_t*>(packed.data()));
  return packed;
}

// The block of a fragment as the rebuild writes it: read again, salvaged as
// in the scan when it was not clean, and trimmed to the fragment's bounds.
EngineErr FragmentImage(OSHandle damaged, const Fragment& fragment, BlockImage* image, bool* usable) {
  EngineErr error = ReadImage(damaged, fragment.block, image);
  *usable = error == kEngineNoErr && (fragment.clean || SalvageLeaf(*image, nullptr)) && TrimLeaf(*image, fragment);
  return error;
}

EngineErr Rebuild(OSHandle damaged, uint32_t length, OSHandle made, const QVFS* rebuilt, ProgressDisplay& progress,
                  RecoverInfo* info, std::set<std::string>* seen, int32_t* lostLeaves) {
  FragmentStore store;
  EngineErr error = store.Open(rebuilt);
  if (error != kEngineNoErr) return error;
  progress.Text(1, kRebuildStrings, 1);
  SubTreeCounts counts;
  int32_t blocks = int32_t(length / kBlockSize) - 2;
  // A block whose copy appears again (an appended copy, one copied over
  // another) is taken once: by its image, the later copies are skipped.
  std::unordered_multimap<size_t, int32_t> imagesSeen;
  int32_t scanLost = 0;
  for (int32_t number = 2; number <= blocks; ++number) {
    if (progress.Step(number)) return kBuildCancelled;
    BlockImage image;
    error = ReadImage(damaged, number, &image);
    if (error != kEngineNoErr) return error;
    const std::string packed = PackedImage(image);
    const size_t hash = std::hash<std::string>()(packed);
    bool copy = false;
    for (auto [at, end] = imagesSeen.equal_range(hash); at != end && !copy; ++at) {
      BlockImage earlier;
      error = ReadImage(damaged, at->second, &earlier);
      if (error != kEngineNoErr) return error;
      copy = PackedImage(earlier) == packed;
    }
    if (copy) continue;
    imagesSeen.emplace(hash, number);
    Fragment fragment;
    BlockImage asItStands = image;
    if (ReadFragment(asItStands, number, &fragment, &counts)) {
      fragment.clean = true;
    } else if (SalvageLeaf(image, nullptr) && ReadFragment(image, number, &fragment, &counts)) {
      fragment.clean = false;
    } else {
      scanLost += LooksLikeLeaf(image);
      continue;
    }
    error = store.Add(fragment);
    if (error != kEngineNoErr) return error;  // a fragment not kept would be missing from the rebuilt file
  }
  std::vector<Fragment> fragments = store.All();
  progress.Range(0, int32_t(fragments.size()) * 2);
  progress.Text(1, kRebuildStrings, 2);
  EngineErr readError = kEngineNoErr;
  FragmentReader read = [&](const Fragment& fragment, std::vector<LeafEntry>* entries) {
    BlockImage image;
    bool usable = false;
    EngineErr failed = FragmentImage(damaged, fragment, &image, &usable);
    if (failed != kEngineNoErr && readError == kEngineNoErr) readError = failed;
    return usable && LeafEntries(image, entries);
  };
  bool cancelled = false;
  FragmentOrder order = OrderFragments(std::move(fragments), read, [&](int32_t round) { return progress.Step(round); },
                                       &cancelled);
  if (cancelled) return kBuildCancelled;
  if (readError != kEngineNoErr) return readError;
  *lostLeaves = scanLost + order.lostLeaves;
  if (seen) {
    // Every entry of a proved leaf counts as read, kept or given up.
    for (int32_t block : order.proved) {
      BlockImage image;
      error = ReadImage(damaged, block, &image);
      if (error != kEngineNoErr) return error;
      std::vector<std::string> read;
      static_cast<void>(SalvageLeaf(image, &read));  // a proved leaf salvages as it did in the scan
      seen->insert(read.begin(), read.end());
    }
  }
  LeafWriter writer(made, progress);
  for (size_t i = 0; i < order.kept.size(); ++i) {
    BlockImage image;
    bool usable = false;
    error = FragmentImage(damaged, order.kept[i], &image, &usable);
    // The same salvage and bounds as the ordering's, so the fragment is what was described.
    if (error == kEngineNoErr && !usable) error = kErrUndecodableEntry;
    if (error == kEngineNoErr) error = writer.Add(image, i == 0 && StartsWithSignature(image));
    if (error != kEngineNoErr) return error;
  }
  error = writer.Finish();
  if (error != kEngineNoErr) return error;
  progress.Range(0, writer.leaves());
  progress.Text(1, kRebuildStrings, 3);
  int32_t step = 0;
  error = BuildIndexLevels(made, writer.leaves(), [&] { return progress.Step(++step); });
  if (error != kEngineNoErr) return error;
  info->blocksWritten = writer.leaves();
  info->countTop5 = counts.top5;
  info->count4_5 = counts.four5;
  info->count17_5 = counts.seventeen5;
  return OSFlushFile(made);
}

// The paths of every entry and sub-tree inside the sub-tree a cursor stands
// in, as SalvageLeaf gives them. At the top level the walk starts after the
// signature entry (the empty key), from the one-byte key 00.
void CollectPaths(int16_t cursor, const std::string& prefix, bool topLevel, std::set<std::string>* paths) {
  std::vector<uint8_t> value(70000);
  uint8_t key[80];
  int32_t length = 0;
  bool more = false;
  if (topLevel) {
    static const uint8_t kFirstKey[3] = {2, 1, 0};
    more = LocalGet(cursor, kFirstKey, value.data(), &length);
    key[1] = 1;
    key[2] = 0;
  }
  if (!more) more = LocalNext(cursor, key, value.data(), &length);
  int16_t inner = 0;
  for (; more; more = LocalNext(cursor, key, value.data(), &length)) {
    std::string path = prefix + char(key[1]) + std::string(reinterpret_cast<char*>(key + 2), key[1]);
    paths->insert(path);
    if (length == 0 && value[0] == 2) {
      if (!inner) LocalGetNewId(&inner);
      if (!inner) return;
      LocalSetPtr(cursor, inner);
      CollectPaths(inner, path, false, paths);
    }
  }
  if (inner) LocalFreeId(inner);
}

// The rebuilt file must pass the structural check before the rebuild counts
// as done: a rebuild that answered success with a file the check refuses
// would leave the user with a second damaged file. Then every entry read
// from the damaged file that the new one lacks is named in the report.
// Entries of proved leaves that the new file lacks (one taken out of its
// leaf for being out of key order there, one trimmed off an overlap) are
// still the file's when the damaged file's own tree finds them by key: each
// such value is put into the new file at its place. An entry already there
// is never replaced. Without a damaged file that opens, nothing is added.
EngineErr KeepEntriesFoundByKey(QVFS* damaged, QVFS* rebuilt, const std::set<std::string>& seen) {
  int16_t made = 0, old = 0;
  LocalGetNewId(&made);
  LocalGetNewId(&old);
  NetFileBlock madeFile = {}, oldFile = {};
  EngineErr error = Slot(made) && Slot(old) ? LocalOpen(made, rebuilt, &madeFile, false) : EngineErr(kErrMemFull);
  if (error == kEngineNoErr && LocalOpen(old, damaged, &oldFile, true) == kEngineNoErr) {
    std::set<std::string> kept;
    CollectPaths(made, std::string(), true, &kept);
    const std::string signature(1, '\0');
    std::vector<uint8_t> value(70000), present(70000);
    for (const std::string& path : seen) {
      if (path == signature || kept.count(path) || path.size() > size_t(kMaxPathBytes)) continue;
      const std::string key = char(path.size()) + path;
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(key.data());
      int32_t length = 0, there = 0;
      if (!LocalGet(old, bytes, value.data(), &length) || length <= 0 || length > kMaxInBlockValue) continue;
      if (LocalGet(made, bytes, present.data(), &there)) continue;
      // An entry the tree refuses (one inside a sub-tree the new file lacks)
      // stays named as dropped; only the disk's failure ends the rebuild.
      const EngineErr put = LocalPut(made, bytes, value.data(), &length);
      if (put == kErrDiskFull || put == kErrWriteFailed) {
        error = put;
        break;
      }
    }
    if (error == kEngineNoErr) error = LocalFlushFile(made);
  }
  LocalFreeId(old);
  LocalFreeId(made);
  return error;
}

EngineErr CheckRebuiltFile(QVFS* rebuilt, const std::set<std::string>& seen, RebuildReport* report) {
  int16_t id = 0;
  LocalGetNewId(&id);
  if (!Slot(id)) return kErrMemFull;
  NetFileBlock file = {};
  EngineErr error = LocalOpen(id, rebuilt, &file, true);
  if (error == kEngineNoErr && !CheckTree(&file).empty()) error = kErrRebuiltFileDamaged;
  if (error == kEngineNoErr && report) {
    std::set<std::string> kept;
    CollectPaths(id, std::string(), true, &kept);
    report->kept = int64_t(kept.size());
    // The signature entry (the empty key at the top) is the file's own, and
    // every rebuilt file has one.
    const std::string signature(1, '\0');
    for (const std::string& path : seen)
      if (path != signature && !kept.count(path)) report->dropped.push_back(path);
  }
  LocalFreeId(id);
  return error;
}

}  // namespace
}  // namespace tabulo::engine

using namespace tabulo::engine;

int16_t HB_RebuildFile(ProgressHandle* progress, QVFS* damaged, QVFS* rebuilt, RecoverInfo* info) {
  return RebuildFileReporting(progress, damaged, rebuilt, info, nullptr);
}

int16_t RebuildFileReporting(ProgressHandle* progress, QVFS* damaged, QVFS* rebuilt, RecoverInfo* info,
                             RebuildReport* report) {
  *info = RecoverInfo{0, 0, 0, 0};
  if (report) *report = RebuildReport();
  std::set<std::string> seen;
  int32_t lostLeaves = 0;
  unsigned char version[256] = {0};
  EngineErr error = LocalHBCheck(damaged, version);
  if (error != kEngineNoErr) return error;
  if (!IsProFive(version)) return kErrUnknownFormat;
  OSHandle old = nullptr;
  // A file another program holds open is read through a read-only opening,
  // or failing that one that lets the other program go on writing.
  error = OSOpen(damaged, &old, 0);
  if (error == kErrFileLocked || error == kErrFileBusy) error = OSOpen(damaged, &old, 1);
  if (error == kErrFileLocked || error == kErrFileBusy) error = OSSpecialOpen(damaged, &old);
  if (error != kEngineNoErr) return error;
  // A file a crash left with its journal is rebuilt as it was last flushed,
  // as every reader sees it, never from blocks written after that flush; the
  // file and its journal stay as they are for the next writer to roll back.
  // A journal that cannot be read leaves the file's own blocks to rebuild.
  if (HotJournalExists(damaged)) {
    OSReadView view;
    bool hot = false;
    if (JournalReadView(damaged, &view, &hot) == kEngineNoErr && hot) OSSetReadView(old, std::move(view));
  }
  uint32_t length = 0;
  error = OSGetEOF(old, &length);
  OSHandle made = nullptr;
  if (error == kEngineNoErr) error = OSCreate(rebuilt, 1);
  if (error == kEngineNoErr) {
    error = OSOpen(rebuilt, &made, 0);
    if (error == kEngineNoErr) error = WriteNewFileHeader(made);
    if (error == kEngineNoErr) {
      ProgressDisplay display(kProgressRebuild, true, nullptr, int32_t(length / kBlockSize + 1));
      display.ShowNow();
      error = Rebuild(old, length, made, rebuilt, display, info, &seen, &lostLeaves);
      if (progress) *progress = display.Keep();
    }
    if (made) {
      EngineErr closed = OSClose(made);
      if (error == kEngineNoErr) error = closed;
    }
    // The damaged file is looked into by key through an opening of its own.
    static_cast<void>(OSClose(old));  // only read: closing it loses nothing
    old = nullptr;
    if (error == kEngineNoErr) error = KeepEntriesFoundByKey(damaged, rebuilt, seen);
    if (error == kEngineNoErr) error = CheckRebuiltFile(rebuilt, seen, report);
    if (error == kEngineNoErr && report) report->lostLeaves = lostLeaves;
    if (error != kEngineNoErr) {
      static_cast<void>(OSDelete(rebuilt));  // the rebuild's failure is the answer
      *info = RecoverInfo{0, 0, 0, 0};
      if (report) *report = RebuildReport();
    }
  }
  if (old) static_cast<void>(OSClose(old));  // only read: closing it loses nothing
  return error;
}
