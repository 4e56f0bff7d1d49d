// The records a document window keeps in its file, filled from the window
// and the application: the stored window record with its defaults, and the
// usage figures (the info record) updated when a document opens and closes.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"
#include "stored_records.h"

namespace tabulo::shell {

// What the defaults of a new document's window record depend on.
struct WindowRecordDefaults {
  XNRect clientRect;       // the MDI client's client rectangle
  bool appMaximized;       // the last document frame was sized maximized
  bool measuresInUSUnits;  // the system's measure
};
constexpr uint32_t kNewWindowFlags = 0x02010283;

// Byte 3 (the second view byte) is left as the caller had it.
void MakeDefaultWindowRecord(const WindowRecordDefaults& defaults, StoredWindowRecord* out);

// The record to store for a window: its placement (the normal one when
// minimized or maximized), the document's flags and defaults.
struct WindowPlacementState {
  XNRect rect;
  bool minimized, maximized;
};
void ReadWindowRecordOf(const DocRecord& record, const WindowPlacementState& placement, const uint8_t viewBytes[2],
                        const uint8_t defaultFormat[6], StoredWindowRecord* out);

// A grid spacing kept in 1 to 216 points: below 2 is 1, above 215 is 216.
int16_t ClampGridSpacing(int32_t points);
// The rulers' settings of a stored record (the default format's word 0 and
// bytes 2 and 3) taken into the document, a unit past points read as inches.
void ReadRulerSettings(const StoredWindowRecord& stored, DocRecord* record);

// The platform a copy runs on, for the per-platform counters of the info
// record: from the system kind and the version word (major x 256 + minor).
enum class SystemKind { kNT, kWin95, kWin32s, kOther };
int PlatformIndex(SystemKind kind, uint16_t version);

// The info record of a new document: zeros, longs 13 and 15 at 0x7FFFFFFF,
// long 11 the creation time.
void MakeNewInfoRecord(uint32_t creationTime, DocInfoRecord* out);

struct UsageEvent {
  bool opening;           // else closing
  bool openedHere;        // else a guest of a file hosted elsewhere
  bool noCount;           // an open that is not counted (long 8)
  uint32_t now;           // seconds
  uint32_t openedAt;      // seconds, of the document being closed
  int32_t recordCount;
  int platformIndex;
  uint16_t windowsVersion;
};
// Applies one open or close to the usage figures.
void UpdateUsageFigures(const UsageEvent& event, const DocOpenState& openState, DocInfoRecord* info);

// The base of a document's temporary file name: the name cut at its first
// ".", cut to 28 characters, every character but a digit or an ASCII letter
// made "_", then the decimal counter.
std::string MakeTempFileName(const std::string& documentName, int counter);

// Tries counters 0 to 999 until `tryCreate` makes a file of that name in the
// temporary folder; the counter that worked, or -1.
template <typename TryCreate>
int MakeUniqueTempFileName(const std::string& documentName, TryCreate tryCreate, std::string* name) {
  for (int counter = 0; counter < 1000; ++counter) {
    *name = MakeTempFileName(documentName, counter);
    if (tryCreate(*name)) return counter;
  }
  return -1;
}

}  // namespace tabulo::shell
