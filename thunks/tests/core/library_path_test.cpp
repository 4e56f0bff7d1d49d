// Where the communication thunks look for their 16-bit library.
#include "library_path.h"

#include <gtest/gtest.h>

namespace thunks {
namespace {

TEST(SixteenBitLibraryPath, BesideTheThunkLibraryOrByNameAlone) {
  struct Case {
    const char* modulePath;
    const char* exactName;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\PROGRAM\\SYSTEM\\QVCOMM32.DLL", "qvcomm32.dll", "C:\\PROGRAM\\SYSTEM\\qvcomm16.DLL"},
      {"C:\\PROGRAM\\QVCOMM32.DLL", "QVCOMM32.DLL", "C:\\PROGRAM\\qvcomm16.DLL"},
      {"C:\\PROGRAM\\QVCOMM32.DLL", nullptr, "qvcomm16.DLL"},  // the lookup failed
      // An answer that is not the path's tail cuts at the last backslash.
      {"C:\\PROGRAM\\QVCOMM32.DLL", "QVCOMM~1.DLL", "C:\\PROGRAM\\qvcomm16.DLL"},
      {"C:\\PROGRAM\\XQVCOMM32.DLL", "QVCOMM32.DLL", "C:\\PROGRAM\\qvcomm16.DLL"},
      {"C:\\PROGRAM\\QVCOMM32.DLL", "", "C:\\PROGRAM\\qvcomm16.DLL"},
      {"QVCOMM32.DLL", "QVCOMM32.DLL", "qvcomm16.DLL"},
      {"QVCOMM32.DLL", "OTHER.DLL", "qvcomm16.DLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modulePath);
    EXPECT_EQ(SixteenBitLibraryPath(c.modulePath, c.exactName), c.expected);
  }
}

}  // namespace
}  // namespace thunks
