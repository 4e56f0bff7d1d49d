// The order of an open and its undo paths (open_document.h).
#include "open_document.h"

namespace tabulo::documents {
namespace {

// Steps 9 to 23 once the slot is open; a failure after the window exists
// abandons the open (closing its dialogs), before it only closes the slot.
int16_t OpenIntoWindow(OpenHost& host, const OpenRequest& request, const std::string& versionText) {
  int16_t scratch = host.CreateScratchFile();
  if (scratch != 0) {
    host.CloseSlot();
    return scratch;
  }
  if (!host.NewDocWindow(request.mode)) {
    host.CloseSlot();
    return kOpenAlreadyReported;
  }
  auto abandon = [&host](int16_t result) {
    host.CloseOpenDialogs();
    host.AbandonOpen();
    return result;
  };
  const bool guest = host.IsGuest();
  uint32_t state = host.ReadStateFlags();
  if (state & kStateDamaged) return abandon(kOpenMarkedDamaged);
  if (!guest) {
    if (!host.OrderlyCloseKeyPresent()) {
      host.OpenCheckDialog();
      int16_t checked = host.RunConsistencyCheck();
      if (checked != 0) return abandon(checked);
    }
    if (!host.ReadOnly()) host.RaiseVersionStamp(versionText);
  }
  uint32_t privileges = host.CheckPassword(request);
  if (privileges == 0) return abandon(kOpenCancelled);
  int16_t progress = OpenProgressDialogOf(guest, (state & kStateExclusive) != 0, host.NetworkStarted(), request.mode,
                                          host.ReadOnly(), privileges);
  if (progress != 0) host.OpenProgressDialog(progress);
  int16_t restored = host.Restore(request.mode);
  host.CloseOpenDialogs();
  if (restored != 0) return host.AbandonOpen(), restored;
  host.ShowWindow(request.mode);
  if (request.mode == kOpenOrdinary || request.mode == kOpenRemote) host.AddRecentFile();
  return kOpenOK;
}

}  // namespace

int16_t OpenProgressDialogOf(bool guest, bool exclusive, bool networkStarted, uint8_t mode, bool readOnly,
                             uint32_t privileges) {
  if (guest) return kGuestOpenDialog;
  if (!exclusive && networkStarted && mode != kOpenForPrinting) return kHostedOpenDialog;
  if (readOnly && (privileges & kReadOnlyDialogPrivileges) != 0) return kReadOnlyOpenDialog;
  return 0;
}

OpenOutcome OpenDocumentFile(OpenHost& host, const OpenRequest& request) {
  OpenOutcome outcome;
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
  int16_t accepted = VersionClassResult(ClassifyVersion(versionText, present), kConversionAvailable);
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
  outcome.result = OpenIntoWindow(host, request, versionText);
  outcome.opened = outcome.result == kOpenOK;
  return outcome;
}

}  // namespace tabulo::documents
