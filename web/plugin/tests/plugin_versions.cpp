// Starts the web plug-in as a host of another interface version would: the
// module is found and loaded from a SYSTEM folder by the plug-in host's own
// module loader, and its entry is given a call block whose version is each
// of the numbers on the command line in turn. One line a version:
//   version N: answer A
// A start that was accepted is shut down before the next one.
// usage: web_plugin_versions SYSTEM-FOLDER\ VERSION...
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin_call_block.h"
#include "plugin_modules_win.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: web_plugin_versions SYSTEM-FOLDER\\ VERSION...\n");
    return 2;
  }
  tabulo::hosts::WindowsPlugInModules modules;
  void* module = nullptr;
  for (const std::string& path : modules.FindModules(argv[1])) {
    const size_t name = path.find_last_of("\\/");
    if (_stricmp(path.c_str() + (name == std::string::npos ? 0 : name + 1), "WEBADJCT.QVX") == 0)
      module = modules.Load(path);
  }
  QVExternCallProcPtr entry = module ? modules.EntryPoint(module) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "no WEBADJCT.QVX with an entry in %s\n", argv[1]);
    return 1;
  }
  for (int n = 2; n < argc; ++n) {
    PlugInCallBlock block;
    std::memset(&block, 0, sizeof block);
    block.version = uint16_t(std::atoi(argv[n]));
    block.entryPoint = entry;
    block.moduleHandle = module;
    block.selector = kPlugInInit;
    entry(&block);
    std::printf("version %s: answer %lld\n", argv[n], static_cast<long long>(block.result));
    std::fflush(stdout);
    if (block.result >= 4 && block.result <= 255) {
      std::memset(&block, 0, sizeof block);
      block.version = kPlugInInterfaceVersion;
      block.entryPoint = entry;
      block.moduleHandle = module;
      block.selector = kPlugInShutdown;
      entry(&block);
    }
  }
  modules.Free(module);
  return 0;
}
