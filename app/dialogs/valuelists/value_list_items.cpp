// The item iterator of custom value lists.
#include "value_list_items.h"

#include <cstring>

#include "indexes/index_work_records.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

namespace {
constexpr int16_t kUserTexts = 1011;  // 12 the other-value entry, 26 the edit entry
}

int16_t ValueListItems::Open(core::DocRecord* document, const uint8_t* key, bool withOther, bool withEdit,
                             const SortKeySource* target, std::unique_ptr<ValueListItems>* out) {
  out->reset();
  ValueListDefinition definition;
  std::string values;
  if (!ReadValueListDefinition(document, key, &definition) || !definition.IsCustom() ||
      !ReadValueListText(document, key, &values))
    return kValueListMissing;
  out->reset(new ValueListItems(std::move(values), withOther, withEdit, target));
  (*out)->definition_ = definition;
  return 0;
}

ValueListItems::ValueListItems(std::string values, bool withOther, bool withEdit, const SortKeySource* target)
    : values_(std::move(values)), lines_(ValueLines(values_)), withOther_(withOther), withEdit_(withEdit) {
  if (target != nullptr) {
    target_ = *target;
    hasTarget_ = target->fieldKey[0] != 0;
  }
}

int ValueListItems::Count() const { return int(lines_.size()) + (withOther_ ? 1 : 0) + (withEdit_ ? 1 : 0); }

ValueListItem ValueListItems::ItemAt(int index) const {
  ValueListItem item;
  if (index < int(lines_.size())) {
    item.value = item.display = lines_[size_t(index)];
    uint8_t value[256] = {uint8_t(item.value.size())}, key[256] = {};
    std::memcpy(value + 1, item.value.data(), item.value.size());
    if (hasTarget_ && core::StoreSortKey(target_.slot, target_.fieldKey, value, key))
      item.sortKey.assign(reinterpret_cast<char*>(key + 1), key[0]);
    else
      item.sortKey = item.value;
    return item;
  }
  index -= int(lines_.size());
  if (withOther_ && index == 0) {
    item.isOther = true;
    item.display = ListText(kUserTexts, 12);
    item.sortKey = "\xFF\xFE";
  } else {
    item.isEdit = true;
    item.display = ListText(kUserTexts, 26);
    item.sortKey = "\xFF\xFF";
  }
  return item;
}

bool ValueListItems::Next(int step, ValueListItem* item) {
  if (step != 0) {
    long next = long(position_) + step;
    if (next < -1) next = -1;
    if (next > Count()) next = Count();
    position_ = int(next);
  }
  if (position_ < 0 || position_ >= Count()) return false;
  if (item != nullptr) *item = ItemAt(position_);
  return true;
}

std::string ValueListItems::Text(int* count) const {
  std::string text = values_;
  if (withOther_ || withEdit_) {
    if (!text.empty() && text.back() != '\r') text += '\r';
    if (withOther_) text += ItemAt(int(lines_.size())).display + "\r";
    if (withEdit_) text += ListText(kUserTexts, 26) + "\r";
    text.pop_back();
  }
  int lines = int(ValueLines(text).size());
  if (count != nullptr) *count = lines < kTextItemLimit ? lines : kTextItemLimit;
  return text;
}

bool ReadValueListValues(core::DocRecord* document, const uint8_t* key, std::vector<std::string>* values) {
  std::unique_ptr<ValueListItems> items;
  if (ValueListItems::Open(document, key, false, false, nullptr, &items) != 0) return false;
  values->clear();
  ValueListItem item;
  while (items->Next(1, &item)) values->push_back(item.value);
  return true;
}

}  // namespace tabulo::valuelists
