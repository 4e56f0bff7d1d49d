// The core's one relationship interface. Record sets open related sets and
// gather their related lists through it, formulas and field references find
// related documents through it, and deleting and walking records ask it
// about the relationships of a document and the documents open. It lives
// beside the record sets so that the core can hold the one installed at
// start-up (core_assembly.h), while the relationship table that answers it
// sits above the core (relations/relationships.h). Each answer's default is
// what a program without relationships gets: every relationship unknown, no
// record with related records, only the one document open.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::core {

struct DocRecord;
struct RecordSet;

class Relationships {
 public:
  virtual ~Relationships() = default;

  // For record sets, field references and formulas, by relationship key:
  // 0 with the related document (opened when needed), its match fields and
  // options; 1 when the related file could not be opened; 103 unknown.
  [[nodiscard]] virtual int16_t LookupRelation(DocRecord* document, const uint8_t* relationKey, DocRecord** related,
                                               uint8_t* matchHere, uint8_t* matchRelated, uint16_t* options);
  // Gathers a missing related list for the set: 0 with the first id, 3000
  // when empty, 202 or 407, or the engine's error when it was not written.
  [[nodiscard]] virtual int16_t BuildRelatedList(RecordSet* related, const uint8_t* matchHere,
                                                 const uint8_t* matchRelated, uint8_t* firstId);
  // Drops the related lists of a relationship for all parent records.
  virtual void DropRelatedLists(DocRecord* /*document*/, const uint8_t* /*relationKey*/) {}
  // Records a code as the running script's last error.
  virtual void NoteScriptError(int16_t /*code*/) {}

  // For deleting and walking records, by a relationship's place among the
  // document's relationships. The documents with open windows, in window
  // table order.
  virtual std::vector<DocRecord*> OpenDocuments() { return {}; }
  virtual int RelationCount(DocRecord* /*document*/) { return 0; }
  virtual uint16_t RelationOptions(DocRecord* /*document*/, int /*relation*/) { return 0; }
  // The related document, opened when needed; null when it cannot be opened.
  virtual DocRecord* RelatedDocument(DocRecord* /*document*/, int /*relation*/) { return nullptr; }
  // Makes the list of the records related to one record of `document` in
  // that document's scratch slot; its key goes to listKey. The caller
  // deletes it after use.
  virtual bool MakeRelatedList(DocRecord* /*document*/, int /*relation*/, const uint8_t* /*recordId*/,
                               uint8_t* /*listKey*/) {
    return false;
  }
  // Records left `document`: the related lists other documents gathered of
  // its records are no longer true.
  virtual void RelatedRecordsRemoved(DocRecord* /*document*/) {}
};

// The relationships in force; null when the program has none.
Relationships* CurrentRelationships();

}  // namespace tabulo::core
