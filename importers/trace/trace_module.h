// The trace module: an import filter module that writes down every call it
// gets and answers as the file it opens tells it, so that tests can watch
// the host's side of the exchange. Each call appends one entry to the trace
// file: the call record's bytes as the host handed them over, then the
// result (i16) the module wrote back.
//
// The opened file is a script of lines:
//   field TYPE KIND NAME [= FORMULA]   one field definition (reply 304); in a
//                                      formula "{n}" names field n by number
//   options OPT VALID STAMP REQ INC    the last field's option and validation
//                                      flags (hexadecimal), its entry options'
//                                      stamp kind, required type and increment
//   values ITEM|ITEM|...               the last field's value list
//   nofields                           the first 201 already answers 350
//   record V1|V2|...                   one record's values (202), in order
//   found N N ...                      the records to show (reply 312), sent
//                                      only when a new database is built
//   sort N:OPTIONS ...                 a numbered list (309, one 311 each,
//                                      310) in a new database, before 312:
//                                      entries naming field N, the options
//                                      byte (2 descending) at byte 1
//   text TEXT                          the last field's option text (the
//                                      definition's length-prefixed text)
//   range LOW|HIGH                     the last field's validation range in
//                                      its further options (byte 0 129,
//                                      the bounds at 2 and 66, each a length
//                                      byte and up to 63 characters)
//   layout                             a layout in a new database (305, its
//                                      objects, 306), after the list and
//                                      before 312
//   object TYPE TOP LEFT BOTTOM RIGHT [FIELD | TEXT | HEX]
//                                      one object of the last layout (307):
//                                      a field object names field FIELD by
//                                      number, a text object carries TEXT,
//                                      a picture object (type 2) the picture
//                                      whose bytes HEX spells (the handle:
//                                      its byte count, i32, then the bytes)
//   part KIND HEIGHT [FIELD]           one part of the last layout (308,
//                                      after its objects): the item block
//                                      holds the kind at byte 1, the height
//                                      (i16) at 8 and the break field's
//                                      number (i32) at 10
//   fail DETAIL                        the open fails with this detail
// Platform-free: the module library and tqdb both drive this class.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "conn_profile.h"
#include "trans_call_record.h"

namespace tabulo::importers {

constexpr uint32_t kTraceTypeId = FileTypeId("TRCE");

// The trace module's profile: the base's stored form only.
class CTraceConnProfile : public CConnProfile {
 public:
  CTraceConnProfile() : CConnProfile(kTraceTypeId, 1) {}
  [[nodiscard]] int LoadProfile(ProfileStream& stream) override { return CConnProfile::LoadProfile(stream); }
  void SaveProfile(ProfileStream& stream) const override { CConnProfile::SaveProfile(stream); }
};

struct TraceField {
  FieldDefinitionRecord definition = {};
  std::string formula;  // the formula text as the host gets it
  bool hasValueList = false;
  std::string valueList;  // the items, each ended by a return
};

// One entry of reply 311: the options byte at 1, the field number at 2.
struct ListEntry {
  uint8_t bytes[15] = {};
};

// One object of reply 307: its rectangle, type, field number, text and
// picture.
struct TraceLayoutObject {
  int16_t rect[4] = {};  // top, left, bottom, right
  uint8_t type = 0;
  int32_t fieldNumber = 0;
  std::string text;  // zero-terminated in the handle
  std::vector<uint8_t> picture;  // the handle: the byte count, then the bytes
};
struct TraceLayout {
  std::vector<TraceLayoutObject> objects;
  std::vector<std::vector<uint8_t>> parts;  // item blocks of 308
};

class TraceModule {
 public:
  // `tracePath` empty: nothing is written down.
  explicit TraceModule(std::string tracePath) : tracePath_(std::move(tracePath)) {}
  TraceModule(const TraceModule&) = delete;
  TraceModule& operator=(const TraceModule&) = delete;

  void Call(TransCallRecord* record);

  // The lines of a script read into the module's answers; false names a
  // line it cannot take.
  [[nodiscard]] bool ReadScript(const std::string& text);

 private:
  void Answer(TransCallRecord* record);
  void Open(TransCallRecord* record);
  void NextFieldDefinition(TransCallRecord* record);
  void QueueFurtherReplies();
  void PutLayoutObject(TransCallRecord* record, TraceLayoutObject& object);
  void NextValue(TransCallRecord* record);
  void Clear();

  std::string tracePath_;
  std::vector<TraceField> fields_;
  std::vector<std::vector<std::string>> records_;
  std::vector<int32_t> found_;
  std::vector<int32_t> foundData_;  // reply 312: the count, then the numbers
  std::vector<ListEntry> sortList_;
  std::vector<TraceLayout> layouts_;
  // The replies after 303 in a new database, in order, with their handles.
  std::vector<std::pair<int16_t, void*>> further_;
  bool noFields_ = false;
  int16_t openFailure_ = 0;
  bool newDatabase_ = false;
  size_t definitionStep_ = 0;  // replies given to 201 so far
  size_t valueIndex_ = 0;      // of the values in record order
  FilterCountsRecord counts_ = {};
  uint8_t shortValue_[256] = {};
};

}  // namespace tabulo::importers
