// TRACE.IMP, the trace module as a library: its entry at ordinal 128 hands
// each call to the module, which writes the trace file the environment
// names (TABULO_TRACE_MODULE_LOG; none, no trace).
#include <windows.h>

#include <cstdlib>

#include "trace_module.h"

namespace tabulo::importers {
namespace {

TraceModule& Module() {
  static TraceModule module([] {
    const char* path = std::getenv("TABULO_TRACE_MODULE_LOG");
    return std::string(path ? path : "");
  }());
  return module;
}

}  // namespace
}  // namespace tabulo::importers

extern "C" __declspec(dllexport) void QVTransCallProc(tabulo::importers::TransCallRecord* record) {
  tabulo::importers::Module().Call(record);
}
