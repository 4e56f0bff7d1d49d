// The font preview cache file: finding, checking, building and updating it,
// its entry table, and its blocks with their first-fit free list. See
// xfontfile.h for the layout.
#include "xfontfile.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"

using tabulo::ReadLittle16;
using tabulo::ReadLittle32;
using tabulo::WriteLittle16;
using tabulo::WriteLittle32;

namespace {

// Caches one-bit font preview bitmaps in a file and in memory. UpdateFontFile opens or creates the
// file, loads and checks its table, and adds the faces the host enumerates that are missing.
// Blocks come from a free list or are appended in front of the table, which the last close writes
// anew. The header's mark is -1 while changes are under way and 0 after a flush; a file opened
// with a non-zero mark is deleted. Lookups use the table in memory and read a bitmap when it is
// first asked for.
constexpr char kMagic[4] = {'O', 'R', 'F', '4'};
// Stands in place of a link in the four bytes just before the table, and so ends the free list.
// The same bit pattern serves as the header's mark of -1.
constexpr uint32_t kEndOfFreeList = 0xFFFFFFFFu;
constexpr uint32_t kTablePiece = 32768;  // table reads and writes go in pieces of at most this

// Sort order of the kinds within one face name. TrueType comes first, and FindEntry relies on that
// when no kind is given.
int KindRank(uint8_t kind) { return kind == kFontKindTrueType ? 0 : kind == kFontKindDevice ? 1 : 2; }

struct SearchKey {
  XFontFileHost* host;
  const char* name;
  uint8_t kind;  // 0 matches every kind
};

// Positive when the key sorts after the entry, which is the sign BinarySearch expects. Names
// decide first, then the kind's rank.
int CompareEntryWithKey(const void* object, const void* key, long index) {
  const auto& entries = *static_cast<const std::vector<FontFileEntry>*>(object);
  const auto& k = *static_cast<const SearchKey*>(key);
  const FontFileEntry& entry = entries[static_cast<size_t>(index)];
  const int byName = k.host->CompareFaceNames(k.name, entry.name);
  if (byName != 0 || k.kind == 0) return byName;
  return KindRank(k.kind) - KindRank(entry.kind);
}

}  // namespace

// Tests the TrueType bit before the device bit, so a font with both, such as 0x0C, counts as
// TrueType.
uint8_t FontKindFromPitchAndFamily(uint8_t pitchAndFamily) {
  if ((pitchAndFamily & 0x04) != 0) return kFontKindTrueType;
  if ((pitchAndFamily & 0x08) != 0) return kFontKindDevice;
  return kFontKindOther;
}

void XFontBitmapHeader::Read(const uint8_t* at) {
  type = static_cast<int32_t>(ReadLittle32(at));
  width = static_cast<int32_t>(ReadLittle32(at + 4));
  height = static_cast<int32_t>(ReadLittle32(at + 8));
  widthBytes = static_cast<int32_t>(ReadLittle32(at + 12));
  planes = ReadLittle16(at + 16);
  bitsPixel = ReadLittle16(at + 18);
  bits = ReadLittle32(at + 20);
}

void XFontBitmapHeader::Write(uint8_t* at) const {
  WriteLittle32(at, static_cast<uint32_t>(type));
  WriteLittle32(at + 4, static_cast<uint32_t>(width));
  WriteLittle32(at + 8, static_cast<uint32_t>(height));
  WriteLittle32(at + 12, static_cast<uint32_t>(widthBytes));
  WriteLittle16(at + 16, planes);
  WriteLittle16(at + 18, bitsPixel);
  WriteLittle32(at + 20, bits);
}

// Checks that the bitmap has one bit per pixel and that its rows fill the data exactly. A width of
// 100 with 14 bytes a row gives 112 bits, which is enough, and 20 rows then need a size of exactly
// 280. The 64-bit products keep large values from wrapping round to a match.
bool XFontBitmapHeader::Fits(uint32_t size) const {
  if (planes != 1 || bitsPixel != 1 || width <= 0 || height <= 0 || widthBytes <= 0) return false;
  if (static_cast<int64_t>(widthBytes) * 8 < width) return false;
  return static_cast<uint64_t>(widthBytes) * static_cast<uint64_t>(height) == size;
}

// Searches a sorted sequence through the callback. On a miss, index receives the position where
// the key belongs: looking for d in a, c, e probes c, then e, and gives 2. An empty sequence gives
// 0.
bool BinarySearch(const void* object, const void* key, int (*compare)(const void* object, const void* key, long index),
                  long count, long* index) {
  long low = 0;
  long high = count - 1;
  long at = 0;
  while (low <= high) {
    const long middle = low + (high - low) / 2;
    const int result = compare(object, key, middle);
    if (result == 0) {
      *index = middle;
      return true;
    }
    if (result > 0) {
      low = middle + 1;
      at = middle + 1;
    } else {
      high = middle - 1;
      at = middle;
    }
  }
  *index = at;
  return false;
}

void XFontFile::InitFontFile() {
  fOpenCount = 0;
  fDirty = false;
  DropTable();
  UpdateFontFile(false);
}

void XFontFile::DropTable() {
  fEntries.clear();
  fSamples.clear();
  fTableLoaded = false;
}

FontFileErrors XFontFile::OpenFontFile(bool forWriting) {
  // A nested open shares the file already open and keeps its mode; forWriting has no effect then.
  if (fFile) {
    ++fOpenCount;
    return kFontFileNoError;
  }
  std::unique_ptr<XFontFileStorage> file;
  const FontFileErrors opened = fHost->OpenExisting(forWriting, &file);
  if (opened != kFontFileNoError) return opened;
  uint8_t start[8] = {};
  // A wrong magic or a non-zero mark means the content cannot be used. The file is closed, then
  // deleted, and the failure leads UpdateFontFile to create a new one.
  if (file->ReadAt(0, start, sizeof start) != sizeof start || std::memcmp(start, kMagic, 4) != 0 ||
      ReadLittle32(start + 4) != 0) {
    file.reset();
    fHost->DeleteFile();
    return kFontFileFailed;
  }
  fFile = std::move(file);
  fWritable = forWriting;
  fDirty = false;
  ++fOpenCount;
  return kFontFileNoError;
}

bool XFontFile::CloseFontFile() {
  bool flushed = true;
  // The last close writes the changed table. The table stays in memory afterwards, so lookups go
  // on with the file closed.
  if (fOpenCount == 1 && fFile) {
    if (fTableLoaded && fDirty) flushed = FlushEntries();
    fFile.reset();
  }
  if (fOpenCount > 0) --fOpenCount;
  return flushed;
}

// Writes the mark as held in fHeader, so header updates between the first change and the flush
// keep it at -1.
bool XFontFile::WriteHeader() {
  uint8_t header[kFontFileHeaderSize] = {};
  std::memcpy(header, kMagic, 4);
  WriteLittle32(header + 4, static_cast<uint32_t>(fHeader.mark));
  WriteLittle32(header + 8, fHeader.freeHead);
  WriteLittle32(header + 12, fHeader.tableOffset);
  WriteLittle16(header + 16, fHeader.count);
  return fFile->WriteAt(0, header, sizeof header);
}

bool XFontFile::CreateFontFile() {
  DropTable();
  std::unique_ptr<XFontFileStorage> file;
  if (fHost->CreateNew(&file) != kFontFileNoError) return false;
  fFile = std::move(file);
  fOpenCount = 1;
  fWritable = true;
  // The header written below already carries the mark -1, so MarkFontFile has nothing left to do
  // for this file.
  fDirty = true;
  // An empty file: the free list's head is its end marker, directly behind the header, and the
  // table starts 4 bytes further on.
  fHeader = Header{-1, kFontFileHeaderSize, kFontFileHeaderSize + 4, 0};
  uint8_t marker[4];
  WriteLittle32(marker, kEndOfFreeList);
  bool ok = WriteHeader() && fFile->WriteAt(kFontFileHeaderSize, marker, 4) && fFile->Flush();
  // An empty table counts as loaded, because the lookups in AddFaces and the flush at closing both
  // require a loaded one.
  fTableLoaded = ok;
  if (ok) ok = AddFaces(true);
  if (ok) ok = CloseFontFile();
  // A half-built file is not kept, and the cache is left empty in memory too.
  if (!ok) {
    fFile.reset();
    fOpenCount = 0;
    DropTable();
    fHost->DeleteFile();
  }
  return ok;
}

bool XFontFile::AddFaces(bool writable) {
  // Carries a failure inside the callback out to the checks below, whatever EnumerateFaces itself
  // returns.
  bool failed = false;
  auto each = [this, writable, &failed](const XFontFace& face) {
    // The name field holds 32 bytes with its zero, so longer names are skipped. TRUE goes on to
    // the next face.
    if (face.name.empty() || face.name.size() > 31) return true;
    FontFileEntry entry;
    const XFontSample* loaded = nullptr;
    // Passing a sample pointer makes GetEntry read the bitmap, so this pass also loads the samples
    // of the faces it finds. An entry whose block cannot be read counts as missing.
    if (GetEntry(face.name.c_str(), face.kind, &entry, &loaded)) return true;
    if (!writable) return true;  // another copy of the program holds the file
    XFontSample sample;
    long index = 0;
    // An entry can still be present when its sample failed to load; it is deleted first, because
    // AddEntry would otherwise leave it as it is.
    const bool present = FindEntry(face.name.c_str(), face.kind, &index);
    if (!fHost->MakeSample(face, &sample) || (present && !DeleteEntry(face.name.c_str(), face.kind)) ||
        !AddEntry(face.name.c_str(), face.kind, sample)) {
      failed = true;
      return false;
    }
    return true;
  };
  // The display's faces only when the printer's pass went well.
  if (!fHost->EnumerateFaces(0, each) || failed) return false;
  return fHost->EnumerateFaces(1, each) && !failed;
}

void XFontFile::DeleteAndCreate() {
  fFile.reset();
  fOpenCount = 0;
  DropTable();
  fHost->DeleteFile();
  CreateFontFile();
}

void XFontFile::UpdateFontFile(bool force) {
  // Setting "1" here turns the cache off even when forced; the sample setting below gives way to
  // force.
  if (fHost->FontSetting(kFontSettingCacheOff, "0") == "1") return;
  if (fHost->FontSetting(kFontSettingShowSamples, "1") == "0" && !force) return;
  FontFileErrors opened = OpenFontFile(true);
  // When the file cannot be opened for writing, it is still used for reading, and AddFaces then
  // adds nothing.
  if (opened == kFontFileReadOnly) opened = OpenFontFile(false);
  if (opened == kFontFileFailed) {
    CreateFontFile();
    return;
  }
  if (opened != kFontFileNoError) return;
  if (!LoadEntries()) {
    DeleteAndCreate();
    return;
  }
  const bool added = AddFaces(fWritable);
  // CloseFontFile stands first in the test so that it runs, and flushes, even when adding faces
  // failed.
  if (!CloseFontFile() || !added) DeleteAndCreate();
}

bool XFontFile::CheckFile() {
  const uint64_t size = fFile->Size();
  const uint64_t tableEnd = uint64_t(fHeader.tableOffset) + uint64_t(fHeader.count) * kFontFileEntrySize;
  // The table must end exactly at the end of the file. The lower bound leaves room for the end
  // marker, so subtracting 4 below stays within the file.
  if (fHeader.tableOffset < kFontFileHeaderSize + 4 || tableEnd != size) return false;
  const uint32_t marker = fHeader.tableOffset - 4;
  uint8_t word[4];
  if (fFile->ReadAt(marker, word, 4) != 4 || ReadLittle32(word) != kEndOfFreeList) return false;
  // The free list: nodes inside the blocks' area, ending at the marker, in
  // at most as many steps as the area holds blocks.
  uint32_t node = fHeader.freeHead;
  for (uint32_t steps = 0; node != marker; ++steps) {
    uint32_t link = 0;
    uint32_t bytes = 0;
    XFontBitmapHeader bitmap;
    // Blocks take up at least their header, so more steps than this can only come from a list that
    // loops.
    if (steps > marker / kFontBlockHeaderSize || node < kFontFileHeaderSize || node > marker) return false;
    if (!ReadBlockHeader(node, &link, &bytes, &bitmap)) return false;
    if (uint64_t(node) + kFontBlockHeaderSize + bytes > marker) return false;
    node = link;
  }
  for (const FontFileEntry& entry : fEntries) {
    uint32_t link = 0;
    uint32_t bytes = 0;
    XFontBitmapHeader bitmap;
    if (entry.blockOffset < kFontFileHeaderSize || !ReadBlockHeader(entry.blockOffset, &link, &bytes, &bitmap)) return false;
    // A block in use has the link 0, while a free one holds the offset of the next node or of the
    // marker. An entry that points to a freed block is caught this way.
    if (link != 0 || uint64_t(entry.blockOffset) + kFontBlockHeaderSize + bytes > marker || !bitmap.Fits(bytes)) return false;
  }
  return true;
}

bool XFontFile::LoadEntries() {
  if (fTableLoaded) return true;
  uint8_t header[kFontFileHeaderSize];
  if (fFile->ReadAt(0, header, sizeof header) != sizeof header) return false;
  fHeader.mark = static_cast<int32_t>(ReadLittle32(header + 4));
  fHeader.freeHead = ReadLittle32(header + 8);
  fHeader.tableOffset = ReadLittle32(header + 12);
  fHeader.count = ReadLittle16(header + 16);
  std::vector<uint8_t> table(size_t(fHeader.count) * kFontFileEntrySize);
  for (size_t done = 0; done < table.size();) {
    // A table of 80,000 bytes is read as 32,768, 32,768 and 14,464.
    const auto piece = static_cast<uint32_t>(std::min<size_t>(kTablePiece, table.size() - done));
    if (fFile->ReadAt(fHeader.tableOffset + static_cast<uint32_t>(done), table.data() + done, piece) != piece) return false;
    done += piece;
  }
  fEntries.assign(fHeader.count, FontFileEntry{});
  for (size_t i = 0; i < fEntries.size(); ++i) {
    const uint8_t* at = table.data() + i * kFontFileEntrySize;
    std::memcpy(fEntries[i].name, at, 32);
    // Ends the name even if the file's 32 bytes hold no zero.
    fEntries[i].name[31] = '\0';
    fEntries[i].kind = at[32];
    fEntries[i].blockOffset = ReadLittle32(at + 40);  // the sample slot at 36 is cleared
  }
  fSamples.clear();
  fSamples.resize(fEntries.size());
  // The check walks fEntries, so it runs after they are filled; the table counts as loaded only
  // once it has passed.
  if (!CheckFile()) {
    DropTable();
    return false;
  }
  fTableLoaded = true;
  return true;
}

bool XFontFile::FlushEntries() {
  if (!fTableLoaded || !fDirty) return true;
  // A table without faces counts as a failure, so CreateFontFile deletes a new file for which no
  // face was added.
  if (fEntries.empty()) return false;
  fHeader.count = static_cast<uint16_t>(fEntries.size());
  fHeader.mark = 0;
  std::vector<uint8_t> table(fEntries.size() * kFontFileEntrySize, 0);
  for (size_t i = 0; i < fEntries.size(); ++i) {
    uint8_t* at = table.data() + i * kFontFileEntrySize;
    std::memcpy(at, fEntries[i].name, 32);
    at[32] = fEntries[i].kind;
    WriteLittle32(at + 40, fEntries[i].blockOffset);
  }
  // Cuts or extends the file to the table's end, the exact size CheckFile demands at the next
  // load.
  bool ok = fFile->SetSize(fHeader.tableOffset + static_cast<uint32_t>(table.size())) && WriteHeader();
  for (size_t done = 0; ok && done < table.size();) {
    const auto piece = static_cast<uint32_t>(std::min<size_t>(kTablePiece, table.size() - done));
    ok = fFile->WriteAt(fHeader.tableOffset + static_cast<uint32_t>(done), table.data() + done, piece);
    done += piece;
  }
  ok = ok && fFile->Flush();
  fDirty = false;
  return ok;
}

// Must succeed before a block is changed; AddBlock and FreeBlock call it first. The mark is
// flushed at once, so a run that stops midway leaves a file that the next open discards. A file
// opened for reading fails here, which blocks both kinds of change.
bool XFontFile::MarkFontFile() {
  if (!fFile || !fWritable) return false;
  if (fDirty) return true;
  uint8_t mark[4];
  WriteLittle32(mark, kEndOfFreeList);
  if (!fFile->WriteAt(4, mark, 4) || !fFile->Flush()) return false;
  fHeader.mark = -1;
  fDirty = true;
  return true;
}

bool XFontFile::FindEntry(const char* name, uint8_t kind, long* index) const {
  SearchKey key{fHost, name, kind};
  // With kind 0 names alone are compared, so the hit can be any of several entries of one face. On
  // a miss, index is where a new entry belongs.
  const bool found = BinarySearch(&fEntries, &key, CompareEntryWithKey, static_cast<long>(fEntries.size()), index);
  if (found && kind == 0) {
    // The first entry of that name, so the TrueType face wins.
    while (*index > 0 && fHost->CompareFaceNames(name, fEntries[size_t(*index - 1)].name) == 0) --*index;
  }
  return found;
}

// A block starts with its link, then the size of the bitmap's bits without headers, then the
// bitmap header at byte 8.
bool XFontFile::ReadBlockHeader(uint32_t offset, uint32_t* link, uint32_t* size, XFontBitmapHeader* bitmap) {
  uint8_t header[kFontBlockHeaderSize];
  if (fFile->ReadAt(offset, header, sizeof header) != sizeof header) return false;
  *link = ReadLittle32(header);
  *size = ReadLittle32(header + 4);
  bitmap->Read(header + 8);
  return true;
}

// Copies the entry out, but the sample stays owned by fSamples. Its pointer holds until the entry
// is deleted or the table dropped; inserting other entries does not move the sample.
bool XFontFile::GetEntry(const char* name, uint8_t kind, FontFileEntry* entry, const XFontSample** sample) {
  long index = 0;
  if (!fTableLoaded || name == nullptr || name[0] == '\0' || !FindEntry(name, kind, &index)) return false;
  const auto at = static_cast<size_t>(index);
  if (sample != nullptr) {
    if (!fSamples[at]) {
      // Opens the file for this one read, or just raises the count when AddFaces already has it
      // open.
      if (OpenFontFile(false) != kFontFileNoError) return false;
      uint32_t link = 0;
      uint32_t bytes = 0;
      XFontBitmapHeader bitmap;
      const uint32_t offset = fEntries[at].blockOffset;
      // The size is checked against the bitmap and the file before memory is taken for it.
      bool ok = ReadBlockHeader(offset, &link, &bytes, &bitmap) && link == 0 && bitmap.Fits(bytes) &&
                uint64_t(offset) + kFontBlockHeaderSize + bytes <= fFile->Size();
      auto loaded = std::make_unique<XFontSample>();
      if (ok) {
        loaded->resize(kFontBitmapHeaderSize + size_t(bytes));
        bitmap.Write(loaded->data());
        ok = fFile->ReadAt(offset + kFontBlockHeaderSize, loaded->data() + kFontBitmapHeaderSize, bytes) == bytes;
      }
      CloseFontFile();
      if (!ok) return false;
      fSamples[at] = std::move(loaded);
    }
    *sample = fSamples[at].get();
  }
  *entry = fEntries[at];
  return true;
}

const XFontSample* XFontFile::GetFontBitmap(const char* faceName) {
  FontFileEntry entry;
  const XFontSample* sample = nullptr;
  return GetEntry(faceName, 0, &entry, &sample) ? sample : nullptr;
}

bool XFontFile::FontBitmapExists(const char* faceName) const {
  long index = 0;
  // Looks in memory without opening the file, so a face whose bitmap has not been read yet gives
  // false.
  if (!fTableLoaded || faceName == nullptr || !FindEntry(faceName, 0, &index)) return false;
  // Any kind of the face with a loaded sample.
  for (auto at = static_cast<size_t>(index);
       at < fEntries.size() && fHost->CompareFaceNames(faceName, fEntries[at].name) == 0; ++at) {
    if (fSamples[at]) return true;
  }
  return false;
}

bool XFontFile::AddEntry(const char* name, uint8_t kind, const XFontSample& sample) {
  long index = 0;
  if (FindEntry(name, kind, &index)) return true;
  // The header stores the count in 16 bits, which limits the table to 65,535 entries.
  if (fEntries.size() >= 0xFFFF || std::strlen(name) > 31) return false;
  const uint32_t offset = AddBlock(sample);
  if (offset == 0) return false;
  FontFileEntry entry;
  std::strncpy(entry.name, name, 31);
  entry.kind = kind;
  entry.blockOffset = offset;
  // The failed search left the sorted position in index. Both vectors take the insertion at the
  // same place, since an entry and its sample share an index.
  fEntries.insert(fEntries.begin() + index, entry);
  fSamples.insert(fSamples.begin() + index, std::make_unique<XFontSample>(sample));
  fHeader.count = static_cast<uint16_t>(fEntries.size());
  return true;
}

bool XFontFile::DeleteEntry(const char* name, uint8_t kind) {
  long index = 0;
  if (!FindEntry(name, kind, &index)) return false;
  const auto at = static_cast<size_t>(index);
  // The block is freed first; if that fails, the entry stays in the table.
  if (!FreeBlock(fEntries[at].blockOffset)) return false;
  fEntries.erase(fEntries.begin() + index);
  fSamples.erase(fSamples.begin() + index);
  fHeader.count = static_cast<uint16_t>(fEntries.size());
  return true;
}

uint32_t XFontFile::AddBlock(const XFontSample& sample) {
  if (sample.size() < kFontBitmapHeaderSize || !MarkFontFile()) return 0;
  XFontBitmapHeader bitmap;
  bitmap.Read(sample.data());
  const auto bytes = static_cast<uint32_t>(sample.size() - kFontBitmapHeaderSize);
  if (!bitmap.Fits(bytes)) return 0;
  // First fit along the free list.
  uint32_t previous = 0;  // 0: the header's free head points at the node
  uint32_t node = fHeader.freeHead;
  uint32_t block = 0;
  const uint32_t marker = fHeader.tableOffset - 4;
  for (uint32_t steps = 0; steps <= marker / kFontBlockHeaderSize; ++steps) {
    uint8_t pair[8] = {};
    const uint32_t got = fFile->ReadAt(node, pair, 8);  // only the 4-byte link at the end marker
    if (got < 4) return 0;
    const uint32_t next = ReadLittle32(pair);
    // At the end marker, previous is the last free node, or 0 for an empty list; MakeNewBlock
    // needs it to link in the new marker.
    if (next == kEndOfFreeList) break;
    // A node that is large enough is taken whole. One of 500 bytes reused for 300 is recorded as
    // 300 below and has that size when freed again.
    if (got == 8 && ReadLittle32(pair + 4) >= bytes) {
      uint8_t link[4];
      WriteLittle32(link, next);
      if (previous == 0) {
        fHeader.freeHead = next;
        if (!WriteHeader()) return 0;
      } else if (!fFile->WriteAt(previous, link, 4)) {
        return 0;
      }
      block = node;
      break;
    }
    previous = node;
    node = next;
  }
  if (block == 0) block = MakeNewBlock(previous, bytes);
  if (block == 0) return 0;
  // The zeroed link marks the block as in use, which CheckFile and GetEntry both test.
  uint8_t header[kFontBlockHeaderSize] = {};
  WriteLittle32(header + 4, bytes);
  bitmap.Write(header + 8);
  if (!fFile->WriteAt(block, header, sizeof header) ||
      !fFile->WriteAt(block + kFontBlockHeaderSize, sample.data() + kFontBitmapHeaderSize, bytes))
    return 0;
  return block;
}

// Appends a block and moves the table offset behind it. With the table at 1000 and 300 bytes of
// header and data, the block starts at 996, the new marker is at 1296 and the table offset becomes
// 1300. This overwrites the old table on disk, so the copy in memory is the valid one until the
// flush.
uint32_t XFontFile::MakeNewBlock(uint32_t previousNode, uint32_t bytes) {
  // The block takes the end marker's place; the marker moves behind it.
  const uint32_t block = fHeader.tableOffset - 4;
  // Keeps offsets within the positive 32-bit signed range.
  if (uint64_t(fHeader.tableOffset) + kFontBlockHeaderSize + bytes > 0x7FFFFFFF) return 0;
  fHeader.tableOffset += kFontBlockHeaderSize + bytes;
  const uint32_t marker = fHeader.tableOffset - 4;
  uint8_t word[4];
  WriteLittle32(word, kEndOfFreeList);
  if (!fFile->WriteAt(marker, word, 4)) return 0;
  WriteLittle32(word, marker);
  if (previousNode == 0) {
    fHeader.freeHead = marker;
  } else if (!fFile->WriteAt(previousNode, word, 4)) {
    return 0;
  }
  return WriteHeader() ? block : 0;
}

bool XFontFile::FreeBlock(uint32_t offset) {
  uint32_t link = 0;
  uint32_t bytes = 0;
  XFontBitmapHeader bitmap;
  if (!MarkFontFile() || !ReadBlockHeader(offset, &link, &bytes, &bitmap)) return false;
  uint8_t word[4];
  // Puts the block at the front of the list. Its link to the old head is written before the header
  // points to it; for an empty list that link is the marker's offset, so it is not 0. Adjacent
  // free blocks are not joined.
  WriteLittle32(word, fHeader.freeHead);
  if (!fFile->WriteAt(offset, word, 4)) return false;
  fHeader.freeHead = offset;
  return WriteHeader();
}
