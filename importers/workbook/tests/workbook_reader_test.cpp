// The workbook reader over hand-built streams: a BIFF3 worksheet and a
// BIFF4 one with its own date format as plain files; a BIFF8 workbook with
// shared strings split over CONTINUE records (8-bit turning 16-bit, a rich
// string whose runs cross a record), MULRK, a formula string continued, the
// 1904 system and custom formats; the grid's empty places for missing cells
// and its passing over cells outside the range; the sheet list (16-bit and
// long names, chart sheets left out, BIFF4 workbooks); and every lie refused
// before any value: record lengths, MULRK ranges, SST counts and lengths,
// sheet positions, DIMENSIONS beyond the format, no BOF, BIFF5 in a plain file.
#include <gtest/gtest.h>

#include <vector>

#include "sheet_grid.h"
#include "workbook_builder.h"
#include "workbook_reader.h"

namespace tabulo::importers {
namespace {

using namespace testing;

struct Opened {
  MemoryWorkbookStream stream;
  WorkbookReader reader;
  int16_t result;
  Opened(const std::string& bytes, bool fromStorage)
      : stream(bytes), reader(stream, fromStorage, WorkbookLocale()), result(reader.Open()) {}
};

// The grid of a sheet as rows of texts; "unlocated" or "lie" when it cannot be read.
std::vector<std::vector<std::string>> Grid(WorkbookReader& reader, size_t sheet) {
  SheetExtent extent;
  bool lie = false;
  if (!reader.LocateSheet(sheet, &extent, &lie)) return {{lie ? "lie" : "unlocated"}};
  std::vector<std::vector<std::string>> rows;
  SheetGrid grid(reader, extent);
  GridValue value;
  while (grid.Next(&value)) {
    if (value.record > rows.size()) rows.emplace_back();
    EXPECT_EQ(value.field, rows.back().size() + 1);
    rows.back().push_back(value.text);
  }
  return rows;
}

TEST(WorkbookReader, Biff3WorksheetWithMissingCells) {
  const std::string bytes =
      Rec(0x0209, U16(0) + U16(0x0010)) + Rec(0x0200, U16(2) + U16(5) + U16(0) + U16(3)) +
      Rec(0x0204, At(2, 0) + U16(3) + "a\nb") + Rec(0x0203, At(2, 1) + F64(1234.5)) +
      Rec(0x027E, At(2, 2) + U32(1234u << 2 | 3)) +
      Rec(0x0205, At(3, 0) + U8(1) + U8(0)) + /* row 3 misses column 2 */ Rec(0x0205, At(3, 2) + U8(7) + U8(1)) +
      Rec(0x0203, At(9, 0) + F64(1)) +  // below the used range: passed over
      Rec(0x0201, At(4, 1)) + Rec(0x000A, "");
  Opened book(bytes, false);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  EXPECT_EQ(book.reader.kind(), 2);
  ASSERT_EQ(book.reader.sheets().size(), 1u);
  const std::vector<std::vector<std::string>> expected = {
      {"a\rb", "1234.5", "12.34"}, {"1", "", "#DIV/0!"}, {"", ""}};
  EXPECT_EQ(Grid(book.reader, 0), expected);
}

TEST(WorkbookReader, Biff4WorksheetTakesItsOwnFormats) {
  const std::string bytes = Rec(0x0409, U16(0) + U16(0x0010) + U16(0)) +
                            Rec(0x041E, U16(0) + U8(8) + "d-mmm-yy") + Rec(0x041E, U16(0) + U8(5) + "0.00%") +
                            Rec(0x0443, U8(0) + U8(1) + std::string(10, '\0')) +  // XF 0: format 1, a number
                            Rec(0x0443, U8(0) + U8(0) + std::string(10, '\0')) +  // XF 1: format 0, a date
                            Rec(0x0200, U16(0) + U16(1) + U16(0) + U16(2)) + Rec(0x0203, At(0, 0, 1) + F64(36526)) +
                            Rec(0x0203, At(0, 1, 0) + F64(36526)) + Rec(0x000A, "");
  Opened book(bytes, false);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  EXPECT_EQ(book.reader.kind(), 4);
  const std::vector<std::vector<std::string>> expected = {{"1/1/2000", "36526"}};
  EXPECT_EQ(Grid(book.reader, 0), expected);
}

TEST(WorkbookReader, Biff4WorkbookSheetsByTheirBofs) {
  const std::string globals = Rec(0x0409, U16(0) + U16(0x0100) + U16(0)) + Rec(0x0085, U8(3) + "One") +
                              Rec(0x0085, U8(3) + "Two") + Rec(0x000A, "");
  const auto sheet = [](double value) {
    return Rec(0x0409, U16(0) + U16(0x0010) + U16(0)) + Rec(0x0200, U16(0) + U16(1) + U16(0) + U16(1)) +
           Rec(0x0203, At(0, 0) + F64(value)) + Rec(0x000A, "");
  };
  Opened book(globals + sheet(1) + sheet(2), false);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  ASSERT_EQ(book.reader.sheets().size(), 2u);
  EXPECT_EQ(book.reader.sheets()[1].name, "Two");
  EXPECT_EQ(Grid(book.reader, 1), std::vector<std::vector<std::string>>{{"2"}});
  // A third name without a sheet of its own: the positions cannot be read.
  Opened short_of_sheets(globals.substr(0, globals.size() - 4) + Rec(0x0085, U8(1) + "3") + Rec(0x000A, "") +
                             sheet(1) + sheet(2),
                         false);
  EXPECT_EQ(short_of_sheets.result, kWorkbookSheetPositions);
}

TEST(WorkbookReader, SharedStringsOverContinueRecords) {
  // String 0 "abc"; string 1: 300 characters, 100 8-bit ones in the SST,
  // the rest 16-bit in a CONTINUE (its option byte says so); string 2 a rich
  // string whose four runs cross into the next CONTINUE.
  std::string rest;
  for (int i = 0; i < 197; ++i) rest += U16('y');
  rest += U16(0x00E9) + U16(0x20AC) + U16(0x4E2D);  // é, the euro sign, a character ANSI lacks
  const std::string sst = Rec(0x00FC, U32(3) + U32(3) + U16(3) + U8(0) + "abc" + U16(300) + U8(0) +
                                          std::string(100, 'x'));
  const std::string continued = Rec(0x003C, U8(1) + rest + U16(2) + U8(8) + U16(4) + "r\n" + U32(0) + U32(0));
  const std::string runs = Rec(0x003C, U32(0) + U32(0));
  const std::string sheet = Biff8Dimensions(0, 1, 4) + Rec(0x00FD, At(0, 0) + U32(0)) +
                            Rec(0x00FD, At(0, 1) + U32(1)) + Rec(0x00FD, At(0, 2) + U32(2)) +
                            Rec(0x00FD, At(0, 3) + U32(99));
  Opened book(Biff8Book(sst + continued + runs, sheet), true);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  ASSERT_EQ(book.reader.sharedStringCount(), 3u);
  const auto grid = Grid(book.reader, 0);
  ASSERT_EQ(grid.size(), 1u);
  ASSERT_EQ(grid[0].size(), 4u);
  EXPECT_EQ(grid[0][0], "abc");
  EXPECT_EQ(grid[0][1], std::string(100, 'x') + std::string(197, 'y') + "\xE9\x80?");
  EXPECT_EQ(grid[0][2], "r\r");
  EXPECT_EQ(grid[0][3], "");  // a string number outside the table
}

TEST(WorkbookReader, MulRkFormulasFormatsAnd1904) {
  const std::string globals = Rec(0x0022, U16(1)) + Rec(0x041E, U16(164) + U16(8) + U8(0) + "d-mmm-yy") +
                              Rec(0x00E0, U16(0) + U16(0) + std::string(16, '\0')) +
                              Rec(0x00E0, U16(0) + U16(164) + std::string(16, '\0')) +
                              Rec(0x00E0, U16(0) + U16(20) + std::string(16, '\0'));
  const std::string formulaString = Rec(0x0006, At(1, 0) + U8(0) + U8(0) + U8(0) + U8(0) + U16(0) + U16(0xFFFF) +
                                                    U16(0) + U32(0) + U16(0)) +
                                    Rec(0x04BC, std::string(10, '\0')) + Rec(0x0207, U16(5) + U8(0) + "ab") +
                                    Rec(0x003C, U8(1) + Wide("c\nd"));
  const std::string sheet =
      Biff8Dimensions(0, 2, 4) +
      Rec(0x00BD, U16(0) + U16(0) + U16(0) + U32(7u << 2 | 2) + U16(1) + U32(3652600u << 2 | 3) + U16(2) +
                      U32(75u << 2 | 3) + U16(2)) +
      formulaString + Rec(0x0006, At(1, 1) + U8(1) + U8(0) + U8(1) + U8(0) + U16(0) + U16(0xFFFF) + U16(0) + U32(0)) +
      Rec(0x0006, At(1, 2) + U8(2) + U8(0) + U8(0x2A) + U8(0) + U16(0) + U16(0xFFFF) + U16(0) + U32(0)) +
      Rec(0x0006, At(1, 3, 1) + F64(36526) + U16(0) + U32(0));
  Opened book(Biff8Book(globals, sheet), true);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  EXPECT_TRUE(book.reader.dateMode1904());
  const std::vector<std::vector<std::string>> expected = {{"7", "1/2/2004", "18:00:00", ""},
                                                          {"abc\nd", "1", "#N/A", "1/2/2004"}};
  EXPECT_EQ(Grid(book.reader, 0), expected);
}

TEST(WorkbookReader, SheetListOfWorksheets) {
  const std::string longName(70, 'n');
  const std::string head = Biff8Bof(0x0005);
  const std::string chart = BoundSheet(0, 2, "Chart");
  const std::string wide = Rec(0x0085, U32(0) + U8(0) + U8(0) + U8(3) + U8(1) + Wide("Wid"));
  const std::string named = BoundSheet(0, 0, longName);
  const uint32_t sheetAt = uint32_t(head.size() + chart.size() + wide.size() + named.size() + 4);
  std::string globals = BoundSheet(sheetAt, 2, "Chart") + Rec(0x0085, U32(sheetAt) + U8(0) + U8(0) + U8(3) +
                                                                      U8(1) + Wide("Wid")) +
                        BoundSheet(sheetAt, 0, longName);
  Opened book(head + globals + Rec(0x000A, "") + Biff8Bof(0x0010) + Biff8Dimensions(0, 1, 1) + Rec(0x000A, ""),
              true);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  ASSERT_EQ(book.reader.sheets().size(), 2u);
  EXPECT_EQ(book.reader.sheets()[0].name, "Wid");
  EXPECT_EQ(book.reader.sheets()[1].name, std::string(63, 'n'));
}

TEST(WorkbookReader, DimensionsWithinTheFormat) {
  const struct {
    std::string dimensions;
    bool fromStorage;
    const char* outcome;  // "ok", "lie" or "unlocated"
  } cases[] = {
      {Biff8Dimensions(0, 65536, 256), true, "ok"},
      {Biff8Dimensions(0, 65537, 1), true, "lie"},
      {Biff8Dimensions(0, 1, 257), true, "lie"},
      {Biff8Dimensions(5, 4, 1), true, "lie"},
      {Biff8Dimensions(0xFFFFFFF0u, 0xFFFFFFFFu, 1), true, "lie"},
      {Biff8Dimensions(3, 3, 1), true, "unlocated"},
  };
  for (const auto& c : cases) {
    Opened book(Biff8Book("", c.dimensions), c.fromStorage);
    ASSERT_EQ(book.result, kWorkbookNoErr);
    SheetExtent extent;
    bool lie = false;
    const bool located = book.reader.LocateSheet(0, &extent, &lie);
    EXPECT_EQ(located ? "ok" : lie ? "lie" : "unlocated", std::string(c.outcome));
  }
  // BIFF3 to BIFF7 end at 16,384 rows.
  Opened biff3(Rec(0x0209, U16(0) + U16(0x10)) + Rec(0x0200, U16(0) + U16(16385) + U16(0) + U16(1)), false);
  SheetExtent extent;
  bool lie = false;
  EXPECT_FALSE(biff3.reader.LocateSheet(0, &extent, &lie));
  EXPECT_TRUE(lie);
}

TEST(WorkbookReader, ProtectedWorkbookIsMarkedAndItsSheetNotLocated) {
  Opened book(Biff8Book(Rec(0x002F, U16(0) + U16(1)), Rec(0x002F, "") + Biff8Dimensions(0, 1, 1)), true);
  ASSERT_EQ(book.result, kWorkbookNoErr);
  EXPECT_TRUE(book.reader.isProtected());
  SheetExtent extent;
  bool lie = false;
  EXPECT_FALSE(book.reader.LocateSheet(0, &extent, &lie));
}

TEST(WorkbookReader, LiesAreRefusedBeforeAnyValue) {
  const std::string sheet = Biff8Dimensions(0, 1, 1) + Rec(0x0203, At(0, 0) + F64(1));
  std::string pastEnd = Biff8Book("", sheet);
  pastEnd[pastEnd.size() - 2] = 9;  // the last record claims nine bytes
  std::string noBof;
  for (int i = 0; i < 101; ++i) noBof += Rec(0x0012, U16(0));
  const std::string mulRk = Rec(0x00BD, U16(0) + U16(0) + U16(0) + U32(2) + U16(0) + U32(2) + U16(5));
  const std::string lyingCount = Rec(0x00FC, U32(1) + U32(1000) + U16(1) + U8(0) + "a");
  const std::string lyingLength = Rec(0x00FC, U32(1) + U32(1) + U16(50) + U8(0) + "abc");
  const std::string lyingExtension = Rec(0x00FC, U32(1) + U32(1) + U16(1) + U8(4) + U32(1000) + "a");
  std::string badPosition = Biff8Bof(0x0005) + BoundSheet(5000, 0, "S") + Rec(0x000A, "");
  const struct {
    const char* what;
    std::string bytes;
    bool fromStorage;
    int16_t result;
  } cases[] = {
      {"a record past the stream", pastEnd, true, kWorkbookNotReadable},
      {"no BOF in 100 records", noBof + Biff8Bof(5), true, kWorkbookNotReadable},
      {"BOF after 100 records", noBof.substr(6) + Biff8Bof(5) + Rec(0x000A, ""), true, kWorkbookNoErr},
      {"BIFF5 or later in a plain file", Biff8Book("", sheet), false, kWorkbookNotReadable},
      {"an unknown BIFF kind", Rec(0x0309, U16(0) + U16(0x10)), false, kWorkbookNotReadable},
      {"a MULRK whose last column lies", Biff8Book("", Biff8Dimensions(0, 1, 6) + mulRk), true, kWorkbookNotReadable},
      {"an SST count past its records", Biff8Book(lyingCount, sheet), true, kWorkbookNotReadable},
      {"an SST string past its records", Biff8Book(lyingLength, sheet), true, kWorkbookNotReadable},
      {"an SST extension past its records", Biff8Book(lyingExtension, sheet), true, kWorkbookNotReadable},
      {"a sheet position past the stream", badPosition, true, kWorkbookNotReadable},
      {"a partial record header at the end", Biff8Book("", sheet) + "\x01\x02", true, kWorkbookNotReadable},
      {"zero padding at the end", Biff8Book("", sheet) + std::string(3, '\0'), true, kWorkbookNoErr},
      {"an empty stream", "", false, kWorkbookNotReadable},
  };
  for (const auto& c : cases) {
    Opened book(c.bytes, c.fromStorage);
    EXPECT_EQ(book.result, c.result) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::importers
