// The generated resource tables against the compiled resources: the table
// generator and windres read the same scripts, so every resource and string
// of a table must be found with the same bytes in the module windres made.
#include <gtest/gtest.h>

#include <string>

#include "resource_data.h"
#include "test_support.h"

namespace {

void ExpectModuleMatches(HMODULE hModule, const XNativeResourceTable* table) {
  ASSERT_NE(hModule, nullptr);
  for (size_t i = 0; i < table->resourceCount; ++i) {
    const XNativeResource& resource = table->resources[i];
    char typeName[8];
    XResTypeToNResType(typeName, resource.type);
    HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(resource.id), typeName);
    ASSERT_NE(hResource, nullptr) << typeName << " " << resource.id;
    const void* data = ::LockResource(::LoadResource(hModule, hResource));
    std::string compiled(static_cast<const char*>(data), ::SizeofResource(hModule, hResource));
    EXPECT_EQ(compiled, std::string(reinterpret_cast<const char*>(resource.data), resource.size))
        << typeName << " " << resource.id;
  }
  for (size_t i = 0; i < table->stringCount; ++i) {
    char buffer[1024];
    int length = ::LoadStringA(hModule, table->strings[i].id, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), std::string(table->strings[i].text, table->strings[i].length))
        << table->strings[i].id;
  }
}

TEST(ResourceModule, ResourceLibraryMatchesItsTable) {
  ASSERT_TRUE(UseResourceLibrary());
  ExpectModuleMatches(XLoadResourceLibrary(), XResourceLibraryTable());
  EXPECT_GT(XResourceLibraryTable()->stringCount, 0u);
}

TEST(ResourceModule, TestResourcesMatchTheirTable) {
  ExpectModuleMatches(::GetModuleHandleA(nullptr), XFrameworkTestResourceTable());
}

}  // namespace
