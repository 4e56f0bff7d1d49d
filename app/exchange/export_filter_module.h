// An export to a file type of an import filter module: the driver opens the
// output through the module (selector 400 with the record counter and the
// file) and closes it (selector 403, then the module is unloaded); the walk
// writes nothing of its own for such a type. The module is reached through
// `ExportFilterModule`, so that the exchange is the same over a loaded
// library and over a test's module.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tabulo::exchange {

constexpr int16_t kFilterOpenExportSelector = 400;
constexpr int16_t kFilterCloseExportSelector = 403;

// The part of the call record the export uses.
struct ExportFilterCall {
  int16_t result = 0;      // non-zero: the call failed
  int16_t detail = 0;
  int16_t fileError = 0;   // the engine's file error of a failed call
  uint32_t* recordCounter = nullptr;  // the driver's record number (selector 400)
  std::string path;        // the output file (selector 400)
};

class ExportFilterModule {
 public:
  virtual ~ExportFilterModule() = default;
  virtual void Call(int16_t selector, ExportFilterCall* call) = 0;
};

// Loads the module of a file type; null when there is none or it cannot be loaded.
using ExportFilterLoader = std::function<std::unique_ptr<ExportFilterModule>(uint32_t fileType)>;

}  // namespace tabulo::exchange
