// The message box of the Show Message step (template 5512): the step's
// message above up to three buttons, each ending the box with its own id
// (100 to 102); a button without text is hidden and disabled. Cancel (the
// close box, Escape) ends it with the cancel id.
#pragma once
#include "qv_dialog.h"
#include "step_message.h"

namespace tabulo::app {

class CMessageBoxDlg : public CQVDialog {
 public:
  explicit CMessageBoxDlg(const scripts::StepMessage& message);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  scripts::StepMessage m_message;
};

}  // namespace tabulo::app
