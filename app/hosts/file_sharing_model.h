// The rules of the file sharing dialog, apart from its window: which sharing
// mode the radio group shows and which of its buttons may be pressed, the
// status text (an item of string list 1650 with its "^0".."^3"), the rows of
// the plug-in list, the set-up button of the selected plug-in, and what OK
// changes: the sharing mode and the plug-in marks with their events.
//
// Status texts of list 1650: 3 network runs and the file is single user;
// 4 multi-user chosen for a file not shared before; 5 shared and announced
// (^2 the guest count); 6 the network could not start or the announcement
// failed (^2 the reason, ^3 the announcement's error); 8 a guest of a file
// hosted elsewhere (^2 the host); 11 multi-user (hidden) chosen. ^0 is the
// file name, ^1 the protocol's name (at most 31 characters).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::hosts {

constexpr int16_t kSharingTextsList = 1650;
enum SharingItem : int16_t {
  kSingleUserButton = 101,
  kMultiUserButton = 102,
  kHiddenMultiUserButton = 103,
  kSendMessageButton = 106,
  kSharingStatusText = 107,
  kPlugInListItem = 109,
  kPlugInDescriptionText = 110,
  kPlugInSetupButton = 111,
  kPlugInRefreshButton = 112,
};
enum SharingText : int16_t {
  kViewSetupCaptionText = 2,
  kSingleUserStatus = 3,
  kMultiUserChosenStatus = 4,
  kSharedStatus = 5,
  kNetworkFailedStatus = 6,
  kGuestStatus = 8,
  kAnnounceFailedReason = 10,
  kHiddenChosenStatus = 11,
  kNoPlugInChosenText = 7,
};
// The privilege a password needs to change a file's sharing and plug-ins.
constexpr uint32_t kSharingPrivilege = 0x200;

// What the dialog knows of the document and the network.
struct SharingFacts {
  bool guest = false;          // a guest of a file hosted elsewhere
  bool singleUser = false;     // kept to this copy
  bool hidden = false;         // multi-user, hidden from the lists guests browse
  bool networkRunning = false;
  bool networkFailed = false;  // the dialog's own start failed
  bool offered = false;        // shared and announced
  bool announceFailed = false;
  int16_t announceError = 0;
  bool scriptPaused = false;
  uint32_t guestCount = 0;
  std::string fileName, protocolName, hostName;
  std::string failureText;  // the start's failure, or the announcement's reason
};

struct SharingStatus {
  int16_t text = 0;  // 0: none
  std::array<std::string, 4> params;
};

struct SharingView {
  int16_t checked = 0;  // the checked radio button, 0 none
  bool singleEnabled = true, multiEnabled = false;  // multiEnabled: both multi-user buttons
  bool sendEnabled = false;
  SharingStatus status;
};

// The status of the document's own file as it stands: 3, 5 or 6.
SharingStatus OwnFileStatus(const SharingFacts& facts);
// The values shown when the dialog loads them. `justStarted`: the dialog
// started the network a moment ago (or failed to: facts.networkFailed).
SharingView InitialSharingView(const SharingFacts& facts, bool justStarted);
// A radio button pressed: the view afterwards; `hidden` follows the choice.
SharingView ChooseSharing(const SharingView& now, int16_t button, const SharingFacts& facts, bool* hidden);
// The periodic count: true when the text shown changes to the new count.
bool GuestCountChanged(const SharingView& now, const SharingFacts& facts, uint32_t shownCount, SharingView* next);

// What OK does to the sharing mode of the document's own file.
struct SharingChange {
  bool makeSingle = false;  // keep the file to this copy
  bool makeMulti = false;   // offer it again
  bool hidden = false;      // the hidden flag afterwards
  bool clearInSharing = false;
  bool putBackIntoSharing = false;
};
SharingChange SharingChangeOnOK(const SharingFacts& facts, int16_t checked, bool hidden, bool startedByDialog,
                                bool wasMultiUser);

// The plug-ins as the list sees them, in the host's table order.
struct SharingPlugIn {
  std::string name;
  char versionDigit = '1';
  bool enabled = false;
  bool marked = false;
};
struct SharingPlugInRow {
  size_t plugIn = 0;  // index in the host's table
  bool dimmed = false;
  bool checked = false;
};
// Plug-ins of version digit '2' and above; a switched-off one is dimmed and unchecked.
std::vector<SharingPlugInRow> ListedPlugIns(const std::vector<SharingPlugIn>& plugIns);

// The description and set-up button for the selected row (-1: none).
struct PlugInSelectionView {
  bool unchanged = false;       // a dimmed row: nothing changes
  bool pluginDescription = false;  // the plug-in's string 130, else text 7 (empty when the list is)
  bool emptyDescription = false;
  bool setupEnabled = false;
  bool pluginCaption = false;   // the plug-in's string 132, else text 2
};
PlugInSelectionView SelectPlugInRow(const std::vector<SharingPlugInRow>& rows,
                                    const std::vector<SharingPlugIn>& plugIns, int32_t row);
// What the set-up button does for a plug-in: its own configuration
// (selector 6) for digit '4', else the view setup sheet.
bool SetupRunsPlugInConfiguration(char versionDigit);

// The marks OK stores or deletes, each with the extra value of its event 6
// (-1 turned on, 0 turned off), in row order.
struct PlugInMarkChange {
  size_t plugIn = 0;
  bool store = false;
  intptr_t eventExtra = 0;
};
std::vector<PlugInMarkChange> PlugInMarkChanges(const std::vector<SharingPlugInRow>& rows,
                                               const std::vector<SharingPlugIn>& plugIns,
                                               const std::vector<bool>& checkedNow);

// The message's room beside the node's name (the attention carries both).
size_t SharingMessageRoom(size_t nodeNameLength);

}  // namespace tabulo::hosts
