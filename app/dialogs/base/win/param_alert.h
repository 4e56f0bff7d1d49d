// Alerts with parameter texts (Windows build). CParamAlertDialog is an alert
// template of the resource library with its "^0".."^3" markers replaced, its
// kind's sound, an optional initial focus, and control 3 as a third answer.
// AlertRunner holds the four texts for the next alert and shows alerts by
// template id; each run empties the texts. While alerts are suppressed
// nothing is shown: the template is recorded and the answer is 2 (Cancel).
// The program's own alerts add, for one run, an item's text of its own,
// items hidden, every button answering with its item number, the default
// button and the answer of Escape, and a hook that hears each static text as
// shown.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qv_dialog.h"

// What one run of an alert shows beyond its parameter texts.
struct AlertExtras {
  int16_t textItem = 0;       // an item whose text is replaced (0: none)
  std::string itemText;       // its text (stored text, the Macintosh set)
  std::vector<int16_t> hiddenItems;
  bool everyButtonAnswers = false;  // a button besides OK, Cancel and 3 ends the alert with its id
  int16_t defaultItem = 0;  // the button Return presses (0: the template's)
  int16_t cancelItem = 0;   // the answer of Escape and the close box (0: Cancel's own, 2)
  std::function<void(const std::string& text)> shownText;  // each static text as shown
};

class CParamAlertDialog : public ParamTextHolder<XAlertDialog> {
 public:
  CParamAlertDialog(UINT nIDTemplate, UINT nKind, int32_t initialFocus, int16_t focusID);

  // The id of the button that ended the alert; 2 while alerts are suppressed;
  // -1 when the template cannot be loaded.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void SetExtras(const AlertExtras& extras) { m_extras = extras; }

  // Sets the texts from stored text (the Macintosh character set), mapped for
  // the window, and turns substitution on.
  void SetStoredParamTexts(const ParamTexts texts[4]);

 private:
  // The run's default button and Escape's answer; the default button, or
  // null when the template's stands.
  HWND SetDefaultAndCancelItems();

  UINT m_nTemplateID;
  int32_t m_countsInModalCounter = 1;
  int32_t m_initialFocus;
  int16_t m_focusID;
  AlertExtras m_extras;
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
  // For the next run only.
  void SetExtras(AlertExtras extras) { m_extras = std::move(extras); }

 private:
  ParamTexts m_texts[4] = {};
  int32_t m_initialFocus = 0;
  int16_t m_focusID = 0;
  AlertExtras m_extras;
};
