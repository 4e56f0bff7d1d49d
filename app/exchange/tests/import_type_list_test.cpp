// The import's type list: the dialog's filter text is the resource's nine
// pairs followed by one pair per module (its description and "*.ext;*.ext"
// pattern) and one closing NUL; entries map to types and back in that
// order, out-of-range entries and unknown types to "any file".
#include <gtest/gtest.h>

#include "import_type_list.h"

namespace tabulo::exchange {
namespace {

// The resource's text as the resource compiler stores it.
const char kResource[] =
    "All Files (*.*)\0*.*\0Own (*.TQ5)\0*.TQ5\0Tab\0*.tab\0Comma\0*.csv\0SYLK\0*.slk\0"
    "DIF\0*.dif\0Worksheet\0*.wk1;*.wks\0BASIC\0*.bas\0Merge\0*.mer\0\0";

std::vector<FilterTypeEntry> Modules() {
  FilterTypeEntry ledger;
  ledger.description = "Ledger Workbook Files (*.xls;*.xlw)";
  ledger.type = MakeFileTypeCode("XLS ");
  ledger.extensions = {"xls", "xlw"};
  FilterTypeEntry odbc;
  odbc.description = "Data Sources (*.dsn)";
  odbc.type = MakeFileTypeCode("ODBC");
  odbc.extensions = {"dsn"};
  return {ledger, odbc};
}

// Texts each ended by a NUL.
std::string Texts(std::initializer_list<const char*> texts) {
  std::string joined;
  for (const char* text : texts) joined += std::string(text) + '\0';
  return joined;
}

TEST(ImportTypeList, FilterTextIsTheResourceThenTheModules) {
  const std::string list = BuildImportFilterList(kResource, sizeof kResource - 1, Modules());
  const std::string resourcePairs(kResource, sizeof kResource - 2);  // without the empty text that ends them
  const std::string modulePairs =
      Texts({"Ledger Workbook Files (*.xls;*.xlw)", "*.xls;*.xlw", "Data Sources (*.dsn)", "*.dsn"});
  const std::string expected = resourcePairs + modulePairs + std::string(1, '\0');
  EXPECT_EQ(list, expected);
  // Without modules the list is the resource as it stands; without a
  // resource only the modules remain.
  EXPECT_EQ(BuildImportFilterList(kResource, sizeof kResource - 1, {}), std::string(kResource, sizeof kResource - 1));
  EXPECT_EQ(BuildImportFilterList(nullptr, 0, Modules()), modulePairs + std::string(1, '\0'));
  // A resource cut inside a string keeps its whole strings only.
  EXPECT_EQ(BuildImportFilterList(kResource, 18, {}), Texts({"All Files (*.*)", ""}));
}

TEST(ImportTypeList, EntriesAndTypesInListOrder) {
  const std::vector<FilterTypeEntry> modules = Modules();
  const char* const kTypes[] = {"ALL ", "QVPR", "TABS", "COMS", "SYLK", "DIF ", "WKS ", "BASC", "MRGE", "XLS ", "ODBC"};
  for (int entry = 1; entry <= 11; ++entry) {
    const char* text = kTypes[entry - 1];
    const FileTypeCode type = MakeFileTypeCode({text[0], text[1], text[2], text[3], 0});
    EXPECT_EQ(ImportTypeFromIndex(entry, modules), type) << entry;
    EXPECT_EQ(ImportIndexFromType(type, modules), entry) << text;
  }
  for (int entry : {0, -1, 12, 100}) EXPECT_EQ(ImportTypeFromIndex(entry, modules), kAnyFileType) << entry;
  EXPECT_EQ(ImportIndexFromType(MakeFileTypeCode("HTML"), modules), 1);
  EXPECT_EQ(ImportIndexFromType(MakeFileTypeCode("XLS "), {}), 1);
}

}  // namespace
}  // namespace tabulo::exchange
