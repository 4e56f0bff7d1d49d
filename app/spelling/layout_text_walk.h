// The text objects of a loaded layout as a spelling check walks them: each
// text in object order (removed ones passed over), read from the layout's
// object store; a replacement is stored back there and the object marked
// changed, so that the layout's commit writes it. Texts holding merge
// fields are checked as they are typed (by their fields' names) and stored
// again by the fields' keys, through the two conversions given.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "spelling_run.h"

namespace tabulo::browse {

class LayoutTextSpellHost : public SpellWalkHost {
 public:
  using Conversion = std::function<std::string(const std::string&)>;
  // The object holding a word, the word's start and length in its text.
  using Shower = std::function<void(int16_t object, size_t start, size_t length)>;
  explicit LayoutTextSpellHost(int16_t layoutId, Conversion typed = nullptr, Conversion stored = nullptr,
                               Shower show = nullptr)
      : layoutId_(layoutId), typed_(std::move(typed)), stored_(std::move(stored)), show_(std::move(show)) {}
  int32_t RecordCount() override { return 1; }
  bool GoToRecord(int32_t) override { return true; }
  std::vector<SpellPlace> Places() override;
  bool Read(const SpellPlace& place, std::string* text) override;
  // 0, or kTextNotStored when the store refused the text.
  int16_t Store(const SpellPlace& place, const std::string& text) override;
  // A locked text is checked but keeps its words.
  bool MayReplace(const SpellPlace& place) override;
  void Show(const SpellPlace& place, size_t start, size_t length) override;
  // The objects whose texts were changed, in the order of their first change.
  const std::vector<int16_t>& changed() const { return changed_; }

  static constexpr int16_t kTextNotStored = 1;

 private:
  int16_t layoutId_;
  Conversion typed_, stored_;
  Shower show_;
  std::vector<int16_t> changed_;
};

}  // namespace tabulo::browse
