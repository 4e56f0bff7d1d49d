// File types from names and first bytes.
#include <gtest/gtest.h>

#include "file_type.h"
#include "memory_file.h"

namespace tabulo::documents {
namespace {

using testing::MemoryFile;

MemoryFile TextFile(const std::string& text) { return MemoryFile(std::vector<uint8_t>(text.begin(), text.end())); }

TEST(DetectFileType, ByExtension) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"Sales.TQ5", "QVPR"}, {"sales.tq5", "QVPR"}, {"Old.tq3", "QVPR"}, {"Older.QV", "QVPR"},
               {"list.csv", "COMS"},  {"list.tab", "TABS"},  {"book.xls", "XLS "}, {"a.DSN", "ODBC"},
               {"p.htm", "HTML"},     {"s.wk1", "WKS "}};
  MemoryFile empty;
  for (const Case& c : cases) EXPECT_EQ(DetectFileType(c.name, "TQ5", &empty, false), c.type) << c.name;
  // A text file named like a database is a database by its name: the open
  // then finds it is not one.
  MemoryFile text = TextFile("not a database\r\n");
  EXPECT_EQ(DetectFileType("Fake.TQ5", "TQ5", &text, true), "QVPR");
}

TEST(DetectFileType, ByContent) {
  std::vector<uint8_t> database(4096, 0);
  std::memcpy(database.data() + 525, "DEVO", 4);
  MemoryFile db(database);
  EXPECT_EQ(DetectFileType("Data", "TQ5", &db, false), "QVPR");
  database[1] = 7;
  MemoryFile db2(database);
  EXPECT_EQ(DetectFileType("Data", "TQ5", &db2, false), "QVPR");
  std::vector<uint8_t> zeros(600, 0);
  MemoryFile sheet(zeros);
  EXPECT_EQ(DetectFileType("Data", "TQ5", &sheet, false), "WKS ");
  MemoryFile tabs = TextFile("a\tb\tc\rd\te\tf\r");
  EXPECT_EQ(DetectFileType("Data", "TQ5", &tabs, false), "TABS");
  MemoryFile commas = TextFile("a,b,c\rd,e,f\r");
  EXPECT_EQ(DetectFileType("Data", "TQ5", &commas, false), "COMS");
  MemoryFile quoted = TextFile("\"a\",\"b\"\r\"c\",\"d\"\r");
  EXPECT_EQ(DetectFileType("Data", "TQ5", &quoted, false), "BASC");
  MemoryFile sylk = TextFile("ID;PWXL\r");
  EXPECT_EQ(DetectFileType("Data", "TQ5", &sylk, false), "SYLK");
  MemoryFile dif = TextFile("TABLE\r0,1\r");
  EXPECT_EQ(DetectFileType("Data", "TQ5", &dif, false), "DIF ");
  EXPECT_EQ(DetectFileType("Data", "TQ5", nullptr, true), "QVPR");
  EXPECT_EQ(DetectFileType("Data", "TQ5", nullptr, false), "ALL ");
}

}  // namespace
}  // namespace tabulo::documents
