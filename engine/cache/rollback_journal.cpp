// The rollback journal beside each database file written to: saving flushed
// block images before they are overwritten, emptying the journal at a flush,
// and rolling a file back at the next open after a crash. The layout and the
// protocol are described in rollback_journal.h. Transfers go through the file
// layer's swappable set, so a failing disk fails the journal too.
#include "cache/rollback_journal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "cache/block_cache.h"
#include "core/byte_order.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {

// The journal record of one file written to, which its NetFileBlock holds
// from the first change until the file closes.
struct FileJournal {
  std::string path;
  OSHandle handle = nullptr;
  uint32_t flushedLength = 0;
  int32_t flushedBlocks = 0;   // blocks 1..flushedBlocks belong to the flushed state
  bool begun = false;          // the header is on the disk: the file may differ from its flushed state
  bool rollBackPending = false;  // changes were given up, but the disk could not be rolled back yet
  uint32_t salt = 0;
  int64_t end = 0;             // where the next entry goes
  std::vector<bool> saved;     // by block number: its flushed image is in the journal
};

namespace {

constexpr char kJournalSuffix[] = "-journal";
constexpr uint8_t kMagic[16] = {'T', 'a', 'b', 'u', 'l', 'o', ' ', 'r', 'o', 'l', 'l', 'b', 'a', 'c', 'k', 0};
constexpr int kHeaderBytes = 32;
constexpr int kEntryBytes = 4 + kBlockSize + 4;
// Journal offsets are 32-bit file positions.
constexpr int64_t kLongestJournal = 0x7FFFFFFF;

uint32_t gSaltCounter = 0;

uint32_t Checksum(uint32_t seed, const uint8_t* bytes, size_t count) {
  uint32_t hash = 2166136261u ^ seed;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// The checksums of `count` whole entries lying one after another, as
// Checksum gives them. Each is one long chain of dependent multiplications,
// so eight entries are summed side by side: reading a large journal then
// costs little more than reading its bytes.
void EntryChecksums(uint32_t seed, const uint8_t* entries, uint32_t count, uint32_t* sums) {
  constexpr uint32_t kLanes = 8;
  uint32_t at = 0;
  for (; at + kLanes <= count; at += kLanes) {
    uint32_t hash[kLanes];
    const uint8_t* lane[kLanes];
    for (uint32_t l = 0; l < kLanes; ++l) {
      hash[l] = 2166136261u ^ seed;
      lane[l] = entries + size_t(at + l) * kEntryBytes;
    }
    for (int i = 0; i < 4 + kBlockSize; ++i)
      for (uint32_t l = 0; l < kLanes; ++l) hash[l] = (hash[l] ^ lane[l][i]) * 16777619u;
    for (uint32_t l = 0; l < kLanes; ++l) sums[at + l] = hash[l];
  }
  for (; at < count; ++at) sums[at] = Checksum(seed, entries + size_t(at) * kEntryBytes, 4 + kBlockSize);
}

bool JournalPath(const QVFS* spec, std::string* path) {
  char buffer[kMaxEnginePath + 1];
  if (!ConvertQVFileSpec(spec, buffer)) return false;
  *path = std::string(buffer) + kJournalSuffix;
  return true;
}

int32_t BlocksOfLength(uint32_t length) {
  return length >= uint32_t(3 * kBlockSize) ? int32_t(length / kBlockSize) - 2 : 0;
}

void BuildHeader(uint8_t* header, uint32_t flushedLength, uint32_t salt) {
  memset(header, 0, kHeaderBytes);
  memcpy(header, kMagic, sizeof kMagic);
  WriteBig32(header + 16, flushedLength);
  WriteBig32(header + 20, salt);
  WriteBig32(header + 24, Checksum(0, header, 24));
}

bool ReadHeader(const uint8_t* header, uint32_t* flushedLength, uint32_t* salt) {
  if (memcmp(header, kMagic, sizeof kMagic) != 0) return false;
  if (ReadBig32(header + 24) != Checksum(0, header, 24)) return false;
  *flushedLength = ReadBig32(header + 16);
  *salt = ReadBig32(header + 20);
  return true;
}

// The journal record of a file, made on first need. The file's length then is
// its flushed length: every change of the disk passes through this module first.
FileJournal* JournalOf(NetFileBlock* file, EngineErr* error) {
  if (file->journal) return file->journal;
  auto journal = std::make_unique<FileJournal>();
  if (!JournalPath(file->spec, &journal->path)) {
    *error = kErrBadName;
    return nullptr;
  }
  *error = OSGetEOF(file->osHandle, &journal->flushedLength);
  if (*error != kEngineNoErr) return nullptr;
  journal->flushedBlocks = BlocksOfLength(journal->flushedLength);
  journal->saved.assign(size_t(journal->flushedBlocks) + 1, false);
  file->journal = journal.release();
  return file->journal;
}

// The file's journal record given up (its opening of the journal closed
// first by the caller); the next change makes it anew.
void DropJournalRecord(NetFileBlock* file) {
  delete file->journal;
  file->journal = nullptr;
}

EngineErr Begin(FileJournal* journal) {
  if (journal->begun) return kEngineNoErr;
  if (!journal->handle) {
    NativeOpenRequest request;
    request.access = NativeAccess::ReadWrite;
    // Others may read it: a program reading the database beside this one
    // must see that a flush is unfinished (the journal hot), never take the
    // half-written file for the flushed one.
    request.sharing = NativeSharing::Read;
    request.create = NativeCreate::CreateOrTruncate;
    EngineErr error = NativeOpen(journal->path, request, &journal->handle);
    if (error != kEngineNoErr) return error;
    // The journal's name must survive a power cut as surely as its bytes:
    // a journal whose entry in the folder was lost rolls nothing back.
    if (!NativeSyncFolderOf(journal->path)) {
      NativeClose(journal->handle);  // made again, and synced, at the next try
      journal->handle = nullptr;
      return kErrWriteFailed;
    }
  }
  journal->salt = (NativeTickCount() * 2654435761u) ^ (++gSaltCounter * 40503u) ^ journal->flushedLength;
  uint8_t header[kHeaderBytes];
  BuildHeader(header, journal->flushedLength, journal->salt);
  EngineErr error = OSSetEOF(journal->handle, 0);
  if (error == kEngineNoErr) error = OSWrite(journal->handle, header, kHeaderBytes, 0);
  if (error == kEngineNoErr) error = OSFlushFile(journal->handle);
  if (error != kEngineNoErr) return error;
  journal->begun = true;
  journal->end = kHeaderBytes;
  return kEngineNoErr;
}

// Appends the flushed image of one block (read from the database file, which
// still holds it) without forcing the journal to the disk.
EngineErr Save(NetFileBlock* file, FileJournal* journal, int32_t block) {
  if (journal->end + kEntryBytes > kLongestJournal) return kErrDiskFull;
  uint8_t entry[kEntryBytes];
  WriteBig32(entry, uint32_t(block));
  uint32_t count = kBlockSize;
  EngineErr error = OSRead(file->osHandle, entry + 4, &count, (block + 1) * kBlockSize);
  if (error != kEngineNoErr) return error;
  WriteBig32(entry + 4 + kBlockSize, Checksum(journal->salt, entry, 4 + kBlockSize));
  error = OSWrite(journal->handle, entry, kEntryBytes, int32_t(journal->end));
  if (error != kEngineNoErr) return error;
  journal->end += kEntryBytes;
  journal->saved[size_t(block)] = true;
  return kEngineNoErr;
}

// Removes a journal for good: once its name is gone from the folder on the
// disk, a power cut cannot bring it back to roll the file back a second time.
EngineErr DeleteAndSyncFolder(const std::string& path) {
  EngineErr error = NativeDelete(path);
  if (error == kEngineNoErr) NativeSyncFolderOf(path);
  return error;
}

bool Unsaved(const FileJournal& journal, int32_t block) {
  return block >= 1 && block <= journal.flushedBlocks && !journal.saved[size_t(block)];
}

}  // namespace

bool JournalNeeds(NetFileBlock* file, int32_t block) {
  if (file->flags & kFileReadOnly) return false;
  if (!file->journal) return true;  // not known yet: JournalBlocks finds out
  return !file->journal->begun || Unsaved(*file->journal, block);
}

EngineErr JournalBlocks(NetFileBlock* file, const std::vector<int32_t>& blocks) {
  if (file->flags & kFileReadOnly) return kEngineNoErr;
  EngineErr error = kEngineNoErr;
  FileJournal* journal = JournalOf(file, &error);
  if (!journal) return error;
  error = Begin(journal);
  bool added = false;
  for (int32_t block : blocks) {
    if (error != kEngineNoErr) break;
    if (!Unsaved(*journal, block)) continue;
    error = Save(file, journal, block);
    added = true;
  }
  if (error == kEngineNoErr && added) error = OSFlushFile(journal->handle);
  if (error != kEngineNoErr) {
    // What reached the journal without being forced there cannot be trusted:
    // the images are saved again before their blocks are written.
    for (int32_t block : blocks)
      if (block >= 1 && block <= journal->flushedBlocks) journal->saved[size_t(block)] = false;
  }
  return error;
}

EngineErr JournalBeforeLength(NetFileBlock* file, uint32_t length) {
  // A file open to read is never journalled (JournalBlocks saves nothing of
  // it), and a journal record made for it would outlive its close, which
  // leaves journals alone.
  if (file->flags & kFileReadOnly) return kEngineNoErr;
  std::vector<int32_t> cut;
  EngineErr error = kEngineNoErr;
  FileJournal* journal = JournalOf(file, &error);
  if (!journal) return error;
  for (int32_t block = BlocksOfLength(length) + 1; block <= journal->flushedBlocks; ++block)
    cut.push_back(block);
  return JournalBlocks(file, cut);
}

EngineErr CommitJournal(NetFileBlock* file) {
  if (!file->journal) return kEngineNoErr;
  FileJournal& journal = *file->journal;
  if (journal.rollBackPending) {
    // What the disk holds is a half-written state that was given up: it is
    // rolled back, never made the flushed state.
    EngineErr error = AbandonJournal(file);
    return error != kEngineNoErr ? error : EngineErr(kErrEndOfFile);
  }
  if (journal.begun) {
    EngineErr error = OSSetEOF(journal.handle, 0);
    if (error == kEngineNoErr) error = OSFlushFile(journal.handle);
    if (error != kEngineNoErr) return error;  // the journal still holds the last flushed state
    journal.begun = false;
  }
  uint32_t length = 0;
  if (OSGetEOF(file->osHandle, &length) != kEngineNoErr) {
    // Measured again at the next change, which opens the journal anew: this
    // opening, which shares it with no one, is closed first.
    if (journal.handle) NativeClose(journal.handle);
    DropJournalRecord(file);
    return kEngineNoErr;
  }
  journal.flushedLength = length;
  journal.flushedBlocks = BlocksOfLength(length);
  journal.saved.assign(size_t(journal.flushedBlocks) + 1, false);
  return kEngineNoErr;
}

EngineErr AbandonJournal(NetFileBlock* file) {
  if (!file->journal || !file->journal->begun) {
    if (file->journal) file->journal->rollBackPending = false;
    return kEngineNoErr;
  }
  FileJournal& journal = *file->journal;
  journal.rollBackPending = true;
  uint8_t entry[kEntryBytes];
  EngineErr error = kEngineNoErr;
  for (int64_t at = kHeaderBytes; error == kEngineNoErr && at + kEntryBytes <= journal.end; at += kEntryBytes) {
    uint32_t count = kEntryBytes;
    error = OSRead(journal.handle, entry, &count, int32_t(at));
    if (error != kEngineNoErr) break;
    int32_t block = int32_t(ReadBig32(entry));
    // An entry whose writing failed half-way was written again further on.
    if (ReadBig32(entry + 4 + kBlockSize) != Checksum(journal.salt, entry, 4 + kBlockSize)) continue;
    if (block >= 1 && block <= journal.flushedBlocks)
      error = OSWrite(file->osHandle, entry + 4, kBlockSize, (block + 1) * kBlockSize);
  }
  if (error == kEngineNoErr) error = OSSetEOF(file->osHandle, journal.flushedLength);
  if (error == kEngineNoErr) error = OSFlushFile(file->osHandle);
  if (error == kEngineNoErr) error = OSSetEOF(journal.handle, 0);
  if (error == kEngineNoErr) error = OSFlushFile(journal.handle);
  if (error != kEngineNoErr) return error;
  journal.begun = false;
  journal.rollBackPending = false;
  journal.saved.assign(size_t(journal.flushedBlocks) + 1, false);
  return kEngineNoErr;
}

bool RollBackPending(const NetFileBlock* file) {
  return file->journal && file->journal->rollBackPending;
}

void CloseJournal(NetFileBlock* file, bool committed) {
  if (!file->journal) return;
  FileJournal& journal = *file->journal;
  if (journal.handle) NativeClose(journal.handle);
  if (committed || !journal.begun) DeleteAndSyncFolder(journal.path);
  DropJournalRecord(file);
}

namespace {

// Read in one transfer: the whole journal, its entries left in place.
constexpr uint32_t kWholeJournal = 0;

// Hands each whole entry of a journal (block number, flushed image) to
// `take`, up to the first one cut short or never finished, or until `take`
// answers an error. False in *hot when the header is not sound. The entries
// are read `perRead` at a time into *entries, where `take` finds them (each
// read over the one before); with kWholeJournal all are read at once and
// stay there.
template <typename Take>
EngineErr ReadEntries(OSHandle handle, bool* hot, uint32_t* flushedLength, uint32_t perRead,
                      std::vector<uint8_t>* entries, Take take) {
  uint8_t header[kHeaderBytes];
  uint32_t count = kHeaderBytes, salt = 0;
  *hot = OSRead(handle, header, &count, 0) == kEngineNoErr && ReadHeader(header, flushedLength, &salt);
  if (!*hot) return kEngineNoErr;
  const int32_t flushedBlocks = BlocksOfLength(*flushedLength);
  const bool once = perRead == kWholeJournal;
  if (once) {
    // One more entry than the length holds whole, so the read takes in a
    // torn last one too and the pass ends with it.
    uint64_t length = 0;
    if (!NativeLength(handle, &length)) length = 0;
    length = std::min<uint64_t>(length, kLongestJournal);
    perRead = (length > uint64_t(kHeaderBytes) ? uint32_t((length - kHeaderBytes) / kEntryBytes) : 0) + 1;
  }
  entries->resize(size_t(perRead) * kEntryBytes);
  std::vector<uint32_t> sums(perRead);
  for (int64_t at = kHeaderBytes; at + kEntryBytes <= kLongestJournal;) {
    count = uint32_t(std::min<int64_t>(perRead, (kLongestJournal - at) / kEntryBytes)) * kEntryBytes;
    // A read cut short by the journal's end still hands over its whole entries.
    static_cast<void>(OSRead(handle, entries->data(), &count, int32_t(at)));
    const uint32_t whole = count / kEntryBytes;
    EntryChecksums(salt, entries->data(), whole, sums.data());
    for (uint32_t i = 0; i < whole; ++i) {
      const uint8_t* entry = entries->data() + size_t(i) * kEntryBytes;
      int32_t block = int32_t(ReadBig32(entry));
      if (ReadBig32(entry + 4 + kBlockSize) != sums[i]) return kEngineNoErr;
      if (block < 1 || block > flushedBlocks) return kEngineNoErr;
      EngineErr error = take(block, entry + 4);
      if (error != kEngineNoErr) return error;
    }
    if (once || whole < perRead) return kEngineNoErr;
    at += int64_t(whole) * kEntryBytes;
  }
  return kEngineNoErr;
}

// A roll-back reads a journal in pieces of this many entries: one as large
// as the file it saves need not fit in memory.
constexpr uint32_t kEntriesPerRead = 64;

}  // namespace

EngineErr JournalReadView(const QVFS* spec, OSReadView* view, bool* hot) {
  *hot = false;
  std::string path;
  if (!JournalPath(spec, &path) || !NativeFileExists(path, nullptr)) return kEngineNoErr;
  NativeOpenRequest request;
  request.sharing = NativeSharing::ReadWrite;
  OSHandle handle = nullptr;
  EngineErr error = NativeOpen(path, request, &handle);
  if (error != kEngineNoErr) return error;
  // The view keeps every saved image: the journal is read whole in one
  // transfer, and its images stay where they were read.
  OSReadView read(kBlockSize);
  std::vector<uint8_t> entries;
  error = ReadEntries(handle, hot, &read.length, kWholeJournal, &entries, [&](int32_t block, const uint8_t* image) {
    // As a roll-back writes them: in order, a later image of a block over an earlier.
    read.Lay(uint32_t(block + 1) * kBlockSize, size_t(image - entries.data()));
    return kEngineNoErr;
  });
  NativeClose(handle);
  read.Adopt(std::move(entries));
  if (error == kEngineNoErr && *hot) *view = std::move(read);
  return error;
}

EngineErr RollBackJournal(const QVFS* spec, OSHandle file, bool* rolledBack) {
  *rolledBack = false;
  std::string path;
  if (!JournalPath(spec, &path) || !NativeFileExists(path, nullptr)) return kEngineNoErr;
  NativeOpenRequest request;
  request.access = NativeAccess::ReadWrite;
  request.sharing = NativeSharing::None;
  OSHandle handle = nullptr;
  EngineErr error = NativeOpen(path, request, &handle);
  if (error != kEngineNoErr) return error;
  bool hot = false;
  uint32_t flushedLength = 0;
  std::vector<uint8_t> entries;
  error = ReadEntries(handle, &hot, &flushedLength, kEntriesPerRead, &entries, [&](int32_t block, const uint8_t* image) {
    return OSWrite(file, image, kBlockSize, (block + 1) * kBlockSize);
  });
  if (hot) {
    if (error == kEngineNoErr) error = OSSetEOF(file, flushedLength);
    if (error == kEngineNoErr) error = OSFlushFile(file);
  }
  NativeClose(handle);
  if (error != kEngineNoErr) return error;  // the journal stays for another try
  *rolledBack = hot;
  return DeleteAndSyncFolder(path);
}

bool HotJournalExists(const QVFS* spec) {
  std::string path;
  if (!JournalPath(spec, &path) || !NativeFileExists(path, nullptr)) return false;
  NativeOpenRequest request;
  request.sharing = NativeSharing::ReadWrite;
  OSHandle handle = nullptr;
  if (NativeOpen(path, request, &handle) != kEngineNoErr) return false;
  uint8_t header[kHeaderBytes];
  uint32_t count = kHeaderBytes, flushedLength = 0, salt = 0;
  bool hot = OSRead(handle, header, &count, 0) == kEngineNoErr && ReadHeader(header, &flushedLength, &salt);
  NativeClose(handle);
  return hot;
}

void DeleteJournalOf(const QVFS* spec) {
  std::string path;
  // Tidying after a failure whose answer stands: a journal that stays is
  // judged by the next opening, as one a crash left.
  if (JournalPath(spec, &path)) static_cast<void>(NativeDelete(path));
}

}  // namespace tabulo::engine
