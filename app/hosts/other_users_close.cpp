// The guest's side of asking a file's other users to close it.
#include "other_users_close.h"

#include <utility>

#include "records/record_set.h"
#include "sharing/change_notices.h"
#include "sharing/close_permission.h"
#include "sharing/network_session.h"
#include "store_cursor.h"

namespace tabulo::app::hosts {
namespace {

namespace sharing = core::sharing;

// Carries a guest through asking a file's other users to leave it. AskOtherUsersToClose checks the
// connection and the user count, then opens an OtherUsersDialog and gives it to the runner, which
// drives it through Tick and the button methods. The dialog's requests go on the slot copied at
// construction, and lastCount_ carries the latest count that a step stored, which decides the
// final answer. An end other than kOk calls the request off at the host.
bool ConnectedGuest(const core::DocRecord* document) {
  return document != nullptr && core::KindOfSlot(document->mainSlot) == core::kSlotHosted &&
         !sharing::DocumentCutOff(document);
}

bool HostReachable(int16_t slot) {
  // The session id is tested before SessionFailure, so a slot without a session is never looked up
  // there.
  const core::StoreSlot entry = core::InspectSlot(slot);
  return entry.kind == core::kSlotHosted && entry.sessionId != 0 && sharing::SessionFailure(entry.sessionId) == 0;
}

}  // namespace

// Reads document->mainSlot at once, so the caller must have ruled out a null document; `ui` is
// held by reference and must outlive the dialog.
OtherUsersDialog::OtherUsersDialog(core::DocRecord* document, std::string fileName, OtherUsersCloseUi& ui)
    : document_(document), slot_(document->mainSlot), fileName_(std::move(fileName)), ui_(ui) {}

OtherUsersDialog::End OtherUsersDialog::Open() {
  hostName_ = RequestHostName(slot_);
  OtherUsersList list = ListOtherUsers(slot_);
  lastCount_ = list.count;
  if (list.count < 0) {
    ui_.Alert(kAlertUserCountFailed, 0, fileName_);
    return End::kCancelled;
  }
  // The user count takes in the host's user and the asker, so a file that
  // only the asker has open still comes here: with nobody to ask, it is the
  // asker's already.
  if (list.count == 0) return End::kOk;
  // Tick compares later counts with this one to decide whether the names need rebuilding.
  shownCount_ = list.count;
  names_ = std::move(list.names);
  namesChanged_ = true;
  timerRunning_ = true;
  return End::kRunning;
}

OtherUsersDialog::End OtherUsersDialog::Tick() {
  // Before Open has succeeded or after Stop, a stray timer step sends no request.
  if (!timerRunning_) return End::kRunning;
  OtherUsersList list = ListOtherUsers(slot_);
  // A host that gave no count has not said that the others left: the
  // dialog waits on (Cancel ends it).
  if (list.count < 0) return End::kRunning;
  lastCount_ = list.count;
  if (list.count == 0) return Stop(End::kOk);
  // With 3 shown and 2 now counted, the names are replaced and flagged; an equal or higher count
  // leaves the old names in place.
  if (list.count < shownCount_) {
    names_ = std::move(list.names);
    namesChanged_ = true;
  }
  shownCount_ = list.count;
  return End::kRunning;
}

OtherUsersDialog::End OtherUsersDialog::Ok() {
  if (lastCount_ == 0) return Stop(End::kCancelled);
  const int16_t count = RequestAskAllToClose(slot_);
  if (count < 0) {
    ui_.Alert(kAlertUserCountFailed, 0, fileName_);
    return End::kRunning;
  }
  // Even a count of 0 keeps the dialog running; the next Tick lists again and ends with kOk if
  // nobody is left.
  lastCount_ = count;
  return End::kRunning;
}

bool OtherUsersDialog::HavePermission() {
  sharing::RequestBuffer challenge;
  switch (RequestClosePermission(slot_, &challenge)) {
    case sharing::kCloseRefused:
      ui_.Error(kErrorCloseNotPermitted);
      return false;
    case sharing::kCloseAllowed:
      return true;
    case sharing::kClosePasswordNeeded:
      break;
    default:
      return false;
  }
  // The first try answers the challenge the switch above received; later tries fetch their own.
  for (int tries = 1; tries <= kClosePasswordTries; ++tries) {
    std::string password;
    if (!ui_.AskPassword(hostName_, &password)) return false;
    // Each try answers a fresh challenge: the host takes an answer once.
    if (tries > 1 && RequestClosePermission(slot_, &challenge) != sharing::kClosePasswordNeeded) return false;
    if (AnswerClosePermission(slot_, challenge, password)) return true;
    // With three tries, the first two failures show text 6 and the third shows text 14.
    ui_.Alert(kAlertCloseRequest, tries < kClosePasswordTries ? kWrongPasswordText : kLastWrongPasswordText,
              hostName_);
  }
  return false;
}

OtherUsersDialog::End OtherUsersDialog::AskWithMessage() {
  if (!HostReachable(slot_)) {
    ui_.Alert(kAlertCloseRequest, kHostUnreachableText, hostName_);
    return End::kRunning;
  }
  // Permission must come before the message, because the request itself carries no password.
  if (!HavePermission()) return End::kRunning;
  std::string message;
  uint16_t delay = kDefaultCloseDelayMinutes;
  if (!ui_.AskMessage(fileName_, &message, &delay)) return End::kRunning;
  const int16_t count = RequestAskWithMessage(slot_, delay, message);
  lastCount_ = count;
  if (count == 0) return Stop(End::kCancelled);
  return End::kRunning;
}

OtherUsersDialog::End OtherUsersDialog::Cancel() { return Stop(End::kCancelled); }

OtherUsersDialog::End OtherUsersDialog::Stop(End end) {
  timerRunning_ = false;
  return end;
}

// Reading clears the flag, so one rebuild is reported once.
bool OtherUsersDialog::NamesChanged() { return std::exchange(namesChanged_, false); }

bool AskOtherUsersToClose(core::DocRecord* document, const std::string& fileName, OtherUsersCloseUi& ui,
                          OtherUsersDialogRunner& runner) {
  if (!ConnectedGuest(document)) {
    ui.Alert(kAlertNotConnectedGuest, 0, fileName);
    return false;
  }
  // A missing count (-1) also lands here, and then only a list count of exactly 0 gives true; a
  // second failure, again -1, gives false.
  if (RequestUserCount(document->mainSlot) <= 1) return ListOtherUsers(document->mainSlot).count == 0;
  OtherUsersDialog dialog(document, fileName, ui);
  OtherUsersDialog::End end = dialog.Open();
  if (end == OtherUsersDialog::End::kRunning) end = runner.Run(dialog);
  if (end != OtherUsersDialog::End::kOk) {
    RequestCallOff(document->mainSlot);
    return false;
  }
  // A runner's kOk alone is not enough: the last stored count must be 0 as well.
  return dialog.LastCount() == 0;
}

}  // namespace tabulo::app::hosts
