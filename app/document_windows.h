// The document frame that shows one open database until the document
// windows of the browse and layout modes take its place: an MDI child
// titled with the file's name, showing how many records the file holds.
#pragma once
#include <afxwin.h>

#include "doc_record.h"

namespace tabulo::app {

class DocumentFrame : public CMDIChildWnd {
 public:
  explicit DocumentFrame(shell::DocRecord* record) : fRecord(record) {}
  shell::DocRecord* Record() const { return fRecord; }
  void Forget() { fRecord = nullptr; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  shell::DocRecord* fRecord;
};

}  // namespace tabulo::app
