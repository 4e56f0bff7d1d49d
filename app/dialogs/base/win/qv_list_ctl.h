// The list control of the program's dialogs (Windows build): a QuickDraw
// window that hosts a list of the list manager and tells its dialog what the
// user did. Clicks, double clicks and keys go to the list manager; the
// dialog hears NM_CLICK (-2), NM_DBLCLK (-3) and NM_SETFOCUS (-7)
// notifications, message 0x05F9 when the selection moved, and command code
// 0x28 when the user changed the list's contents. A double click or Insert
// presses the list's default button when that is enabled; Delete, Backspace
// and character 12 press its delete button. Over a handle or check column
// the pointer becomes cursor 2800 or 3000.
#pragma once
#include <cstdint>

#include "list_record.h"
#include "xqdwnd.h"

// The message that tells the dialog the list's selection moved.
constexpr UINT kListSelectionMoved = WM_USER + 505;
// The command code that tells the dialog the user changed the list.
constexpr WORD kListChangedByUser = 0x28;

class CQVListCtl : public XQDCtl {
  DECLARE_DYNCREATE(CQVListCtl)
 public:
  CQVListCtl() = default;

  // Lists live in list windows of the program's graphics layer: their
  // window class is registered (once) before a dialog holding one is made.
  static void EnsureWindowClass();

  // Hosts the list and fetches the places of its check and handle columns.
  void SetList(LMList list);
  LMList GetList() const { return m_list; }

  void SelectFirstEnabled();
  void SelectRow(int32_t row, bool select);
  void RedrawRow(int32_t row);

  void OnDraw() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void OnMouseDown(LPARAM point, bool doubleClick);
  void OnKey(UINT message, WPARAM key);
  void AfterInput(int32_t oldSelection);
  void Notify(int code);
  // Presses the dialog button when it exists and is enabled.
  bool PressButton(int16_t buttonID);
  void SetCursorFor(POINT point);

  LMList m_list = nullptr;
  LMRect m_checkColumn{};
  LMRect m_handleColumn{};
};
