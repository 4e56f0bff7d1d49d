// Prints what the workbook reader makes of a file, for tests that compare it
// with other readers:
//   workbook_dump FILE            the workbook's kind, version, flags and sheet names
//   workbook_dump FILE SHEET      and the sheet's grid, one row a line, values
//                                 separated by tabs (tab, return and backslash
//                                 escaped as \t, \r and \\), in Windows ANSI
// A refused workbook prints "error N" (the reader's result) and exits 2; a
// sheet that cannot be located prints "unlocated" or "dimensions lie".
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "sheet_grid.h"
#include "workbook_reader.h"
#include "workbook_stream.h"

using namespace tabulo::importers;

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: workbook_dump FILE [SHEET]\n");
    return 64;
  }
  std::unique_ptr<WorkbookStream> stream;
  bool fromStorage = false;
  int16_t error = OpenWorkbookStream(argv[1], &stream, &fromStorage);
  WorkbookLocale locale;
  std::unique_ptr<WorkbookReader> reader;
  if (error == kWorkbookNoErr) {
    reader = std::make_unique<WorkbookReader>(*stream, fromStorage, locale);
    error = reader->Open();
  }
  if (error != kWorkbookNoErr) {
    std::printf("error %d\n", error);
    return 2;
  }
  std::printf("kind %d version %04x storage %d protected %d date1904 %d sheets %zu\n", reader->kind(),
              reader->version(), fromStorage, reader->isProtected(), reader->dateMode1904(), reader->sheets().size());
  for (const WorkbookSheet& sheet : reader->sheets()) std::printf("sheet %s\n", Escaped(sheet.name).c_str());
  if (argc < 3) return 0;
  SheetExtent extent;
  bool lie = false;
  if (!reader->LocateSheet(size_t(std::atoi(argv[2])), &extent, &lie)) {
    std::printf(lie ? "dimensions lie\n" : "unlocated\n");
    return 0;
  }
  std::printf("extent %u %u first %u\n", extent.rows, extent.columns, extent.firstRow);
  SheetGrid grid(*reader, extent);
  GridValue value;
  std::string line;
  uint32_t record = 1;
  while (grid.Next(&value)) {
    if (value.record != record) std::printf("%s\n", line.c_str()), line.clear(), record = value.record;
    if (value.field > 1) line += '\t';
    line += Escaped(value.text);
  }
  std::printf("%s\n", line.c_str());
  return 0;
}
