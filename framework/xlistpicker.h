// List pickers: the dialog pattern of two lists where the user moves rows
// of a source list to a destination with a Move button (which reads Clear
// while the destination is active), Move All and Clear All, or by double
// clicks. The picker keeps the buttons' states and texts right and puts the
// focus in order; the application's subclass moves its own data in OnMove,
// OnMoveAll, OnClear and OnClearAll and then calls the picker's version.
// XStdListPicker has a list as destination, XEditListPicker an edit whose
// text collects the moved rows.
//
// The picker hears the dialog's notifications through one broadcaster per
// control and works the controls through the dialog view and
// XPickerControls (the list controls' selection, row counts and focus, the
// edit's caret), so its rules are platform-free. On Windows, Initialize with
// the dialog's view binds the picker to the dialog's own controls: the lists
// become owner-drawn list controls, the edit the library's edit, and the
// Move/Clear texts come from string list 24008.
#pragma once
#include <memory>
#include <vector>

#include "xobserver.h"

class XListDataSpec;
#ifdef _WIN32
class CWinListCtrl;
class CWnd;
class XWndView;
#endif

constexpr int16_t kPickerButtonTexts = 24008;  // 0 Move, 1 Clear, 2 neither
enum XPickerButtonText : int { kPickerMoveText = 0, kPickerClearText = 1, kPickerNoText = 2 };

// What the pickers ask of the dialog's list and edit controls.
class XPickerControls {
 public:
  virtual ~XPickerControls() = default;
  virtual long RowCount(int listID) = 0;  // the rows of the list's data
  virtual bool HasSelectedRow(int listID) = 0;
  virtual void SelectNone(int listID) = 0;
  virtual void HiliteSelection(int listID, int on) = 0;
  virtual void FocusLastRow(int listID) = 0;  // scrolled into view
  virtual void SetButtonText(int buttonID, int textIndex) = 0;  // item of list 24008
  virtual void EditCaretToEnd(int editID) = 0;  // scrolled into view
  virtual void SetEditText(int editID, const char* text) = 0;
  virtual void AttachData(int listID, XListDataSpec* data) = 0;  // the list shows the data
};

class XListPicker;

// Turns one control's notifications into the picker's calls.
class XPickerBroadcaster : public XWndObserver {
 public:
  XPickerBroadcaster(int16_t controlID, XListPicker* picker)
      : XWndObserver(kXWndNotifyOther, 0, controlID, controlID, 0, 0), fPicker(picker) {}
  void SetListener(XListPicker* picker) { fPicker = picker; }
  void OnNotify(const XAspect& aspect) override;

 private:
  XListPicker* fPicker;
};

// The notification header of list notifications (kind 0) and of the
// framework's user notification (kind 5), as the dialog view passes them.
struct XPickerNotifyHeader {
  void* from;
  uintptr_t controlID;
  uint32_t code;
};
struct XPickerUserNotify {
  int32_t result;
  int32_t reserved;
  const XPickerNotifyHeader* header;
};
constexpr int32_t kPickerCodeClick = -2;
constexpr int32_t kPickerCodeDoubleClick = -3;
constexpr int32_t kPickerCodeSetFocus = -7;

class XListPicker : public XUIBehavior {
 public:
  XListPicker(int sourceList, int destination, int moveClearButton, int moveAllButton, int clearAllButton);
  ~XListPicker() override;

  // Remembers the view and adds a broadcaster for every control that exists.
  int Initialize(XWndViewBase* view, XPickerControls* controls);
  // Starts listening and lets the source list show its data.
  void OnInitDialog(XListDataSpec* sourceData);
#ifdef _WIN32
  // Binds the picker to the dialog's controls through its view, the source
  // list as an owner-drawn list control; 0 when that fails.
  virtual int Initialize(XWndView* view);
  CWinListCtrl* GetSrcList() const;
  CWnd* GetOwnerWnd() const;
#endif

  virtual void NotifyListClicked(int id, int doubleClick);
  virtual void NotifyButtonClicked(int id);
  virtual void NotifyListFocus(int id, int flag);
  virtual void NotifyEditChanged(int id) {}
  virtual void NotifySelChanged(int id);
  virtual int ToggleList(int id);
  virtual void EnableButtons() = 0;
  virtual void OnMove() = 0;
  virtual void OnMoveAll() = 0;
  virtual void OnClear() = 0;
  virtual void OnClearAll() = 0;

  void SetMoveClearButtonText(int index, int enable);
  int ActiveList() const { return fActiveList; }
  int SourceID() const { return fSourceList; }
  int DestinationID() const { return fDestination; }
  size_t BroadcasterCount() const { return fBroadcasters.size(); }

 protected:
  XWndViewBase* fView = nullptr;
  XPickerControls* fControls = nullptr;
  int fSourceList;
  int fDestination;
  int fMoveClearButton;
  int fMoveAllButton;
  int fClearAllButton;
  int fActiveList = -1;
#ifdef _WIN32
  XWndView* fWndView = nullptr;
  std::unique_ptr<XPickerControls> fWinControls;
#endif

 private:
  std::vector<std::unique_ptr<XPickerBroadcaster>> fBroadcasters;
};

class XStdListPicker : public XListPicker {
 public:
  using XListPicker::XListPicker;
  using XListPicker::Initialize;
  // Both lists show their data; then the buttons are set.
  void OnInitDialog(XListDataSpec* sourceData, XListDataSpec* destinationData);
#ifdef _WIN32
  int Initialize(XWndView* view) override;  // the destination as a list control too
  CWinListCtrl* GetDstList() const;
#endif
  int ToggleList(int id) override;
  void EnableButtons() override;
  void OnMove() override { OnMoveCommon(); }
  void OnMoveAll() override { OnMoveCommon(); }
  void OnClear() override;
  void OnClearAll() override;
  void SetMoveClearButtonState();

 private:
  void OnMoveCommon();
};

class XEditListPicker : public XListPicker {
 public:
  using XListPicker::XListPicker;
  using XListPicker::Initialize;
  void OnInitDialog(XListDataSpec* sourceData);
#ifdef _WIN32
  int Initialize(XWndView* view) override;  // the destination as the library's edit
#endif
  void NotifyEditChanged(int id) override { EnableButtons(); }
  int ToggleList(int id) override;
  void EnableButtons() override;
  void OnMove() override { OnMoveCommon(); }
  void OnMoveAll() override { OnMoveCommon(); }
  void OnClear() override {}
  void OnClearAll() override;
  virtual void SetMoveClearButtonState();

 private:
  void OnMoveCommon();
};
