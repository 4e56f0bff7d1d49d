// The font preview cache: one file holding a small monochrome sample bitmap
// of every installed face (the face's name drawn in that face), so that the
// font menus can draw samples without creating every font while a menu
// opens. The file is built once, checked against the installed faces at
// start-up and after a font change, and deleted and rebuilt whenever it is
// damaged or was left open by a crash.
//
// File layout, all integers little-endian:
//   0  "ORF4"            4  open mark (0 closed cleanly, -1 while changed)
//   8  free list head    12 entry table offset   16 entry count (16 bits)
//   18 reserved (0)      20 blocks and free nodes ...
//   table offset - 4: -1, the end of the free list
//   table offset: count entries of 44 bytes, then the end of the file.
// Entry: 32-byte NUL-terminated face name, kind (4 TrueType, 8 device,
// 2 other), 3 bytes padding, a 4-byte slot for the loaded sample (0 on
// disk), the offset of the sample's block. Entries are sorted by name
// (case-insensitive, the system's order), then by kind 4, 8, 2.
// Block: link (0 while in use, the next free node while free), size of the
// bits, the 24-byte bitmap header (type, width, height, bytes per row: 4
// bytes each; planes, bits per pixel: 2 bytes each; a 4-byte bits slot),
// then the bits, top row first, one bit per pixel.
//
// The file lies in shared folders (the temporary folder, a drive's root),
// so it is checked whole before use: the table must end the file, the free
// list and every block must lie inside it, the free list must end at the
// marker before the table, and each sample's rows x bytes per row must
// equal its size. A file that fails is deleted and rebuilt.
//
// Finding, creating and deleting the file, enumerating the faces and
// drawing their samples belong to the system and come through
// XFontFileHost; the Windows build supplies it over Win32 and GDI.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum FontFileErrors : int {
  kFontFileNoError = 0,
  kFontFileReadOnly = 1,  // exists, but could not be opened for writing (closed again)
  kFontFileNoAccess = 2,  // names missing, or the file exists, is locked or access is denied
  kFontFileFailed = 3,    // not found, not a cache file, any other failure
};

constexpr int16_t kFontFileStatusText = 24023;     // put in front of a face name while its sample is made
constexpr int16_t kFontSettingShowSamples = 24024;  // "1": font menus show samples (default)
constexpr int16_t kFontSettingCacheOff = 24025;     // "1": no preview cache
constexpr int16_t kFontFileName1 = 24061;
constexpr int16_t kFontFileName2 = 24062;

// Kinds of face, from the pitch-and-family byte of the enumerated metrics.
constexpr uint8_t kFontKindTrueType = 4;
constexpr uint8_t kFontKindDevice = 8;
constexpr uint8_t kFontKindOther = 2;
uint8_t FontKindFromPitchAndFamily(uint8_t pitchAndFamily);

constexpr uint32_t kFontFileHeaderSize = 20;
constexpr uint32_t kFontFileEntrySize = 44;
constexpr uint32_t kFontBlockHeaderSize = 32;
constexpr uint32_t kFontBitmapHeaderSize = 24;

// The bitmap header of a sample as the file stores it.
struct XFontBitmapHeader {
  int32_t type = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t widthBytes = 0;
  uint16_t planes = 1;
  uint16_t bitsPixel = 1;
  uint32_t bits = 0;  // no meaning on disk
  void Read(const uint8_t* at);
  void Write(uint8_t* at) const;
  // A one-plane, one-bit bitmap whose rows hold its width and whose rows x
  // bytes per row is `size`.
  bool Fits(uint32_t size) const;
};

// A loaded sample: the 24-byte bitmap header followed by the bits.
using XFontSample = std::vector<uint8_t>;

struct FontFileEntry {
  char name[32] = {};
  uint8_t kind = 0;
  uint32_t blockOffset = 0;
};

// One face as the system enumerates it.
struct XFontFace {
  std::string name;
  uint8_t kind = kFontKindOther;
  const void* systemFont = nullptr;  // the host's own description, for making the sample
};

// The open file.
class XFontFileStorage {
 public:
  virtual ~XFontFileStorage() = default;
  // Reads up to `size` bytes; the count read (short at the end of the file).
  virtual uint32_t ReadAt(uint32_t offset, void* buffer, uint32_t size) = 0;
  virtual bool WriteAt(uint32_t offset, const void* data, uint32_t size) = 0;
  virtual bool SetSize(uint32_t size) = 0;
  virtual bool Flush() = 0;
  virtual uint64_t Size() = 0;
};

// What the cache needs of the system.
class XFontFileHost {
 public:
  virtual ~XFontFileHost() = default;
  // Finds the file in its folders and opens it (for writing: exclusively;
  // else shared for reading). kFontFileReadOnly when only reading worked.
  virtual FontFileErrors OpenExisting(bool forWriting, std::unique_ptr<XFontFileStorage>* out) = 0;
  // Creates a new file (never overwriting) in the first folder that allows it.
  virtual FontFileErrors CreateNew(std::unique_ptr<XFontFileStorage>* out) = 0;
  // Deletes the file last opened or created.
  virtual void DeleteFile() = 0;
  // Pass 0 the default printer's faces (none without a printer), pass 1 the
  // display's; `each` returns false to stop. False when the pass failed.
  virtual bool EnumerateFaces(int pass, const std::function<bool(const XFontFace&)>& each) = 0;
  // The face's name drawn in the face, 12 pixels high, black on white.
  virtual bool MakeSample(const XFontFace& face, XFontSample* sample) = 0;
  // Case-insensitive order of face names in the system's locale.
  virtual int CompareFaceNames(const char* a, const char* b) = 0;
  // A font profile string (the registry section of the font settings).
  virtual std::string FontSetting(int16_t nameId, const char* defaultText) = 0;
};

// The binary search shared by the cache's table and the menu font list:
// true when found; `index` the match or the insertion point (after the
// probed element when the key compares greater, else at it).
bool BinarySearch(const void* object, const void* key, int (*compare)(const void* object, const void* key, long index),
                  long count, long* index);

class XFontFile {
 public:
  explicit XFontFile(XFontFileHost* host) : fHost(host) {}

  void InitFontFile();
  void UpdateFontFile(bool force);
  // The face's sample (header and bits), owned by its entry; null when the
  // name is empty, the face is not in the table or the sample cannot be read.
  const XFontSample* GetFontBitmap(const char* faceName);
  bool FontBitmapExists(const char* faceName) const;
  bool IsFontFileCreated() const { return fTableLoaded; }
  const std::vector<FontFileEntry>& Entries() const { return fEntries; }

  // The building blocks, public for the tests that take a file apart.
  bool CreateFontFile();
  FontFileErrors OpenFontFile(bool forWriting);
  bool CloseFontFile();
  bool LoadEntries();
  bool FlushEntries();
  bool AddEntry(const char* name, uint8_t kind, const XFontSample& sample);
  bool DeleteEntry(const char* name, uint8_t kind);
  // Kind 0 finds the first entry of the name (TrueType first). With
  // `sample`, also loads and returns the entry's sample (false when it
  // cannot be read).
  bool GetEntry(const char* name, uint8_t kind, FontFileEntry* entry, const XFontSample** sample);
  bool FindEntry(const char* name, uint8_t kind, long* index) const;
  bool MarkFontFile();
  uint32_t AddBlock(const XFontSample& sample);
  bool FreeBlock(uint32_t offset);
  // Whether the open file's header, free list, table and blocks hold together.
  bool CheckFile();

 private:
  struct Header {
    int32_t mark = 0;
    uint32_t freeHead = 0;
    uint32_t tableOffset = 0;
    uint16_t count = 0;
  };
  bool WriteHeader();
  bool ReadBlockHeader(uint32_t offset, uint32_t* link, uint32_t* size, XFontBitmapHeader* bitmap);
  uint32_t MakeNewBlock(uint32_t previousNode, uint32_t bytes);
  bool AddFaces(bool writable);
  void DeleteAndCreate();
  void DropTable();

  XFontFileHost* fHost;
  std::unique_ptr<XFontFileStorage> fFile;
  int fOpenCount = 0;
  bool fDirty = false;
  bool fWritable = false;
  bool fTableLoaded = false;
  Header fHeader;
  std::vector<FontFileEntry> fEntries;
  std::vector<std::unique_ptr<XFontSample>> fSamples;  // the loaded sample of each entry, null when none
};
