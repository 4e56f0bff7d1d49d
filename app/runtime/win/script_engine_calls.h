// The script engine's answers to the views below it (subsystem_seams.h's
// scripting calls go through them): the engine is scripts/win's, which
// the views do not include; the program puts its answers in the shell's
// state at start-up. Each left empty answers as a program without scripts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::core {
struct DocRecord;
}  // namespace tabulo::core
namespace tabulo::shell {
struct DocRecord;
}  // namespace tabulo::shell
namespace tabulo::exchange {
struct ExportScriptStep;
struct ImportScriptStep;
}  // namespace tabulo::exchange
namespace tabulo::layout {
struct LayoutObjectRecord;
}  // namespace tabulo::layout

namespace tabulo::app {

struct ScriptEngineCalls {
  std::function<bool()> running;
  std::function<const exchange::ExportScriptStep*()> exportStep;
  std::function<const exchange::ImportScriptStep*()> importStep;
  std::function<bool(std::string* item)> stepItem;
  std::function<bool()> paused;
  std::function<void()> halt;
  std::function<void()> resume;
  std::function<shell::DocRecord*()> pausedWindow;
  std::function<bool()> pausedCancelAllowed;
  std::function<uint32_t()> pauseStart;
  std::function<uint32_t()> pauseLength;
  std::function<void(shell::DocRecord* record)> forgetDocument;
  std::function<int16_t(shell::DocRecord* record, const uint8_t* id, bool runNow)> perform;
  std::function<int16_t(shell::DocRecord* record, const layout::LayoutObjectRecord& group, bool fieldBeingEntered)>
      performButtonStep;
  std::function<bool(core::DocRecord* document, const uint8_t* id)> performForPlugIn;
  std::function<bool(shell::DocRecord* record, layout::LayoutObjectRecord* marker, bool shapes, bool* square)>
      defineButtonStep;
};

}  // namespace tabulo::app
