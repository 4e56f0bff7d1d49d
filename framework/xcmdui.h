// Command-update objects for the framework's menus and command requests.
// The framework's command-update object knows neither menus that keep their
// own item texts (owner-drawn pop-ups) nor indexed commands (one base id,
// low eight bits 0, whose items carry an index 0-255). XCmdUIEx and
// XIndexedCmdUI wrap one during command-update handling; XCmdRequest carries
// a command id and data to a command target after asking whether the
// command is enabled.
#pragma once
#include <afxwin.h>

#include "core/xstring.h"
#include "xmenu.h"

class XCmdUIEx {
 public:
  explicit XCmdUIEx(CCmdUI* cmdUI) : fCmdUI(cmdUI) {}
  virtual ~XCmdUIEx() = default;
  // On an item of a framework menu: the item's kept text, keeping its
  // accelerator text; elsewhere the framework's own text setting.
  virtual void SetText(const XString& text);
  virtual void SetStyle(uint16_t style) {}
  virtual void Enable(BOOL enable) { fCmdUI->Enable(enable); }
  virtual void SetCheck(int check) { fCmdUI->SetCheck(check); }
  virtual void SetRadio(BOOL on) { fCmdUI->SetRadio(on); }

 private:
  CCmdUI* fCmdUI;
};

class XIndexedCmdUI {
 public:
  // On a menu, the update's item index moves past the rest of the range and
  // the update counts as having set the enabling, so the framework neither
  // visits nor disables those items.
  explicit XIndexedCmdUI(CCmdUI* cmdUI);
  virtual ~XIndexedCmdUI() = default;
  virtual void EnableIndexed(int index, BOOL enable);
  virtual void SetCheckIndexed(int index, XMarkType mark);
  virtual void SetRadioIndexed(int index, BOOL on);
  virtual void SetTextIndexed(int index, const XString& text);
  virtual void Enable(BOOL enable);
  virtual void SetCheck(BOOL on);
  virtual void SetRadio(BOOL on) { SetCheck(on); }
  virtual void SetText(const char*) {}

  UINT GetBaseID() const { return fBaseID; }
  int GetCount() const { return fCount; }

 private:
  XMenu* Menu() const;
  void MarkRange(BOOL on);

  BOOL fGrouped = FALSE;
  UINT fBaseID;
  int fCount = 0;
  CCmdUI* fCmdUI;
};

class XCmdRequest {
 public:
  XCmdRequest() = default;
  XCmdRequest(UINT id, void* data) : fID(id), fData(data) {}
  virtual ~XCmdRequest() = default;
  UINT GetID() const { return fID; }
  void* GetData() const { return fData; }
  // Asks the target's update handler; true when none answered.
  BOOL IsEnabled(CCmdTarget* target) const;
  // Routes the command with this request as the handler's argument when it
  // is enabled; whether a handler took it.
  BOOL DoCmd(CCmdTarget* target);

 private:
  UINT fID = 0;
  void* fData = nullptr;
};
