// The system's open and save dialog dressed for the application (Windows
// build): title and custom template from one resource id, file-type filters
// from a text or a "FILTER_LIST" resource, the default extension kept in step
// with the chosen file type, a caller's veto over the chosen file, a small
// banner above the dialog, and the result in a Standard File reply with the
// name in the internal character set.
#pragma once
#include <afxdlgs.h>

#include <cstddef>
#include <cstdint>

#include "xnsf.h"
#include "xwndview.h"

// The dialog fills the toolbox's Standard File reply (good flag, name in the
// internal character set, version 1, folder) and hands a chosen name to the
// caller's check through the toolbox's parameter block.
using XFileCheckProc = uint8_t (*)(XNParamBlockRec* block);  // non-zero rejects the file

constexpr UINT kXFileRejectedMessage = 24040;  // string: the chosen file cannot be used
constexpr UINT kXFileBannerTemplate = 24019;   // dialog with the banner text in item 101

class XFileDialog : public CFileDialog, public XWndView {
  DECLARE_DYNAMIC(XFileDialog)
 public:
  // Filters as a text in the system's form.
  XFileDialog(BOOL bOpen, const unsigned char* title, const unsigned char* initialName, int filterIndex,
              const char* filters, UINT titleAndTemplateID, XNSFReply* reply, XFileCheckProc checkProc,
              int checkFlag, const unsigned char* banner);
  // Filters from the FILTER_LIST resource with that id.
  XFileDialog(BOOL bOpen, const unsigned char* title, const unsigned char* initialName, int filterIndex,
              UINT filterListID, UINT titleAndTemplateID, XNSFReply* reply, XFileCheckProc checkProc,
              int checkFlag, const unsigned char* banner);

  INT_PTR DoModal() override;
  void SetFileNameStr(const unsigned char* name);
  // The default extension for the filter (from 1), handed to the dialog.
  void SetDefaultExt(int filterIndex);
  const char* GetDefaultExt() const { return m_defaultExt; }

  virtual void OnFileTypeChanged(int filterIndex) {}
  virtual BOOL PreSetTemplate(UINT& templateID) { return TRUE; }

  BOOL OnInitDialog() override;
  void OnInitDone() override;
  void OnTypeChange() override;
  BOOL OnFileNameOK() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void Setup(BOOL bOpen, const unsigned char* title, const unsigned char* initialName, int filterIndex);
  void ShowBanner();
  size_t FilterSize() const;

  UINT m_titleAndTemplateID;
  XNSFReply* m_reply;
  XFileCheckProc m_checkProc;
  int m_checkFlag;
  char m_defaultExt[4] = {};
  CString m_title;
  CString m_banner;
  HWND m_bannerWindow = nullptr;
};
