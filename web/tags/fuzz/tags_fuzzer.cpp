// Fuzzes what a format file's author and a client control together: the
// input is a format text, parsed into a tree and rendered in both passes
// over three records whose note field, token and cookie hold the same bytes,
// so values and templates meet every tag, variable and condition path; a
// field include reads the input once more.
#include <cstdint>
#include <string>

#include "page_test_support.h"

using namespace tabulo::web;

namespace {

// A file include reads a text that includes itself (a chain to the depth
// limit); the first field include reads the input itself, later ones fail,
// so each input costs a bounded number of parses.
struct InputIncludes : IncludeSources {
  const std::string& input;
  bool inputRead = false;
  explicit InputIncludes(const std::string& text) : input(text) {}
  int16_t LoadIncludeFile(const CharBuffer&, CharBuffer& text) override {
    text = "i[qvp-include: x]{currentdate}[qvp-field: note]";
    return 0;
  }
  int16_t LoadIncludeField(const CharBuffer&, CharBuffer& text) override {
    if (inputRead) return -1;
    inputRead = true;
    text.SetLength(0);
    text.AppendBytes(input.data(), int(input.size()));
    return 0;
  }
  std::string RequestFolder() override { return "/f"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  testing::Page page(3, input.substr(0, 200));
  page.request.SetToken(0, CharBuffer(int(input.size() < 200 ? input.size() : 200), input.data(), 0));
  page.request.cookies[CharBuffer("c", 0)] = CharBuffer(input.substr(0, 64).c_str(), 0);
  InputIncludes includes(input);
  page.includes = &includes;
  page.services.overHttp = true;
  page.services.connectionTestsBeforeLeaving = int(size % 7);
  std::string header, body;
  page.Render(input, header, body);
  return 0;
}
