// Queries read tables through the connection's table cursors: every scan
// starts with getNewFirstRecord, a join rescans its inner table, and a
// table the connection does not know fails the compile.
#include <gtest/gtest.h>

#include <cstring>

#include "base_env.h"
#include "flat_cursor_source.h"
#include "flat_select_compiler.h"
#include "memory_table.h"

namespace {

// Compiles and runs whole SELECT statements over a three-row in-memory table called pets. The
// constructor enters the connection and fills the table, run() compiles the text and pulls rows
// from the root of the compiled plan, and the destructor leaves the connection again. Failures
// come back as a single line beginning with "error", so a test compares rows and diagnostics in
// the same way.
class CursorSourceTest : public ::testing::Test {
 protected:
  CursorSourceTest() : env_(kTabuloDriverNumber), connection_(&env_), catalog_(&connection_) {
    connection_.standardEntrance(SQL_API_SQLEXECDIRECT);
    MemoryTable& pets = connection_.tables["pets"];
    pets.fieldNames = {"Kind", "Legs", "Owner"};
    pets.fieldTypes = {&kTextType, &kNumberType, &kTextType};
    pets.rows = {{"cat", numberBytes(4), "ann"}, {"hen", numberBytes(2), "bob"}, {"ant", numberBytes(6), "ann"}};
  }
  ~CursorSourceTest() override { connection_.standardExit(SQL_SUCCESS); }

  std::vector<std::string> run(const char* query) {
    FlatResultSetGlobalInfo info(&catalog_);
    if (info.compileQuery(query) != kQeSuccess) return {"error " + takeStateAndMessage(connection_)};
    std::vector<std::string> lines;
    if (info.root()->open() != kQeSuccess) return {"error " + takeStateAndMessage(connection_)};
    // The end flag is tested after a successful fetch, so the call that reports the end adds no
    // line. A fetch that fails also stops the loop, and the rows read so far are returned without
    // an error line.
    for (bool end = false; info.root()->fetch(&end) == kQeSuccess && !end;) {
      std::string line;
      for (const FlatRowValue& value : info.root()->row()) {
        if (!line.empty()) line += ' ';
        if (value.internalType == kInternalDouble) {
          double number;
          std::memcpy(&number, value.bytes.data(), 8);
          line += std::to_string(static_cast<int>(number));
        } else {
          line += value.bytes;
        }
      }
      lines.push_back(line);
    }
    return lines;
  }

  BaseEnv env_;
  MemoryConnection connection_;
  FlatConnectionCatalog catalog_;
};

TEST_F(CursorSourceTest, AFilteredSortedQueryReadsThroughTheCursor) {
  // Legs of 4, 2 and 6 leave cat and ant after the filter. Descending order puts ant first, giving
  // 6 + 1 = 7 and then 4 + 1 = 5.
  EXPECT_EQ(run("SELECT Kind, Legs + 1 FROM pets WHERE Legs > 3 ORDER BY Legs DESC"),
            (std::vector<std::string>{"ant 7", "cat 5"}));
}

TEST_F(CursorSourceTest, AJoinRescansItsInnerTable) {
  // Hen has 2 legs, fewer than cat and ant, and bob differs from ann, so both pairs stay. Cat with
  // ant passes on legs (4 < 6) but shares the owner ann.
  EXPECT_EQ(run("SELECT a.Kind, b.Kind FROM pets a, pets b WHERE a.Legs < b.Legs AND a.Owner <> b.Owner ORDER BY 1, 2"),
            (std::vector<std::string>{"hen ant", "hen cat"}));
}

TEST_F(CursorSourceTest, AnUnknownTableFailsTheCompile) {
  EXPECT_EQ(run("SELECT Kind FROM nobody"), std::vector<std::string>{"error 42S02 0"});
}

}  // namespace
