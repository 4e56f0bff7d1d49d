// Makes one shortcut file, for the tests that serve the Web folder from
// another process.
// usage: web_make_shortcut LINK.lnk TARGET
#include <cstdio>

#include "shell_shortcut.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web_make_shortcut LINK.lnk TARGET\n");
    return 2;
  }
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool made = tabulo::web::testing::MakeShellShortcut(argv[1], argv[2]);
  ::CoUninitialize();
  if (!made) std::fprintf(stderr, "web_make_shortcut: %s was not made\n", argv[1]);
  return made ? 0 : 1;
}
