// Alerts with parameter texts (Windows build). CParamAlertDialog is an alert
// template of the resource library with its "^0".."^3" markers replaced, its
// kind's sound, an optional initial focus, and control 3 as a third answer.
// AlertRunner holds the four texts for the next alert and shows alerts by
// template id; each run empties the texts. While alerts are suppressed
// nothing is shown: the template is recorded and the answer is 2 (Cancel).
#pragma once
#include <cstdint>

#include "qv_dialog.h"

class CParamAlertDialog : public ParamTextHolder<XAlertDialog> {
 public:
  CParamAlertDialog(UINT nIDTemplate, UINT nKind, int32_t initialFocus, int16_t focusID);

  // The id of the button that ended the alert; 2 while alerts are suppressed;
  // -1 when the template cannot be loaded.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Sets the texts from stored text (the Macintosh character set), mapped for
  // the window, and turns substitution on.
  void SetStoredParamTexts(const ParamTexts texts[4]);

 private:
  UINT m_nTemplateID;
  int32_t m_countsInModalCounter = 1;
  int32_t m_initialFocus;
  int16_t m_focusID;
};

class AlertRunner {
 public:
  AlertRunner() = default;
  virtual ~AlertRunner() = default;

  // Each text copied (up to 255 characters); answers 0.
  int32_t SetParamTexts(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
                        const unsigned char* text3);
  // Kept for the following runs until set again.
  void SetInitialFocus(int32_t on, int16_t controlID);
  // Shows the alert; the button id, 2 while alerts are suppressed. The texts
  // are empty afterwards.
  int16_t Run(int16_t templateID, int16_t kind);
  int16_t Show(int16_t templateID, int16_t kind) { return Run(templateID, kind); }

 private:
  ParamTexts m_texts[4] = {};
  int32_t m_initialFocus = 0;
  int16_t m_focusID = 0;
};
