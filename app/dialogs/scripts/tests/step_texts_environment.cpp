// The step texts come from the resource library: in the Windows build it is
// loaded from beside the test program before any test runs (the native
// build reads the generated table).
#include <gtest/gtest.h>

#ifdef _WIN32
#include "xapp.h"

namespace {
class ResourceLibrary : public testing::Environment {
 public:
  void SetUp() override {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
};
testing::Environment* const kResourceLibrary = testing::AddGlobalTestEnvironment(new ResourceLibrary);
}  // namespace
#endif
