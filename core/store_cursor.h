// Storage cursors: the core's only road to stored data.
//
// A storage cursor is a slot number (1 to 255) of one process-wide table.
// A slot is free, unset (allocated, bound to no file), local (it owns one
// engine cursor of a file this program opened) or hosted (it stands for a
// cursor on the host of a shared file, driven by numbered requests). Callers
// never see the difference: every operation routes to the engine or to the
// hosted request procedure (see hosted_requests.h).
#pragma once
#include <cstdint>

#include "file/net_file_block.h"
#include "keys/key_operations.h"
#include "os/qvfs.h"
#include "store_key.h"
#include "values/big_values.h"

namespace tabulo::core {

constexpr int kSlotCount = 256;        // slot 0 is never used
constexpr int16_t kHighestSlot = 255;
constexpr uint16_t kNoCursor = 0x8080;  // no engine or remote cursor yet
constexpr int16_t kNoSlot = int16_t(0x8080);
constexpr int kSpareSlotsWanted = 50;
// Longest value the raw-bytes calls move: the engine's one limit for a value
// kept in a block. A longer value goes the large-value way or is refused.
constexpr int32_t kMaxStoreData = kMaxInBlockValue;

enum SlotKind : uint8_t { kSlotFree = 0, kSlotUnset = 1, kSlotLocal = 2, kSlotHosted = 3 };
enum : uint8_t { kSlotOpenModeBit = 0x01, kSlotOpenedLocallyBit = 0x02 };
// An opening mode bit beside read only: the file may be open for writing in
// another program; what it flushed last is read (busy while a flush of it is
// unfinished).
constexpr uint8_t kOpenBesideWriter = 0x02;

struct StoreSlot {
  uint16_t cursorId;   // local: engine cursor id; hosted: the host's slot of the remote cursor
  uint16_t sessionId;  // hosted: the transport session; 0 for local slots
  uint16_t ownerTag;   // the current owner tag when the slot was allocated
  uint8_t kind;        // SlotKind
  uint8_t flags;       // bit 0 the file's open mode, bit 1 opened on a local file by OpenFile
  uint16_t hostTag;    // hosted: bytes 6-7 of a long open reply, else 0
};

// The table itself is private to the storage layer (store_slot_table.h);
// everything else asks through these functions.
extern uint16_t gCurrentOwnerTag;
extern int16_t StoreLastResult;

// Clears the table (all slots free, mark 0); done when the storage engine starts.
void ClearSlotTable();
int FreeSlotCount();
// The kind of a slot; kSlotFree for a number outside the table.
SlotKind KindOfSlot(int16_t slot);
// A copy of one slot's entry (all zero outside the table) and the highest
// slot handed out, for checks that look at the table without changing it.
StoreSlot InspectSlot(int16_t slot);
int16_t SlotHighWater();
// The engine cursor of a slot that stands on a local file; kNoSlot for any
// other slot (hosted, unset, free or out of range).
int16_t LocalEngineCursor(int16_t slot);
// Makes `slot` (allocated, standing nowhere) stand where a cursor the host of
// `model`'s file made for this copy stands: a hosted slot on the same
// session whose remote cursor is `remoteCursor`, freed on the host with it.
// False when `model` is not hosted.
bool AdoptRemoteCursor(int16_t slot, int16_t model, uint16_t remoteCursor);

class CStoreCursor {
 public:
  enum class Ownership { kOwns, kBorrows };
  CStoreCursor();  // allocates a slot
  // Wraps an existing slot number; a borrowed slot is not released at the end.
  explicit CStoreCursor(int16_t slot, Ownership ownership = Ownership::kBorrows);
  CStoreCursor(const CStoreCursor& source);  // a new slot at the source's position
  CStoreCursor& operator=(const CStoreCursor&) = delete;
  ~CStoreCursor();

  // Slot management.
  void Allocate();
  void Release();
  int16_t GetSlot() const { return slot_; }
  uint8_t Unset();  // the kind the slot had
  void MatchKind(const CStoreCursor& other);
  bool IsSame(const CStoreCursor& other) const { return slot_ == other.slot_; }
  bool IsOther(const CStoreCursor& other) const { return slot_ != other.slot_; }
  static void ReleaseOwnedBy(uint16_t tag);
  static bool HasSpareSlots();

  // Files. Results are engine error numbers.
  [[nodiscard]] int16_t CreateFile(QVFS* spec, NetFileBlock* block);
  [[nodiscard]] int16_t OpenFile(QVFS* spec, NetFileBlock* block, uint16_t sessionId, uint8_t openMode);
  [[nodiscard]] int16_t CloseFile();
  [[nodiscard]] int16_t CheckFile(QVFS* spec, unsigned char* versionText);
  QVFS* FileSpecOf() const;
  OSHandle OSFileOf() const;
  const void* FileIdentity() const;
  NetFileBlock* FilePtr() const;
  [[nodiscard]] int16_t Compress();
  [[nodiscard]] int16_t Verify();

  // Positioning.
  void CopyFrom(const CStoreCursor& source);
  void SetFrom(const CStoreCursor& source);
  bool SamePosition(const CStoreCursor& other);
  bool Descend(const CStoreCursor& parent, const uint8_t* key, bool create);
  [[nodiscard]] int16_t MakePath(const CStoreCursor& parent, const uint8_t* key);

  // Data. Values are length-prefixed (at most 255 bytes) unless the call
  // moves raw bytes; `expected` pads a shorter value with zero bytes and
  // refuses a longer one. Writes answer the engine's error number (0 when
  // stored): a value longer than kMaxStoreData is refused with
  // kErrBadParameter, a hosted slot answers what the host's engine answered.
  // A value whose block could not be read is not found, and StoreLastResult
  // gets kErrDamagedPath.
  bool Get(const uint8_t* key, uint8_t* value);
  bool GetData(const uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected);
  [[nodiscard]] int16_t Put(const uint8_t* key, const uint8_t* value);
  [[nodiscard]] int16_t PutData(const uint8_t* key, const uint8_t* bytes, int32_t length);
  [[nodiscard]] int16_t PutEmptyChild(const uint8_t* key);
  [[nodiscard]] int16_t PutIfMissing(const uint8_t* key);
  // The engine's error (0 when nothing failed); *removed tells whether the
  // entry was there.
  [[nodiscard]] int16_t Delete(const uint8_t* key, bool* removed);
  bool Next(uint8_t* key, uint8_t* value);
  bool Prev(uint8_t* key, uint8_t* value);
  bool NextData(uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected);
  bool PrevData(uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected);
  // Large values (local files only). The length is the value's size.
  [[nodiscard]] int16_t BigGet(const uint8_t* key, XHandle* handle, int32_t* length);
  [[nodiscard]] int16_t BigPut(const uint8_t* key, XHandle handle, int32_t length);
  [[nodiscard]] int16_t BigGetData(BigData* data);
  [[nodiscard]] int16_t BigPutData(BigData* data);

 private:
  StoreSlot& Entry() const;
  void FreeOwned();
  void TakeRemoteCursor(uint16_t remote);
  int16_t LocalId() const { return int16_t(Entry().cursorId); }
  bool Step(bool forward, uint8_t* key, uint8_t* value, int32_t* length);
  bool StepData(bool forward, uint8_t* key, uint8_t* buffer, uint16_t* length, uint16_t expected);

  int16_t slot_ = 0;
  bool owns_ = true;
};

}  // namespace tabulo::core
