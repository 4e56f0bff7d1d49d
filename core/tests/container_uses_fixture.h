// A document with a container field and two shared container objects, with
// the hooks installed that keep the objects' use counts as values name them.
#ifndef TABULO_CORE_TESTS_CONTAINER_USES_FIXTURE_H_
#define TABULO_CORE_TESTS_CONTAINER_USES_FIXTURE_H_

#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/container_uses.h"
#include "catalog/item_list.h"
#include "editing/container_value_uses.h"
#include "editing_fixture.h"

namespace tabulo::core::testing {

class ContainerEditUses : public EditingTest {
 protected:
  void ChooseServices(CoreServices* services) override {
    services->containerUses = &CatalogContainerUseHooks();
  }
  void SetUp() override {
    EditingTest::SetUp();
    picture_ = MakeField("Picture", kStandardField, kContainerType);
    MakeObject("first", a_);
    MakeObject("second", b_);
  }

  void MakeObject(const char* content, uint8_t* id) {
    KeyClear(id);
    ItemList list;
    ItemListClear(&list);
    XHandle data = _XNewHandle(XSize(std::strlen(content)));
    std::memcpy(*data, content, std::strlen(content));
    ItemListAdd(&list, FourCharCode("PICT"), data, false);
    ASSERT_TRUE(CatalogPutItems(&doc_, kCatalogContainerData, id, &list, CatalogStore::kShare, ContentIndex::kKeep));
    ItemListDispose(&list);
  }
  // Uses of an object beyond the one its maker holds; -1 once it is gone.
  int Uses(const uint8_t* id) {
    ItemList entry;
    if (!CatalogGetItems(&doc_, kCatalogContainerData, id, &entry)) return -1;
    int uses = int(entry.useCount) - 1;
    ItemListDispose(&entry);
    return uses;
  }
  std::string Id(const uint8_t* id) { return std::string(reinterpret_cast<const char*>(id + 1), id[0]); }

  Bytes picture_;
  StoreKey a_, b_;
};

}  // namespace tabulo::core::testing

#endif  // TABULO_CORE_TESTS_CONTAINER_USES_FIXTURE_H_
