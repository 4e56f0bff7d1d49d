// The layout display options dialog (template 5018): how the selected
// objects slide and whether they print, as check boxes 100 to 103 and the
// radio pair 104/105 over the layout option word.
#pragma once
#include <cstdint>
#include <optional>

namespace tabulo::shell {

constexpr unsigned kLayoutDisplayDialog = 5018;

// Runs the dialog on the word; on OK the word rebuilt from the controls,
// with the caller's bit 0x2 kept; nothing on Cancel.
std::optional<uint16_t> RunLayoutDisplayOptions(uint16_t word);

}  // namespace tabulo::shell
