// Prepares an external function call of a test plug-in and prints the call
// block: a line with the values the host put in (entry point, module,
// parameter and result handles, caller file, function index) and a line with
// the block's bytes in hexadecimal, for check_call_block.py.
#include <cstdio>

#include "fake_plugins.h"
#include "plugin_services.h"

using namespace tabulo::hosts;

namespace {
std::optional<std::string> NoneDisabled() { return std::string("NONE"); }
}  // namespace

int main() {
  testing::FakeModules modules;
  modules.Add("Dump", "DUMP2nYnnnn", {"First", "Second"});
  PlugInHost host(modules, NoneDisabled);
  void* slots[kPlugInServiceCount];
  BuildPlugInServices(nullptr, &host, slots);
  host.LoadPlugIns("S\\", slots);
  if (host.records().empty()) return 1;
  PlugInRecord& record = host.records()[0];
  PlugInCallBlock* block = host.PreparePlugInCall(record, kPlugInExternalFunction);
  int parameter = 0, result = 0;
  block->parameter1 = 1;
  block->parameter2 = reinterpret_cast<intptr_t>(&parameter);
  block->result = reinterpret_cast<intptr_t>(&result);
  block->callerFile = 0x1234;
  std::printf("%llx %llx %llx %llx\n", (unsigned long long)(uintptr_t)record.entryPoint,
              (unsigned long long)(uintptr_t)record.moduleHandle, (unsigned long long)(uintptr_t)&parameter,
              (unsigned long long)(uintptr_t)&result);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(block);
  for (size_t i = 0; i < sizeof *block; ++i) std::printf("%02x", bytes[i]);
  std::printf("\n");
  host.ReleasePlugInCall(record);
  return 0;
}
