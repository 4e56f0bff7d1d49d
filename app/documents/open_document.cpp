// The order of an open and its undo paths (open_document.h).
#include "open_document.h"

#include "hosted_open_info.h"
#include "old_file_names.h"

namespace tabulo::documents {
namespace {

// Steps 9 to 23 once the slot is open; a failure after the window exists
// abandons the open (closing its dialogs), before it only closes the slot.
int16_t OpenIntoWindow(OpenHost& host, const OpenRequest& request, const std::string& versionText,
                       VersionClass convertedFrom, const std::string& oldName) {
  // Until the window exists, a failure has only the slot to close.
  int16_t scratch = host.CreateScratchFile();
  if (scratch != 0) {
    host.CloseSlot();
    return scratch;
  }
  if (!host.NewDocWindow(request.mode)) {
    host.CloseSlot();
    return kOpenAlreadyReported;
  }
  // From here on a failure must undo the window too. The dialogs are closed first, which does
  // nothing harmful to the result code passed through.
  auto abandon = [&host](int16_t result) {
    host.CloseOpenDialogs();
    host.AbandonOpen();
    return result;
  };
  // Only a file converted by this open comes through here. Sharing is judged by the old name, and
  // the content passes run before the state flags are read.
  if (convertedFrom != kVersionThisRelease) {
    host.SetShared(convert::IsSharedFileName(oldName));
    int16_t converted = host.ConvertOldContent(convertedFrom);
    if (converted != 0) return abandon(converted);
  }
  const bool guest = host.IsGuest();
  uint32_t state = host.ReadStateFlags();
  // This test stands before the consistency check and the version stamp, so a file marked damaged
  // gets neither.
  if (state & kStateDamaged) return abandon(kOpenMarkedDamaged);
  if (!guest) {
    // A missing key means the file was not closed in order, so it is checked before use. The check
    // dialog stays up on success and is closed with the progress window further down.
    if (!host.OrderlyCloseKeyPresent()) {
      host.OpenCheckDialog();
      int16_t checked = host.RunConsistencyCheck();
      if (checked != 0) return abandon(checked);
    }
    if (!host.ReadOnly()) host.RaiseVersionStamp(versionText);
  }
  uint32_t privileges = host.CheckPassword(request);
  // Zero privileges mean the password was refused, which the caller sees as a cancelled open.
  if (privileges == 0) return abandon(kOpenCancelled);
  const bool plainMode = request.mode == kOpenOrdinary || request.mode == kOpenRemote;
  // The option is negative and the argument positive: kOptionSkipFullScreen set passes false for
  // the check.
  int16_t fullScreen = host.CheckFullScreenStart(plainMode, !(request.options & kOptionSkipFullScreen), privileges);
  if (fullScreen != 0) return abandon(fullScreen);
  int16_t progress = OpenProgressDialogOf(guest, (state & kStateExclusive) != 0, host.NetworkStarted(), request.mode,
                                          host.ReadOnly(), privileges);
  if (progress != 0) host.OpenProgressDialog(progress);
  // The result is held back so that the dialogs are closed on both outcomes before it is acted on.
  int16_t restored = host.Restore(request.mode);
  uint8_t accessNote = 0;
  if (guest && GuestAccessNoteDue(privileges, &accessNote)) host.SendGuestAccessNote(accessNote);
  host.CloseOpenDialogs();
  // The dialogs are already closed, so AbandonOpen is called directly; the comma expression then
  // returns Restore's code.
  if (restored != 0) return host.AbandonOpen(), restored;
  host.ShowWindow(request.mode);
  if (request.mode == kOpenOrdinary || request.mode == kOpenRemote) host.AddRecentFile();
  return kOpenOK;
}

}  // namespace

// The first matching case wins: a guest gets its own window even for a read-only file. For a
// non-guest on an exclusive, read-only file, privileges 0x02 share a bit with 0x62 and give 1599,
// while 0x04 gives 0.
int16_t OpenProgressDialogOf(bool guest, bool exclusive, bool networkStarted, uint8_t mode, bool readOnly,
                             uint32_t privileges) {
  if (guest) return kGuestOpenDialog;
  if (!exclusive && networkStarted && mode != kOpenForPrinting) return kHostedOpenDialog;
  if (readOnly && (privileges & kReadOnlyDialogPrivileges) != 0) return kReadOnlyOpenDialog;
  return 0;
}

// Each early return leaves `opened` false. A file found already open also returns kOpenOK, so the
// caller must look at `opened` or `alreadyOpen`, not at the result alone, to know whether a new
// document stands.
OpenOutcome OpenDocumentFile(OpenHost& host, const OpenRequest& request) {
  OpenOutcome outcome;
  // With kOptionKnownDatabase set, DetectType is not called at all.
  if (!(request.options & kOptionKnownDatabase) && host.DetectType() != "QVPR") {
    outcome.result = kOpenNotDatabase;
    return outcome;
  }
  // Nothing of a damaged or foreign file is written, its sharing block included.
  int16_t intact = host.CheckLocalFile();
  if (intact != 0) {
    outcome.result = intact;
    return outcome;
  }
  int16_t error = host.OpenDocFile(&outcome.alreadyOpen);
  // A busy file is tried once more, and only when its host was found; otherwise the busy error
  // goes on to be turned into a message.
  if (error == kOSFileBusy) error = host.FindFileHost() ? host.OpenDocFile(&outcome.alreadyOpen) : error;
  if (error != 0) {
    outcome.result = host.MessageOfOSError(error);
    return outcome;
  }
  if (outcome.alreadyOpen) {
    host.BringForward(request.mode);
    return outcome;
  }
  bool present = false;
  std::string versionText = host.ReadVersionText(&present);
  host.SetAlertTexts(versionText);
  VersionClass versionClass = ClassifyVersion(versionText, present);
  int16_t accepted = VersionClassResult(versionClass, host.ConversionAvailable());
  // Asked only when the version was accepted, so it cannot replace an earlier refusal.
  if (accepted == 0 && versionClass == kVersionPreviousButOne && host.HasOverlongFieldNames())
    accepted = kOpenOverlongFieldNames;
  if (accepted != 0) {
    host.CloseSlot();
    outcome.result = accepted;
    return outcome;
  }
  if (!host.IsGuest() && !host.VerifyPasswordList()) {
    host.CloseSlot();
    outcome.result = kOpenAlreadyReported;
    return outcome;
  }
  // Step 8: an earlier release's file is converted into a new file, which
  // is then opened anew.
  VersionClass convertedFrom = kVersionThisRelease;
  std::string oldName;
  if (versionClass == kVersionPreviousButOne || versionClass == kVersionPrevious) {
    // Taken before the conversion, since afterwards the host's file names the converted one. The
    // slot is closed first because ConvertOldFile expects that.
    oldName = host.DisplayName();
    host.CloseSlot();
    int16_t converted = host.ConvertOldFile(versionClass);
    if (converted == 0) {
      bool alreadyOpen = false;
      converted = host.OpenDocFile(&alreadyOpen);
      // The slot was closed above, so a failure here needs no CloseSlot. A converted file that
      // turns out to be open already counts as busy, because the steps that follow need a slot
      // newly opened.
      if (converted != 0) converted = host.MessageOfOSError(converted);
      else if (alreadyOpen) converted = host.MessageOfOSError(kOSFileBusy);
    }
    if (converted != 0) {
      outcome.result = converted;
      return outcome;
    }
    convertedFrom = versionClass;
  }
  outcome.result = OpenIntoWindow(host, request, versionText, convertedFrom, oldName);
  outcome.opened = outcome.result == kOpenOK;
  outcome.converted = outcome.opened && convertedFrom != kVersionThisRelease;
  return outcome;
}

}  // namespace tabulo::documents
