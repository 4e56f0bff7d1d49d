// Fuzzes what a format file's author and a client control together: the
// input is a format text, parsed into a tree and rendered in both passes
// over three records whose note field, token and cookie hold the same bytes,
// so values and templates meet every tag, variable and condition path.
#include <cstdint>
#include <string>

#include "page_test_support.h"

using namespace tabulo::web;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  testing::Page page(3, input.substr(0, 200));
  page.request.SetToken(0, CharBuffer(int(input.size() < 200 ? input.size() : 200), input.data(), 0));
  page.request.cookies[CharBuffer("c", 0)] = CharBuffer(input.substr(0, 64).c_str(), 0);
  page.services.overHttp = true;
  page.services.connectionTestsBeforeLeaving = int(size % 7);
  std::string header, body;
  page.Render(input, header, body);
  return 0;
}
