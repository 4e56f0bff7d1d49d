/*
 * Tests the module's registrar and the COM helpers against the real system: keys are written under
 * HKEY_CURRENT_USER and read back, and objects are used through their interfaces. The fixture sets
 * up COM and a module that counts its lock changes, which shows when objects hold the server and
 * let it go. Each test gets a fresh fixture, so counts start at zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atl_module.h"
#include "com_objects.h"

namespace tabulo::atl {
namespace {

// The script's resource number; the keys and values the tests expect come from that resource.
constexpr UINT kTestScript = 7;
const wchar_t kTestKey[] = L"Software\\Tabulo Module Test";

// A module whose lock changes are counted.
class CountingModule : public Module {
 public:
  // Counts the call and then lets the base class do the locking, so LockCount still works.
  LONG Lock() override {
    ++locks;
    return Module::Lock();
  }
  LONG Unlock() override {
    ++unlocks;
    return Module::Unlock();
  }
  int locks = 0, unlocks = 0;
};

// Reads a string value of the current user, or the default value when `name` is null. A missing
// value, another type or a text too long for the buffer gives "-", so a comparison fails with a
// visible text.
std::wstring ReadText(const wchar_t* key, const wchar_t* name) {
  wchar_t value[512] = {};
  // RegGetValueW takes the buffer's size in bytes, not characters.
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"-";
  return value;
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::CoInitialize(nullptr);
    module.Init(map, ::GetModuleHandleW(nullptr), GUID{});
  }
  void TearDown() override {
    module.Term();
    ::CoUninitialize();
  }
  // Declared before `module`, so the map is destroyed after the module that was given it.
  ObjectEntry map[1] = {{nullptr, nullptr, nullptr, nullptr}};
  CountingModule module;
};

TEST_F(ModuleTest, RegistrarWritesAndRemovesTheScriptsKeys) {
  ASSERT_EQ(module.UpdateRegistryFromResource(kTestScript, TRUE, {{L"NAME", L"the test"}}), S_OK);
  EXPECT_EQ(ReadText(kTestKey, nullptr), L"the test");
  EXPECT_EQ(ReadText(kTestKey, L"Path"), module.ModulePath());
  DWORD count = 0, size = sizeof count;
  EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, kTestKey, L"Count", RRF_RT_REG_DWORD, nullptr, &count, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 42u);
  EXPECT_EQ(ReadText(L"Software\\Tabulo Module Test\\Inner", L"Text"), L"it's");
  // A variable the script names but the caller does not give: nothing written.
  EXPECT_EQ(module.UpdateRegistryFromResource(kTestScript, TRUE), E_FAIL);
  // Besides testing removal, this takes the test's keys out of the user's registry again.
  ASSERT_EQ(module.UpdateRegistryFromResource(kTestScript, FALSE, {{L"NAME", L"the test"}}), S_OK);
  HKEY key = nullptr;
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // The NoRemove key stays.
  EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  ::RegCloseKey(key);
  EXPECT_EQ(module.UpdateRegistryFromResource(99, TRUE), E_FAIL);  // no such script
}

// A VT_I4 VARIANT owns no memory, so the tests may overwrite or drop these without VariantClear.
VARIANT Number(LONG n) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = n;
  return v;
}

TEST_F(ModuleTest, EnumeratorOwnsItsCopyAndLocksTheModule) {
  std::vector<VARIANT> items = {Number(1), Number(2), Number(3)};
  IUnknown* unknown = nullptr;
  ASSERT_EQ(NewVariantEnumerator(&items, &unknown), S_OK);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(module.LockCount(), 1);
  IEnumVARIANT* enumerator = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
  // Both pointers lead to one object; the reference from QueryInterface keeps it alive.
  unknown->Release();
  // Left uninitialised on purpose: Next calls VariantInit on each element before copying into it.
  VARIANT got[4];
  ULONG fetched = 0;
  EXPECT_EQ(enumerator->Next(2, got, &fetched), S_OK);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(V_I4(&got[0]), 1);
  EXPECT_EQ(V_I4(&got[1]), 2);
  IEnumVARIANT* clone = nullptr;
  // Made at position 2, so both enumerators have only the 3 ahead of them, and each moves on
  // without affecting the other.
  ASSERT_EQ(enumerator->Clone(&clone), S_OK);
  EXPECT_EQ(module.LockCount(), 2);
  EXPECT_EQ(enumerator->Next(4, got, &fetched), S_FALSE);  // one left
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(V_I4(&got[0]), 3);
  // A null count is allowed because a single item is asked for.
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);  // the clone goes on from where it was made
  EXPECT_EQ(V_I4(&got[0]), 3);
  // Already at the end: nothing is left to skip. After Reset, skipping exactly all three succeeds,
  // and the next read then finds nothing.
  EXPECT_EQ(enumerator->Skip(1), S_FALSE);
  EXPECT_EQ(enumerator->Reset(), S_OK);
  EXPECT_EQ(enumerator->Skip(3), S_OK);
  EXPECT_EQ(enumerator->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  clone->Release();
  enumerator->Release();
  EXPECT_EQ(module.LockCount(), 0);
  // One lock for the enumerator and one for its clone; further references add none.
  EXPECT_EQ(module.locks, 2);
  EXPECT_EQ(module.unlocks, 2);
}

TEST_F(ModuleTest, ClassObjectLocksTheServerOnRequestAndRefusesAggregation) {
  // Static, because only a lambda without captures converts to the creator's plain function
  // pointer.
  static int made = 0;
  IUnknown* factoryUnknown = NewClassFactory([](REFIID, void** object) {
    ++made;
    *object = nullptr;
    return E_NOINTERFACE;
  });
  IClassFactory* factory = nullptr;
  ASSERT_EQ(factoryUnknown->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  void* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(factoryUnknown, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  // The refusal came before the creator was called; the next call reaches it and passes its result
  // through unchanged.
  EXPECT_EQ(made, 0);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &object), E_NOINTERFACE);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  // Exactly 1: the class object itself holds no lock, only LockServer does.
  EXPECT_EQ(module.LockCount(), 1);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(module.LockCount(), 0);
  // Two releases for two references, the one from QueryInterface and the one the object was made
  // with.
  factory->Release();
  factoryUnknown->Release();
}

TEST_F(ModuleTest, ReportedErrorReachesTheThreadsErrorInformation) {
  EXPECT_EQ(ReportError(IID_IDispatch, L"what went wrong", E_INVALIDARG), E_INVALIDARG);
  IErrorInfo* info = nullptr;
  // GetErrorInfo hands over the calling thread's error object and clears it, so it can be fetched
  // once.
  ASSERT_EQ(::GetErrorInfo(0, &info), S_OK);
  BSTR description = nullptr;
  info->GetDescription(&description);
  EXPECT_STREQ(description, L"what went wrong");
  GUID guid{};
  info->GetGUID(&guid);
  EXPECT_TRUE(IsEqualGUID(guid, IID_IDispatch));
  ::SysFreeString(description);
  info->Release();
}

}  // namespace
}  // namespace tabulo::atl
