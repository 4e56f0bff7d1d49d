// The sample control of the program's dialogs (Windows build): a sample item
// whose picture its dialog draws. The dialog that owns it (set with
// AttachSampleControl) gets DrawSample with the item's id and its client
// rectangle; without an owner nothing is drawn.
#pragma once
#include <cstdint>

#include "xsamplectl.h"

class CQVDialog;

class CQVDlogSampleCtl : public XSampleControl {
  DECLARE_DYNCREATE(CQVDlogSampleCtl)
 public:
  CQVDlogSampleCtl() = default;
  void SetOwner(CQVDialog* owner) { m_owner = owner; }
  CQVDialog* GetOwner() const { return m_owner; }
  void OnDraw() override;

 private:
  CQVDialog* m_owner = nullptr;
};

// Makes the dialog the owner of its sample control item; nothing when the
// item is not a CQVDlogSampleCtl.
void AttachSampleControl(CQVDialog* dialog, int16_t itemID);
// Asks the item for a redraw of its whole area when it is a sample control.
void InvalidateSampleControl(CWnd* window, int16_t itemID);
