// What the stand-in OLE library's tests share: global blocks to and from
// bytes, and a fixture with a container, the 'OLER' and site handles, an
// insert script and the call log.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "qvole_objects.h"

namespace qvole_test {

inline std::string BytesOf(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  std::string copy(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

inline HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The insert script holds `script`; the call log starts empty.
class QvOleFixture : public testing::Test {
 protected:
  explicit QvOleFixture(std::string script) : script_(std::move(script)) {}
  void SetUp() override {
    std::ofstream("ole_insert.txt") << script_;
    std::remove("ole_calls.txt");
    _putenv("TABULO_OLE_INSERT=ole_insert.txt");
    _putenv("TABULO_OLE_CALL_LOG=ole_calls.txt");
    container_ = QvOleRegisterDocWindow(nullptr, "Test.TQ5");
    record_ = GlobalAlloc(GMEM_MOVEABLE, 8);
    site_ = GlobalAlloc(GMEM_MOVEABLE, 27);
  }
  void TearDown() override {
    QvOleCloseContainer(container_);
    GlobalFree(record_);
    GlobalFree(site_);
    _putenv("TABULO_OLE_INSERT=");
    _putenv("TABULO_OLE_CALL_LOG=");
  }
  std::string script_;
  void* container_ = nullptr;
  HGLOBAL record_ = nullptr, site_ = nullptr;
};

}  // namespace qvole_test
