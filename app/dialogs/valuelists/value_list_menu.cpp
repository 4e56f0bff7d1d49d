// The value-list menu of the definition dialogs.
#include "value_list_menu.h"

#include <algorithm>
#include <cstring>

#include "value_list_catalog.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

namespace {

constexpr int16_t kTexts = 1950;
constexpr int kDefineItem = 1, kNoListsItem = 4;

}  // namespace

std::vector<ValueListMenuItem> ValueListMenuItems(core::DocRecord* document, bool mayDefine) {
  std::vector<ValueListMenuItem> items;
  for (const ValueListId& id : StoredValueListOrder(document)) {
    ValueListMenuItem item;
    item.text = ValueListName(document, id.key);  // ampersands as they are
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
    define.command = uint16_t(kValueListCommands + std::min<size_t>(items.size(), 255));
    items.push_back(define);
  }
  return items;
}

int ValueListMenuItemOf(core::DocRecord* document, const uint8_t* key, bool mayDefine) {
  const std::vector<ValueListId> order = StoredValueListOrder(document);
  if (key != nullptr && key[0] != 0)
    for (size_t n = 0; n < order.size(); ++n)
      if (std::memcmp(order[n].key, key, size_t(key[0]) + 1) == 0) return int(n) + 1;
  return !order.empty() && mayDefine ? 0 : 1;
}

ValueListChoice ValueListMenuChoice(core::DocRecord* document, int item, uint8_t* key) {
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
