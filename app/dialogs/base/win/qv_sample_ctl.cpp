// The dialogs' sample control. See qv_sample_ctl.h.
#include "qv_sample_ctl.h"

#include "qv_dialog.h"

// Lets a dialog paint its sample items: attaching stores the dialog in the control, whose drawing
// then passes the item's id and client area back to it.
IMPLEMENT_DYNCREATE(CQVDlogSampleCtl, XSampleControl)

namespace {
XNRect ClientBounds(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  // XNRect takes top before left, unlike RECT, and holds 16-bit coordinates.
  return XNRect{static_cast<int16_t>(client.top), static_cast<int16_t>(client.left), static_cast<int16_t>(client.bottom),
                static_cast<int16_t>(client.right)};
}
}  // namespace

void CQVDlogSampleCtl::OnDraw() {
  if (m_owner == nullptr) return;
  m_owner->DrawSample(::GetDlgCtrlID(m_hWnd), ClientBounds(m_hWnd));
}

namespace {
CWnd* ItemObject(CWnd* window, int16_t itemID) {
  if (window == nullptr || window->m_hWnd == nullptr) return nullptr;
  HWND item = ::GetDlgItem(window->m_hWnd, itemID);
  // Only a window already tied to a lasting MFC object is found; otherwise null, which the
  // callers' dynamic_cast passes through.
  return item != nullptr ? CWnd::FromHandlePermanent(item) : nullptr;
}
}  // namespace

void AttachSampleControl(CQVDialog* dialog, int16_t itemID) {
  if (auto* sample = dynamic_cast<CQVDlogSampleCtl*>(ItemObject(dialog, itemID))) sample->SetOwner(dialog);
}

void InvalidateSampleControl(CWnd* window, int16_t itemID) {
  // The base class is enough here, since no owner is needed.
  auto* sample = dynamic_cast<XSampleControl*>(ItemObject(window, itemID));
  if (sample == nullptr) return;
  sample->InvalRect(ClientBounds(sample->m_hWnd));
}
