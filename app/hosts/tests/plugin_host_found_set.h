// The found set of plugin-host's one document, which has no window: what
// the program's window does for a plug-in's find, show-all, show-found and
// sort, done on the document's lists alone, so that web requests that find
// by value or sort run under the console host as they do in the program.
#pragma once
#include <cstdint>
#include <functional>

#include "records/record_set.h"

namespace tabulo::hosts {

class ConsoleFoundSet {
 public:
  explicit ConsoleFoundSet(core::DocRecord* document) : document_(document) {}
  ~ConsoleFoundSet() { Close(); }
  ConsoleFoundSet(const ConsoleFoundSet&) = delete;
  ConsoleFoundSet& operator=(const ConsoleFoundSet&) = delete;

  // The stored find requests run into the found-set list, which is then
  // shown unsorted (empty when nothing was found): 0 when records were
  // found, else 1.
  [[nodiscard]] int16_t PerformFind();
  // Every record shown, unsorted; the found-set list removed (and counted
  // empty: the web plug-in then reads every record).
  [[nodiscard]] int16_t ShowAll();
  // The records of the found-set list shown, unsorted.
  [[nodiscard]] int16_t ShowFound();
  // `reorder` on the set over the list shown; false when no set opens.
  bool Reorder(const std::function<void(core::RecordSet* shown)>& reorder);

 private:
  void Show(const uint8_t* listKey);
  void Close();
  core::DocRecord* document_;
  const uint8_t* listKey_ = core::kAllRecordsListKey;
  core::RecordSet* shown_ = nullptr;
};

}  // namespace tabulo::hosts
