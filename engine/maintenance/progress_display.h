// A progress display shown through the host's progress procedures for the
// length of a maintenance pass; does nothing when the host registered none.
#pragma once
#include <cstdint>

#include "file/net_file_block.h"
#include "startup/engine_callbacks.h"

namespace tabulo::engine {

class ProgressDisplay {
 public:
  // Begins a display with the given title strings and the file's name as its
  // first parameter text (the other three empty).
  ProgressDisplay(int16_t title, bool cancelAllowed, const NetFileBlock* file, int32_t maximum);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // True when the user asked to cancel.
  bool Step(int32_t value);
  void Range(int32_t value, int32_t maximum);
  void Text(int16_t line, int16_t stringList, int16_t item);
  void ShowNow();
  ProgressHandle handle() const { return handle_; }
  // Leaves the display open for the caller to end.
  ProgressHandle Keep() {
    kept_ = true;
    return handle_;
  }

 private:
  const ProgressProcs* procs_;
  ProgressHandle handle_ = nullptr;
  bool kept_ = false;
};

}  // namespace tabulo::engine
