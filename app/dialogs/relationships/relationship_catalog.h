// The relationships of a document as the Define Relationships dialog edits
// them: the catalog list model of kind 4 shown in creation order, by name,
// by the match fields, by the related file or in the user's order; each
// relationship's record 'QVRL' and sort order 'SORT' read and stored, new
// ones added, copies made and relationships deleted, with the document's
// relationship table kept in step. A relationship to another file holds one
// use of that file's stored file reference: a copy takes one more, a delete
// gives its use back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog_list_model.h"
#include "relations/relationships.h"

namespace tabulo::relationships_dialog {

enum RelationshipView : int { kCreationOrder = 0, kByName = 1, kByMatch = 2, kByFile = 3, kCustomOrder = 4 };

// A relationship as the dialogs hold it.
struct RelationshipParts {
  core::RelationRecord record;
  std::vector<core::SortSpec> sortOrder;
};

// The display name of a field of a document; empty when it has none.
std::string FieldDisplayName(core::DocRecord* document, const uint8_t* fieldKey);
// Column texts: this file's match field, " = ::", the related match field;
// the related file's name (this file's own for a relationship to itself).
// `unknown` stands for what cannot be looked up.
std::string MatchText(core::DocRecord* document, const core::RelationRecord& record, const std::string& unknown);
std::string RelatedFileText(core::DocRecord* document, const core::RelationRecord& record,
                            const std::string& ownName, const std::string& unknown);

// The record and sort order of a stored relationship; false when the
// record cannot be read.
bool ReadRelationship(core::DocRecord* document, const uint8_t* key, RelationshipParts* parts);

class RelationshipCatalog : public catalog_list::CatalogListModel {
 public:
  // `ownName` is the document's file name, `unknown` the text of what
  // cannot be looked up.
  RelationshipCatalog(core::DocRecord* document, std::string ownName, std::string unknown);

  // The row's column text: 0 name, 1 match fields, 2 related file.
  std::string ColumnText(int row, int column) const;

  // A new relationship at the end of the rows (its file reference already
  // stored by the caller); its row, -1 when it was not stored.
  int Add(const std::string& name, const RelationshipParts& parts);
  // Stores a row's name, record and sort order; false when the name is
  // taken by another relationship or the object cannot be written.
  bool Store(int row, const std::string& name, const RelationshipParts& parts);
  // A copy under a name made unique, appended; its row or -1.
  int Duplicate(int row);
  // Removes the relationship with its name and place and its entry in the
  // relationship table, giving back its use of the file reference.
  bool Delete(int row);

 protected:
  std::string ViewText(const uint8_t* key, int view) const override;

 private:
  bool StoreObject(uint8_t* key, const RelationshipParts& parts);
  std::string ownName_;
  std::string unknown_;
};

}  // namespace tabulo::relationships_dialog
