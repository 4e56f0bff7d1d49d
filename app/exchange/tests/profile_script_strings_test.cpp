// Field references in a profile's script strings: each "<<NAME>>" gives the
// field's value, an unknown one is dropped, an unclosed "<<" stays, a long
// reference is looked up cut to 255; every string the profile offers is
// rewritten in turn, and a profile that never runs out is asked a bounded
// number of times.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "profile_script_strings.h"

namespace tabulo::exchange {
namespace {

FieldReferenceValue Fields(std::map<std::string, std::string> values, std::vector<std::string>* asked = nullptr) {
  return [values, asked](const std::string& reference, std::string* value) {
    if (asked) asked->push_back(reference);
    const auto found = values.find(reference);
    if (found == values.end()) return false;
    *value = found->second;
    return true;
  };
}

TEST(ProfileScriptStrings, ReferencesReplaced) {
  const auto fields = Fields({{"Region", "North"}, {"Orders::Year", "2024"}, {"Empty", ""}});
  struct Case {
    const char* text;
    const char* replaced;
  } cases[] = {
      {"sales-<<Region>>.xls", "sales-North.xls"},
      {"<<Region>><<Orders::Year>>", "North2024"},
      {"a<<Nobody>>b", "ab"},
      {"a<<Empty>>b", "ab"},
      {"no references", "no references"},
      {"open <<Region", "open <<Region"},
      {"<<Region>> then <<", "North then <<"},
      {"<<>>", ""},
      {"<<<Region>>", ""},  // the reference is "<Region"
      {"x>>y", "x>>y"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceFieldReferences(c.text, fields), c.replaced) << c.text;
  std::vector<std::string> asked;
  EXPECT_EQ(ReplaceFieldReferences("<<" + std::string(300, 'n') + ">>", Fields({}, &asked)), "");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].size(), kFieldReferenceLimit);
}

// A profile offering the strings given, keeping what it is handed back.
class StringsProfile : public importers::CConnProfile {
 public:
  explicit StringsProfile(std::vector<std::string> strings, bool endless = false)
      : strings_(std::move(strings)), endless_(endless) {}
  int GetScriptString(unsigned context, std::string* text) const override {
    if (endless_) return *text = "<<Region>>", 1;
    if (context < 1 || context > strings_.size()) return 0;
    *text = strings_[context - 1];
    return 1;
  }
  void SetScriptString(unsigned context, const std::string& text) override {
    if (!endless_) strings_[context - 1] = text;
    ++set_;
  }
  int LoadProfile(importers::ProfileStream&) override { return 1; }
  void SaveProfile(importers::ProfileStream&) const override {}
  std::vector<std::string> strings_;
  bool endless_;
  unsigned set_ = 0;
};

TEST(ProfileScriptStrings, EveryStringOfTheProfile) {
  StringsProfile profile({"<<Region>>.xls", "sheet <<Sheet>>", "plain"});
  EXPECT_EQ(ReplaceProfileScriptStrings(profile, Fields({{"Region", "North"}, {"Sheet", "Sales"}})), 3u);
  EXPECT_EQ(profile.strings_, (std::vector<std::string>{"North.xls", "sheet Sales", "plain"}));
  StringsProfile none({});
  EXPECT_EQ(ReplaceProfileScriptStrings(none, Fields({})), 0u);
  EXPECT_EQ(none.set_, 0u);
  StringsProfile endless({}, true);
  EXPECT_EQ(ReplaceProfileScriptStrings(endless, Fields({{"Region", "North"}})), kProfileScriptStringLimit);
}

}  // namespace
}  // namespace tabulo::exchange
