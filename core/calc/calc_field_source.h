// What the formula evaluator sees of the records it computes for: the
// number formats of documents, field references resolved from the keys in
// byte code, the values of fields of the current record, later repetitions
// and the comparison of container objects.
//
// The evaluator never reaches storage itself. The record machinery gives it
// a CalcFieldSource bound to the record set evaluated (and, for script
// steps, a related record set); tests give it a table of fields.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "file_format.h"
#include "values/field_ref.h"

namespace tabulo::core {

struct DocRecord;

// A field as a formula reads it: resolved from a qualified field-value key.
struct CalcFieldRef {
  DocRecord* document = nullptr;  // holding the field (the related one through a relationship)
  uint8_t relationKey[6] = {};    // length-prefixed; empty for a field of the evaluated document
  uint8_t fieldKey[6] = {};       // length-prefixed
  uint16_t repetition = 1;        // 1-based
  uint16_t repetitionCount = 1;   // 1 unless the field repeats
  uint8_t storageKind = 0;        // 1 standard ... 5 global, 0 when unresolved
  uint8_t dataType = 0;           // 1 text ... 5 container
  int16_t codeSet = 0;
  uint8_t accessLevel = 0;        // 0 none, 1 full, 2 read only
  bool repeats = false;
  bool valid = false;
  // The record machinery's own reference, kept for its reads (unused by
  // sources that answer from elsewhere).
  FieldRef reference{};
};

// Which record set a read goes to.
enum class CalcReadTarget : uint8_t {
  EvaluatedSet,  // the record set the formula runs for
  RelatedSet,    // the related set the caller gave (its relationship key equals the field's)
  RelatedWalk,   // the current record of the walk over a field's related records (BeginRelatedWalk)
};

// Results of GetFieldValue besides 0.
constexpr int16_t kCalcReadNoRecord = 101;
constexpr int16_t kCalcReadNoAccess = 202;
constexpr int16_t kCalcReadNoStack = 2;  // too little stack left for an unstored calculation
// BeginRelatedWalk: the field is read where it stands (no relationship, a
// global field, or a set whose records are not stored).
constexpr int16_t kCalcNoRelatedWalk = -2;

class CalcFieldSource {
 public:
  virtual ~CalcFieldSource() = default;

  // The number, date and time formats of a document; null gives the
  // application's.
  virtual const TFileFormatRec* DocumentFormats(const DocRecord* document) = 0;

  // Resolves a qualified key (length byte first) in the evaluated document;
  // ref->valid tells whether the field exists and the repetition is within
  // its count.
  virtual void FieldRefFromKey(const uint8_t* key, CalcFieldRef* ref) = 0;

  // True for a calculation whose value does not depend on the repetition.
  virtual bool IsRepetitionIndependent(const CalcFieldRef& ref) = 0;

  // Reads the field's value in the current record of the target set into
  // `text` (resized; no length byte) and names the document whose formats
  // the text is written in. Returns 0, kCalcReadNoRecord, kCalcReadNoAccess,
  // kCalcReadNoStack or another non-zero code.
  [[nodiscard]] virtual int16_t GetFieldValue(CalcFieldRef& ref, CalcReadTarget target, XHandle text,
                                              DocRecord** valueDocument) = 0;

  // True when a repetition after ref.repetition holds a value in the
  // target's current record; its number in `repetition`.
  virtual bool HasLaterRepetition(CalcFieldRef& ref, CalcReadTarget target, uint16_t* repetition) = 0;

  // An aggregate over a related field walks every record related to the
  // current one, in the relationship's order. Begin opens the walk on the
  // first related record: 0 with a record current, kCalcReadNoRecord when
  // no record is related, kCalcNoRelatedWalk when there is nothing to walk,
  // another code when the relationship cannot be followed (no walk is then
  // open). Reads with target RelatedWalk go to the walk's current record.
  // Next makes the next related record current (false at the end); End
  // closes the walk. One walk at a time.
  [[nodiscard]] virtual int16_t BeginRelatedWalk(const CalcFieldRef& ref) = 0;
  virtual bool NextRelatedRecord() = 0;
  virtual void EndRelatedWalk() = 0;

  // The catalog comparison of two container objects (ids with their length
  // byte): 0 when equal, 1 when the first is greater, -1 otherwise.
  virtual int CompareContainers(DocRecord* firstDocument, const uint8_t* firstId, DocRecord* secondDocument,
                                const uint8_t* secondId) = 0;
};

}  // namespace tabulo::core
