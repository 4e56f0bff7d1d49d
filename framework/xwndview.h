// The dialog view: the part of every dialog, property page and file dialog
// that deals with its controls (Windows build).
//
// It is the subject of the dialog's observers and broadcasts each control
// event to them (xobserver.h); it binds control ids to control classes of the
// library, so that a dialog item becomes an edit control of the library or a
// QuickDraw-drawn control without hand-written subclassing; it keeps the
// resize rules of resizable dialogs, read from a "DLGBINDING" resource; and
// it offers the control operations dialog code uses instead of raw window
// calls (text in the internal character set, check boxes, radio groups,
// enabling, focus, bounds). The owning dialog class calls its hooks from its
// own message handling.
//
// DLGBINDING resource (named like the dialog template): 4-byte records of a
// 16-bit control id and 16-bit binding flags, both little-endian, up to a
// record whose id is 0. Flags: 1 left edge fixed, 2 top edge fixed, 4 right
// edge moves with the dialog's right edge, 8 bottom edge with its bottom edge.
//
// Bound control classes live in a table per view; the tables of all views
// form one chain (newest first) in the framework's shared data, through
// which QuickDraw-drawn items find the class bound to their id when their
// window gets its first message.
#pragma once
#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/xcore.h"
#include "xobserver.h"

class CNSFlexConstraintList;

struct XNRect;

// The framework's user notification: controls of the library send it to
// their dialog with the control id as first parameter and a notification
// header (sender, control id, code) as second.
constexpr UINT kXUserNotifyMessage = 1529;
// Handler signatures of user notification entries.
enum XUserNotifySignature : UINT_PTR {
  kXUserNotifyHeaderSig = 1000,  // LRESULT (NMHDR*)
  kXUserNotifyVoidSig = 1001,    // void (): the message counts as handled
  kXUserNotifyPartsSig = 1002,   // LRESULT (HWND sender, UINT id, UINT code)
};
#define ON_USER_NOTIFY(code, id, idLast, memberFxn)                                  \
  {kXUserNotifyMessage, (UINT)(code), (UINT)(id), (UINT)(idLast), kXUserNotifyHeaderSig, \
   AFX_PMSG_CAST(LRESULT (CCmdTarget::*)(NMHDR*), &ThisClass::memberFxn)},
#define ON_USER_NOTIFY_VOID(code, id, idLast, memberFxn)                           \
  {kXUserNotifyMessage, (UINT)(code), (UINT)(id), (UINT)(idLast), kXUserNotifyVoidSig, \
   AFX_PMSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_USER_NOTIFY_PARTS(code, id, idLast, memberFxn)                           \
  {kXUserNotifyMessage, (UINT)(code), (UINT)(id), (UINT)(idLast), kXUserNotifyPartsSig, \
   AFX_PMSG_CAST(LRESULT (CCmdTarget::*)(HWND, UINT, UINT), &ThisClass::memberFxn)},

// The data of a kind-5 notification: the handler's result and the header.
struct XUserNotifyData {
  int32_t result;
  int32_t reserved;  // 0
  NMHDR* header;
};

class XWndView;

// A control or picker that belongs to a dialog view.
class XWndViewAttachment {
 public:
  virtual ~XWndViewAttachment() = default;
  void AttachWndView(XWndView* view) { fWndView = view; }
  XWndView* GetWndView() const { return fWndView; }

 protected:
  XWndView* fWndView = nullptr;
};

// The classes bound to a view's control ids.
class XDynCtlTable {
 public:
  enum Flags : uint32_t { kAttachAtInit = 1 };
  struct Entry {
    int32_t controlID;
    uint32_t flags;
    CRuntimeClass* objectClass;
  };
  explicit XDynCtlTable(CWnd* window);
  ~XDynCtlTable();  // unlinks the table from the chain
  XDynCtlTable(const XDynCtlTable&) = delete;
  XDynCtlTable& operator=(const XDynCtlTable&) = delete;

  void Add(int32_t controlID, uint32_t flags, CRuntimeClass* objectClass);
  const Entry* Find(int32_t controlID) const;
  const std::vector<Entry>& Entries() const { return fEntries; }
  CWnd* Window() const { return fWindow; }
  // The class bound to the item of the parent window, found in the first
  // table of the chain that belongs to that window or else to a window of
  // its class or a class derived from it; the default class otherwise.
  static CRuntimeClass* FindBoundClass(HWND parent, int controlID, CRuntimeClass* defaultClass);

  XDynCtlTable* fNext = nullptr;
  XDynCtlTable* fPrevious = nullptr;

 private:
  CWnd* fWindow;
  std::vector<Entry> fEntries;
};

class XWndView : public XWndViewBase {
 public:
  explicit XWndView(CWnd* window);
  ~XWndView() override;

  // Hooks called by the owning dialog class.
  BOOL OnInitWnd();
  void OnWndGetMinMaxInfo(MINMAXINFO* info);
  void OnWndSize(UINT type, int width, int height);
  BOOL OnWndCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
  // Message 1529: notifies with kind 5, then calls the matching handler of
  // the message map (or its bases); false when none matches.
  BOOL OnUserNotify(const AFX_MSGMAP* messageMap, CCmdTarget* target, UINT controlID, NMHDR* header,
                    LRESULT* result);
  void AddCtlBindingResource(LPCSTR templateName);

  bool HasResizeRules() const { return fRules != nullptr; }
  CNSFlexConstraintList* GetResizeRules() const { return fRules.get(); }
  SIZE GetMinTrackSize() const { return fMinTrackSize; }

  BOOL AddCtlDynamic(UINT controlID, CRuntimeClass* objectClass);
  // Binds an object of the class to an existing item now and attaches it to
  // this view; null when the object cannot be made or bound.
  CWnd* CreateCtlDynamic(UINT controlID, CRuntimeClass* objectClass);

  // Control operations. Text is length-prefixed; map asks for translation
  // between the internal and the Windows character set.
  void SetCtlText(int id, const unsigned char* text, bool map);
  void SetCtlText(int id, unsigned char character, bool map);
  void SetCtlText(int id, XHandle text, bool map);
  void InsertCtlText(int id, const unsigned char* text, bool map);
  void GetCtlText(int id, unsigned char* text, bool map) const;  // at most 255 characters
  void GetCtlText(int id, unsigned char& character, bool map) const;
  void GetCtlText(int id, XHandle text, bool map) const;
  void SetCtlParamText(int id, const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                       const unsigned char* p3, bool map);
  void SetParamText(const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                    const unsigned char* p3, bool map);
  int GetCtlLineCount(int id, int first, int count) const;
  void SetCtlCheck(int id, int state);
  void GetCtlCheck(int id, int* state) const { *state = GetCtlCheck(id); }
  void SetCtlRadioGroup(int firstID, int index);
  int GetCtlRadioGroup(int firstID) const;
  void DXRadio(CDataExchange* exchange, int firstID, int& value);
  void DXCheck(CDataExchange* exchange, int id, int& value);
  void DXDropListIndex(CDataExchange* exchange, int id, int& value);
  void DVError(CDataExchange* exchange, bool ok);
  void ClickButton(int id);
  void RedrawCtl(int id);
  void ShowCtl(int id, bool show, bool enableToo);
  void GetCtlBounds(int id, XNRect* bounds) const;
  HWND GetNativeDialogPtr() const { return fWindow->m_hWnd; }
  CWnd* GetWindow() const { return fWindow; }

  // What observers use (xobserver.h).
  bool HasCtl(int id) const override;
  bool IsCtlEnabled(int id) const override;
  void SetCtlEnable(int id, bool enable) override;
  int GetCtlTextLen(int id) const override;
  int GetCtlCheck(int id) const override;
  void SetCtlCheckQuietly(int id, int state) override;
  int GetCtlFocus() const override;
  void SetCtlFocus(int id) override;
  void SelectCtlText(int id) override;

 protected:
  void AddCtlBinding(UINT controlID, UINT flags);

 private:
  HWND Item(int id) const;
  XDynCtlTable* Table();
  void SetWindowTextOf(int id, const char* text, size_t length);

  CWnd* fWindow;
  std::unique_ptr<XDynCtlTable> fTable;
  std::unique_ptr<CNSFlexConstraintList> fRules;
  SIZE fMinTrackSize{0, 0};
};
