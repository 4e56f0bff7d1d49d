// What the format dialogs' samples share: one line of sample text drawn in
// a character format into a sample control's bounds, and the watch that
// redraws a sample when a palette model's colour changes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "doc_record.h"
#include "qd_types.h"
#include "text_format.h"
#include "xobserver.h"

namespace tabulo::app {

// The bounds erased, then `text` drawn inset by `insetAcross` and
// `insetDown` points, centred down the room left, in the format's font,
// size and face and in `colour` (0x00BBGGRR); across by the format's
// alignment flags when `aligned` (0x0002 centre, 0x0004 right), else from
// the left. The port's font, size, face and colour are restored.
void DrawSampleLine(shell::DocRecord* doc, const shell::TextFormat& format, const std::string& text, uint32_t colour,
                    const XNRect& bounds, int16_t insetAcross, int16_t insetDown, bool aligned);

// Registers the class of the drawn controls (samples, colour samples)
// unless it is registered.
void EnsureSampleControlClass();

// Calls `changed` when a palette model signals a change of its styles.
class PaletteChangeWatch : public XObserver {
 public:
  explicit PaletteChangeWatch(std::function<void()> changed) : m_changed(std::move(changed)) {}
  void OnNotify(const XAspect& aspect) override;

 private:
  std::function<void()> m_changed;
};

}  // namespace tabulo::app
