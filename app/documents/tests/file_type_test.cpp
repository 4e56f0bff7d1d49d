// File types from names and first bytes, and the database extension toggled
// both ways.
#include <gtest/gtest.h>

#include "file_type.h"
#include "memory_file.h"

namespace tabulo::documents {
namespace {

using testing::MemoryFile;

MemoryFile TextFile(const std::string& text) { return MemoryFile(std::vector<uint8_t>(text.begin(), text.end())); }

TEST(DetectFileType, ByExtension) {
  struct Case {
    // Extensions match without regard to case. Types are four characters long, with a trailing
    // space where the code is shorter, and the comparison includes that space.
    const char* name;
    const char* type;
  } cases[] = {{"Sales.TQ5", "QVPR"}, {"sales.tq5", "QVPR"}, {"Old.tq3", "QVPR"}, {"Older.QV", "QVPR"},
               {"list.csv", "COMS"},  {"list.tab", "TABS"},  {"book.xls", "XLS "}, {"a.DSN", "ODBC"},
               {"p.htm", "HTML"},     {"s.wk1", "WKS "}};
  // With no bytes to go by, a right answer can come from the name alone.
  MemoryFile empty;
  for (const Case& c : cases) EXPECT_EQ(DetectFileType(c.name, "TQ5", &empty, false), c.type) << c.name;
  // A text file named like a database is a database by its name: the open
  // then finds it is not one.
  MemoryFile text = TextFile("not a database\r\n");
  EXPECT_EQ(DetectFileType("Fake.TQ5", "TQ5", &text, true), "QVPR");
}

TEST(DetectFileType, ByContent) {
  std::vector<uint8_t> database(4096, 0);
  // The mark at offset 525 is enough to recognise a database whose name has no extension. Changing
  // byte 1 afterwards does not alter the answer.
  std::memcpy(database.data() + 525, "DEVO", 4);
  MemoryFile db(database);
  EXPECT_EQ(DetectFileType("Data", "TQ5", &db, false), "QVPR");
  database[1] = 7;
  MemoryFile db2(database);
  EXPECT_EQ(DetectFileType("Data", "TQ5", &db2, false), "QVPR");
  // At 600 bytes the file reaches past the mark's place, 525 to 528, so it is the absent mark and
  // not a short file that rules out a database.
  std::vector<uint8_t> zeros(600, 0);
  MemoryFile sheet(zeros);
  EXPECT_EQ(DetectFileType("Data", "TQ5", &sheet, false), "WKS ");
  // Rows end in a bare carriage return, without a line feed.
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
  // Without a file or a telling extension, the last argument decides between the database type and
  // the catch-all.
  EXPECT_EQ(DetectFileType("Data", "TQ5", nullptr, true), "QVPR");
  EXPECT_EQ(DetectFileType("Data", "TQ5", nullptr, false), "ALL ");
}

TEST(ToggleDatabaseExtension, BothWays) {
  struct Case {
    const char* name;
    bool changed;
    const char* after;
  };
  // A trailing dot is reused and not doubled. The three letters of .db3 count as another extension
  // and leave the name alone, while the four of .data are taken as part of the name. Just the last
  // extension is removed, so a.b.TQ5 keeps its .b.
  const Case cases[] = {
      {"Sales.TQ5", true, "Sales"}, {"Sales.tq5", true, "Sales"},       {"Sales", true, "Sales.TQ5"},
      {"Sales.", true, "Sales.TQ5"}, {"Sales.db3", false, "Sales.db3"}, {"Sales.data", true, "Sales.data.TQ5"},
      {"a.b.TQ5", true, "a.b"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(ToggleDatabaseExtension(&name, "TQ5"), c.changed) << c.name;
    EXPECT_EQ(name, c.after) << c.name;
  }
}

}  // namespace
}  // namespace tabulo::documents
