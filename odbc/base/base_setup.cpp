// The generic part of ConfigDSN: gathering values and writing or removing the
// data source through the installer's profile.
#include "base_setup.h"

#include <cstring>

#include "base_value_parser.h"
#include "qe_text.h"

namespace {

// Values for a data source come from the caller's attribute list, then the stored profile, then
// the key's default. config() gathers them into values_, one slot per key in the same order, and
// then removes the source, asks for a dialog or calls SetDSNAttributes to write it.
// BaseGetInfoValue and BaseSetInfoValue reach the slots by control id, and appendKey adds a key
// together with its slot.
constexpr size_t kLongestAttributeList = 2048;
constexpr size_t kProfileValueLimit = 255;

// The list's length up to and including its ending empty item, at most the limit.
size_t measureList(const char* list) {
  size_t at = 0;
  while (at < kLongestAttributeList) {
    // For "A=1", "B=2" and the empty item, at goes 0, 4, 8 and the result is 9.
    if (list[at] == '\0') return at + 1;
    // The bound keeps the scan within the limit when an item has no terminator before it.
    size_t itemLength = strnlen(list + at, kLongestAttributeList - at);
    at += itemLength + 1;
  }
  return kLongestAttributeList;
}

bool isPasswordKey(const char* key) { return strEqualCi(key, "PWD") || strEqualCi(key, "Password"); }

}  // namespace

DSNInfoStruct::DSNInfoStruct(void* window, uint16_t request, const char* driverDescription, const char* attributes,
                             const SetupInfo* keys, uint16_t keyCount, BaseProfile& profile)
    : window_(window),
      request_(request),
      driverDescription_(driverDescription != nullptr ? driverDescription : ""),
      hasAttributes_(attributes != nullptr),
      keys_(keys),
      keyCount_(keyCount),
      profile_(profile) {
  if (attributes != nullptr) {
    size_t length = measureList(attributes);
    attributes_.assign(attributes, attributes + length);
  }
  attributes_.push_back('\0');  // an owned empty list, or a guard after a cut one
}

DSNInfoStruct::~DSNInfoStruct() {
  // The keeper is told to let go only if it still points at this list, so a list set since by
  // another owner stays in place. This must happen before errors_ is destroyed.
  if (errors_ != nullptr) {
    errors_->clear();
    if (QeErrorKeeper::getOwnerOfList() == errors_.get()) QeErrorKeeper::giveUpErrorList();
  }
}

bool DSNInfoStruct::config(bool& showDialog) {
  showDialog = false;
  configuring_ = true;
  errors_ = std::make_unique<BaseErrorList>(nullptr);
  QeErrorKeeper::setErrorList(errors_.get());
  // Values set earlier through BaseSetInfoValue or appendKey are dropped here and gathered afresh,
  // so such changes belong after this call.
  values_.clear();
  values_.resize(keyCount_);

  // Split into items; a configure or remove request may carry a parenthesised
  // second item, which is not an attribute.
  std::vector<std::string> items;
  for (size_t at = 0; at < attributes_.size() && attributes_[at] != '\0';) {
    items.emplace_back(&attributes_[at]);
    at += items.back().size() + 1;
  }
  // For example, "DSN=Sales" followed by "(old)" keeps only the first item.
  if ((request_ == kDsnConfigure || request_ == kDsnRemove) && items.size() >= 2 && !items[1].empty() &&
      items[1].front() == '(' && items[1].back() == ')')
    items.erase(items.begin() + 1);
  std::string joined;
  // Each item keeps a zero after it, the separator the parser is given.
  for (const std::string& item : items) joined += item + '\0';
  QeValueParser parser('\0');
  if (parser.parse(joined.data(), static_cast<long>(joined.size())) != kQeSuccess) return false;

  const char* dsn = parser.getAttributeValue("DSN");
  previousName_ = dsn != nullptr ? dsn : "";
  editedName_ = previousName_;

  for (uint16_t i = 0; i < keyCount_; ++i) {
    const SetupInfo& key = keys_[i];
    // An empty short key is passed as null rather than as an empty name.
    const char* given = parser.getAttributeValue(key.shortKey[0] != '\0' ? key.shortKey : nullptr, key.longKey);
    std::string text;
    if (given != nullptr) {
      text = given;
    } else {
      if (!previousName_.empty())
        text = profile_.getString(previousName_.c_str(), key.longKey, kOdbcIni, kProfileValueLimit);
      // The profile answers a missing key and an empty one alike, so both take the default. A
      // non-null attribute from the list is kept even when empty.
      if (text.empty()) text = key.defaultValue != nullptr ? key.defaultValue : "";
    }
    values_[i] = std::make_unique<std::string>(std::move(text));
  }

  // Removal comes before the window test, so it never asks for a dialog.
  if (request_ == kDsnRemove) return profile_.removeDsn(previousName_.c_str());
  if (window_ != nullptr) {
    showDialog = true;
    return true;
  }
  return SetDSNAttributes(*this);
}

bool SetDSNAttributes(DSNInfoStruct& setup) {
  const std::string& name = setup.editedName();
  // Checked before anything is changed, so a refused name leaves the previous source alone.
  if (name.empty() || !baseIsAcceptableDsn(setup.profile(), name.c_str())) return false;
  const std::string& previous = setup.previousName();
  // A rename removes the old source first. Names that differ only in case, such as Sales and
  // SALES, count as the same source and are not removed.
  if (!previous.empty() && !strEqualCi(previous.c_str(), name.c_str())) {
    if (!setup.profile().removeDsn(previous.c_str())) return false;
  }
  if (!setup.profile().writeDsn(name.c_str(), setup.driverDescription().c_str())) return false;
  for (uint16_t i = 0; i < setup.keyCount(); ++i) {
    const std::string* value = setup.value(i);
    // A null value leaves the key unwritten, while an empty text is written. Passwords are never
    // stored by this loop.
    if (value == nullptr || isPasswordKey(setup.keys()[i].longKey)) continue;
    if (!setup.profile().writeString(name.c_str(), setup.keys()[i].longKey, value->c_str(), kOdbcIni)) return false;
  }
  return true;
}

const std::string* BaseGetInfoValue(const DSNInfoStruct& setup, uint16_t controlId) {
  for (uint16_t i = 0; i < setup.keyCount(); ++i) {
    if (setup.keys()[i].controlId == controlId) return setup.value(i);
  }
  return nullptr;
}

QeStatus BaseSetInfoValue(DSNInfoStruct& setup, uint16_t controlId, const char* text) {
  for (uint16_t i = 0; i < setup.keyCount_; ++i) {
    if (setup.keys_[i].controlId != controlId) continue;
    // Before config() has run there may be no slots yet.
    if (setup.values_.size() < setup.keyCount_) setup.values_.resize(setup.keyCount_);
    // A null text empties the slot, which makes SetDSNAttributes skip the key.
    setup.values_[i] = text != nullptr ? std::make_unique<std::string>(text) : nullptr;
    return kQeSuccess;
  }
  return kQeFailure;
}

QeStatus DSNInfoStruct::appendKey(const char* longKey, int32_t kind, const std::string& value) {
  // Each text is held through its own pointer, so the c_str() results stay valid when ownedTexts_
  // grows.
  auto own = [this](const char* text) {
    ownedTexts_.push_back(std::make_unique<std::string>(text != nullptr ? text : ""));
    return ownedTexts_.back()->c_str();
  };
  // The first append copies the caller's key table and its texts, leaving the original unchanged;
  // later appends find keys_ already pointing at the copy.
  if (ownedKeys_.empty() || keys_ != ownedKeys_.data()) {
    std::vector<SetupInfo> copy;
    for (uint16_t i = 0; i < keyCount_; ++i) {
      SetupInfo record = keys_[i];
      record.longKey = own(record.longKey);
      record.kindText = own(record.kindText);
      record.defaultValue = own(record.defaultValue);
      record.shortKey = own(record.shortKey);
      copy.push_back(record);
    }
    ownedKeys_ = std::move(copy);
  }
  SetupInfo added{own(longKey), 0, kind, own(""), own(""), 0, own(""), 0, 1};
  ownedKeys_.push_back(added);
  // push_back may have moved the array, so keys_ must be pointed at it again.
  keys_ = ownedKeys_.data();
  keyCount_ = static_cast<uint16_t>(ownedKeys_.size());
  values_.resize(keyCount_);
  values_.back() = std::make_unique<std::string>(value);
  return kQeSuccess;
}
