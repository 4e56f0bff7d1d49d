// What the host services need of the parts of the program beyond the core:
// the open documents and their windows, alert mode, the layouts menu, the
// switched-off plug-ins setting, and the services of the documents, windows,
// browse mode, layouts, scripts and passwords. The program installs one
// HostApplication; each of those subsystems answers its part through it.
//
// Service(offset, ...) carries every host service that no typed adapter of
// this library answers yet: it gets the service's offset in the call block's
// 32-bit layout and its first four arguments as the plug-in passed them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

// A document's state as the document information record reports it.
struct HostDocumentFacts {
  uint16_t privileges = 0;     // low 13 bits of the current password's access word
  bool fileSlotFlag = false;   // bit 0 of the flags of the document's file slot
  bool windowVisible = false;
  bool guest = false;          // a guest of a file hosted elsewhere
  bool inSharing = false;      // offered to guests
  bool plugInMarked = false;   // the given plug-in is turned on for the document
  std::string fullPath;        // the file's full path
};

class HostApplication {
 public:
  virtual ~HostApplication() = default;
  // The open document after "after" (the first for none); null at the end.
  virtual core::DocRecord* NextOpenDocument(core::DocRecord* after) = 0;
  // The open document whose file name equals the length-prefixed name, letter case ignored.
  virtual core::DocRecord* FindOpenDocumentByName(const uint8_t* name) = 0;
  // False when the document is not open. plugInKey: 5, 4, then the id.
  virtual bool DocumentFacts(core::DocRecord* document, const uint8_t* plugInKey, HostDocumentFacts* facts) = 0;
  // Bit 0: alerts suppressed; bit 1: errors captured.
  virtual uint8_t AlertMode() = 0;
  virtual void SetAlertMode(uint8_t mode) = 0;
  // The key of the first layout shown in the layouts menu; false when none is.
  virtual bool FirstMenuLayout(core::DocRecord* document, uint8_t key[6]) = 0;
  // The switched-off plug-in ids as stored, nothing when the setting is missing.
  virtual std::optional<std::string> ReadDisabledPlugIns() = 0;
  virtual intptr_t Service(int offset, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
};

}  // namespace tabulo::hosts
