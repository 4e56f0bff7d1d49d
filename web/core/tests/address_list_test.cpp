// The address filter list's syntax, as the configuration dialog checks it.
#include <gtest/gtest.h>

#include <string>

#include "address_list.h"

namespace tabulo::web {
namespace {

// The cases come in near pairs. A star must be the whole last group after at least one number, so
// "5.5.5.*" passes while "5.5.*.5", "5*" and "*" fail. Four digits are too many even with a
// leading zero, and '<' is skipped before an address but refused after one.
TEST(AddressList, AcceptsFullAddressesAndStarPrefixes) {
  const struct {
    std::string list;
    bool valid;
  } cases[] = {
      {"5.5.5.5", true},
      {"5.5.5.*, 6.6.6.6", true},
      {"5.*", true},
      {"10.1.*", true},
      {"999.999.999.999", true},  // groups are not range-checked
      {" \t<5.5.5.5 \t, <6.*", true},
      {"5.5.5.5,,6.6.6.6,", true},  // empty entries are skipped
      {"123.123.123.123", true},  // 15 characters
      {"", false},
      {"5.5.*.5", false},
      {"5..5.5", false},
      {".5.5.5", false},
      {"5.5.5", false},
      {"5.5.5.", false},
      {"1234.5.5.5", false},
      {"5.5.5.5.5", false},
      {"*", false},
      {"5*", false},
      {"5.5.5.5*", false},
      {"5.5.5.**", false},
      {"5.5.5.5, x", false},
      {"5.5.5.5 6.6.6.6", false},  // a blank inside an entry
      {"5.5.5.5, 5.5.5", false},
      {"0123.1.1.1", false},
      {"1.2.3.4<", false},
      {"-1.2.3.4", false},
  };
  // The list is printed on failure because all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(ValidateAddressList(c.list), c.valid) << '"' << c.list << '"';
}

TEST(AddressList, RefusesListsOf256CharactersOrMore) {
  std::string list = "1.1.1.1";
  while (list.size() + 8 <= 255) list += ",1.1.1.1";
  // Each round adds 8 characters to the first 7, and 31 rounds give exactly 255, so the padding is
  // empty with these addresses.
  list.append(255 - list.size(), ' ');
  ASSERT_EQ(list.size(), 255u);
  EXPECT_TRUE(ValidateAddressList(list));
  // One blank is added rather than an address, so the two lists differ only in length, 255 against
  // 256.
  EXPECT_FALSE(ValidateAddressList(list + " "));
}

}  // namespace
}  // namespace tabulo::web
