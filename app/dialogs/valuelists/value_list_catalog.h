// The value lists of a document as the Define Value Lists dialog edits them:
// the catalog list model of kind 5 shown in one of four orders (creation,
// name, kind, the user's own), with value lists created, changed,
// duplicated and deleted. Value lists that name another file hold one use
// of its stored file reference each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog_list_model.h"
#include "value_list_definition.h"

namespace tabulo::valuelists {

enum ListView : int8_t { kCreationOrder = 0, kByName = 1, kByKind = 2, kCustomOrder = 3 };

constexpr int16_t kLockRefusedAlert = catalog_list::kLockRefusedAlert;

using ValueListId = catalog_list::CatalogId;

class ValueListCatalog : public catalog_list::CatalogListModel {
 public:
  explicit ValueListCatalog(core::DocRecord* document);

  ListView view() const { return ListView(CatalogListModel::view()); }

  // A new value list at the end of the rows; its row, -1 when it was not
  // stored (the name taken or empty).
  int Add(const std::string& name, const ValueListDefinition& definition, const std::string& values);
  // Stores a row's name, definition and values; false when the name is
  // taken by another value list or the object cannot be written.
  bool Store(int row, const std::string& name, const ValueListDefinition& definition, const std::string& values);
  // A copy under a name made unique, appended; its row or -1.
  int Duplicate(int row);
  // Removes the value list with its name and place, releasing its file reference.
  bool Delete(int row);

 protected:
  std::string ViewText(const uint8_t* key, int view) const override;

 private:
  bool StoreObject(uint8_t* key, const ValueListDefinition& definition, const std::string& values);
};

// The kind's ordered id list as stored, and the view record.
std::vector<ValueListId> StoredValueListOrder(core::DocRecord* document);
bool ReadValueListView(core::DocRecord* document, ListView* view, bool* ascending);

}  // namespace tabulo::valuelists
