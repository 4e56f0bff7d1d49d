// The script name services over services.TQ5 with three scripts made as
// the scripting dialogs make them: the names in their stored order with
// their keys, a script found by its name in another letter case (but not
// without its accent), and names
// by key, with the "unknown" text for what is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_script_name_services.h"
#include "script_list_models.h"
#include "typed_services_fixture.h"

namespace tabulo::hosts {
namespace {

struct ScriptNameCursor;

TEST_F(TypedServicesTest, ScriptNamesInStoredOrderFoundByNameAndReadByKey) {
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, ScriptNameCursor**)>(788);
  auto next = Service<bool QV_SERVICE_CALL(ScriptNameCursor*, uint8_t*, uint8_t*)>(792);
  auto close = Service<void QV_SERVICE_CALL(ScriptNameCursor**)>(796);
  auto find = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(728);
  auto nameOf = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(800);

  const std::vector<std::string> names = {"Print Report", "Mail Merge", "\xE9tiquettes"};
  std::vector<std::string> keys;
  for (const std::string& name : names) {
    scripts_dialog::ScriptKey key{};
    ASSERT_EQ(scripts_dialog::CreateScript(&doc_, name, true, &key), kEngineNoErr) << name;
    keys.emplace_back(reinterpret_cast<const char*>(key.data()), key[0] + 1);
  }

  ScriptNameCursor* cursor = nullptr;
  ASSERT_TRUE(open(&doc_, &cursor));
  std::vector<std::string> listed, listedKeys;
  uint8_t key[8] = {}, name[256] = {};
  while (next(cursor, key, name)) {
    listed.push_back(Text(name));
    listedKeys.emplace_back(reinterpret_cast<const char*>(key), key[0] + 1);
  }
  close(&cursor);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(listed, names);
  EXPECT_EQ(listedKeys, keys);

  struct Case {
    const char* name;
    int expected;  // index into names, -1: not found
  } cases[] = {{"print REPORT", 0}, {"Mail Merge", 1}, {"\xE9tiquettes", 2}, {"Etiquettes", -1}, {"Mail", -1}, {"", -1}};
  for (const Case& c : cases) {
    uint8_t asked[256];
    Pascal(c.name, asked);
    uint8_t found[8] = {};
    EXPECT_EQ(find(&doc_, asked, found), c.expected >= 0) << c.name;
    if (c.expected >= 0) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(found), found[0] + 1), keys[size_t(c.expected)]) << c.name;
    }
  }

  for (size_t i = 0; i < names.size(); ++i) {
    nameOf(&doc_, reinterpret_cast<const uint8_t*>(keys[i].data()), name);
    EXPECT_EQ(Text(name), names[i]);
  }
#ifndef _WIN32
  // The resource texts' name of what cannot be found (the native build reads
  // the resource library's texts; the Windows test program loads no library).
  const uint8_t empty[1] = {0}, missing[4] = {3, 2, 0x7E, 0x7E};
  for (const uint8_t* asked : {empty, missing}) {
    nameOf(&doc_, asked, name);
    EXPECT_EQ(Text(name), "<Unknown>");
  }
  nameOf(nullptr, reinterpret_cast<const uint8_t*>(keys[0].data()), name);
  EXPECT_EQ(Text(name), "<Unknown>");
#endif
  EXPECT_FALSE(open(nullptr, &cursor));
}

}  // namespace
}  // namespace tabulo::hosts
