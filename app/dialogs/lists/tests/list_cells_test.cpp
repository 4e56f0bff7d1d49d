// Rows and cells of the list manager. Each change is mirrored in a plain
// model of the rows (a vector of cells), from which the expected cell bytes
// and offsets are built independently of the packed layout code.
#include <gtest/gtest.h>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "list_cells.h"

namespace {

// Checks the row and cell functions by making each edit twice, once in a real list and once in a
// vector of ModelCell, and then comparing the packed bytes, offsets, texts and marks. ListFixture
// gives each of its tests a new list with stored rows; Add and Set change both sides, while
// deletes, marks and exchanges are mirrored in the tests before ExpectMatchesModel runs. Tests
// that need other flags allocate and free a list of their own. The ColumnFormats tests work
// without the model, on format and cell strings built piece by piece.
struct ModelCell {
  uint8_t attribute = 0;
  std::optional<int32_t> mark;
  std::string text;
};

// Puts a length byte in front of the text. The length must fit one byte, so 255 characters are the
// most this can carry.
std::string P(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
// The pointer leads into the string's own buffer. With a temporary, as in U(P("x")), it is valid
// only until the end of the full expression, so it is used directly as a call argument.
const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

class ListFixture : public ::testing::Test {
 protected:
  void SetUp() override { list = LMAllocateList(kLMStoredRows, 0); ASSERT_NE(list, nullptr); }
  void TearDown() override { LMFreeList(&list); }

  // The list's cell data and offsets must equal those built from the model.
  void ExpectMatchesModel() {
    std::string bytes;
    std::vector<int16_t> offsets;
    for (const ModelCell& c : model) {
      // Taken before the cell is appended, so it is the start of this row's length byte.
      offsets.push_back(static_cast<int16_t>(bytes.size()));
      // The mark bit is derived from whether a mark is present, so tests need not keep the model's
      // attribute byte in step with it.
      std::string body(1, static_cast<char>(c.attribute | (c.mark ? kLMAttrMark : 0)));
      if (c.mark) body.append(reinterpret_cast<const char*>(&*c.mark), 4);
      body += c.text;
      // The length leaves itself out: "alpha" without a mark gives 1 + 5 = 6, and with a mark 1 +
      // 4 + 5 = 10.
      bytes += static_cast<char>(body.size());
      bytes += body;
    }
    ASSERT_EQ((*list)->rowCount, static_cast<int32_t>(model.size()));
    // The sizes must agree before the memcmp, which would otherwise read past the shorter of the
    // two. ASSERT leaves the helper here, while the EXPECT checks after it go on and show every
    // differing row.
    ASSERT_EQ(LMCellDataSize(list), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::memcmp(*(*list)->cellData, bytes.data(), bytes.size()), 0);
    for (size_t r = 0; r < offsets.size(); ++r) EXPECT_EQ((*list)->offsets[r], offsets[r]) << "row " << r;
    for (size_t r = 0; r < model.size(); ++r) {
      unsigned char text[256];
      ASSERT_TRUE(LMGetCell(list, static_cast<int32_t>(r), text));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), model[r].text);
      // Zero stands for no mark, so a row without one is expected to read as 0.
      EXPECT_EQ(LMGetCellFlag(list, static_cast<int32_t>(r), kLMCodeMark), model[r].mark.value_or(0));
    }
  }

  void Add(int32_t position, int32_t count) {
    ASSERT_TRUE(LMAddRows(list, position, count));
    // Follows the list's rule that a negative position or one past the end appends.
    size_t at = position < 0 || position > static_cast<int32_t>(model.size()) ? model.size() : position;
    model.insert(model.begin() + static_cast<long>(at), static_cast<size_t>(count), ModelCell{});
  }
  void Set(int32_t row, const std::string& text) {
    ASSERT_TRUE(LMSetCell(list, row, U(P(text))));
    // A cell's length byte reaches 255 at most and also counts the attribute byte, which leaves
    // 254 characters.
    model[row].text = text.substr(0, 254);
    model[row].mark.reset();  // a plain list's text replaces everything after the attribute byte
  }

  LMList list = nullptr;
  std::vector<ModelCell> model;
};

TEST_F(ListFixture, NewRowsAreEmptyWithoutAttributes) {
  Add(-1, 3);
  // An empty row still takes two bytes: a length of 1 and the attribute byte it counts.
  const unsigned char expected[6] = {1, 0, 1, 0, 1, 0};
  EXPECT_EQ(std::memcmp(*(*list)->cellData, expected, 6), 0);
  for (int16_t code : {kLMCodeCheckState, kLMCodeDimmed, kLMCodeLocked, kLMCodeCheckDisabled, kLMCodeMark,
                       kLMCodeStyled, kLMCodeUnselectable})
    EXPECT_EQ(LMGetCellFlag(list, 1, code), 0) << code;
  ExpectMatchesModel();
}

TEST_F(ListFixture, OffsetsFollowInsertsDeletesTextsAndMarks) {
  Add(-1, 4);
  Set(0, "alpha");
  Set(1, "beta");
  Set(2, "gamma");
  Set(3, "delta");
  ExpectMatchesModel();
  Add(1, 2);  // insert in the middle
  // Row 2 is the second of the two new rows, so a text grows between an empty cell and the old
  // "beta", and the offsets behind it must move.
  Set(2, "inserted");
  ExpectMatchesModel();
  Add(0, 1);  // at the front
  Add(99, 1);  // past the end appends
  ExpectMatchesModel();
  // Row 3 is "inserted" by now. The mark makes its cell four bytes longer, which shifts the
  // offsets of the four rows after it.
  ASSERT_TRUE(LMSetCellFlag(list, 3, kLMCodeMark, 0x12345678));
  model[3].mark = 0x12345678;
  ExpectMatchesModel();
  ASSERT_TRUE(LMSetCellFlag(list, 5, kLMCodeMark, 0));  // no mark: nothing changes
  ExpectMatchesModel();
  Set(3, "longer text after the mark");  // a plain list drops the mark with its text
  ExpectMatchesModel();
  // Removes rows 2 to 4 of eight, a run with rows left on both sides, so the data behind it has to
  // close up.
  LMDeleteRows(list, 2, 3);
  model.erase(model.begin() + 2, model.begin() + 5);
  ExpectMatchesModel();
  LMDeleteRows(list, 3, 2);  // a run to the end cuts the data
  model.erase(model.begin() + 3, model.end());
  ExpectMatchesModel();
  LMDeleteRows(list, 2, 3);  // a count of at least the row count deletes every row
  model.clear();
  ExpectMatchesModel();
}

TEST_F(ListFixture, RandomEditsKeepTheLayout) {
  // The fixed seed repeats the same edits on each run, so a failing step can be reproduced.
  std::mt19937 random(42);
  for (int step = 0; step < 400; ++step) {
    int rows = static_cast<int>(model.size());
    unsigned operation = random() % 5;
    SCOPED_TRACE("operation " + std::to_string(operation) + " rows " + std::to_string(rows));
    switch (operation) {
      // Positions run from -1 to the row count, which covers both ways of appending as well as
      // every insert position.
      case 0: Add(static_cast<int32_t>(random() % (rows + 2)) - 1, 1 + random() % 3); break;
      case 1:
        if (rows) {
          int at = random() % rows, count = 1 + random() % 2;
          // The run may reach past the last row, for example two rows from the last one. The list
          // stops at the end, and the model does the same through std::min.
          LMDeleteRows(list, at, count);
          if (count >= rows) model.clear();  // a count of at least the row count deletes all
          else model.erase(model.begin() + at, model.begin() + std::min(rows, at + count));
        }
        break;
      case 2:
        if (rows) Set(random() % rows, std::string(random() % 40, static_cast<char>('a' + random() % 26)));
        break;
      case 3:
        if (rows) {
          int row = random() % rows;
          // About half the calls pass 0, which removes an existing mark or leaves an unmarked row
          // alone.
          int32_t mark = (random() % 2) ? static_cast<int32_t>(random()) : 0;
          ASSERT_TRUE(LMSetCellFlag(list, row, kLMCodeMark, mark));
          if (mark) model[row].mark = mark;
          else model[row].mark.reset();
        }
        break;
      case 4:
        if (rows > 1) {
          // The two rows can be the same, so exchanging a row with itself must succeed and change
          // nothing.
          int a = random() % rows, b = random() % rows;
          ASSERT_TRUE(LMExchangeCells(list, a, b));
          std::swap(model[a], model[b]);
        }
        break;
    }
    // An ASSERT inside the helper only leaves the helper. This wrapper ends the test at the first
    // such failure, before later edits build on a list that has already gone wrong.
    ASSERT_NO_FATAL_FAILURE(ExpectMatchesModel()) << "step " << step;
  }
}

TEST_F(ListFixture, TextsAreCutAndKeepMarkListsKeepTheirMark) {
  Add(-1, 1);
  Set(0, std::string(255, 'a'));
  unsigned char text[256];
  LMGetCell(list, 0, text);
  EXPECT_EQ(text[0], 254);

  // With kLMKeepMarks a new text leaves the mark in place, unlike in the fixture's plain list.
  LMList keep = LMAllocateList(kLMStoredRows | kLMKeepMarks, 0);
  ASSERT_TRUE(LMAddRows(keep, -1, 1));
  ASSERT_TRUE(LMSetCellFlag(keep, 0, kLMCodeMark, 77));
  ASSERT_TRUE(LMSetCell(keep, 0, U(P(std::string(255, 'b')))));
  LMGetCell(keep, 0, text);
  // The cell's 255 bytes hold the attribute byte and the 4-byte mark as well, which leaves 250 for
  // the text.
  EXPECT_EQ(text[0], 250);
  EXPECT_EQ(LMGetCellFlag(keep, 0, kLMCodeMark), 77);
  LMFreeList(&keep);
  EXPECT_EQ(keep, nullptr);
}

TEST_F(ListFixture, AttributesAndCheckStates) {
  Add(-1, 2);
  struct Case {
    int16_t code;
    uint8_t bit;
  } cases[] = {{kLMCodeDimmed, 0x40}, {kLMCodeLocked, 0x20}, {kLMCodeCheckDisabled, 0x10},
               {kLMCodeStyled, 0x80}, {kLMCodeUnselectable, 0x04}};
  for (const Case& c : cases) {
    ASSERT_TRUE(LMSetCellFlag(list, 1, c.code, 1));
    // Byte 0 is the length and byte 1 the attributes. The whole byte can be compared with one bit
    // because each pass clears its attribute before the next begins.
    EXPECT_EQ(LMCellBytes(list, 1)[1], c.bit) << c.code;
    EXPECT_EQ(LMGetCellFlag(list, 1, c.code), 1);
    ASSERT_TRUE(LMSetCellFlag(list, 1, c.code, 2));  // anything but 1 clears
    EXPECT_EQ(LMGetCellFlag(list, 1, c.code), 0);
  }
  EXPECT_FALSE(LMSetCellFlag(list, 1, 7, 1));  // a code outside the table
  // Row 5 does not exist in this list of two, and reading its flag gives 0.
  EXPECT_EQ(LMGetCellFlag(list, 5, kLMCodeDimmed), 0);

  // The loop leaves row 0 in state 3, which the disabled-check test below expects to find
  // unchanged.
  for (int32_t state = 0; state < 4; ++state) {
    ASSERT_TRUE(LMSetCellFlag(list, 0, kLMCodeCheckState, state));
    EXPECT_EQ(LMGetCellFlag(list, 0, kLMCodeCheckState), state);
  }
  LMSetCellFlag(list, 0, kLMCodeCheckDisabled, 1);
  EXPECT_FALSE(LMSetCellFlag(list, 0, kLMCodeCheckState, 1));  // attribute 5 keeps the state
  EXPECT_EQ(LMGetCellFlag(list, 0, kLMCodeCheckState), 3);
  EXPECT_FALSE(LMCycleCheckState(list, 0));

  LMSetCheckStates(list, 1550, 7);
  // The state has two bits in the attribute byte, so a request for seven states is held to four.
  EXPECT_EQ((*list)->checkStates, 4);
  EXPECT_EQ((*list)->checkBitmap, 1550);
  LMSetCheckStates(list, 1540, 3);
  int32_t seen[4];
  // Row 1 still has state 0, since only its other attributes were touched. With three states, four
  // cycles give 1, 2, 0 and 1, which shows the wrap.
  for (int32_t& s : seen) {
    LMCycleCheckState(list, 1);
    s = LMGetCellFlag(list, 1, kLMCodeCheckState);
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[2], 0);
  EXPECT_EQ(seen[3], 1);
}

TEST_F(ListFixture, SelectionHidesDimmedAndUnselectableRows) {
  LMList dimmable = LMAllocateList(kLMStoredRows | kLMDimmable, 0);
  ASSERT_TRUE(LMAddRows(dimmable, -1, 3));
  LMSetCellFlag(dimmable, 0, kLMCodeDimmed, 1);
  LMSetCellFlag(dimmable, 2, kLMCodeUnselectable, 1);
  // Starts at a value no call would return, so the -1 below proves that the function wrote it.
  int32_t row = 99;
  for (int32_t selected : {0, 2}) {
    (*dimmable)->selection = selected;
    EXPECT_FALSE(LMGetSelection(dimmable, &row));
    EXPECT_EQ(row, -1);
  }
  (*dimmable)->selection = 1;
  EXPECT_TRUE(LMGetSelection(dimmable, &row));
  EXPECT_EQ(row, 1);
  LMFreeList(&dimmable);

  Add(-1, 2);  // a list without flag 0x8 reports a dimmed selection
  LMSetCellFlag(list, 0, kLMCodeDimmed, 1);
  (*list)->selection = 0;
  EXPECT_TRUE(LMGetSelection(list, &row));
}

TEST_F(ListFixture, DeletingEverythingClearsSelectionAndFocus) {
  Add(-1, 5);
  (*list)->selection = 3;
  (*list)->focusRow = 4;
  // A count of -1 deletes every row. Afterwards no row is selected, but the focus goes to row 0,
  // not to -1.
  LMDeleteRows(list, 0, -1);
  EXPECT_EQ((*list)->rowCount, 0);
  EXPECT_EQ((*list)->selection, -1);
  EXPECT_EQ((*list)->focusRow, 0);
  EXPECT_EQ(LMCellDataSize(list), 0);
  model.clear();
  ExpectMatchesModel();
}

TEST_F(ListFixture, CellDataNeverPassesThe16BitLimit) {
  // 128 rows of 254 characters would take 128 * 256 = 32,768 bytes: one too many.
  Add(-1, 128);
  // Each of these cells takes 256 bytes: length, attribute and 254 characters. The last row stays
  // empty with 2 bytes, so the data comes to 32,514.
  for (int32_t r = 0; r < 127; ++r) Set(r, std::string(254, 'x'));
  ExpectMatchesModel();
  EXPECT_EQ(LMCellDataSize(list), 127 * 256 + 2);
  EXPECT_FALSE(LMSetCell(list, 127, U(P(std::string(254, 'y')))));  // would be 32,768
  ExpectMatchesModel();
  // The last cell now takes 252 bytes, and 127 * 256 + 252 = 32,764. That leaves 3 bytes, one too
  // few for a mark.
  Set(127, std::string(250, 'y'));  // 32,764 bytes
  EXPECT_FALSE(LMSetCellFlag(list, 127, kLMCodeMark, 5));  // a mark would make 32,768
  ExpectMatchesModel();
  // One character less gives 32,763, so the four bytes of the mark just fit.
  Set(127, std::string(249, 'y'));
  ASSERT_TRUE(LMSetCellFlag(list, 127, kLMCodeMark, 5));  // exactly 32,767
  model[127].mark = 5;
  ExpectMatchesModel();
  // Even an empty row needs two bytes, so no row can be added to a full list, whether at the front
  // or at the end.
  EXPECT_FALSE(LMAddRows(list, 0, 1));  // refused, list unchanged
  EXPECT_FALSE(LMAddRows(list, -1, 1));
  ExpectMatchesModel();
  // An offset past 32,767 would turn negative in its signed 16 bits. The last row starts at 127 *
  // 256 = 32,512.
  for (int32_t r = 0; r < 128; ++r) EXPECT_GE((*list)->offsets[r], 0) << r;
  LMDeleteRows(list, 0, 1);  // room again
  model.erase(model.begin());
  Add(-1, 1);
  ExpectMatchesModel();
}

TEST_F(ListFixture, AMarkNeverMakesACellLongerThan255) {
  Add(-1, 1);
  Set(0, std::string(254, 'x'));
  // The cell would need 1 + 4 + 254 = 259 bytes, more than its length byte can express. The list
  // itself has plenty of room, so it is the limit of the single cell that refuses the mark.
  EXPECT_FALSE(LMSetCellFlag(list, 0, kLMCodeMark, 9));
  ExpectMatchesModel();
}

TEST_F(ListFixture, ListsWithoutStoredRowsOnlyCount) {
  // Without kLMStoredRows there are no cells: adding rows only raises the count, texts can be
  // neither read nor set, and flags read as 0.
  LMList counted = LMAllocateList(kLMCatalogSource, 0);
  ASSERT_TRUE(LMAddRows(counted, -1, 1000));
  EXPECT_EQ((*counted)->rowCount, 1000);
  EXPECT_EQ(LMCellDataSize(counted), 0);
  unsigned char text[256];
  EXPECT_FALSE(LMGetCell(counted, 3, text));
  EXPECT_FALSE(LMSetCell(counted, 3, U(P("x"))));
  EXPECT_EQ(LMGetCellFlag(counted, 3, kLMCodeCheckState), 0);
  LMFreeList(&counted);
  LMList none = nullptr;
  EXPECT_FALSE(LMAddRows(none, 0, 1));
  EXPECT_FALSE(LMGetSelection(none, nullptr));
}

TEST(ColumnFormats, EntriesAndPiecesRoundTrip) {
  unsigned char format[256] = {0};
  // The same buffer is input and output, so each call appends in place. It must begin with a
  // length of 0.
  LMAppendTextColumn(format, false, 4, 120, format);
  LMAppendIconColumn(format, 1560, 2, 130, format);
  LMAppendTextColumn(format, true, 300, 60, format);
  // Each entry starts with its own length: 5 for text and 6 for an icon, whose second byte is 255.
  // Numbers are stored high byte first, so bitmap 1560 is 0x06 0x18. Right alignment sets the top
  // bit of x, which turns 300, or 0x01 0x2C, into 0x81 0x2C. The total is 6 + 7 + 6 = 19.
  const unsigned char expected[] = {19, 5, 0, 0, 4, 0, 120, 6, 255, 0x06, 0x18, 2, 0, 130, 5, 0, 0x81, 0x2C, 0, 60};
  ASSERT_EQ(format[0], 19);
  EXPECT_EQ(std::memcmp(format, expected, sizeof expected), 0);

  LMColumn columns[4];
  ASSERT_EQ(LMParseColumnFormat(format, columns, 4), 3);
  EXPECT_TRUE(columns[1].icon);
  EXPECT_EQ(columns[1].bitmap, 1560);
  EXPECT_TRUE(columns[2].rightAligned);
  // Parsing has to take the alignment bit out of x again, or this would not read as 300.
  EXPECT_EQ(columns[2].x, 300);

  unsigned char cell[256] = {0};
  LMAppendCellText(cell, U(P("Name")));
  LMAppendCellIcon(cell, 1561, 1);
  LMAppendCellText(cell, U(P("12")));
  unsigned char piece[256];
  // Columns are counted from 1 here, while the parsed array above starts at 0.
  LMGetColumnPiece(format, cell, 1, piece);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(piece + 1), piece[0]), "Name");
  LMGetColumnPiece(format, cell, 3, piece);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(piece + 1), piece[0]), "12");

  // Without an icon piece the icon column draws its own: the next piece follows at once.
  unsigned char plain[256] = {0};
  LMAppendCellText(plain, U(P("A")));
  LMAppendCellText(plain, U(P("B")));
  LMGetColumnPiece(format, plain, 3, piece);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(piece + 1), piece[0]), "B");

  // A piece that would reach 250 is cut to 250 minus the current length.
  unsigned char longCell[256] = {0};
  LMAppendCellText(longCell, U(P(std::string(200, 'a'))));
  LMAppendCellText(longCell, U(P(std::string(100, 'b'))));
  // The first piece takes its length byte and 200 characters, 201 in all. The second is cut to 250
  // - 201 = 49 and adds its own length byte, so the cell ends at 251.
  EXPECT_EQ(longCell[0], 201 + 1 + 49);
  // The second piece's length byte follows index 0, the first length byte and 200 characters,
  // which puts it at index 202.
  EXPECT_EQ(longCell[202], 49);
}

TEST(ColumnFormats, EachColumnDrawsItsPieceOrItsOwnPicture) {
  unsigned char format[256] = {0};
  LMAppendTextColumn(format, false, 3, 80, format);
  LMAppendIconColumn(format, 560, 0, 90, format);
  LMAppendTextColumn(format, true, 110, 40, format);
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // "#N": an icon piece of bitmap N, state 1
    std::string first, last;
    int16_t bitmap;
    uint8_t state;
  };
  // The format has bitmap 560 with state 0 in its icon column. Only the case with an icon piece
  // overrides that; the others must fall back to it.
  const std::vector<Case> cases = {
      {"all pieces", {"Name", "#1562", "12"}, "Name", "12", 1562, 1},
      {"no icon piece", {"Name", "12"}, "Name", "12", 560, 0},
      {"pieces missing", {"Name"}, "Name", "", 560, 0},
      {"empty cell", {}, "", "", 560, 0},
  };
  for (const Case& c : cases) {
    unsigned char cell[256] = {0};
    for (const std::string& piece : c.pieces) {
      if (piece[0] == '#') LMAppendCellIcon(cell, int16_t(std::stoi(piece.substr(1))), 1);
      else LMAppendCellText(cell, U(P(piece)));
    }
    LMDrawnColumn drawn[8];
    // The count follows the format and not the cell, so three columns come back even when the
    // pieces run out. Text columns without a piece are then empty.
    ASSERT_EQ(LMRowColumns(format, cell, drawn, 8), 3) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(drawn[0].text + 1), drawn[0].text[0]), c.first) << c.what;
    EXPECT_EQ(drawn[0].column.x, 3);
    EXPECT_TRUE(drawn[1].column.icon) << c.what;
    EXPECT_EQ(drawn[1].column.bitmap, c.bitmap) << c.what;
    EXPECT_EQ(drawn[1].column.state, c.state) << c.what;
    EXPECT_EQ(drawn[1].text[0], 0) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(drawn[2].text + 1), drawn[2].text[0]), c.last) << c.what;
    EXPECT_TRUE(drawn[2].column.rightAligned) << c.what;
  }
  // Fewer places than columns: only the first ones.
  LMDrawnColumn two[2];
  // The result is the number of places filled, so the caller's array of two is not overrun by the
  // third column.
  EXPECT_EQ(LMRowColumns(format, U(P("x")), two, 2), 2);

  // A stored list without a source draws its whole cell.
  LMList list = LMAllocateList(kLMStoredRows | kLMMultiColumn, 0);
  LMSetColumnFormat(list, format);
  ASSERT_TRUE(LMAddRows(list, 0, 1));
  unsigned char cell[256] = {0}, shown[256];
  LMAppendCellText(cell, U(P("Name")));
  LMAppendCellIcon(cell, 1561, 0);
  ASSERT_TRUE(LMSetCell(list, 0, cell));
  ASSERT_TRUE(LMGetShownRowPieces(list, 0, shown));
  // Compares the length byte together with the contents. The strings are built with an explicit
  // size because an icon piece can contain zero bytes, which would end a plain C string early.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(shown), shown[0] + 1),
            std::string(reinterpret_cast<char*>(cell), cell[0] + 1));
  LMFreeList(&list);
}

TEST(ColumnFormats, SearchColumnGivesTheRowText) {
  LMList list = LMAllocateList(kLMStoredRows | kLMMultiColumn, 0);
  unsigned char format[256] = {0};
  LMAppendTextColumn(format, false, 0, 100, format);
  LMAppendTextColumn(format, false, 100, 100, format);
  LMSetColumnFormat(list, format);
  ASSERT_TRUE(LMAddRows(list, -1, 1));
  unsigned char cell[256] = {0};
  LMAppendCellText(cell, U(P("First")));
  LMAppendCellText(cell, U(P("Second")));
  ASSERT_TRUE(LMSetCell(list, 0, cell));
  (*list)->searchColumn = 2;
  unsigned char text[256];
  // With searchColumn set to 2 the row's text is the second piece alone, not the whole cell and
  // not "First".
  ASSERT_TRUE(LMGetStoredRowText(list, 0, text));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Second");
  LMFreeList(&list);
}

}  // namespace
