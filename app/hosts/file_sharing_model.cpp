// The file sharing dialog's rules (file_sharing_model.h).
#include "file_sharing_model.h"

namespace tabulo::hosts {
namespace {

// Works out what the sharing dialog shows and changes from a SharingFacts snapshot, without
// touching a window or keeping state of its own. InitialSharingView gives the first view; each
// press or new guest count takes the current view and returns the next one, and the caller holds
// the view and the hidden flag in between. SharingChangeOnOK turns the final choice into a change
// order. The plug-in half works on rows that hold indices into the plug-in table, so selection and
// OK must get the same table the rows were built from.
constexpr size_t kProtocolNameRoom = 31, kHostNameRoom = 63;

// Fills only ^0 and ^1; ^2 and ^3 stay empty until the caller sets them.
SharingStatus Status(int16_t text, const SharingFacts& facts) {
  SharingStatus status;
  status.text = text;
  status.params[0] = facts.fileName;
  status.params[1] = facts.protocolName.substr(0, kProtocolNameRoom);
  return status;
}

SharingStatus FailureStatus(const SharingFacts& facts) {
  SharingStatus status = Status(kNetworkFailedStatus, facts);
  status.params[2] = facts.failureText;
  // When only the network start failed there is no announcement error, so ^3 stays empty rather
  // than showing "0".
  if (facts.announceFailed) status.params[3] = std::to_string(facts.announceError);
  return status;
}

// The shared status of a file that is (to be) multi-user: its announcement's
// outcome, or the count of its guests.
SharingStatus SharedStatus(const SharingFacts& facts, int16_t notYetShared) {
  // Failure is tested first, so a failed announcement is reported even when the file also counts
  // as offered.
  if (facts.announceFailed) return FailureStatus(facts);
  if (!facts.offered) return Status(notYetShared, facts);
  SharingStatus status = Status(kSharedStatus, facts);
  status.params[2] = std::to_string(facts.guestCount);
  return status;
}

}  // namespace

SharingStatus OwnFileStatus(const SharingFacts& facts) {
  // The network comes before the mode: without it even a single-user file gets the failure status.
  if (!facts.networkRunning) return FailureStatus(facts);
  if (facts.singleUser) return Status(kSingleUserStatus, facts);
  return SharedStatus(facts, kMultiUserChosenStatus);
}

SharingView InitialSharingView(const SharingFacts& facts, bool justStarted) {
  SharingView view;
  // The order decides when several flags are set: a guest gets the plain multi-user button
  // whatever the other flags say, and single user wins over hidden.
  view.checked = facts.guest        ? kMultiUserButton
                 : facts.singleUser ? kSingleUserButton
                 : facts.hidden     ? kHiddenMultiUserButton
                                    : kMultiUserButton;
  view.singleEnabled = !facts.guest;
  // Leaving here keeps multiEnabled and sendEnabled false, so a guest can only look.
  if (facts.guest) {
    SharingStatus status = Status(kGuestStatus, facts);
    status.params[2] = facts.hostName.substr(0, kHostNameRoom);
    view.status = status;
    return view;
  }
  if (!facts.networkRunning) {
    view.status = FailureStatus(facts);
    return view;
  }
  // Right after the dialog started the network, the text names the chosen mode; the announcement's
  // outcome and the guest count are not consulted yet.
  view.status = !justStarted        ? OwnFileStatus(facts)
                : facts.singleUser ? Status(kSingleUserStatus, facts)
                                   : Status(kMultiUserChosenStatus, facts);
  view.multiEnabled = !facts.scriptPaused;
  // Needs someone to write to: two guests of an unpaused multi-user file enable it, a paused
  // script or a count of 0 does not.
  view.sendEnabled = view.multiEnabled && !facts.singleUser && facts.guestCount > 0;
  return view;
}

SharingView ChooseSharing(const SharingView& now, int16_t button, const SharingFacts& facts, bool* hidden) {
  SharingView next = now;
  if (facts.guest) return next;
  switch (button) {
    case kSingleUserButton:
      next.checked = kSingleUserButton;
      // Without a network the button still moves to single user, but the failure text stays
      // readable.
      if (facts.networkRunning) next.status = Status(kSingleUserStatus, facts);
      return next;
    case kMultiUserButton:
      if (!facts.networkRunning || !now.multiEnabled) return next;
      next.checked = kMultiUserButton;
      // A file already offered with 3 guests gets status 5 and "3" here; the "chosen" text appears
      // only before it is offered.
      next.status = SharedStatus(facts, kMultiUserChosenStatus);
      *hidden = false;
      return next;
    case kHiddenMultiUserButton:
      if (!facts.networkRunning || !now.multiEnabled || *hidden) return next;
      next.checked = kHiddenMultiUserButton;
      next.status = SharedStatus(facts, kHiddenChosenStatus);
      *hidden = true;
      return next;
    default: return next;
  }
}

// Writes *next only when it returns true; otherwise the caller's view stays as it was. With 2
// shown and 3 guests now, the status becomes 5 with ^2 "3".
bool GuestCountChanged(const SharingView& now, const SharingFacts& facts, uint32_t shownCount, SharingView* next) {
  if (facts.guest || !facts.networkRunning || facts.singleUser || facts.guestCount == shownCount) return false;
  *next = now;
  next->status = Status(kSharedStatus, facts);
  next->status.params[2] = std::to_string(facts.guestCount);
  if (facts.guestCount > 0) next->sendEnabled = true;
  return true;
}

// A guest only keeps its hidden flag, and single user leaves the flag false. Whatever else is
// checked counts as multi-user; visible or hidden is then told by the argument `hidden`, not by
// the button number.
SharingChange SharingChangeOnOK(const SharingFacts& facts, int16_t checked, bool hidden, bool startedByDialog,
                                bool wasMultiUser) {
  SharingChange change;
  if (facts.guest) {
    change.hidden = facts.hidden;
    return change;
  }
  if (checked == kSingleUserButton) {
    change.makeSingle = true;
    return change;
  }
  change.hidden = hidden;
  change.clearInSharing = startedByDialog;
  change.makeMulti = true;
  change.putBackIntoSharing = facts.networkRunning && wasMultiUser;
  return change;
}

std::vector<SharingPlugInRow> ListedPlugIns(const std::vector<SharingPlugIn>& plugIns) {
  std::vector<SharingPlugInRow> rows;
  for (size_t index = 0; index < plugIns.size(); ++index) {
    const SharingPlugIn& plugIn = plugIns[index];
    if (plugIn.versionDigit < '2') continue;
    // The row keeps the table index because skipped plug-ins shift the numbering: version digits
    // '1', '2', '4' give rows 0 and 1 for plug-ins 1 and 2.
    rows.push_back({index, !plugIn.enabled, plugIn.enabled && plugIn.marked});
  }
  return rows;
}

PlugInSelectionView SelectPlugInRow(const std::vector<SharingPlugInRow>& rows,
                                    const std::vector<SharingPlugIn>& plugIns, int32_t row) {
  PlugInSelectionView view;
  // The sign is tested before the cast, as -1 would turn into a huge size_t.
  if (row < 0 || size_t(row) >= rows.size()) {
    view.emptyDescription = rows.empty();
    return view;
  }
  const SharingPlugInRow& chosen = rows[size_t(row)];
  if (chosen.dimmed) {
    view.unchanged = true;
    return view;
  }
  view.pluginDescription = true;
  const char digit = plugIns[chosen.plugIn].versionDigit;
  // Digit '2' has no set-up, '3' has it under the general caption, '4' under the plug-in's own.
  view.setupEnabled = digit != '2';
  view.pluginCaption = digit == '4';
  return view;
}

// The same test as pluginCaption in SelectPlugInRow; change both together, or the caption and the
// action part ways.
bool SetupRunsPlugInConfiguration(char versionDigit) { return versionDigit == '4'; }

std::vector<PlugInMarkChange> PlugInMarkChanges(const std::vector<SharingPlugInRow>& rows,
                                               const std::vector<SharingPlugIn>& plugIns,
                                               const std::vector<bool>& checkedNow) {
  std::vector<PlugInMarkChange> changes;
  // Stops at the shorter list, so a row without a check value keeps its mark.
  for (size_t row = 0; row < rows.size() && row < checkedNow.size(); ++row) {
    const SharingPlugIn& plugIn = plugIns[rows[row].plugIn];
    // A switched-off plug-in's row cannot be checked.
    const bool checked = checkedNow[row] && !rows[row].dimmed;
    if (checked && !plugIn.marked) changes.push_back({rows[row].plugIn, true, -1});
    // The dimmed test protects the mark of a switched-off plug-in: its row always reads as
    // unchecked and would otherwise lose the mark at each OK.
    if (!checked && plugIn.marked && !rows[row].dimmed) changes.push_back({rows[row].plugIn, false, 0});
  }
  return changes;
}

size_t SharingMessageRoom(size_t nodeNameLength) {
  constexpr size_t kRoom = 248;
  // The comparison keeps the unsigned subtraction from wrapping: a name of 20 leaves 228, one of
  // 248 or more leaves 0.
  return nodeNameLength >= kRoom ? 0 : kRoom - nodeNameLength;
}

}  // namespace tabulo::hosts
