// The records the program and its import filter modules exchange through
// the module's entry `QVTransCallProc` (exported at ordinal 128): the call
// record, the transfer record of one value, a field definition and the
// counts. Both sides compile this one header, so that they agree on every
// byte. The records are packed in their documented field order; addresses
// and handles have the natural size of the build (8 bytes on x64, where the
// offsets below are pinned), everything else its documented width. Multi-byte
// members are in the machine's order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "os/qvfs.h"

namespace tabulo::importers {

// A block of memory a module hands back (a field definition, the counts,
// reply data); it stays the module's, the host copies what it needs.
using FilterHandle = void*;

// Selectors the host sends.
enum : int16_t {
  kFilterNewProfile = 100,
  kFilterOpen = 200,
  kFilterNextFieldDefinition = 201,
  kFilterNextValue = 202,
  kFilterClose = 203,
  kFilterCounts = 250,
  kFilterRewind = 260,
  kFilterOpenExport = 400,
  kFilterCloseExport = 403,
};

// Results a module writes back over the selector.
enum : int16_t {
  kFilterDone = 0,
  kFilterFailed = 8,
  kFilterDefinitionsStarted = 302,
  kFilterDefinitionsComplete = 303,
  kFilterFieldDefinition = 304,
  kFilterStartLayout = 305,
  kFilterLayoutComplete = 306,
  kFilterLayoutObject = 307,
  kFilterLayoutItem = 308,
  kFilterBeginList = 309,
  kFilterEndList = 310,
  kFilterListEntry = 311,
  kFilterFoundSet = 312,
  kFilterNoDefinitions = 350,
  kFilterNoValue = 351,
};

#pragma pack(push, 1)

// One value in transit, and where it goes.
struct HostTransferRecord {
  int32_t recordNumber;
  int32_t fieldNumber;
  int32_t repetition;
  uint8_t dataType;             // 1 text when the reader does not say
  void* sourceDocument;         // of the value; null for none
  uint8_t* text;                // a length-prefixed short value; selector 100 returns the new profile here
  FilterHandle longText;        // the host's handle for long text
  int32_t textLength;
  int16_t scriptCode;           // of the text; -2 unknown
  uint8_t furtherWords[14];
  uint8_t flagBytes[4];
};

struct TransCallRecord {
  int16_t selector;             // the selector on entry, the result on return
  int16_t errorDetail;          // an alert number; 1 the user cancelled
  int16_t fileError;            // of a failed open
  HostTransferRecord* transfer;
  // The characters of the values so far that the stored set lacks, each
  // made "?" (a module that does not count leaves 0).
  uint32_t charactersReplaced;
  FilterHandle returnedHandle;  // a field definition (304), the counts (250), reply data (305-312)
  int16_t objectRect[4];        // 307: top, left, bottom, right
  uint8_t reserved2[8];
  uint8_t objectType;           // 307
  uint8_t reserved3[21];
  uint8_t objectField[12];      // 307: the field number (i32) of a field object
  uint8_t commonStyle[18];
  uint8_t styleKind2[36];
  uint8_t styleKind3[50];
  uint8_t styleKind4[34];
  uint8_t styleKind5[2];
  uint8_t fieldObjectSettings[26];
  uint8_t reserved4[32];
  uint8_t itemBlock[32];        // 308
  QVFS file;                    // the file to open or create
  int16_t characterSet;         // the module may read it at 200
  uint32_t targetCreationStamp; // 0 without a target
  void* targetDocument;
  void* profile;                // the type's CConnProfile
  uint8_t newDatabase;          // 1 when the import builds a new database
  uint8_t reserved5;
};

// One field definition (reply 304). Handles at their natural size.
struct FieldDefinitionRecord {
  uint8_t dataType;             // 1 text, 2 number, 3 date, 4 time, 5 container
  uint8_t storageKind;          // 1 standard, 2 stored calculation, 3 summary, 4 unstored, 5 global
  uint8_t name[66];             // length byte and up to 60 characters used
  FilterHandle formulaText;
  uint8_t optionFlags[2];
  uint8_t secondOptions[2];
  uint8_t entryOptions[22];
  FilterHandle valueListItems;
  uint8_t furtherOptions[130];
  uint8_t text[256];            // length-prefixed auto-enter or validation text
};

// The counts of selector 250.
struct FilterCountsRecord {
  int32_t fields;
  int32_t records;
  int32_t third;
};

#pragma pack(pop)

// The name as a module writes it: at most this many characters.
constexpr size_t kFieldDefinitionNameLimit = 60;
// A short value: a length byte and at most this many characters.
constexpr size_t kFilterShortTextLimit = 255;
// The host's handle for long text points at a buffer of this many bytes.
constexpr int32_t kFilterLongTextCapacity = 65536;

#if defined(_WIN64) || defined(__x86_64__)
static_assert(sizeof(HostTransferRecord) == 61, "the transfer record with 8-byte addresses");
static_assert(offsetof(HostTransferRecord, dataType) == 12 && offsetof(HostTransferRecord, text) == 21 &&
                  offsetof(HostTransferRecord, longText) == 29 && offsetof(HostTransferRecord, textLength) == 37 &&
                  offsetof(HostTransferRecord, scriptCode) == 41 && offsetof(HostTransferRecord, flagBytes) == 57,
              "the transfer record's field order");
static_assert(sizeof(TransCallRecord) == 856, "the call record with 8-byte addresses and handles");
static_assert(offsetof(TransCallRecord, transfer) == 6 && offsetof(TransCallRecord, returnedHandle) == 18 &&
                  offsetof(TransCallRecord, objectType) == 42 && offsetof(TransCallRecord, objectField) == 64 &&
                  offsetof(TransCallRecord, itemBlock) == 274 && offsetof(TransCallRecord, file) == 306 &&
                  offsetof(TransCallRecord, characterSet) == 832 && offsetof(TransCallRecord, targetDocument) == 838 &&
                  offsetof(TransCallRecord, profile) == 846 && offsetof(TransCallRecord, newDatabase) == 854,
              "the call record's field order");
static_assert(offsetof(FieldDefinitionRecord, formulaText) == 68 &&
                  offsetof(FieldDefinitionRecord, valueListItems) == 102 && offsetof(FieldDefinitionRecord, furtherOptions) == 110 &&
                  offsetof(FieldDefinitionRecord, text) == 240 && sizeof(FieldDefinitionRecord) == 496,
              "the field definition's field order");
#endif
static_assert(sizeof(FilterCountsRecord) == 12, "the counts record");

// The entry every module exports at ordinal 128.
using TransCallProc = void (*)(TransCallRecord* record);

}  // namespace tabulo::importers
