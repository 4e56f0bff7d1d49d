// The document frame that shows one open database until the document
// windows of the browse and layout modes take its place: an MDI child
// titled with the file's name, showing how many records the file holds.
// Its window is a port window of the emulated window manager.
#pragma once
#include "doc_record.h"
#include "xchildframe.h"

namespace tabulo::app {

// A port window: it draws through its QuickDraw port.
class DocumentFrame : public XMDIWindow {
  DECLARE_DYNCREATE(DocumentFrame)
 public:
  DocumentFrame() : fRecord(nullptr) {}
  explicit DocumentFrame(shell::DocRecord* record) : fRecord(record) {}
  shell::DocRecord* Record() const { return fRecord; }
  void Forget() { fRecord = nullptr; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawPort() override;

 private:
  shell::DocRecord* fRecord;
};

}  // namespace tabulo::app
