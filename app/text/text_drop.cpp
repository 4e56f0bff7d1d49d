// Text drops. The flavours arrive as byte vectors whose sizes bound every
// read; the style scrap goes to the engine in a handle of its own size.
#include "text_drop.h"

#include <algorithm>
#include <cstring>

#include "intl/xintl.h"
#include "scraps.h"
#include "undo_state.h"

namespace tabulo::fieldtext {

DroppedText TextFromFlavours(const std::vector<uint8_t>* macText, const std::vector<uint8_t>* windowsText,
                             const std::vector<uint8_t>* styles, bool extendedStyles) {
  DroppedText dropped;
  if (macText != nullptr) {
    dropped.text = *macText;
  } else if (windowsText != nullptr) {
    dropped.text = *windowsText;
    auto end = std::find(dropped.text.begin(), dropped.text.end(), 0);  // Windows text ends at its first zero
    dropped.text.erase(end, dropped.text.end());
    if (!dropped.text.empty())
      XMapText(dropped.text.data(), static_cast<int32_t>(dropped.text.size()), kXMapWinToMac, -1);
  }
  if (styles != nullptr && !styles->empty()) {
    dropped.styles = *styles;
    if (!extendedStyles && !ClearExtendedStyles(dropped.styles.data(), dropped.styles.size()))
      dropped.styles.clear();  // damaged: the text comes without styles
  }
  return dropped;
}

int32_t FieldTextLimit(int dataType) {
  if (dataType == 1) return 64000;
  if (dataType >= 2 && dataType <= 4) return 255;
  return 0;
}

int32_t DropTextIntoField(shell::DocRecord* window, QTERecord* record, bool activeField, const DroppedText& dropped,
                          bool move, int32_t limit, std::vector<uint8_t>* storedText) {
  int32_t length = static_cast<int32_t>(std::min<size_t>(dropped.text.size(), static_cast<size_t>(std::max(limit, 0))));
  XHandle styles = nullptr;
  if (!dropped.styles.empty()) {
    styles = _XNewHandle(static_cast<XSize>(dropped.styles.size()));
    if (styles) std::memcpy(*styles, dropped.styles.data(), dropped.styles.size());
  }
  SetUndoKind(window, activeField ? record : nullptr, move ? kUndoDropMove : kUndoDrop);
  const char* text = reinterpret_cast<const char*>(dropped.text.data());
  // Text dragged over the field being edited lands at its drag caret (a move
  // within it takes the selection away first); without a caret, as when a
  // drop comes with no tracking, at the selection.
  const bool atCaret = !activeField || QTEDoGetDragPosition(record) >= 0;
  int32_t error = atCaret ? QTEDrop(text, length, styles, 1, move ? 1 : 0, record)
                          : QTEInsert(text, length, styles, 0, record);
  XDisposeHandle(styles);
  if (!activeField && storedText != nullptr) {
    XHandle whole = QTEGetText(record);
    int32_t kept = std::min(QTEGetTextLen(record), limit);
    storedText->assign(reinterpret_cast<uint8_t*>(*whole), reinterpret_cast<uint8_t*>(*whole) + std::max(kept, 0));
  }
  return error;
}

}  // namespace tabulo::fieldtext
