// The order of an open, its undo paths and its result codes, recorded
// through a host that plays every step.
#include <gtest/gtest.h>

#include <map>

#include "open_document.h"

namespace tabulo::documents {
namespace {

// With every bit set, the privileges can't be what decides a row of the progress dialog table
// below, so those rows depend on sharing and mode alone.
constexpr uint32_t kFullAccessForTest = 0xFFFFFFFF;

// Answers come from public fields that a test sets before the open, and most calls add their name
// to one string as they are made. Comparing that whole string afterwards catches a missing, an
// extra and a misplaced step at once.
class RecordingHost : public OpenHost {
 public:
  // The comma operator records the step first and then yields the answer, which keeps these
  // overrides to one line; the other recording overrides use the same form.
  std::string DetectType() override { return Note("detect"), type; }
  int16_t CheckLocalFile() override { return Note("check"), intact; }
  int16_t OpenDocFile(bool* alreadyOpen) override {
    Note("open");
    *alreadyOpen = foundOpen;
    // Errors are used up from the front, one for each open, and an empty list means success. {-54}
    // makes the first attempt fail and the second pass, while {0, -43} lets the old file open and
    // makes the open after its conversion fail.
    int16_t error = openErrors.empty() ? 0 : openErrors.front();
    if (!openErrors.empty()) openErrors.erase(openErrors.begin());
    return error;
  }
  bool FindFileHost() override { return Note("host-search"), hostFound; }
  void BringForward(uint8_t) override { Note("forward"); }
  std::string ReadVersionText(bool* present) override {
    Note("version");
    *present = versionPresent;
    return version;
  }
  void SetAlertTexts(const std::string& text) override { Note("alert-texts " + text); }
  // Plain queries such as this one leave no step, so OpenDocumentFile may ask them at other points
  // or more than once without changing the expected strings.
  bool IsGuest() override { return guest; }
  bool VerifyPasswordList() override { return Note("password-list"), listPasses; }
  int16_t CreateScratchFile() override { return Note("scratch"), scratchResult; }
  bool NewDocWindow(uint8_t) override { return Note("window"), true; }
  uint32_t ReadStateFlags() override { return Note("state"), stateFlags; }
  bool NetworkStarted() override { return network; }
  bool OrderlyCloseKeyPresent() override { return orderlyClose; }
  int16_t RunConsistencyCheck() override { return Note("consistency"), consistency; }
  bool ReadOnly() override { return readOnly; }
  void RaiseVersionStamp(const std::string&) override { Note("stamp"); }
  uint32_t CheckPassword(const OpenRequest& request) override {
    Note("password");
    // The password is kept out of the step string, so a test can tell the value handed to this
    // check from one that leaked into another step's text.
    seenPassword = request.password;
    return privileges;
  }
  int16_t CheckFullScreenStart(bool plainMode, bool check, uint32_t granted) override {
    Note("full-screen");
    // The arguments are stored rather than noted because a separate test checks them; the step
    // tables show only that the call was made.
    fullScreenArguments = {plainMode, check, granted};
    return fullScreenResult;
  }
  int16_t Restore(uint8_t) override { return Note("restore"), restoreResult; }
  void SendGuestAccessNote(uint8_t noteByte) override { Note("access-note " + std::to_string(int(noteByte))); }
  void ShowWindow(uint8_t) override { Note("show"); }
  void OpenCheckDialog() override { Note("check-dialog"); }
  void OpenProgressDialog(int16_t id) override { Note("progress " + std::to_string(id)); }
  void CloseOpenDialogs() override { Note("close-dialogs"); }
  void AddRecentFile() override { Note("recent"); }
  void CloseSlot() override { Note("close-slot"); }
  void AbandonOpen() override { Note("abandon"); }
  // Only failures of the open call pass through this table: -43 comes out as 100 and -54 as 815.
  // Numbers that aren't listed become 2000.
  int16_t MessageOfOSError(int16_t error) override {
    static const std::map<int16_t, int16_t> kMessages = {{-43, 100}, {-42, 814}, {-54, 815}, {-1, 807}};
    auto found = kMessages.find(error);
    return found == kMessages.end() ? 2000 : found->second;
  }

  bool ConversionAvailable() override { return canConvert; }
  bool HasOverlongFieldNames() override { return Note("names"), overlongNames; }
  std::string DisplayName() override { return oldName; }
  // The class number goes into the step, so the tables also check how the version text was
  // classified: "Pro 2.0" must arrive as 3 and "Pro 3.0" as 5.
  int16_t ConvertOldFile(VersionClass versionClass) override {
    return Note("convert " + std::to_string(int(versionClass))), convertResult;
  }
  void SetShared(bool shared) override { Note(shared ? "shared" : "not-shared"); }
  int16_t ConvertOldContent(VersionClass versionClass) override {
    return Note("content " + std::to_string(int(versionClass))), contentResult;
  }

  // The comma is written before each step except the first, so expected strings have none at
  // either end.
  void Note(const std::string& step) { steps += (steps.empty() ? "" : ",") + step; }

  // The defaults describe a current file that was closed in order, with every step succeeding, so
  // a case sets only what differs from that. A changed default would alter the meaning of every
  // case that doesn't set the field.
  std::string steps, type = "QVPR", version = "Pro 5.0", seenPassword;
  std::vector<int16_t> openErrors;
  bool foundOpen = false, hostFound = false, versionPresent = true, guest = false, listPasses = true;
  bool orderlyClose = true, readOnly = false, network = false;
  // Nonzero values here come back from OpenDocumentFile unchanged, as 805 does for a cut file and
  // 804 for a failed restore, unlike the open errors, which are translated first.
  int16_t intact = 0, scratchResult = 0, consistency = 0, restoreResult = 0;
  bool canConvert = false, overlongNames = false;
  std::string oldName = "SALES.QV";
  int16_t convertResult = 0, contentResult = 0;
  // Zero privileges stand for a cancelled password and end the open with result 1, so a case that
  // should get past the password step needs at least one bit set.
  uint32_t stateFlags = 0, privileges = 0xFFFF;
  int16_t fullScreenResult = 0;
  struct {
    bool plainMode, check;
    uint32_t privileges;
  } fullScreenArguments{};
};

// A plain function pointer is enough for the arranging step because the lambdas capture nothing;
// each can change only the host it is given.
struct Case {
  const char* name;
  void (*arrange)(RecordingHost&);
  uint8_t mode, options;
  int16_t result;
  const char* steps;
};

// The undo depends on how far the open got. Failures up to the open call leave nothing to undo,
// those between it and the window end in "close-slot", and those after the window end in
// "close-dialogs,abandon". A new step that can fail has to take the ending of its place in this
// order.
const Case kCases[] = {
    {"ordinary open", [](RecordingHost&) {}, kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,full-screen,restore,close-dialogs,show,recent"},
    {"known database skips detection; background open is not remembered", [](RecordingHost&) {},
     kOpenInBackground, kOptionKnownDatabase, 0,
     "check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,full-screen,restore,close-dialogs,show"},
    {"not a database", [](RecordingHost& h) { h.type = "TEXT"; }, kOpenOrdinary, 0, 807, "detect"},
    {"text file named as a database", [](RecordingHost& h) { h.intact = 807; }, kOpenOrdinary, 0, 807,
     "detect,check"},
    {"cut file", [](RecordingHost& h) { h.intact = 805; }, kOpenOrdinary, 0, 805, "detect,check"},
    {"file missing", [](RecordingHost& h) { h.openErrors = {-43}; }, kOpenOrdinary, 0, 100, "detect,check,open"},
    {"51st open", [](RecordingHost& h) { h.openErrors = {-42}; }, kOpenOrdinary, 0, 814, "detect,check,open"},
    {"already open", [](RecordingHost& h) { h.foundOpen = true; }, kOpenOrdinary, 0, 0, "detect,check,open,forward"},
    {"busy file, host found",
     [](RecordingHost& h) {
       // The one error is used by the first open, so the retry after the host search succeeds.
       // From there the file is a guest's: neither the password list nor the version stamp is
       // touched.
       h.openErrors = {-54};
       h.hostFound = true;
       h.guest = true;
     },
     kOpenOrdinary, 0, 0,
     "detect,check,open,host-search,open,version,alert-texts Pro 5.0,scratch,window,state,password,full-screen,progress 1528,restore,"
     "access-note 0,close-dialogs,show,recent"},
    {"guest without the entire file tells its host so",
     [](RecordingHost& h) {
       // Bit 0x2000 is what lets the note be sent. The remaining 0x0001 isn't access to the entire
       // file, so the note carries 1, whereas the default 0xFFFF in the case above gives 0.
       h.guest = true;
       h.privileges = 0x2000 | 0x0001;
     },
     kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,scratch,window,state,password,full-screen,progress 1528,restore,"
     "access-note 1,close-dialogs,show,recent"},
    {"guest whose password lacks the guest access bit sends no note",
     [](RecordingHost& h) {
       // 0x07FF has all the low bits, 0x0001 included, but not 0x2000, so the step between
       // "restore" and "close-dialogs" disappears.
       h.guest = true;
       h.privileges = 0x07FF;
     },
     kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,scratch,window,state,password,full-screen,progress 1528,restore,close-dialogs,"
     "show,recent"},
    {"busy file, no host", [](RecordingHost& h) { h.openErrors = {-54}; }, kOpenOrdinary, 0, 815,
     "detect,check,open,host-search"},
    {"no version keys", [](RecordingHost& h) { h.versionPresent = false, h.version = "?.??"; }, kOpenOrdinary, 0, 806,
     "detect,check,open,version,alert-texts ?.??,close-slot"},
    {"previous release without conversion", [](RecordingHost& h) { h.version = "Pro 3.0"; }, kOpenOrdinary, 0, 806,
     "detect,check,open,version,alert-texts Pro 3.0,close-slot"},
    {"password list fails", [](RecordingHost& h) { h.listPasses = false; }, kOpenOrdinary, 0, -1,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,close-slot"},
    {"scratch file fails", [](RecordingHost& h) { h.scratchResult = 2000; }, kOpenOrdinary, 0, 2000,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,close-slot"},
    {"marked damaged", [](RecordingHost& h) { h.stateFlags = kStateDamaged; }, kOpenOrdinary, 0, 2015,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,close-dialogs,abandon"},
    {"not closed in order, check fails",
     [](RecordingHost& h) {
       // The missing orderly-close key brings up the check dialog and then the check itself. Its
       // failure stops the open before "stamp", so the version stamp of a file that failed the
       // check isn't raised.
       h.orderlyClose = false;
       h.consistency = 805;
     },
     kOpenOrdinary, 0, 805, "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,check-dialog,consistency,close-dialogs,abandon"},
    {"read-only: no stamp, the read-only progress window", [](RecordingHost& h) { h.readOnly = true; },
     kOpenForDocument, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,password,full-screen,progress 1599,restore,"
     "close-dialogs,show"},
    {"read-only, a user who may only browse: no progress window",
     [](RecordingHost& h) {
       // 0x0010 is nonzero, so the password step passes, but it has none of the bits 0x02, 0x20
       // and 0x40 that bring up the read-only progress window in the OpenProgressDialogOf table.
       h.readOnly = true;
       h.privileges = 0x0010;
     },
     kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,password,full-screen,restore,close-dialogs,"
     "show,recent"},
    {"shared over the network: the hosting progress window", [](RecordingHost& h) { h.network = true; },
     kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,full-screen,progress 1600,"
     "restore,close-dialogs,show,recent"},
    {"not closed in order, check passes: its window stays until the end",
     [](RecordingHost& h) {
       // The network is on as in the case above, but the exclusive state flag is set as well, and
       // no "progress 1600" follows. The check dialog therefore isn't replaced and goes away only
       // with "close-dialogs".
       h.orderlyClose = false;
       h.network = true;
       h.stateFlags = kStateExclusive;
     },
     kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,check-dialog,consistency,stamp,"
     "password,full-screen,restore,close-dialogs,show,recent"},
    {"password cancelled", [](RecordingHost& h) { h.privileges = 0; }, kOpenOrdinary, 0, 1,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,close-dialogs,abandon"},
    {"refused while full screen", [](RecordingHost& h) { h.fullScreenResult = 817; }, kOpenOrdinary, 0, 817,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,full-screen,"
     "close-dialogs,abandon"},
    {"full screen declined", [](RecordingHost& h) { h.fullScreenResult = 1; }, kOpenOrdinary, 0, 1,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,full-screen,"
     "close-dialogs,abandon"},
    {"restore fails", [](RecordingHost& h) { h.restoreResult = 804; }, kOpenRemote, 0, 804,
     "detect,check,open,version,alert-texts Pro 5.0,password-list,scratch,window,state,stamp,password,full-screen,restore,close-dialogs,abandon"},
};

// Every case gets a new host and request, since the host uses up its open errors and gathers its
// steps during a run.
TEST(OpenDocumentFile, StepsUndoPathsAndResults) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    c.arrange(host);
    OpenRequest request;
    request.mode = c.mode;
    request.options = c.options;
    OpenOutcome outcome = OpenDocumentFile(host, request);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(host.steps, c.steps);
    // Result 0 alone doesn't mean that this call opened the file: one that was already open also
    // returns 0 but is reported through alreadyOpen, with opened left false.
    EXPECT_EQ(outcome.opened, c.result == 0 && !host.foundOpen);
    EXPECT_EQ(outcome.alreadyOpen, host.foundOpen);
  }
}

// The full-screen check sees whether the open is a plain one (modes 0 and
// 4), whether it was asked to skip the check, and the privileges granted.
TEST(OpenDocumentFile, FullScreenCheckGetsModeOptionAndPrivileges) {
  // The skip option turns the check off whatever else is set, as the last row shows by adding the
  // silent option. That row and the fourth also show that mode and option are passed on
  // independently.
  struct {
    uint8_t mode, options;
    bool plainMode, check;
  } const kModes[] = {
      {kOpenOrdinary, 0, true, true},          {kOpenRemote, 0, true, true},
      {kOpenForDocument, 0, false, true},      {kOpenInBackground, kOptionSkipFullScreen, false, false},
      {kOpenForPrinting, 0, false, true},      {kOpenOrdinary, kOptionSkipFullScreen | kOptionSilent, true, false},
  };
  for (const auto& each : kModes) {
    // Mode and options are packed into one number to name the failing row; mode 2 with option 1
    // would read 513.
    SCOPED_TRACE(int(each.mode) * 256 + each.options);
    RecordingHost host;
    // A value other than the host's default proves that the check receives what the password step
    // granted, not a constant.
    host.privileges = 0x0418;
    OpenRequest request;
    request.mode = each.mode;
    request.options = each.options;
    ASSERT_EQ(OpenDocumentFile(host, request).result, 0);
    EXPECT_EQ(host.fullScreenArguments.plainMode, each.plainMode);
    EXPECT_EQ(host.fullScreenArguments.check, each.check);
    EXPECT_EQ(host.fullScreenArguments.privileges, 0x0418u);
  }
}

// Files of the earlier releases: the name check, the conversion between
// the password list and the scratch file, the new file opened anew, and the
// content passes once the window stands.
const Case kConversionCases[] = {
    {"release before last converted", [](RecordingHost& h) { h.version = "Pro 2.0"; }, kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 2.0,names,password-list,close-slot,convert 3,open,scratch,window,"
     "not-shared,content 3,state,stamp,password,full-screen,restore,close-dialogs,show,recent"},
    {"last release's shared file converted",
     [](RecordingHost& h) {
       // The underscore before the extension is what turns "not-shared" into "shared" in the
       // steps. "Pro 3.0" also goes without the "names" step, which appears only for "Pro 2.0" in
       // this table.
       h.version = "Pro 3.0";
       h.oldName = "ACCOUNT_.TQ3";
     },
     kOpenOrdinary, 0, 0,
     "detect,check,open,version,alert-texts Pro 3.0,password-list,close-slot,convert 5,open,scratch,window,shared,"
     "content 5,state,stamp,password,full-screen,restore,close-dialogs,show,recent"},
    {"a field name over 60 characters", [](RecordingHost& h) { h.version = "Pro 2.0", h.overlongNames = true; },
     kOpenOrdinary, 0, 2001, "detect,check,open,version,alert-texts Pro 2.0,names,close-slot"},
    {"conversion cancelled", [](RecordingHost& h) { h.version = "Pro 3.0", h.convertResult = 1; }, kOpenOrdinary,
     0, 1, "detect,check,open,version,alert-texts Pro 3.0,password-list,close-slot,convert 5"},
    {"converted file cannot be opened", [](RecordingHost& h) { h.version = "Pro 3.0", h.openErrors = {0, -43}; },
     kOpenOrdinary, 0, 100, "detect,check,open,version,alert-texts Pro 3.0,password-list,close-slot,convert 5,open"},
    {"content passes fail", [](RecordingHost& h) { h.version = "Pro 2.0", h.contentResult = 2000; }, kOpenOrdinary,
     0, 2000,
     "detect,check,open,version,alert-texts Pro 2.0,names,password-list,close-slot,convert 3,open,scratch,window,"
     "not-shared,content 3,close-dialogs,abandon"},
    {"first release still refused", [](RecordingHost& h) { h.version = "Pro 1.0"; }, kOpenOrdinary, 0, 806,
     "detect,check,open,version,alert-texts Pro 1.0,close-slot"},
};

// The old file's slot is closed before the conversion and a second open follows it, so a
// conversion that is cancelled or a second open that fails leaves no slot to close, and the steps
// simply stop there.
TEST(OpenDocumentFile, FilesOfEarlierReleasesAreConverted) {
  for (const Case& c : kConversionCases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    // This comes before the case's own changes and is the only difference in setup from the first
    // table, where the same "Pro 3.0" text is refused with 806.
    host.canConvert = true;
    c.arrange(host);
    OpenRequest request;
    request.mode = c.mode;
    OpenOutcome outcome = OpenDocumentFile(host, request);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(host.steps, c.steps);
    // The flag reports a finished open of a converted file, not just a finished conversion: when
    // the content passes fail with 2000 after "convert 3" succeeded, it has to be false.
    EXPECT_EQ(outcome.converted, c.result == 0);
  }
}

// A guest gets its own dialog even for a read-only file with no privileges. The hosted one needs
// the network, a file that isn't exclusive and a mode other than printing. The read-only one needs
// a bit of 0x02, 0x20 or 0x40: 0x1D is 0x10 + 0x08 + 0x04 + 0x01 and has none of them.
TEST(OpenProgressDialogOf, ChoosesByGuestSharingModeAndAccess) {
  const struct {
    bool guest, exclusive, network;
    uint8_t mode;
    bool readOnly;
    uint32_t privileges;
    int16_t dialog;
  } kChoices[] = {
      {true, true, false, kOpenOrdinary, true, 0, kGuestOpenDialog},
      {false, false, true, kOpenOrdinary, false, kFullAccessForTest, kHostedOpenDialog},
      {false, false, true, kOpenForPrinting, false, kFullAccessForTest, 0},
      {false, true, true, kOpenOrdinary, false, kFullAccessForTest, 0},
      {false, false, false, kOpenOrdinary, false, kFullAccessForTest, 0},
      {false, false, true, kOpenForPrinting, true, 0x02, kReadOnlyOpenDialog},
      {false, true, false, kOpenOrdinary, true, 0x20, kReadOnlyOpenDialog},
      {false, true, false, kOpenOrdinary, true, 0x40, kReadOnlyOpenDialog},
      {false, true, false, kOpenOrdinary, true, 0x1D, 0},
  };
  for (const auto& c : kChoices)
    EXPECT_EQ(OpenProgressDialogOf(c.guest, c.exclusive, c.network, c.mode, c.readOnly, c.privileges), c.dialog)
        << c.guest << c.exclusive << c.network << int(c.mode) << c.readOnly << " " << c.privileges;
}

TEST(OpenDocumentFile, AddressPasswordReachesOnlyTheCheck) {
  RecordingHost host;
  OpenRequest request;
  request.password = "secret";
  request.addressPassword = true;
  ASSERT_EQ(OpenDocumentFile(host, request).result, 0);
  EXPECT_EQ(host.seenPassword, "secret");
  // Steps that carry text, such as "alert-texts", would show the word here if the password were
  // passed to them.
  EXPECT_EQ(host.steps.find("secret"), std::string::npos);
}

}  // namespace
}  // namespace tabulo::documents
