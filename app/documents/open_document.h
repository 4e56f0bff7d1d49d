// The road by which a database file becomes an open document, in order:
// the file is found open or opened into a storage slot (a file held by
// another copy is looked for on the network), its version is classified,
// a local file's password list verified, a scratch file made, the window
// created, the orderly close checked, the password asked, the state restored
// and the window shown per open mode. A failure before the window exists
// closes the slot; one after it abandons the whole open (slot, scratch file,
// open-documents entry and window). The caller gets one result code.
//
// The steps that touch files and windows are the host's (`OpenHost`); this
// file keeps their order, the undo paths and the result codes, so the
// program and the tests run the same sequence.
#pragma once
#include <cstdint>
#include <string>

#include "version_check.h"

namespace tabulo::documents {

enum OpenMode : uint8_t {
  kOpenOrdinary = 0,
  kOpenForDocument = 1,
  kOpenInBackground = 2,
  kOpenForPrinting = 3,
  kOpenRemote = 4,
};

enum OpenOption : uint8_t {
  kOptionNameMissingFile = 0x01,
  kOptionKnownDatabase = 0x02,
  kOptionRemember = 0x04,
  kOptionSilent = 0x08,
  kOptionSkipFullScreen = 0x10,
};

// Result codes of an open.
enum : int16_t {
  kOpenOK = 0,
  kOpenCancelled = 1,
  kOpenAlreadyReported = -1,
  kOpenNoFile = 100,
  kOpenFileDamaged = 805,
  kOpenCannotOpenVersion = 806,
  kOpenNotDatabase = 807,
  kOpenTooManyFiles = 814,
  kOpenOverlongFieldNames = 2001,
  kOpenMarkedDamaged = 2015,
};

// OS errors the open tells apart.
constexpr int16_t kOSFileBusy = -54;
constexpr int16_t kOSTooManyWindows = -42;

struct OpenRequest {
  uint8_t mode = kOpenOrdinary;
  uint8_t options = 0;
  std::string password;  // tried before any prompt; never kept after the open
  bool addressPassword = false;
};

struct OpenOutcome {
  int16_t result = kOpenOK;
  bool alreadyOpen = false;
  bool opened = false;  // a new document stands
  bool converted = false;  // the file was converted from an earlier release by this open
};

class OpenHost {
 public:
  virtual ~OpenHost() = default;
  // Step 3: the file's type ("QVPR" for a database file).
  virtual std::string DetectType() = 0;
  // Before a local file is opened for writing: 0, or 807 for a file that is
  // not a database file, 805 for one whose length does not match its blocks.
  virtual int16_t CheckLocalFile() = 0;
  // Step 3: opens the file into a slot or finds it open; 0 or an OS error.
  virtual int16_t OpenDocFile(bool* alreadyOpen) = 0;
  // Step 3.4: the copy that holds the file; true when the file is now remote.
  virtual bool FindFileHost() = 0;
  virtual void BringForward(uint8_t mode) = 0;
  // Step 4: the stored version text.
  virtual std::string ReadVersionText(bool* present) = 0;
  // Step 5: the alert texts ^0 display name, ^1 version, ^3 node name.
  virtual void SetAlertTexts(const std::string& versionText) = 0;
  virtual bool IsGuest() = 0;
  virtual bool VerifyPasswordList() = 0;          // step 7
  virtual int16_t CreateScratchFile() = 0;        // step 9: 0 or a result code
  virtual bool NewDocWindow(uint8_t mode) = 0;    // step 10
  virtual uint32_t ReadStateFlags() = 0;          // step 13
  virtual bool NetworkStarted() = 0;
  virtual bool OrderlyCloseKeyPresent() = 0;      // step 14.3
  virtual int16_t RunConsistencyCheck() = 0;      // 0 or the OS error's message
  virtual bool ReadOnly() = 0;
  virtual void RaiseVersionStamp(const std::string& readText) = 0;  // step 14.4
  virtual uint32_t CheckPassword(const OpenRequest& request) = 0;   // step 16: privileges, 0 refused
  // Step 16, after the password: a file's full-screen start (full_screen.h);
  // 0 to go on, otherwise the open's result.
  virtual int16_t CheckFullScreenStart(bool /*plainMode*/, bool /*check*/, uint32_t /*privileges*/) { return 0; }
  virtual int16_t Restore(uint8_t mode) = 0;      // step 19
  // Step 14.3: the window shown while an unorderly closed file is checked;
  // it stays up until the open's dialogs close.
  virtual void OpenCheckDialog() {}
  // Step 17: the progress window of the open (see OpenProgressDialogOf).
  virtual void OpenProgressDialog(int16_t /*dialogId*/) {}
  // Step 21: closes the progress window, once it has been up for
  // kLeastProgressTicks, and the check window.
  virtual void CloseOpenDialogs() {}
  // Files of the two earlier releases (classes 3 and 5). A host without
  // conversion refuses them with 806 at step 6.
  virtual bool ConversionAvailable() { return false; }
  // Step 6, class 3: a field without a name or with one over 60 characters.
  virtual bool HasOverlongFieldNames() { return false; }
  // Step 8: the old file's display name, kept for step 11.
  virtual std::string DisplayName() { return ""; }
  // Step 8, after the slot was closed: the dialog and the block conversion
  // or copy; 0 when the host's file now names the converted file, 1 when the
  // user cancelled, otherwise a result code.
  virtual int16_t ConvertOldFile(VersionClass) { return kOpenCannotOpenVersion; }
  // Step 11: the document's shared flag from the old name, then the
  // content passes; 0 or a result code.
  virtual void SetShared(bool) {}
  virtual int16_t ConvertOldContent(VersionClass) { return 0; }
  // Step 20, a guest whose host session is connected: request 22 with the
  // note's byte (see GuestAccessNoteDue).
  virtual void SendGuestAccessNote(uint8_t /*noteByte*/) {}
  virtual void ShowWindow(uint8_t mode) = 0;      // step 23
  virtual void AddRecentFile() = 0;
  // Undo paths.
  virtual void CloseSlot() = 0;
  virtual void AbandonOpen() = 0;
  virtual int16_t MessageOfOSError(int16_t osError) = 0;
};

// State record flags read at step 13.
constexpr uint32_t kStateExclusive = 0x00000001;
constexpr uint32_t kStateDamaged = 0x80000000;

// The progress windows of an open: a guest's, a hosted file's, a read-only
// file's shown to a user who may change or delete records or change
// layouts; none for the others (0).
enum : int16_t { kGuestOpenDialog = 1528, kReadOnlyOpenDialog = 1599, kHostedOpenDialog = 1600 };
constexpr int16_t kCheckOpenDialog = 1531;
constexpr uint32_t kReadOnlyDialogPrivileges = 0x62;
// A progress window stays up at least this many sixtieths of a second.
constexpr uint32_t kLeastProgressTicks = 30;

int16_t OpenProgressDialogOf(bool guest, bool exclusive, bool networkStarted, uint8_t mode, bool readOnly,
                             uint32_t privileges);

OpenOutcome OpenDocumentFile(OpenHost& host, const OpenRequest& request);

}  // namespace tabulo::documents
