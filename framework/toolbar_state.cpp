// Saving and restoring the arrangement of the main frame's control bars in
// the application's registry (the layout is described in xtoolbar.h).
#include <afxext.h>

#include <cstdio>
#include <string>

#include "xapp.h"
#include "xmdiframe.h"
#include "xtoolbar.h"

namespace {

// The arrangement of the control bars is kept as numbered registry sections, one for each record,
// with a summary section for their count and the screen size. Saving takes the frame's dock state,
// filters it and writes what remains. Loading reads the summary, then the records, fits them to
// the bars that exist now and hands them to SetDockState. WriteRecord and ReadRecord must agree on
// the value names. Without an application registry, writes are dropped and reads give their
// defaults, so the loaded state has no records.
constexpr int32_t kMaxBarRecords = 256;

// Byte 0 is the length and the text starts after it; no closing NUL is needed.
std::string ProfileText(const unsigned char* profileName) {
  return std::string(reinterpret_cast<const char*>(profileName + 1), profileName[0]);
}

// For a profile named "Main" the first record goes to "MainBar0" and the third to "MainBar2".
std::string RecordKey(const std::string& profile, int32_t n) { return profile + "Bar" + std::to_string(n); }

int32_t ReadValue(const std::string& key, const char* name, int32_t defaultValue) {
  int32_t value = defaultValue;
  XRegistry* registry = XGetAppRegistry();
  // The result can be ignored, because a failed read puts the default into value.
  if (registry != nullptr) registry->Read(key.c_str(), name, value, defaultValue);
  return value;
}

void WriteValue(const std::string& key, const char* name, int32_t value) {
  XRegistry* registry = XGetAppRegistry();
  if (registry != nullptr) registry->Write(key.c_str(), name, value);
}

// The dock and float fields are written even when m_bDocking is off, although ReadRecord looks at
// them only when it is on.
void WriteRecord(const std::string& key, const CControlBarInfo& info) {
  WriteValue(key, "BarID", static_cast<int32_t>(info.m_nBarID));
  WriteValue(key, "Visible", info.m_bVisible ? 1 : 0);
  WriteValue(key, "Horz", info.m_bHorz ? 1 : 0);
  WriteValue(key, "Floating", info.m_bFloating ? 1 : 0);
  WriteValue(key, "XPos", info.m_pointPos.x);
  WriteValue(key, "YPos", info.m_pointPos.y);
  WriteValue(key, "MRUWidth", static_cast<int32_t>(info.m_nMRUWidth));
  WriteValue(key, "Docking", info.m_bDocking ? 1 : 0);
  WriteValue(key, "MRUDockID", static_cast<int32_t>(info.m_uMRUDockID));
  WriteValue(key, "MRUDockLeftPos", info.m_rectMRUDockPos.left);
  WriteValue(key, "MRUDockTopPos", info.m_rectMRUDockPos.top);
  WriteValue(key, "MRUDockRightPos", info.m_rectMRUDockPos.right);
  WriteValue(key, "MRUDockBottomPos", info.m_rectMRUDockPos.bottom);
  WriteValue(key, "MRUFloatStyle", static_cast<int32_t>(info.m_dwMRUFloatStyle));
  WriteValue(key, "MRUFloatXPos", info.m_ptMRUFloatPos.x);
  WriteValue(key, "MRUFloatYPos", info.m_ptMRUFloatPos.y);
  int32_t count = static_cast<int32_t>(info.m_arrBarID.GetSize());
  WriteValue(key, "Bars", count);
  for (int32_t k = 0; k < count; ++k)
    WriteValue(key, ("Bar#" + std::to_string(k)).c_str(),
               static_cast<int32_t>(reinterpret_cast<UINT_PTR>(info.m_arrBarID.GetAt(k))));
}

// The record is allocated on the heap because the caller adds it to a CDockState, which deletes
// the records in its array.
CControlBarInfo* ReadRecord(const std::string& key, const CDockState& state) {
  CControlBarInfo* info = new CControlBarInfo;
  info->m_nBarID = static_cast<UINT>(ReadValue(key, "BarID", 0));
  info->m_bVisible = ReadValue(key, "Visible", 1) != 0;
  info->m_bHorz = ReadValue(key, "Horz", 1) != 0;
  info->m_bFloating = ReadValue(key, "Floating", 0) != 0;
  info->m_pointPos = CPoint(ReadValue(key, "XPos", -1), ReadValue(key, "YPos", -1));
  state.ScalePoint(info->m_pointPos);
  info->m_nMRUWidth = static_cast<UINT>(ReadValue(key, "MRUWidth", 32767));
  info->m_bDocking = ReadValue(key, "Docking", 0) != 0;
  if (info->m_bDocking) {
    info->m_uMRUDockID = static_cast<UINT>(ReadValue(key, "MRUDockID", 0));
    info->m_rectMRUDockPos = CRect(ReadValue(key, "MRUDockLeftPos", 0), ReadValue(key, "MRUDockTopPos", 0),
                                   ReadValue(key, "MRUDockRightPos", 0), ReadValue(key, "MRUDockBottomPos", 0));
    info->m_dwMRUFloatStyle = static_cast<DWORD>(ReadValue(key, "MRUFloatStyle", 0));
    info->m_ptMRUFloatPos = CPoint(ReadValue(key, "MRUFloatXPos", 0), ReadValue(key, "MRUFloatYPos", 0));
    state.ScalePoint(info->m_ptMRUFloatPos);
  }
  int32_t count = ReadValue(key, "Bars", 0);
  // An unusable count drops only this record's list of bars; the rest of the record is kept.
  if (count < 0 || count > kMaxBarRecords) count = 0;
  // The cast to UINT comes before the widening to UINT_PTR, so an id stored as a negative 32-bit
  // number is not sign-extended where pointers have 64 bits.
  for (int32_t k = 0; k < count; ++k)
    info->m_arrBarID.Add(reinterpret_cast<void*>(
        static_cast<UINT_PTR>(static_cast<UINT>(ReadValue(key, ("Bar#" + std::to_string(k)).c_str(), 0)))));
  return info;
}

// The class is checked before the cast, so a null pointer or a bar of another class gives null and
// the callers take their other branch.
XToolBar* AsToolBar(CControlBar* bar) {
  return bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(XToolBar)) ? static_cast<XToolBar*>(bar) : nullptr;
}

}  // namespace

// Records of dock bars are saved along with those of the toolbars, since their m_arrBarID lists
// tell which bars they hold. Records of other bars are dropped, apart from the first record.
void XMDIFrameWnd::SaveToolBarState(const unsigned char* profileName) {
  std::string profile = ProfileText(profileName);
  CDockState state;
  GetDockState(state);
  // The first record is never examined and always stays.
  for (INT_PTR i = state.m_arrBarInfo.GetSize() - 1; i >= 1; --i) {
    // Going from the end downwards keeps the indexes still to be visited valid when RemoveAt
    // closes a gap.
    CControlBarInfo* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(i));
    if (XToolBar* toolbar = AsToolBar(info->m_pBar)) {
      // A toolbar hidden only because its mode is inactive is saved as the
      // user left it.
      if (!toolbar->IsInThisMode()) info->m_bVisible = toolbar->GetSavedVisibleState();
      // For a floating toolbar the window's corner in screen coordinates replaces the recorded
      // position; loading later passes that point, scaled, to FloatControlBar.
      if (toolbar->IsFloating()) {
        RECT rect;
        toolbar->GetWindowRect(&rect);
        info->m_bFloating = TRUE;
        info->m_pointPos = CPoint(rect.left, rect.top);
        toolbar->SetSavedFloatRect(rect);
      }
    } else if (info->m_pBar == nullptr || !info->m_pBar->IsDockBar()) {
      // The array holds plain pointers and RemoveAt does not free them, so the record is deleted
      // first.
      delete info;
      state.m_arrBarInfo.RemoveAt(i);
    }
  }
  // Counting after the removals numbers the sections from 0 without gaps, as the reader expects.
  // Sections left by an earlier, longer save stay in the registry, but the new count keeps them
  // from being read.
  int32_t count = static_cast<int32_t>(state.m_arrBarInfo.GetSize());
  for (int32_t n = 0; n < count; ++n)
    WriteRecord(RecordKey(profile, n), *static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(n)));
  std::string summary = profile + "Summary";
  WriteValue(summary, "Bars", count);
  WriteValue(summary, "ScreenCX", state.m_size.cx);
  WriteValue(summary, "ScreenCY", state.m_size.cy);
}

void XReadToolBarState(const char* profileName, CDockState& state) {
  std::string profile = profileName;
  std::string summary = profile + "Summary";
  int32_t count = ReadValue(summary, "Bars", 0);
  // A damaged count must not make start-up read (or loop over) records.
  if (count < 0 || count > kMaxBarRecords) count = 0;
  // The saved screen size must be set before the records are read, because ReadRecord scales their
  // positions through this state.
  state.SetScreenSize(CSize(ReadValue(summary, "ScreenCX", 0), ReadValue(summary, "ScreenCY", 0)));
  for (int32_t n = 0; n < count; ++n) state.m_arrBarInfo.Add(ReadRecord(RecordKey(profile, n), state));
}

void XApplyToolBarRecords(XMDIFrameWnd* frame, CDockState& state) {
  // A missing main window counts as not visible, and the toolbar records visited below are then
  // marked hidden.
  CWnd* main = AfxGetMainWnd();
  bool mainVisible = main != nullptr && main->IsWindowVisible();
  for (INT_PTR i = state.m_arrBarInfo.GetSize() - 1; i >= 1; --i) {
    CControlBarInfo* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo.GetAt(i));
    // The registry holds ids and no pointers, so the bar is looked up afresh in this frame.
    CControlBar* bar = frame->GetControlBar(info->m_nBarID);
    if (XToolBar* toolbar = AsToolBar(bar)) {
      // The toolbar gets the stored choice before the next line can clear the flag. Otherwise a
      // bar hidden only for its mode would be remembered, and later saved, as hidden.
      toolbar->SetSavedVisibleState(info->m_bVisible);
      if (!toolbar->IsInThisMode() || !mainVisible) info->m_bVisible = FALSE;
      if (info->m_bFloating) {
        frame->FloatControlBar(toolbar, info->m_pointPos, info->m_dwMRUFloatStyle);
        if (toolbar->IsInThisMode() && info->m_bVisible) frame->ShowControlBar(toolbar, TRUE, TRUE);
      }
    } else if (bar == nullptr || !bar->IsDockBar()) {
      // This also takes out records whose id matches no present bar, so that SetDockState does not
      // meet them.
      delete info;
      state.m_arrBarInfo.RemoveAt(i);
    }
  }
}

void XMDIFrameWnd::LoadToolBarState(const unsigned char* profileName) {
  CDockState state;
  XReadToolBarState(ProfileText(profileName).c_str(), state);
  XApplyToolBarRecords(this, state);
  // This comes last because it acts on the records as the step before left them, with toolbars of
  // an inactive mode marked hidden.
  SetDockState(state);
}
