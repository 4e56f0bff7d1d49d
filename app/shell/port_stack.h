// The port stack: code that draws saves the current port (and, for a
// document's window, the document and its focus mode) before it draws and
// restores it afterwards, so drawing never leaves another window's origin or
// clip behind. Twenty levels; pushes and pops pair. A push beyond the
// twentieth level is refused and counted, and the pop that pairs with it
// does nothing, so an over-deep nesting cannot write past the stack or
// restore a port it never saved.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::shell {

// What the stack needs of the drawing system.
class PortHost {
 public:
  virtual ~PortHost() = default;
  virtual void* CurrentPort() = 0;
  virtual void SetPort(void* port) = 0;
  // The document focused last (null when none).
  virtual DocRecord* CurrentDocument() = 0;
  // Whether the port is the document's window port or its alternate port.
  virtual bool IsPortOfDocument(const DocRecord* doc, void* port) = 0;
  virtual void FocusDocWindow(DocRecord* doc, uint8_t mode) = 0;
};

class PortStack {
 public:
  static constexpr int kLevels = 20;
  explicit PortStack(PortHost& host) : fHost(host) {}

  // False when the stack is full (the push is counted, not kept).
  bool PushPort();
  void PopPort();
  int Level() const { return fLevel; }
  int RefusedPushes() const { return fRefused; }
  void Reset() { fLevel = fRefused = 0; }

 private:
  struct Entry {
    void* port = nullptr;
    DocRecord* doc = nullptr;
    uint8_t focusMode = 0;
  };
  PortHost& fHost;
  Entry fEntries[kLevels + 1];  // index 0 is never used
  int fLevel = 0;
  int fRefused = 0;
};

// Pushes on construction, pops on destruction.
class PortSaver {
 public:
  explicit PortSaver(PortStack& stack) : fStack(stack) { fStack.PushPort(); }
  ~PortSaver() { fStack.PopPort(); }
  PortSaver(const PortSaver&) = delete;
  PortSaver& operator=(const PortSaver&) = delete;

 private:
  PortStack& fStack;
};

}  // namespace tabulo::shell
