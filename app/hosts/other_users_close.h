// A guest that needs its file to itself asks the file's other users to
// close it: it counts them (54), lists them in the other-users dialog
// (1540) while they leave, asks the host to have them close (52/1), or,
// with the host's permission (49, with a password when the file keeps
// one), sends them a message with a delay first (52/3); a cancelled dialog
// calls the request off (52/2).
//
// The dialogs are the program's; the model decides what they show and what
// each button sends, so the flow runs without windows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "other_users_requests.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::app::hosts {

constexpr int16_t kOtherUsersDialog = 1540;
constexpr int16_t kClosePasswordDialog = 8400;
constexpr int16_t kCloseMessageDialog = 8406;
constexpr int16_t kAlertNotConnectedGuest = 904;
constexpr int16_t kAlertUserCountFailed = 4006;
constexpr int16_t kAlertCloseRequest = 10001;
constexpr int16_t kErrorCloseNotPermitted = 2019;
// Texts of string list 8400 that alert 10001 shows.
constexpr int16_t kWrongPasswordText = 6, kLastWrongPasswordText = 14, kHostUnreachableText = 15;
constexpr int kClosePasswordTries = 3;
constexpr uint16_t kDefaultCloseDelayMinutes = 5;
constexpr uint32_t kOtherUsersTimerTicks = 150;

// What the flow shows besides the other-users dialog itself.
class OtherUsersCloseUi {
 public:
  virtual ~OtherUsersCloseUi() = default;
  // An alert with ^0 `param`; for 10001, `listText` is its text of list 8400.
  virtual void Alert(int16_t alert, int16_t listText, const std::string& param) = 0;
  // An error through the alert function.
  virtual void Error(int16_t error) = 0;
  // The password dialog (8400, ^0 the host's name); false at Cancel.
  virtual bool AskPassword(const std::string& hostName, std::string* password) = 0;
  // The message dialog (8406, ^0 the file's name) with the delay preset; false at Cancel.
  virtual bool AskMessage(const std::string& fileName, std::string* message, uint16_t* delayMinutes) = 0;
};

class OtherUsersDialog {
 public:
  enum class End { kRunning, kOk, kCancelled };

  OtherUsersDialog(core::DocRecord* document, std::string fileName, OtherUsersCloseUi& ui);

  // The first list: kOk when nobody else has the file open, kCancelled
  // (after 4006) when the host gave no count, else kRunning with the names
  // to show.
  End Open();
  // One timer step (every kOtherUsersTimerTicks): lists again; ends with OK
  // once nobody is left. The names are rebuilt only when fewer are left
  // than were shown (NamesChanged tells the view once).
  End Tick();
  // Button 1: asks the host to have the others close.
  End Ok();
  // Button 101: the permission, the message, then the request with it.
  End AskWithMessage();
  End Cancel();

  int16_t LastCount() const { return lastCount_; }
  int16_t ShownCount() const { return shownCount_; }
  const std::vector<std::string>& Names() const { return names_; }
  bool NamesChanged();
  bool TimerRunning() const { return timerRunning_; }
  const std::string& FileName() const { return fileName_; }

 private:
  bool HavePermission();
  End Stop(End end);

  core::DocRecord* document_;
  int16_t slot_;
  std::string fileName_, hostName_;
  OtherUsersCloseUi& ui_;
  int16_t lastCount_ = 0, shownCount_ = 0;
  std::vector<std::string> names_;
  bool namesChanged_ = false, timerRunning_ = false;
};

// Runs dialog 1540 over the model until it ends (the view's modal loop).
class OtherUsersDialogRunner {
 public:
  virtual ~OtherUsersDialogRunner() = default;
  virtual OtherUsersDialog::End Run(OtherUsersDialog& dialog) = 0;
};

// True when the other users have left the document's file.
bool AskOtherUsersToClose(core::DocRecord* document, const std::string& fileName, OtherUsersCloseUi& ui,
                          OtherUsersDialogRunner& runner);

}  // namespace tabulo::app::hosts
