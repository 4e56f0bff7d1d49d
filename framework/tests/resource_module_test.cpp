// The generated resource tables against the compiled resources: the table
// generator and windres read the same scripts, so every resource and string
// of a table must be found with the same bytes in the module windres made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resource_data.h"
#include "xresource.h"
#include "test_support.h"

namespace {

// This helper walks a generated table and asks the module for each entry by type and id, comparing
// length and bytes. An entry the module lacks fails, while extra resources in the module go
// unnoticed. One test applies it to the resource library and another to the test program itself;
// the rest check the order in which modules are searched and the replacement of button colours in
// a loaded bitmap. Tests that need the library call UseResourceLibrary first, which attaches the
// framework to the program's module and loads the library.
void ExpectModuleMatches(HMODULE hModule, const XNativeResourceTable* table) {
  // A fatal assertion returns from this helper only, so the calling test goes on with its next
  // statement.
  ASSERT_NE(hModule, nullptr);
  for (size_t i = 0; i < table->resourceCount; ++i) {
    const XNativeResource& resource = table->resources[i];
    char typeName[8];
    XResTypeToNResType(typeName, resource.type);
    // The table keeps RCDATA as type 0, the system's number for it being 10.
    const void* data = nullptr;
    uint32_t size = 0;
    if (resource.type == 0) {
      HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(resource.id), RT_RCDATA);
      ASSERT_NE(hResource, nullptr) << "RCDATA " << resource.id;
      data = ::LockResource(::LoadResource(hModule, hResource));
      size = ::SizeofResource(hModule, hResource);
    } else {
      data = XFindModuleResourceBytes(hModule, typeName, static_cast<uint16_t>(resource.id), &size);
    }
    ASSERT_NE(data, nullptr) << typeName << " " << resource.id;
    // The size is passed explicitly because resource data may contain NUL bytes.
    std::string compiled(static_cast<const char*>(data), size);
    EXPECT_EQ(compiled, std::string(reinterpret_cast<const char*>(resource.data), resource.size))
        << typeName << " " << resource.id;
  }
  for (size_t i = 0; i < table->stringCount; ++i) {
    char buffer[1024];
    // LoadStringA returns 0 for a missing string, so the comparison is made with an empty text and
    // does not read the unset buffer.
    int length = ::LoadStringA(hModule, table->strings[i].id, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), std::string(table->strings[i].text, table->strings[i].length))
        << table->strings[i].id;
  }
}

TEST(ResourceModule, ResourceLibraryMatchesItsTable) {
  ASSERT_TRUE(UseResourceLibrary());
  ExpectModuleMatches(XLoadResourceLibrary(), XResourceLibraryTable());
  // An empty table would pass the loops without checking anything, so the count is tested as well.
  EXPECT_GT(XResourceLibraryTable()->stringCount, 0u);
}

TEST(ResourceModule, ChainLooksInTheProgramFirstThenTheLibraries) {
  ASSERT_TRUE(UseResourceLibrary());
  HMODULE program = ::GetModuleHandleA(nullptr);
  HINSTANCE library = XLoadResourceLibrary();
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(30001), "STR_"), program);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(1), RT_MENU), library);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(29999), "STR_"), program);  // nowhere: the program's
  DWORD size = 0;
  // A null module searches the whole chain. Naming the program, as the last check does, confines
  // the search to it, and list 1136 is then not found.
  EXPECT_NE(GetResourcePtr(MAKEINTRESOURCEA(1136), "STR_", nullptr, &size), nullptr);
  const XNativeResourceTable* table = XResourceLibraryTable();
  // The entry is matched by id alone, whatever its type, so the first entry numbered 1136 in the
  // table has to be the string list.
  const XNativeResource* entry = std::find_if(table->resources, table->resources + table->resourceCount,
                                              [](const XNativeResource& r) { return r.id == 1136; });
  ASSERT_NE(entry, table->resources + table->resourceCount);
  EXPECT_EQ(size, entry->size);
  EXPECT_EQ(GetResourcePtr(MAKEINTRESOURCEA(1136), "STR_", program), nullptr);
}

TEST(ResourceModule, TestResourcesMatchTheirTable) {
  ExpectModuleMatches(::GetModuleHandleA(nullptr), XFrameworkTestResourceTable());
}

}  // namespace

namespace {

// The pixels of a bitmap as 0x00RRGGBB, top row first.
std::vector<DWORD> Pixels(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks for the rows from the top down; with a positive one the bottom row
  // would come first.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so width times height values hold the picture exactly.
  std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared before comparing.
  for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

TEST(SysColorBitmap, ButtonColoursBecomeTheSystemColours) {
  // Colours unlike the standard ones, so that a missed swap shows.
  const INT elements[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
  const COLORREF testColours[] = {RGB(0x10, 0x20, 0x30), RGB(0x40, 0x50, 0x60), RGB(0x70, 0x80, 0x90),
                                  RGB(0xA0, 0xB0, 0xC0)};
  // SetSysColors changes the colours of the whole desktop. They are restored right after the
  // bitmap is loaded, before an assertion can leave the test early.
  COLORREF saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = ::GetSysColor(elements[i]);
  ASSERT_TRUE(::SetSysColors(4, elements, testColours));
  HBITMAP bitmap = XLoadSysColorBitmap(30200);
  ::SetSysColors(4, elements, saved);
  ASSERT_NE(bitmap, nullptr);
  BITMAP shape;
  ::GetObjectA(bitmap, sizeof shape, &shape);
  EXPECT_EQ(shape.bmWidth, 5);
  EXPECT_EQ(shape.bmHeight, 2);
  // A COLORREF keeps red in its lowest byte and a pixel here keeps blue there, so RGB(0x10, 0x20,
  // 0x30), which is 0x302010, is expected as 0x102030.
  const DWORD text = 0x102030, shadow = 0x405060, face = 0x708090, highlight = 0xA0B0C0, red = 0xFF0000;
  // The first five entries are the top row. Red is not among the replaced colours and must come
  // through unchanged.
  const std::vector<DWORD> expected = {text, shadow, face, highlight, red, red, highlight, face, shadow, text};
  EXPECT_EQ(Pixels(bitmap, 5, 2), expected);
  ::DeleteObject(bitmap);
  EXPECT_EQ(XLoadSysColorBitmap(30201), nullptr);
}

}  // namespace
