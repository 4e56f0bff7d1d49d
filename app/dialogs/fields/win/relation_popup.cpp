// The field editors' relationship pop-up.
#include "relation_popup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "field_editor_host.h"
#include "relations/relationships.h"

namespace tabulo::fields_dialog {
namespace {

// Items 1 and 2: the current file, and the entry that defines relationships.
constexpr int16_t kRelationMenuTexts = 12000;

// Keys are length-prefixed: byte 0 counts the bytes that follow, so {2, 7, 9} is compared over 3
// bytes. Null, an empty vector and a zero length all stand for this file and compare equal.
bool SameKey(const std::vector<uint8_t>& a, const uint8_t* b) {
  if (b == nullptr || b[0] == 0) return a.empty() || a[0] == 0;
  return !a.empty() && a[0] == b[0] && std::memcmp(a.data(), b, size_t(b[0]) + 1) == 0;
}

}  // namespace

// m_keys runs parallel to the combo's items, except that the define entry, added last, has no key;
// its index therefore equals m_keys.size(). The arguments are kept so that TakeChoice can fill the
// list again.
void RelationPopup::Fill(HWND dialog, int item, core::DocRecord* document, const uint8_t* selected,
                         bool withCurrentFile) {
  m_dialog = dialog;
  m_item = item;
  m_document = document;
  m_withCurrentFile = withCurrentFile;
  m_keys.clear();
  ::SendDlgItemMessageA(dialog, item, CB_RESETCONTENT, 0, 0);
  // Stays -1 when the selected key is not found, which leaves the combo with no choice.
  int chosen = -1;
  if (withCurrentFile) {
    m_keys.push_back({0});
    ::SendDlgItemMessageA(dialog, item, CB_ADDSTRING, 0, LPARAM(ListText(kRelationMenuTexts, 1).c_str()));
    if (selected == nullptr || selected[0] == 0) chosen = 0;
  }
  if (document != nullptr) {
    int index = -1;
    core::DocRecord* related = nullptr;
    uint8_t key[6] = {};
    core::RelationRecord relation;
    while (core::NextRelation(document, &index, &related, key, &relation)) {
      uint8_t name[256] = {};
      // Skipped before the key is stored, so that keys and items keep the same indexes.
      if (!core::GetRelationName(document, key, name)) continue;
      m_keys.emplace_back(key, key + key[0] + 1);
      if (SameKey(m_keys.back(), selected) && selected != nullptr && selected[0] > 0) chosen = int(m_keys.size()) - 1;
      ::SendDlgItemMessageA(dialog, item, CB_ADDSTRING, 0,
                            LPARAM(std::string(reinterpret_cast<char*>(name + 1), name[0]).c_str()));
    }
  }
  ::SendDlgItemMessageA(dialog, item, CB_ADDSTRING, 0, LPARAM(ListText(kRelationMenuTexts, 2).c_str()));
  ::SendDlgItemMessageA(dialog, item, CB_SETCURSEL, WPARAM(chosen), 0);
}

std::vector<uint8_t> RelationPopup::ChosenKey() const {
  int chosen = int(::SendDlgItemMessageA(m_dialog, m_item, CB_GETCURSEL, 0, 0));
  // No choice (-1) and the define entry both give an empty key.
  if (chosen < 0 || size_t(chosen) >= m_keys.size()) return {};
  return m_keys[size_t(chosen)];
}

// `key` is both the old choice and the result. With this file and three relationships m_keys holds
// 4 keys, so index 4 is the define entry.
bool RelationPopup::TakeChoice(uint8_t* key) {
  int chosen = int(::SendDlgItemMessageA(m_dialog, m_item, CB_GETCURSEL, 0, 0));
  if (chosen >= 0 && size_t(chosen) == m_keys.size()) {
    // The define entry: relationships may come, go or change meanwhile.
    FieldEditorTrace("relationship pop-up: define relationships");
    if (FieldEditors().defineRelationships) FieldEditors().defineRelationships(m_document);
    BackToFront(m_dialog);
    // `key` has not been written yet, so the refill chooses the earlier relationship again. If
    // that one is gone, nothing is chosen, and the code below empties `key` and returns true.
    Fill(m_dialog, m_item, m_document, key, m_withCurrentFile);
    chosen = int(::SendDlgItemMessageA(m_dialog, m_item, CB_GETCURSEL, 0, 0));
  }
  std::vector<uint8_t> now = ChosenKey();
  if (SameKey(now, key)) return false;
  // Cleared first so that a shorter key leaves no bytes of the longer one behind it.
  std::memset(key, 0, 6);
  if (!now.empty()) std::memcpy(key, now.data(), std::min<size_t>(now.size(), 6));
  return true;
}

}  // namespace tabulo::fields_dialog
