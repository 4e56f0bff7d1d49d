// The document record of one open document window and the 50-slot window
// table that holds them. A document window carries a pointer to its record,
// so any window leads to its record and any record to its window.
//
// Only the fields the shell itself reads are spelled out; the groups that
// belong to browse, layout, sharing and spelling stay opaque byte blocks of
// their sizes until those parts of the program fill them. Nothing here is
// stored as it stands in memory: the records a window keeps in its file go
// through window_records.h.
#pragma once
#include <cstdint>
#include <vector>

#include "doc_views.h"
#include "records/record_set.h"

namespace tabulo::shell {

constexpr int kWindowSlotCount = 50;
// The first 16-bit field of a free slot.
constexpr int16_t kFreeSlotMark = int16_t(0x8080);

enum DocMode : uint8_t { kBrowseMode = 0, kFindMode = 1, kLayoutMode = 2, kPreviewMode = 3 };

// Kinds of the emulated windows the shell tells apart.
enum WindowKind : int16_t {
  kNoWindowKind = 0,
  kDialogWindowKind = 2,
  kDocumentWindowKind = 8,
  kFloatingWindowKind = 9,
  kFloatingWindowKind2 = 10,
};

enum DocFlag : uint32_t {
  kDocExclusive = 0x00000001,
  kDocFormatsDiffer = 0x00020000,
  kDocUseSystemFormats = 0x00040000,
  kDocWindowMinimized = 0x00100000,  // stored window record only
  kDocWindowMaximized = 0x00200000,  // stored window record only
  kDocAskAboutFormats = 0x02000000,
  kDocNotStoredBits = 0x0C000000,
  kDocShared = 0x20000000,
};

// Deferred work a document window flags for the timer.
enum DeferredWork : uint8_t {
  kWorkCloseRequested = 0x02,
  kWorkClosePending = 0x04,
  kWorkScriptsChanged = 0x08,
  kWorkScriptsMenuStale = 0x10,
  kWorkCatalogList = 0x20,
  kWorkBackgroundRecords = 0x40,
};
enum DeferredRedraw : uint8_t {
  kRedrawReloadLayout = 0x02,
  kRedrawLayoutListStale = 0x04,
  kRedrawTextRuler = 0x08,
  kRedrawCurrentRecord = 0x10,
};

// A rectangle in the stored form's field order (16-bit each).
struct XNRect {
  int16_t top, left, bottom, right;
};
struct XNPoint {
  int16_t v, h;
};

// The fonts a document names by index, mapped to the running system's font
// numbers (bit 0x8000: the stored font is not installed, the number is a
// substitute).
struct DocFontTable {
  int16_t highestIndex = -1;
  std::vector<uint16_t> entries;
  // The file's list was looked for since the table was last dropped: a file
  // without one is not asked again at every drawn text (for a guest each ask
  // is a call to the host).
  bool listRead = false;
};
constexpr uint16_t kFontSubstituted = 0x8000;

// What the shell keeps of a document's opening: read-only state, when it
// was opened, the pair of creation stamps compared by the usage figures and
// the counter of its temporary file name.
struct DocOpenState {
  uint8_t readOnly = 0;
  uint32_t openedAt = 0;  // seconds
  uint32_t creationStamp[2] = {0, 0};
  int32_t tempNameCounter = -1;  // -1: no temporary file made
};

struct DocRecord {
  int16_t fileSlot = kFreeSlotMark;
  int16_t ownSlot = 0;
  uint16_t cursor = 0;
  int16_t requestSlot = 0;
  int16_t writeSlot = 0;
  uint8_t fileSpec[526] = {};
  DocRecord* nextDocument = nullptr;
  void* referencedFiles = nullptr;
  uint8_t sharing[140] = {};
  uint8_t mode = kBrowseMode;
  uint32_t docFlags = 0;
  uint8_t browseState[3] = {};
  int32_t recordCount = -1;
  int32_t foundCount = 0;
  void* findRequests = nullptr;
  uint16_t fileNumber = 0;
  void* previewPages = nullptr;
  core::RecordSet* recordSet = nullptr;
  void* foundList = nullptr;
  void* findRequests2 = nullptr;
  uint8_t sortState = 0;
  uint8_t relationState[40] = {};
  void* window = nullptr;
  uint8_t contentInvalid = 0;
  int16_t paintSuppress = 0;
  int16_t zoom = 100;
  int16_t zoomValues[2] = {100, 100};
  uint8_t hasVScroll = 0, hasHScroll = 0;
  void* vScrollBar = nullptr;
  void* hScrollBar = nullptr;
  void* thirdControl = nullptr;
  void* scriptsMenu = nullptr;
  void* layoutList = nullptr;
  uint8_t focusKind = 0;
  XNRect contentRect = {};
  XNRect recordArea = {};
  XNPoint scrollOrigin = {};
  XNPoint tSquarePosition = {};  // layout points
  // Layout mode's rulers and grid, kept in the stored window record: the
  // grid spacing in points (1 to 216), the ruler unit and the unit the
  // spacing is typed in (0 inch, 1 centimetre, 2 point).
  int16_t gridSpacing = 6;
  uint8_t rulerUnit = 0;
  uint8_t gridSpacingUnit = 2;
  // The kind the text ruler gives the tab stops its clicks make (0 left,
  // 1 right, 2 centre, 3 on the alignment character); kept between edits.
  int16_t textRulerTabKind = 0;
  uint8_t undoKind = 0;
  uint8_t currentLayoutKey[6] = {};
  DocFontTable fonts;
  uint16_t settingsFlags = 0;
  uint8_t viewOptions[19] = {};
  uint8_t access[37] = {};
  uint8_t deferredWork = 0;
  uint8_t deferredRedraw = 0;
  uint8_t spelling[1056] = {};
  DocOpenState openState;
  uint8_t docFormats[19] = {};
  uint8_t formatState[42] = {};
  uint16_t automationKey = 0;  // the key of its automation document object, 0 for none
  // What the database core reads of an open document.
  core::DocRecord core;
  // What the document's views keep of it while it is open (doc_views.h);
  // mutable, as a view finds its own state from a record it only reads.
  mutable DocViewsHolder views;
};

// The window table: 50 records in one block and, per slot, the kind of the
// emulated window registered for it. A slot whose window kind is not 0 is in
// use for the periodic work.
class WindowTable {
 public:
  WindowTable();
  // Every slot free (first field 0x8080) with window kind 0.
  void MarkAllFree();
  // The first free slot from slot 0 upward, or -1 when all 50 are taken.
  int16_t FindFreeSlot() const;
  DocRecord& Slot(int index) { return fSlots[index]; }
  const DocRecord& Slot(int index) const { return fSlots[index]; }
  int16_t WindowKindOf(int index) const { return fWindowKinds[index]; }
  void SetWindowKind(int index, int16_t kind) { fWindowKinds[index] = kind; }
  bool InUse(int index) const { return fWindowKinds[index] != kNoWindowKind; }
  // The slot of a record of this table, or -1.
  int IndexOf(const DocRecord* record) const;
  // Empties a slot: its record back to a fresh one, marked free, kind 0.
  void FreeSlot(int index);
  // Each record whose views hold a T, from slot 0 up: visit(record, view).
  template <class T, class Visit>
  void ForEachWithView(Visit visit) {
    for (DocRecord& record : fSlots)
      if (T* view = record.views.Find<T>()) visit(record, *view);
  }

 private:
  DocRecord fSlots[kWindowSlotCount];
  int16_t fWindowKinds[kWindowSlotCount];
};

uint16_t GetDocFileNumber(const DocRecord* record);
void CopyCurrentLayoutKey(const DocRecord* record, uint8_t* out);

}  // namespace tabulo::shell
