// The value-list menu of the definition dialogs.
#include "value_list_menu.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog_list_model.h"
#include "storage_facade.h"
#include "value_list_catalog.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

namespace {

// Builds the menu from the stored order of the value lists and maps item numbers to lists and
// back. ValueListNames steps a storage cursor for the names, while ValueListMenuItemOf and
// ValueListMenuChoice read the whole order. All of them count on the same layout: list n is item
// n, with the separator and the define command after the lists.
constexpr int16_t kTexts = 1950;
constexpr int kDefineItem = 1, kNoListsItem = 4;

}  // namespace

std::unique_ptr<ValueListNames> ValueListNames::Open(core::DocRecord* document) {
  // A guest steps through the order and names the host holds now.
  catalog_list::RefreshGuestCatalogCopy(document, core::kCatalogValueLists, false);
  // The cursor runs over the local copy, so the refresh above has to come first.
  core::NodeCursor ids = core::CatalogOpenIds(document, core::kCatalogValueLists, core::CatalogCopy::kLocal);
  if (!ids.open()) return nullptr;
  // Placed at the start, so the first Next gives the first list.
  core::StoreSeekFirst(ids.slot());
  return std::unique_ptr<ValueListNames>(new ValueListNames(document, std::move(ids)));
}

bool ValueListNames::Next(std::string* name, uint8_t* key) {
  core::StoreKey position;
  uint8_t id[256] = {};
  if (!core::StoreNext(ids_.slot(), position, id)) return false;
  if (key != nullptr) {
    // The caller's 6 bytes are cleared, then take the length and at most 5 bytes: an id of length
    // 2 fills three bytes and leaves three at 0.
    std::memset(key, 0, 6);
    std::memcpy(key, id, size_t(id[0] <= 5 ? id[0] : 5) + 1);
  }
  if (name != nullptr) *name = ValueListName(document_, id);
  return true;
}

std::vector<ValueListMenuItem> ValueListMenuItems(core::DocRecord* document, bool mayDefine) {
  std::vector<ValueListMenuItem> items;
  std::unique_ptr<ValueListNames> names = ValueListNames::Open(document);
  ValueListMenuItem item;
  while (names != nullptr && names->Next(&item.text, nullptr)) {  // ampersands as they are
    // Taken before the item is added, so the first list gets 43008 and the third 43010.
    item.command = uint16_t(kValueListCommands + items.size());
    items.push_back(item);
  }
  if (items.empty()) {
    ValueListMenuItem none;
    none.text = ListText(kTexts, kNoListsItem);
    none.command = kValueListCommands;
    none.enabled = false;
    items.push_back(none);
  }
  if (mayDefine) {
    ValueListMenuItem separator;
    separator.separator = true;
    separator.enabled = false;
    items.push_back(separator);
    ValueListMenuItem define;
    define.text = ListText(kTexts, kDefineItem);
    // The separator is already counted: with three lists size() is 4 and the command 43012. The
    // offset stops at 255.
    define.command = uint16_t(kValueListCommands + std::min<size_t>(items.size(), 255));
    items.push_back(define);
  }
  return items;
}

int ValueListMenuItemOf(core::DocRecord* document, const uint8_t* key, bool mayDefine) {
  const std::vector<ValueListId> order = StoredValueListOrder(document);
  // The length byte is compared along with the key, so a key does not match a longer one that
  // begins with it.
  if (key != nullptr && key[0] != 0)
    for (size_t n = 0; n < order.size(); ++n)
      if (std::memcmp(order[n].key, key, size_t(key[0]) + 1) == 0) return int(n) + 1;
  return !order.empty() && mayDefine ? 0 : 1;
}

ValueListChoice ValueListMenuChoice(core::DocRecord* document, int item, uint8_t* key) {
  // The key stays empty unless a list was chosen.
  key[0] = 0;
  if (item <= 0) return ValueListChoice::kNothing;
  const std::vector<ValueListId> order = StoredValueListOrder(document);
  if (size_t(item) <= order.size()) {
    std::memcpy(key, order[size_t(item) - 1].key, size_t(order[size_t(item) - 1].key[0]) + 1);
    return ValueListChoice::kList;
  }
  // Without a list there: the placeholder and the separator give nothing,
  // what comes after them is the define command.
  return item < 3 ? ValueListChoice::kNothing : ValueListChoice::kDefine;
}

}  // namespace tabulo::valuelists
