// What deleting and walking records need of relationships and of the window
// table. It lives beside the record sets so that the core can hold the one
// installed at start-up (core_assembly.h), while the operations that use it
// sit above the core; without one no record has related records and only the
// one document is open.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::core {

struct DocRecord;

// What deleting and walking need of relationships and of the window table.
class RecordRelations {
 public:
  virtual ~RecordRelations() = default;
  // The documents with open windows, in window table order.
  virtual std::vector<DocRecord*> OpenDocuments() = 0;
  virtual int RelationCount(DocRecord* document) = 0;
  virtual uint16_t RelationOptions(DocRecord* document, int relation) = 0;
  // The related document, opened when needed; null when it cannot be opened.
  virtual DocRecord* RelatedDocument(DocRecord* document, int relation) = 0;
  // Makes the list of the records related to one record of `document` in
  // that document's scratch slot; its key goes to listKey. The caller
  // deletes it after use.
  virtual bool MakeRelatedList(DocRecord* document, int relation, const uint8_t* recordId, uint8_t* listKey) = 0;
  // Records left `document`: the related lists other documents gathered of
  // its records are no longer true.
  virtual void RelatedRecordsRemoved(DocRecord* /*document*/) {}
};
// The relations in force; null when none.
RecordRelations* CurrentRecordRelations();

}  // namespace tabulo::core
