// Names of a new database made from a foreign file: the proposed file name
// (up to the first dot, characters Windows refuses dropped), field names
// cleaned step by step until the rules take them with the generic names on
// one counter, and which sources carry their own field names.
#include <gtest/gtest.h>

#include <set>

#include "foreign_names.h"
#include "import_reader.h"

namespace tabulo::exchange {
namespace {

TEST(ForeignNames, ProposedDatabaseName) {
  struct Case {
    const char* source;
    const char* proposed;
  } cases[] = {
      {"a.b.csv", "a.TQ5"},         {"Sales.txt", "Sales.TQ5"}, {"noext", "noext.TQ5"},
      {".hidden.csv", ".hidden.csv.TQ5"}, {"a<b>c|d?e*f\"g:h.csv", "abcdefgh.TQ5"},
      {"tab\tname.mer", "tabname.TQ5"}, {"..x", "..x.TQ5"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedDatabaseName(c.source, ".TQ5"), c.proposed) << c.source;
}

// Rules like the file's: no operator characters, no leading digit, no
// "::", no spaces after the cleaning's first steps when `noSpaces`, at most
// 60 characters, and no name twice.
struct Rules {
  std::set<std::string> taken;
  bool noSpaces = false;
  bool operator()(const std::string& name) const {
    if (name.empty() || name.size() > 60 || taken.count(name)) return false;
    if (name.find_first_of("+-*/^&=<>(),\\\xAD\xB2\xB3") != std::string::npos) return false;
    if (name.find("::") != std::string::npos) return false;
    if (name[0] >= '0' && name[0] <= '9') return false;
    if (noSpaces && name.find(' ') != std::string::npos) return false;
    return true;
  }
};

TEST(ForeignNames, CleanFieldNameSteps) {
  struct Case {
    const char* name;
    bool noSpaces;
    const char* cleaned;
  } cases[] = {
      {"Net+Tax", false, "Net_Tax"},
      {"a-b*c/d^e&f=g<h>i(j)k,l\\m", false, "a_b_c_d_e_f_g_h_i_j_k_l_m"},
      {"x\xADy\xB2z\xB3", false, "x_y_z_"},
      {"a::::b", false, "a:b"},
      {"2024", false, "_2024"},
      {"Unit price", true, "_Unit_price"},
      {"", false, "_"},
  };
  for (const Case& c : cases) {
    Rules rules;
    rules.noSpaces = c.noSpaces;
    int16_t counter = 0;
    EXPECT_EQ(CleanFieldName(c.name, &counter, std::cref(rules), "f"), c.cleaned) << c.name;
  }
  Rules rules;
  int16_t counter = 0;
  EXPECT_EQ(CleanFieldName(std::string(70, 'x') + "+", &counter, std::cref(rules), "f"), std::string(60, 'x'));
}

// Names nothing fixes take the generic names in turn, passing over the
// ones already taken, on the one counter of the run.
TEST(ForeignNames, GenericNamesShareOneCounter) {
  Rules rules;
  rules.taken = {"f2"};
  auto refused = [&rules](const std::string& name) { return name.find("bad") == std::string::npos && rules(name); };
  int16_t counter = 0;
  EXPECT_EQ(CleanFieldName("bad one", &counter, refused, "f"), "f1");
  EXPECT_EQ(CleanFieldName("bad two", &counter, refused, "f"), "f3");
  EXPECT_EQ(counter, 3);
  auto nothing = [](const std::string&) { return false; };
  EXPECT_EQ(CleanFieldName("bad", &counter, nothing, "f"), "");
  EXPECT_EQ(counter, INT16_MAX);
}

std::vector<std::string> NamesOf(FileTypeCode type, const std::string& text) {
  ImportReaderSettings settings;
  settings.characters = ResetExchangeCharacters(1);
  auto reader = CreateImportReader(type, settings);
  reader->Open(std::make_unique<MemoryByteSource>(text));
  return SourceFieldNamesForNewFile(type, *reader);
}

TEST(ForeignNames, SourcesThatNameTheirFields) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(NamesOf(kMergeType, "Name,Net+Tax,\"Quoted, kept\"\r1,2,3\r"), (Names{"Name", "Net+Tax", "\"Quoted, kept\""}));
  EXPECT_EQ(NamesOf(kDifType,
                    "TABLE\r0,1\r\"\"\rVECTORS\r0,2\r\"\"\rTUPLES\r0,1\r\"\"\rLABEL\r1,0\r\"City\"\rLABEL\r2,0\r"
                    "\"Zip\"\rDATA\r0,0\r\"\"\r-1,0\rBOT\r1,0\r\"Oslo\"\r0,150\rV\r-1,0\rEOD\r"),
            (Names{"City", "Zip"}));
  EXPECT_EQ(NamesOf(kTabsType, "a\tb\r"), Names{});
  EXPECT_EQ(NamesOf(kComsType, "a,b\r"), Names{});
}

// A module's formula: references by number become the field names in key
// order, field 3 among four by its name and field 9 of four as "???"; a
// reference cut short or not decimal names no field; other bytes stay.
TEST(ForeignNames, ResolveFormulaFieldNumbers) {
  const std::vector<std::string> fields = {"Name", "Qty", "Price", "Total"};
  const std::string ref3 = std::string("\x01\x01") + "3";
  struct Case {
    std::string formula;
    const char* resolved;
  } cases[] = {
      {ref3 + " * 2", "Price * 2"},
      {std::string("\x01\x01") + "2" + " * " + ref3, "Qty * Price"},
      {std::string("\x01\x01") + "9" + " + 1", "??? + 1"},
      {std::string("\x01\x02") + "04", "Total"},
      {std::string("\x01\x01") + "0", "???"},
      {std::string("\x01\x05") + "12", "???"},
      {std::string("\x01\x01") + "x", "???"},
      {std::string("Len(") + ref3 + ")", "Len(Price)"},
      {"\x01", "???"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveFormulaFieldNumbers(c.formula, fields), c.resolved) << c.resolved;
}

}  // namespace
}  // namespace tabulo::exchange
