/*
 * Turns a print or set-up command into pages on a printer, and gives preview the page it composes
 * for. A command takes the document's DocumentPrinter, made and loaded at first use, finds the
 * printer entry and builds the device blocks for the common dialog or for a direct device context.
 * PrintDocument then gathers the records and the scale, or PrintDefinitions composes a report, and
 * RunJob drives the run through GdiPrinterDevice, which both measures and draws in a port over the
 * printer's DC. The abort flag and dialog are globals shared with the callbacks, so one job runs
 * at a time. A document's page must be set from the DC before its options are stored, as the page
 * rectangle is part of them.
 */
#include "print_commands.h"

#include <windows.h>
#include <commdlg.h>
#include <cderr.h>
#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "afxwin.h"
#include "alert_wiring.h"
#include "browse_window.h"
#include "definitions_report.h"
#include "doc_fonts.h"
#include "event_log.h"
#include "feature_calls.h"
#include "field_definitions_report.h"
#include "field_text_canvas.h"
#include "password_check_wiring.h"
#include "grafport.h"
#include "page_drawing.h"
#include "port_canvas.h"
#include "print_options.h"
#include "print_run.h"
#include "stored_print_options.h"
#include "table_drawing.h"
#include "error_alerts.h"
#include "key_schema.h"
#include "script_list_models.h"
#include "shell_state.h"
#include "test_hooks.h"
#include "calc/calc_number_text.h"
#include "calc/calc_record_source.h"
#include "relations/relationships.h"
#include "storage_facade.h"
#include "subsystem_seams.h"
#include "sorting/found_set_sort.h"
#include "sorting/summary_values.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/field_value_read.h"
#include "xapp.h"
#include "xqd.h"
#include "xresource.h"
#include "xsysenv.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
using app::ProgramTestHooks;
using app::TestHooks;

// The string resource whose text names the registry section where the Printer entry is kept.
constexpr int16_t kPreferencesSection = 24072;
// Each is the first of a run of string ids: five kind texts in the order of kKindOrder, and three
// blank record styles, where style 1 has the first text.
constexpr int kFirstKindText = 10036, kFirstBlankStyleText = 2018;
constexpr int16_t kScriptsList = 1013;
// Control ids here and below must match the dialog templates in the resource library, since the
// hooks find their controls by them alone.
constexpr int kKindCombo = 1137, kChoiceCombo = 1138, kAllPages = 1056, kSelection = 1057, kPageRange = 1058;
constexpr int kCollate = 1041, kRefreshLinks = 1042, kFromPage = 1152, kToPage = 1153, kNumberFrom = 1155;
constexpr int kAbortTitle = 1088, kAbortPage = 1089;
constexpr int16_t kAlertCommonDialog = 2009, kAlertNoDeviceContext = 2010;
// A chosen script that is gone; a hosted file's scripts the host would not lock.
constexpr int16_t kAlertScriptMissing = 104, kAlertScriptsLocked = 302;
// The longest script name the scripts choice shows whole.
constexpr size_t kScriptChoiceLength = 120;

void Alert(int16_t code) { app::ShowErrorAlert(code); }

// A text that cannot be loaded comes back empty, so callers need no error path.
std::string LoadText(int id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

std::string SectionName() { return LoadText(kPreferencesSection); }

// What a document keeps of its printer while open: the print options, the
// printer's device settings and the page they give.
struct DocumentPrinter {
  // The device mode below is kept as raw bytes, the public DEVMODEA followed by the driver's
  // private data; empty means that the driver's own settings are used. While pageKnown is false
  // the page is worked out anew by DocumentPrinterPage.
  PrintOptionsRecord options{};
  std::vector<uint8_t> deviceMode;
  PrinterPage page;
  bool pageKnown = false;
};
// The document keeps its print options below one node of its file
// (stored_print_options.h).
void LoadPrintOptions(shell::DocRecord* doc, DocumentPrinter* printer) {
  // A false result is no error to the caller: only the log line is left out, and the printer goes
  // on with what its options hold.
  if (ReadStoredPrintSettings(doc->writeSlot, core::kPrintOptionsKey, &printer->options, &printer->deviceMode))
    LogEvent("print options loaded");
}

// Writes the options and the device mode together. A document without a write slot or opened
// read-only is skipped without an alert, so its changes last only while it is open.
void StorePrintOptions(shell::DocRecord* doc, const DocumentPrinter& printer) {
  if (doc->writeSlot == 0 || doc->core.readOnly) return;
  // The print options are the document's preference: ones the disk refused
  // leave those stored before for the next opening.
  const int16_t error =
      WriteStoredPrintSettings(doc->writeSlot, core::kPrintOptionsKey, printer.options, printer.deviceMode);
  LogEvent(error == 0 ? "print options stored" : "print options not stored");
}

// The way to a document's printer state. The first call makes it, fills in the defaults and then
// reads the stored options over them; that order matters, as defaults set last would wipe what was
// loaded. Later calls give the same object, with changes not yet stored still in it.
DocumentPrinter& PrinterOf(shell::DocRecord* doc) {
  auto [printer, made] = doc->views.GetOrMake<DocumentPrinter>();
  if (made) {
    InitPrintOptions(&printer->options, true);
    LoadPrintOptions(doc, printer);
  }
  return *printer;
}

// ---- The printer entry ----

std::map<std::string, std::string> DevicesSection() {
  std::map<std::string, std::string> devices;
  std::vector<char> names(8192);
  // With a null key name the call gives the names of the section's keys, each ended by a zero,
  // with one more zero after the last.
  DWORD length = GetProfileStringA("devices", nullptr, "", names.data(), DWORD(names.size()));
  // Steps from name to name by length plus one. For the names A and BC the steps are 2 and 3,
  // which lands on the closing zero and ends the loop.
  for (const char* name = names.data(); name < names.data() + length && *name; name += std::strlen(name) + 1) {
    char line[512] = {};
    GetProfileStringA("devices", name, "", line, sizeof line);
    devices[name] = line;
  }
  return devices;
}

// The entry to use, written back to the registry when it changed.
std::string PrinterEntry() {
  XCString stored;
  XGetAppRegistry()->Read(SectionName().c_str(), "Printer", stored, "");
  char device[512] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  // Three sources are weighed: the entry the program stored, the printers now installed and the
  // system's default device.
  PrinterChoice choice = ChoosePrinterEntry(std::string(stored), DevicesSection(), device);
  // An empty choice is used but not written, so a time without printers does not wipe the stored
  // entry.
  if (choice.writeBack && !choice.entry.empty()) XGetAppRegistry()->Write(SectionName().c_str(), "Printer", choice.entry.c_str());
  return choice.entry;
}

void StorePrinterEntry(const std::string& entry) {
  XGetAppRegistry()->Write(SectionName().c_str(), "Printer", entry.c_str());
  LogEvent("print printer entry %s", entry.c_str());
}

struct Entry {
  std::string device, driver, port;
};
// Takes an entry of the form device,driver,port apart at its first two commas; a further comma
// stays in the port. "Laser,winspool,LPT1:" gives Laser, winspool and LPT1:. Fewer than two commas
// leave the entry untouched and give false; an empty device gives false too, but with the entry
// filled in.
bool SplitEntry(const std::string& text, Entry* entry) {
  size_t first = text.find(','), second = first == std::string::npos ? first : text.find(',', first + 1);
  if (second == std::string::npos) return false;
  *entry = Entry{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  return !entry->device.empty();
}

// The device names block of an entry (a movable block, as the common dialog wants it).
HGLOBAL MakeDeviceNames(const Entry& entry) {
  // The three extra bytes are the closing zeros of the three strings, which lie one after another
  // behind the header.
  size_t size = sizeof(DEVNAMES) + entry.device.size() + entry.driver.size() + entry.port.size() + 3;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<size_t>(size, 300));
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  char* text = reinterpret_cast<char*>(names);
  WORD at = sizeof(DEVNAMES);
  // Offsets count from the start of the block, not from the end of the header, so the first
  // string's offset is the header's own size.
  names->wDeviceOffset = at;
  std::memcpy(text + at, entry.device.c_str(), entry.device.size() + 1);
  at = WORD(at + entry.device.size() + 1);
  names->wDriverOffset = at;
  std::memcpy(text + at, entry.driver.c_str(), entry.driver.size() + 1);
  at = WORD(at + entry.driver.size() + 1);
  names->wOutputOffset = at;
  std::memcpy(text + at, entry.port.c_str(), entry.port.size() + 1);
  GlobalUnlock(block);
  return block;
}

// Copies the three strings out while the block is locked; the block stays the caller's to free. A
// null block gives an entry with an empty device, which PrintSetupCommand takes as nothing to
// store.
Entry EntryOfDeviceNames(HGLOBAL block) {
  Entry entry;
  if (block == nullptr) return entry;
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  const char* text = reinterpret_cast<const char*>(names);
  entry = Entry{text + names->wDeviceOffset, text + names->wDriverOffset, text + names->wOutputOffset};
  GlobalUnlock(block);
  return entry;
}

// The device mode of the printer, the stored settings merged in (the
// driver's own when there are none). Null without a printer.
HGLOBAL MakeDeviceMode(const Entry& entry, const std::vector<uint8_t>& stored) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(entry.device.c_str()), &printer, nullptr)) return nullptr;
  HGLOBAL result = nullptr;
  // With mode 0 and no buffers the driver only tells how many bytes its settings need, its private
  // part included, which can be more than sizeof(DEVMODEA).
  LONG size = DocumentPropertiesA(nullptr, printer, const_cast<char*>(entry.device.c_str()), nullptr, nullptr, 0);
  if (size > 0) {
    std::vector<uint8_t> input(size_t(size), 0);
    HGLOBAL output = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(size));
    auto* out = static_cast<DEVMODEA*>(GlobalLock(output));
    DWORD mode = DM_OUT_BUFFER;
    DEVMODEA* in = nullptr;
    if (!stored.empty()) {
      // Stored settings may be longer or shorter than what the driver wants now: the surplus is
      // cut off and a shortfall stays zero.
      std::memcpy(input.data(), stored.data(), std::min(stored.size(), input.size()));
      in = reinterpret_cast<DEVMODEA*>(input.data());
      // Settings of another printer are not merged: only their orientation.
      if (std::strncmp(reinterpret_cast<const char*>(in->dmDeviceName), entry.device.c_str(), 31) != 0) {
        // Copied before the buffer is cleared, because `in` points into that same buffer and its
        // orientation would be lost. The name test compares 31 characters, as the field holds 32
        // with its closing zero.
        DEVMODEA kept = *in;
        std::memset(input.data(), 0, input.size());
        std::strncpy(reinterpret_cast<char*>(in->dmDeviceName), entry.device.c_str(), 31);
        in->dmSize = sizeof(DEVMODEA);
        // Only fields flagged here are merged, so the driver fills in the paper, the quality and
        // the rest from its own defaults.
        in->dmFields = DM_ORIENTATION;
        in->dmOrientation = kept.dmOrientation;
      }
      if (in->dmSize <= 100) in->dmSize = 156;
      mode |= DM_IN_BUFFER;
    }
    // On success the unlocked block passes to the caller, who frees it with GlobalFree; on refusal
    // it is freed here and null is returned.
    if (DocumentPropertiesA(nullptr, printer, const_cast<char*>(entry.device.c_str()), out, in, mode) == IDOK) {
      GlobalUnlock(output);
      result = output;
    } else {
      GlobalUnlock(output);
      GlobalFree(output);
    }
  }
  ClosePrinter(printer);
  return result;
}

// Copies the whole settings out of a movable block: dmSize bytes of the public part and
// dmDriverExtra bytes of the driver's own behind it. With 156 and 1000 that makes 1156 bytes.
// Leaving out the second part would lose settings that only the driver understands. A null block
// gives an empty vector.
std::vector<uint8_t> CopyDeviceMode(HGLOBAL block) {
  std::vector<uint8_t> bytes;
  if (block == nullptr) return bytes;
  auto* mode = static_cast<const DEVMODEA*>(GlobalLock(block));
  const auto* start = reinterpret_cast<const uint8_t*>(mode);
  bytes.assign(start, start + mode->dmSize + mode->dmDriverExtra);
  GlobalUnlock(block);
  return bytes;
}

// The page of a printer's device context, in points.
PrinterPage PageOfDevice(HDC dc) {
  // Without a device context PageFromDevice supplies the page a document has without a printer, so
  // callers may pass a null DC.
  if (dc == nullptr) return PageFromDevice(nullptr);
  DeviceCaps caps{GetDeviceCaps(dc, HORZRES),       GetDeviceCaps(dc, VERTRES),         GetDeviceCaps(dc, PHYSICALWIDTH),
                  GetDeviceCaps(dc, PHYSICALHEIGHT), GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
                  GetDeviceCaps(dc, LOGPIXELSX),     GetDeviceCaps(dc, LOGPIXELSY)};
  return PageFromDevice(&caps);
}

// Records the page the DC gives, marks it known and copies its size into the page setup as top,
// left, bottom, right: a page 720 high and 540 wide becomes 0, 0, 720, 540. It changes memory
// only; a caller that wants the rectangle on disk calls StorePrintOptions afterwards.
void SetDocumentPage(shell::DocRecord* doc, HDC dc) {
  DocumentPrinter& printer = PrinterOf(doc);
  printer.page = PageOfDevice(dc);
  printer.pageKnown = true;
  PageSetupRecord& setup = printer.options.pageSetup;
  setup.page[0] = 0;
  setup.page[1] = 0;
  setup.page[2] = printer.page.height;
  setup.page[3] = printer.page.width;
  LogEvent("print page %d x %d margins %d %d %d %d", printer.page.width, printer.page.height, printer.page.marginTop,
           printer.page.marginLeft, printer.page.marginBottom, printer.page.marginRight);
}

// The window with the focus owns the dialog, else the main window; null when there is neither,
// which leaves the dialog without an owner.
HWND OwnerWindow() {
  HWND focus = GetFocus();
  if (focus != nullptr) return focus;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

void CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // Half of the screen size less the window size. On a screen 1024 wide, a window from 100 to 500
  // goes to (1024 + 100 - 500) / 2 = 312.
  int x = (GetSystemMetrics(SM_CXSCREEN) + r.left - r.right) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) + r.top - r.bottom) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returning 0 leaves each message to the common dialog's own handling; the hook only moves the
// dialog when it opens.
UINT_PTR CALLBACK SetupHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    CentreOnScreen(dialog);
    LogEvent("print setup dialog shown");
  }
  return 0;
}

// ---- The print dialog ----

// One item of the kinds list: drawn grey when it cannot be printed now.
struct KindItem {
  // The kinds combo holds pointers to these items rather than texts, so they must stay where they
  // are until the dialog is gone.
  bool disabled;
  std::string text;
  uint8_t kind;
};

// What the print dialog starts from and hands back. PrintCommand owns it on its stack and passes
// it through lCustData. The choices are written only by AcceptPrintDialog, so a cancelled dialog
// leaves them as they came.
struct PrintDialogState {
  PrintKinds kinds;
  uint8_t printWhat = kPrintBrowsedRecords;
  uint8_t blankStyle = 1;
  int32_t numberFrom = 1;
  bool allPages = true;
  bool refreshLinks = false;
  bool linksRefreshable = false;  // the document's links may be refreshed
  KindItem items[5];
  // The document's scripts in their order, and which one is chosen (0 all).
  std::vector<scripts_dialog::ScriptKey> scripts;
  // Parallel to scripts: the same index gives a script's key and its name. A choice of k stands
  // for index k - 1, as 0 means every script.
  std::vector<std::string> scriptNames;
  size_t scriptChoice = 0;
};

constexpr char kStateProperty[] = "TabuloPrintDialog";

// Combo 1137's items in their order: records, current record, blank record,
// field definitions, scripts.
constexpr uint8_t kKindOrder[5] = {kPrintBrowsedRecords, kPrintCurrentRecord, kPrintBlankRecord,
                                   kPrintFieldDefinitions, kPrintScripts};

// Null before WM_INITDIALOG has set the property and after WM_DESTROY has removed it; a message
// handler must test for that.
PrintDialogState* StateOf(HWND dialog) { return static_cast<PrintDialogState*>(GetPropA(dialog, kStateProperty)); }

// The combo answers -1 when nothing is chosen, which becomes 0, a value SetOkButton takes as no
// kind.
uint8_t SelectedKind(HWND dialog) {
  LRESULT index = SendDlgItemMessageA(dialog, kKindCombo, CB_GETCURSEL, 0, 0);
  return index >= 0 && index < 5 ? kKindOrder[index] : 0;
}

// A grey kind can still be chosen in the list, so this is what keeps it from being printed. With
// OK disabled the default button moves to Cancel, so that Enter does not fall on a dead button.
void SetOkButton(HWND dialog, PrintDialogState& state) {
  uint8_t kind = SelectedKind(dialog);
  bool enabled = kind != 0 && PrintKindAvailable(PrintWhat(kind), state.kinds);
  EnableWindow(GetDlgItem(dialog, IDOK), enabled);
  SendMessageA(dialog, DM_SETDEFID, enabled ? IDOK : IDCANCEL, 0);
}

// Rebuilds the second combo for the kind now chosen: three styles for a blank record, the scripts
// for scripts, and hidden for the other kinds. It must run after the kinds combo has its
// selection, as it reads the kind from there.
void FillChoices(HWND dialog, PrintDialogState& state) {
  HWND combo = GetDlgItem(dialog, kChoiceCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  uint8_t kind = SelectedKind(dialog);
  if (kind == kPrintBlankRecord) {
    for (int i = 0; i < 3; ++i) SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(LoadText(kFirstBlankStyleText + i).c_str()));
    // Styles count from 1 and combo items from 0, so style 3 is item 2.
    SendMessageA(combo, CB_SETCURSEL, state.blankStyle - 1, 0);
  } else if (kind == kPrintScripts) {
    XString all;
    XGetIndString(all, kScriptsList, 16, true);  // item 17, counted from 0 here
    std::string text(reinterpret_cast<const char*>(all.Text()), size_t(all.Length()));
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text.c_str()));
    // The name is taken by value because it is shortened for display only; scriptNames keeps it
    // whole.
    for (std::string name : state.scriptNames) {
      // A name of 130 characters shows its first 117 and three dots, 120 in all; one of exactly
      // 120 is shown whole.
      if (name.size() > kScriptChoiceLength) name = name.substr(0, kScriptChoiceLength - 3) + "...";
      SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name.c_str()));
    }
    // No shift is needed: item 0 is the text for all scripts and a script's choice already counts
    // from 1.
    SendMessageA(combo, CB_SETCURSEL, WPARAM(state.scriptChoice), 0);
  }
  ShowWindow(combo, kind == kPrintBlankRecord || kind == kPrintScripts ? SW_SHOW : SW_HIDE);
  EnableWindow(GetDlgItem(dialog, kRefreshLinks), state.linksRefreshable);
  // When links cannot be refreshed the box shows unticked whatever the state says;
  // AcceptPrintDialog then leaves the state's own value alone.
  CheckDlgButton(dialog, kRefreshLinks, state.linksRefreshable && state.refreshLinks ? BST_CHECKED : BST_UNCHECKED);
}

void InitPrintDialog(HWND dialog, PRINTDLGA* pd) {
  auto* state = reinterpret_cast<PrintDialogState*>(pd->lCustData);
  // Ties the state to the dialog before anything can send a command; PrintHook finds it again
  // through StateOf.
  SetPropA(dialog, kStateProperty, state);
  HWND combo = GetDlgItem(dialog, kKindCombo);
  int selected = 0;
  for (int i = 0; i < 5; ++i) {
    KindItem& item = state->items[i];
    item.kind = kKindOrder[i];
    item.disabled = !PrintKindAvailable(PrintWhat(item.kind), state->kinds);
    item.text = LoadText(kFirstKindText + i);
    // The pointer itself is the item's data, which DrawKindItem gets back in itemData.
    SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(&item));
    // If no kind matches the wanted one, the first item stays selected.
    if (item.kind == state->printWhat) selected = i;
  }
  SendMessageA(combo, CB_SETCURSEL, selected, 0);
  CentreOnScreen(dialog);
  SetDlgItemInt(dialog, kFromPage, pd->nFromPage, FALSE);
  SetDlgItemInt(dialog, kToPage, pd->nToPage, FALSE);
  SetDlgItemInt(dialog, kNumberFrom, UINT(state->numberFrom), FALSE);
  ShowWindow(GetDlgItem(dialog, kSelection), SW_HIDE);
  FillChoices(dialog, *state);
  SetOkButton(dialog, *state);
  // Posted rather than sent, so the click is handled after the initialisation has returned,
  // through the same path as a user's click on the radio button.
  PostMessageA(GetDlgItem(dialog, state->allPages ? kAllPages : kPageRange), BM_CLICK, 0, 0);
  if (XGetSysEnv().GetFlags() & XSysEnv::kNT) CheckDlgButton(dialog, kCollate, (pd->Flags & PD_COLLATE) ? 1 : 0);
  LogEvent("print dialog shown kind %d", state->printWhat);
}

void DrawKindItem(const DRAWITEMSTRUCT& draw) {
  // An item id of -1 asks for an empty combo to be drawn, and there is no item data to read then.
  if (draw.itemID == UINT(-1)) return;
  const auto* item = reinterpret_cast<const KindItem*>(draw.itemData);
  if (item == nullptr) return;
  bool selected = (draw.itemState & ODS_SELECTED) != 0;
  FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(draw.hDC, TRANSPARENT);
  // Grey goes before the highlight colour, so a kind that cannot be printed looks so even while it
  // is selected.
  SetTextColor(draw.hDC, GetSysColor(item->disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = draw.rcItem;
  r.left += 2;
  DrawTextA(draw.hDC, item->text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// True keeps the dialog open (the first page number is not a whole number of at least 1).
bool AcceptPrintDialog(HWND dialog, PrintDialogState& state) {
  BOOL ok = FALSE;
  char text[32] = {};
  GetDlgItemTextA(dialog, kNumberFrom, text, sizeof text);
  UINT number = GetDlgItemInt(dialog, kNumberFrom, &ok, FALSE);
  // The conversion alone would take text such as a 5 with a space before it; this test wants
  // digits from the first character to the last.
  bool digits = text[0] != 0 && std::all_of(text, text + std::strlen(text), [](char c) { return std::isdigit(uint8_t(c)); });
  if (!ok || !digits || number < 1) {
    SetFocus(GetDlgItem(dialog, kNumberFrom));
    // Selects the whole number, so that typing replaces it.
    SendDlgItemMessageA(dialog, kNumberFrom, EM_SETSEL, 0, -1);
    LogEvent("print dialog refused number from [%s]", text);
    return true;
  }
  state.numberFrom = int32_t(number);
  state.printWhat = SelectedKind(dialog);
  if (state.printWhat == kPrintBlankRecord) {
    LRESULT choice = SendDlgItemMessageA(dialog, kChoiceCombo, CB_GETCURSEL, 0, 0);
    // Item 0 is style 1. Without a selection the result is style 1 as well.
    state.blankStyle = uint8_t(choice >= 0 ? choice + 1 : 1);
  } else if (state.printWhat == kPrintScripts) {
    LRESULT choice = SendDlgItemMessageA(dialog, kChoiceCombo, CB_GETCURSEL, 0, 0);
    // Item 0, no selection and an index past the scripts all become 0, every script, so a choice
    // above 0 can be used as an index after taking 1 off.
    state.scriptChoice = choice > 0 && size_t(choice) <= state.scripts.size() ? size_t(choice) : 0;
  }
  if (IsWindowEnabled(GetDlgItem(dialog, kRefreshLinks))) state.refreshLinks = IsDlgButtonChecked(dialog, kRefreshLinks) != 0;
  return false;
}

// Runs inside the common print dialog. Returning 0 passes a message on to the dialog's own
// handling and 1 stops it there, which is how a refused number keeps the dialog open after OK.
UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitPrintDialog(dialog, reinterpret_cast<PRINTDLGA*>(lParam)); return 0;
    case WM_MEASUREITEM: {
      // Windows sends this while the combo is being created, before WM_INITDIALOG, so the code
      // here uses no dialog state.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlID != kKindCombo) return 0;
      HDC dc = GetDC(dialog);
      HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
      HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(dialog, dc);
      // The ascent is rounded up to an even number and 2 pixels are added: 13 gives 16 and 12
      // gives 14.
      measure->itemHeight = UINT((metrics.tmAscent + 1) / 2 * 2 + 2);
      return 1;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != kKindCombo) return 0;
      DrawKindItem(*draw);
      return 1;
    }
    case WM_COMMAND: {
      PrintDialogState* state = StateOf(dialog);
      if (state == nullptr) return 0;
      if (LOWORD(wParam) == kKindCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        // The choices are refilled first; both calls read the new kind from the combo, which has
        // already changed when this notice comes.
        FillChoices(dialog, *state);
        SetOkButton(dialog, *state);
      } else if (LOWORD(wParam) == IDOK) {
        return AcceptPrintDialog(dialog, *state) ? 1 : 0;
      }
      return 0;
    }
    // A window's properties have to be removed before it is gone; the state itself belongs to
    // PrintCommand and is not freed.
    case WM_DESTROY: RemovePropA(dialog, kStateProperty); return 0;
    default: return 0;
  }
}

// ---- The printer device ----

bool gAbort = false;
// Global together with gAbort because Windows calls AbortProc and AbortDialogProc without an
// object of ours. StartDoc clears the flag and makes the dialog, and CloseAbortDialog sets this
// back to null.
HWND gAbortDialog = nullptr;

// The dialog takes any command as a cancel. It only sets the flag; the run stops when it next
// asks, through AbortRequested or the abort procedure.
INT_PTR CALLBACK AbortDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    gAbort = true;
    LogEvent("print cancelled");
    return TRUE;
  }
  return FALSE;
}

// Handles waiting messages without blocking, so that a click on Cancel is seen while printing
// keeps the thread busy. It returns as soon as the flag is set, leaving the remaining messages in
// the queue. IsDialogMessageA goes first to give the modeless dialog its keyboard handling.
void PumpMessages() {
  MSG msg;
  while (!gAbort && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (gAbortDialog != nullptr && IsDialogMessageA(gAbortDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// GDI calls this while it spools. With code 0 it lets messages through and goes on unless
// cancelled; of the errors only a full disk lets the job continue.
BOOL CALLBACK AbortProc(HDC, int code) {
  if (code != 0) return code == SP_OUTOFDISK;
  PumpMessages();
  return !gAbort;
}

// The run's view of the printer: it starts and ends the job and its pages, draws composed pages
// and measures parts with the same pass and colours as it draws with. It keeps references to the
// sources and the run, which must outlive it, and does not delete the DC, which PrintCommand owns.
class GdiPrinterDevice : public PrinterDevice {
 public:
  GdiPrinterDevice(HDC dc, shell::DocRecord* doc, BrowseSources& sources, const RunRecords& run, DrawPass pass,
                   bool reduced, ColourMode colours = ColourMode())
      : dc_(dc), doc_(doc), owner_(static_cast<HWND>(doc->window)), sources_(sources), run_(run), pass_(pass),
        reduced_(reduced), colours_(colours) {}
  // Takes the abort dialog down however the run ended, as EndDoc and AbortDoc leave it open.
  ~GdiPrinterDevice() override { CloseAbortDialog(); }

  int StartDoc(const std::string& name) override {
    gAbort = false;
    gAbortDialog = CreateDialogParamA(app::Shell()->resourceLibrary, "AbortDlg", owner_, AbortDialogProc, 0);
    if (gAbortDialog != nullptr) {
      CentreOnScreen(gAbortDialog);
      SetDlgItemTextA(gAbortDialog, kAbortTitle, name.c_str());
      ShowWindow(gAbortDialog, SW_SHOWNOACTIVATE);
      // Paints the dialog at once, since no message is pumped until the run first asks for an
      // abort.
      UpdateWindow(gAbortDialog);
    }
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    // The abort procedure has to be in place before the document starts. If it is refused,
    // StartDocA is not tried, the dialog is closed and the failing result goes to the run.
    int result = SetAbortProc(dc_, AbortProc);
    if (result > 0) result = ::StartDocA(dc_, &info);
    if (result <= 0) CloseAbortDialog();
    LogEvent("print job started %d", result);
    return result;
  }
  int StartPage() override {
    int result = ::StartPage(dc_);
    int dpiX = GetDeviceCaps(dc_, LOGPIXELSX), dpiY = GetDeviceCaps(dc_, LOGPIXELSY);
    // Where the two resolutions differ, or the resolution is reduced, drawing uses units of 1/72
    // inch and GDI stretches each axis by itself: on a 600 by 300 dpi device, 72 units cover 600
    // pixels across and 300 down. Otherwise units stay device pixels. PrintDocument must choose
    // its scale with the same `reduced` value.
    if (!UniformResolution(dpiX, dpiY) || reduced_) {
      SetMapMode(dc_, MM_ANISOTROPIC);
      SetWindowExtEx(dc_, 72, 72, nullptr);
      SetViewportExtEx(dc_, dpiX, dpiY, nullptr);
    }
    return result;
  }
  void DrawPage(const ComposedPage& page) override {
    InPrinterPort([&](PortCanvas& canvas) {
      DrawComposedPage(*sources_.layout, canvas, *sources_.values, pass_, page,
                       [&](int32_t record) { return SelectRecord(record); });
    });
    LogEvent("print drew page %d shown %d parts %d", page.pageCounter, page.shownPage, int(page.parts.size()));
  }
  // Composition's measure of a sliding part: text measured on the printer as it will print.
  int MeasurePart(int16_t partIndex, int32_t record) {
    int reduction = 0;
    InPrinterPort([&](PortCanvas& canvas) {
      // MeasurePartForRecord selects records through the callback, which moves the shared field
      // values; InPrinterPort puts them back. The lambda runs before InPrinterPort returns, so the
      // reduction is set by then.
      reduction = MeasurePartForRecord(*sources_.layout, canvas, *sources_.values, pass_, partIndex, record,
                                       [&](int32_t r) { return SelectRecord(r); });
    });
    return reduction;
  }
  // Runs a drawing on a port over the printer's device context; the values
  // go back to the window's record after it. Fields are laid out by the
  // text engine on the printer as the window shows them.
  void InPrinterPort(const std::function<void(PortCanvas&)>& draw) {
    // Remembered so that the window's drawing goes on in its own port once this one is closed.
    void* saved = nullptr;
    XQD::GetPort(&saved);
    void* port = XQD::NewGrafPort();
    static_cast<GrafPort*>(port)->dc = dc_;
    XQD::SetPortKind(port, kPrinterPortKind);
    XQD::OpenPort(port);
    XQD::SetPort(port);
    {
      // The inner block ends the canvas's life while its port is still open and current.
      FieldTextCanvas canvas(doc_);
      canvas.SetColourMode(colours_);
      draw(canvas);
      sources_.values->SetRecordSet(sources_.records->set());
    }
    // The saved port becomes current before this one is closed and deleted, so the current port
    // does not point at a deleted one.
    XQD::SetPort(saved);
    XQD::ClosePort(port);
    XQD::DeleteGrafPort(port);
  }
  int EndPage() override { return ::EndPage(dc_); }
  int EndDoc() override {
    LogEvent("print job ended");
    return ::EndDoc(dc_);
  }
  int AbortDoc() override {
    LogEvent("print job aborted");
    return ::AbortDoc(dc_);
  }
  bool AbortRequested() override {
    // Pumps first, since a click on Cancel may still be waiting in the queue.
    PumpMessages();
    return gAbort;
  }
  void ShowPageCounter(int32_t counter) override {
    if (gAbortDialog != nullptr) SetDlgItemInt(gAbortDialog, kAbortPage, UINT(counter), FALSE);
    LogEvent("print page counter %d", counter);
    // A test may hold the run here so that its Cancel arrives mid-job.
    if (TestHooks* hooks = ProgramTestHooks(); hooks != nullptr && hooks->HoldsPrintAt(counter)) {
      LogEvent("print holding at page %d", counter);
      // WaitMessage sleeps until something arrives and the pump then handles it. Without a dialog
      // there would be nothing to cancel with, so the hold is passed over.
      while (!gAbort && gAbortDialog != nullptr) {
        WaitMessage();
        PumpMessages();
      }
    }
  }

 private:
  bool SelectRecord(int32_t record) {
    // The composer numbers records from 0 within the run, while ids holds row numbers of the
    // window's records. A run of one record with ids {7} asks for record 0 and gets row 7.
    core::RecordSet* set = sources_.records->RowSet(run_.records.ids[size_t(record)]);
    if (set != nullptr) sources_.values->SetRecordSet(set);
    return set != nullptr;
  }
  void CloseAbortDialog() {
    // Clearing the handle makes a second call do nothing, which happens when StartDoc failed and
    // the destructor follows.
    if (gAbortDialog != nullptr) DestroyWindow(gAbortDialog);
    gAbortDialog = nullptr;
  }
  HDC dc_;
  shell::DocRecord* doc_;
  HWND owner_;
  BrowseSources& sources_;
  const RunRecords& run_;
  DrawPass pass_;
  bool reduced_;
  ColourMode colours_;
};

// How a printed page shows colours: in colour, unless the printer's
// settings ask for black only or the device has but two colours (then as a
// monochrome device: black or white by lightness); reduced to the eight
// standard colours when the print options say so.
ColourMode PrintedPageColours(HDC dc, const std::vector<uint8_t>& deviceMode, bool standardColours) {
  ColourMode mode;
  mode.standard = standardColours;
  // Colour depth is the product of bits and planes. The two-colour test wants both answers to
  // agree: 2 colours and 1 bit.
  const int colours = GetDeviceCaps(dc, NUMCOLORS), bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  if (colours == 2 && bits == 1) mode.colour = false;
  // Stored settings may be empty or shorter than the structure, so the bytes must reach past
  // dmColor before it is read.
  if (deviceMode.size() >= offsetof(DEVMODEA, dmColor) + sizeof(short)) {
    const auto* settings = reinterpret_cast<const DEVMODEA*>(deviceMode.data());
    // The field counts only when the driver flagged it as set; otherwise its value means nothing.
    if ((settings->dmFields & DM_COLOR) && settings->dmColor == DMCOLOR_MONOCHROME) mode.colour = false;
  }
  LogEvent("print colours %s standard %d (device colours %d bits %d)", mode.colour ? "colour" : "black",
           mode.standard ? 1 : 0, colours, bits);
  return mode;
}

bool IsPostScript(HDC dc) {
  char technology[60] = {};
  int query = GETTECHNOLOGY;
  // Three questions must all be answered well: whether the driver can name its technology, whether
  // that name begins with "postscript" in either case, and whether it takes data passed straight
  // through.
  if (ExtEscape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), 0, nullptr) <= 0) return false;
  if (ExtEscape(dc, GETTECHNOLOGY, 0, nullptr, sizeof technology, technology) <= 0) return false;
  if (_strnicmp(technology, "postscript", 10) != 0) return false;
  int passthrough = PASSTHROUGH;
  return ExtEscape(dc, QUERYESCSUPPORT, sizeof passthrough, reinterpret_cast<LPCSTR>(&passthrough), 0, nullptr) > 0;
}

// Lets the driver make the copies; the run's count then becomes 1.
int16_t CopiesByDriver(HDC dc, int16_t copies, bool collate) {
  // Collated copies come out as whole sets one after another, so the run makes them itself; a
  // single copy needs no help.
  if (collate || copies <= 1) return copies;
  int query = SETCOPYCOUNT;
  if (ExtEscape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), 0, nullptr) <= 0) return copies;
  int asked = copies, made = 0;
  if (ExtEscape(dc, SETCOPYCOUNT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), sizeof made,
                reinterpret_cast<LPSTR>(&made)) <= 0)
    made = 0;
  LogEvent("print copies asked %d driver makes %d", asked, made);
  // Asked for 3, a driver that makes 3 leaves the run 1 copy to output; one that reports 0 leaves
  // it all 3.
  return made >= asked ? 1 : copies;
}

// The privilege of the opened password (low byte) that lets the user see the field definitions.
constexpr uint8_t kDefineFieldsPrivilege = 0x10;
constexpr int kReportFontSize = 9;

PrintKinds KindsOf(shell::DocRecord* doc, BrowseSources& sources) {
  PrintKinds kinds;
  // These answers decide which kinds the dialog shows grey, and ApplyPrintOptions uses them to
  // tell whether there is anything to print.
  kinds.hasRecords = sources.records->Count() > 0;
  kinds.hasScripts = !scripts_dialog::StoredScriptOrder(sources.records->document()).empty();
  // The window's definitions flag is taken as set while it shows records, so
  // that a window without records still has nothing to print.
  kinds.mayDefine = kinds.hasRecords && (app::CurrentPrivileges(doc).privileges1 & kDefineFieldsPrivilege) != 0;
  return kinds;
}

// The job of a run on the document window's printer: named by the window's
// title, the main window disabled while it runs, its alert shown after.
void RunJob(HDC dc, HWND owner, const PrintRunSettings& settings, int16_t copies, bool collate,
            const std::function<PrintRunResult(const PrintJobSettings&)>& run) {
  PrintJobSettings job;
  char title[256] = {};
  GetWindowTextA(owner, title, sizeof title);
  job.documentName = title;
  job.firstPage = settings.firstPage;
  job.lastPage = settings.lastPage;
  // The driver is asked before the run starts the document, so the count is settled when the first
  // page goes out.
  job.copies = CopiesByDriver(dc, copies, collate);
  job.numberFrom = settings.numberFrom;
  CWnd* main = AfxGetMainWnd();
  // Printing pumps messages, so without this the user could change the records or start another
  // command in the middle of the job. The abort dialog is a window of its own.
  if (main != nullptr) main->EnableWindow(FALSE);
  PrintRunResult result = run(job);
  // Enabled again before the alert below, so that the alert comes up over a working window.
  if (main != nullptr) main->EnableWindow(TRUE);
  LogEvent("print run done error %d alert %d pages %d", result.error, result.alert, result.pagesOutput);
  InvalidateRect(owner, nullptr, FALSE);
  if (result.alert != 0) Alert(result.alert);
}

// The report's pages, drawn on the printer as they are output.
class ReportPages : public PrintPageSource {
 public:
  // Keeps a reference to the pages, which must outlive the source, but owns its drawing function.
  ReportPages(const std::vector<ReportPage>& pages, std::function<void(const ReportPage&)> draw)
      : pages_(pages), draw_(std::move(draw)) {}
  int16_t Prepare() override { return 0; }
  bool empty() const override { return pages_.empty(); }
  // With output false the page is passed over without drawing but still counted as taken, so pages
  // before the wanted range move the run forward. To be called only while done() is false.
  int16_t NextPage(bool output) override {
    if (output) draw_(pages_[next_]);
    ++next_;
    return 0;
  }
  bool done() const override { return next_ >= pages_.size(); }

 private:
  const std::vector<ReportPage>& pages_;
  std::function<void(const ReportPage&)> draw_;
  size_t next_ = 0;
};

// Points of the report font to device pixels and back (rounded up, so
// that measured text never runs past what composition allowed).
int ToDevice(int points, int scale) { return points * scale / 100; }
// At scale 417, 9 points are 37 pixels and 37 pixels are 9 points again, but 38 pixels already
// give 10.
int ToPoints(int pixels, int scale) { return (pixels * 100 + scale - 1) / scale; }

std::string TodayText() {
  char text[128] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, sizeof text);
  return text;
}

// The field definitions (print what 5) or every script (print what 4) on the
// printer: composed on its device, in the application font at 9 points, and
// run like a layout's pages. Each script starts a page of its own, its
// pages numbered from the first number again.
void PrintDefinitions(shell::DocRecord* doc, BrowseSources& sources, HDC dc, const PrintRunSettings& settings,
                      int16_t copies, bool collate) {
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int scale = PrintScale(dpiX, dpiY, false);
  const PrinterPage page = PageOfDevice(dc);
  // Printing tells the printer's page, so it is kept for the document too, and preview then uses
  // it without asking the device again.
  SetDocumentPage(doc, dc);
  HWND owner = static_cast<HWND>(doc->window);
  char title[256] = {};
  GetWindowTextA(owner, title, sizeof title);
  ReportSettings report;
  report.kind = ReportKind::kFieldDefinitions;
  FieldDefinitionTitles(report.titles);
  report.fileName = title;
  report.date = TodayText();
  report.numberFrom = settings.numberFrom;
  report.width = page.width;
  report.height = page.height;
  core::DocRecord* document = sources.records->document();
  // The scripts' lines are made before the printer's port is entered: a
  // step naming another file's script may open that file.
  struct PrintedScript {
    std::string name;
    std::vector<ReportEntry> entries;
  };
  std::vector<PrintedScript> printed;
  if (settings.printWhat == kPrintScripts) {
    report.kind = ReportKind::kScripts;
    // One chosen script, or every script in the scripts order, read whole
    // under the host's lock of the list for a hosted file.
    std::vector<scripts_dialog::ScriptKey> scripts;
    bool locked = false;
    // The key's first byte is its length; 0 means that no single script was chosen.
    if (settings.scriptKey[0] > 0) {
      if (!scripts_dialog::ScriptExists(document, settings.scriptKey)) {
        LogEvent("print script missing");
        Alert(kAlertScriptMissing);
        return;
      }
      // A single script is read without the list's lock; `locked` then stays false and goes to
      // UnlockScriptList as it is.
      scripts.push_back(scripts_dialog::ToScriptKey(settings.scriptKey));
    } else if (!scripts_dialog::LockScriptList(document, &locked)) {
      LogEvent("print scripts lock refused");
      Alert(kAlertScriptsLocked);
      return;
    } else {
      scripts = scripts_dialog::StoredScriptOrder(document);
    }
    for (const scripts_dialog::ScriptKey& id : scripts)
      printed.push_back({scripts_dialog::ScriptName(document, id.data()), PrintedScriptSteps(document, id.data())});
    // Names and steps have been copied by now, so the list need not stay locked through the
    // printing.
    scripts_dialog::UnlockScriptList(document, locked);
  }
  // A report draws no records, but the device wants a run to refer to; an empty one does, as
  // neither DrawPage nor MeasurePart is called here.
  RunRecords none;
  DrawPass pass;
  pass.flags = kDrawPrintValues | kDrawPreview;
  pass.zoom = scale;
  GdiPrinterDevice device(dc, doc, sources, none, pass, false);
  // The font in device pixels: at scale 417, 9 points give a size of 37.
  auto look = [&](uint16_t face) {
    TextLook text;
    text.size = ToDevice(kReportFontSize, scale);
    text.face = face;
    return text;
  };
  std::vector<ReportPage> pages;
  // Composing needs the printer's port, because line breaks must follow the widths the printer's
  // own fonts have. Composition itself works in points.
  device.InPrinterPort([&](PortCanvas& canvas) {
    int ascent = 0, descent = 0;
    canvas.FontMetrics(look(0), &ascent, &descent);
    report.ascent = ToPoints(ascent, scale);
    report.descent = ToPoints(descent, scale);
    const ReportMeasure measure = [&](const std::string& text, uint16_t face) {
      return ToPoints(canvas.TextWidth(text, look(face)), scale);
    };
    if (settings.printWhat != kPrintScripts) {
      pages = ComposeReport(report, FieldDefinitionEntries(document), measure);
      return;
    }
    for (const PrintedScript& script : printed) {
      report.scriptName = script.name;
      // Composed one script at a time, which is what starts each on a new page with its numbering
      // begun again.
      std::vector<ReportPage> composed = ComposeReport(report, script.entries, measure);
      LogEvent("print script [%s] pages %d", report.scriptName.c_str(), int(composed.size()));
      pages.insert(pages.end(), std::make_move_iterator(composed.begin()), std::make_move_iterator(composed.end()));
    }
  });
  // Without pages no job is started, so no empty document reaches the spooler.
  if (pages.empty()) return;
  LogEvent("print report kind %d pages %d file [%s]", settings.printWhat, int(pages.size()), title);
  auto draw = [&](const ReportPage& shown) {
    // Each page enters the port for itself, as the run starts and ends device pages between the
    // calls. Positions become pixels only here.
    device.InPrinterPort([&](PortCanvas& canvas) {
      const PixelRect whole{0, 0, ToDevice(page.height, scale), ToDevice(page.width, scale)};
      for (const ReportPlaced& text : shown.texts)
        canvas.Text(ToDevice(text.x, scale), ToDevice(text.baseline, scale), text.text, look(text.face), whole);
      // A rule's thickness is scale / 100 pixels but at least 1: 4 at scale 417, 1 at scale 72.
      for (const ReportRule& rule : shown.rules)
        canvas.Line(ToDevice(rule.left, scale), ToDevice(rule.v, scale), ToDevice(rule.right, scale),
                    ToDevice(rule.v, scale), std::max(1, scale / 100), 0);
    });
    LogEvent("print drew report page %d shown %d", shown.counter, shown.shown);
  };
  RunJob(dc, owner, settings, copies, collate, [&](const PrintJobSettings& job) {
    // Each call of the maker gives a source that starts again at the first page, over pages
    // composed once.
    return RunPrintPages(
        [&](int32_t) -> std::unique_ptr<PrintPageSource> { return std::make_unique<ReportPages>(pages, draw); },
        device, job);
  });
}

// Prints the window's records on a device context the dialog gave.
// Asks the printer for 300 dpi: its pages' device coordinates then stay
// within the 32,000 the drawing can address. True when the device took it.
bool ResetPrintQuality(HDC dc, const std::vector<uint8_t>& deviceMode) {
  // The fields set below lie in the public structure, so settings too short to hold it are left
  // alone and the device is not changed.
  if (deviceMode.size() < sizeof(DEVMODEA)) return false;
  // Works on a copy, so the document's own settings keep the quality the user chose.
  std::vector<uint8_t> mode = deviceMode;
  auto* dm = reinterpret_cast<DEVMODEA*>(mode.data());
  dm->dmPrintQuality = 300;
  dm->dmFields |= DM_PRINTQUALITY;
  return ResetDCA(dc, dm) != nullptr;
}

// Prints one job on an open DC: picks the records, settles the resolution, then composes and draws
// while the run asks for pages. The DC's resolution may change on the way, so the page is read
// only after that. The lambdas refer to the locals here, which holds because RunJob returns only
// when the job is over.
void PrintDocument(shell::DocRecord* doc, BrowseSources& sources, HDC dc, const PrintRunSettings& settings,
                   int16_t copies, bool collate, const std::vector<uint8_t>& deviceMode) {
  if (settings.printWhat == kPrintFieldDefinitions || settings.printWhat == kPrintScripts) {
    PrintDefinitions(doc, sources, dc, settings, copies, collate);
    return;
  }
  RunRecords run;
  RunRecordsOf(doc, sources, &run);
  if ((settings.printWhat == kPrintCurrentRecord || settings.printWhat == kPrintBlankRecord) && !run.records.ids.empty()) {
    // One record, the window's current one, without sort breaks.
    const size_t current = size_t(std::clamp<int32_t>(sources.records->Current(), 1, int32_t(run.records.ids.size())) - 1);
    // With row 7 current, ids {1, 2, ... 9} becomes {7}. Keys and break levels are cut to one
    // entry as well, since the three lists share one index.
    run.records.ids = {run.records.ids[current]};
    run.keys = {run.keys[current]};
    // Without a break no sub-summary is composed for the single record.
    run.records.breakLevels = {kNoBreak};
    run.records.browsed = false;
  }
  int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  int scale = PrintScale(dpiX, dpiY, false);
  int layoutHeight = 0;
  // The height is the lowest bottom edge of the parts: parts at 0 with height 100 and at 100 with
  // height 300 give 400.
  for (const layout::PartRecord& part : sources.layout->parts) layoutHeight = std::max(layoutHeight, part.top + part.height);
  const ResolutionLimit limit = LimitResolution(layoutHeight, scale, false, true);
  if (limit == ResolutionLimit::kPrintQuality300) {
    const bool reset = ResetPrintQuality(dc, deviceMode);
    if (reset) {
      // The reset changes the DC's answers, so resolution and scale are asked again. If it was
      // refused, the earlier scale stands.
      dpiX = GetDeviceCaps(dc, LOGPIXELSX);
      dpiY = GetDeviceCaps(dc, LOGPIXELSY);
      scale = PrintScale(dpiX, dpiY, false);
    }
    LogEvent("print quality 300 for layout height %d reset %d dpi %d", layoutHeight, reset ? 1 : 0, dpiX);
  }
  const bool reduced = limit == ResolutionLimit::kReducedResolution;
  if (reduced) scale = PrintScale(dpiX, dpiY, true);
  // Taken after a possible reset, as the device's pixel counts change with its quality.
  PrinterPage page = PageOfDevice(dc);
  SetDocumentPage(doc, dc);
  DrawPass pass;
  pass.flags = kDrawPrintValues | kDrawPreview | (IsPostScript(dc) ? kDrawPostScript : 0) |
               PrintKindDrawFlags(settings.printWhat, settings.blankStyle);
  // Links are brought up to date as they are printed; their windows are
  // drawn again once the run has ended.
  if (settings.refreshLinks && CanRefreshOleLinks(doc, nullptr)) pass.flags |= kDrawRefreshLinks;
  // Paired with RunOleRefreshes at the end, which must follow the job.
  BeginOleRefreshes(doc, (pass.flags & kDrawRefreshLinks) != 0);
  pass.zoom = scale;
  pass.resolution = 72;
  pass.fonts = app::DocFontMap(doc);
  LogEvent("print run scale %d postscript %d copies %d", scale, (pass.flags & kDrawPostScript) ? 1 : 0, copies);
  LogEvent("print run kind %d records %d flags %X", settings.printWhat, int(run.records.ids.size()), unsigned(pass.flags));
  HWND owner = static_cast<HWND>(doc->window);
  GdiPrinterDevice device(dc, doc, sources, run, pass, reduced,
                          PrintedPageColours(dc, deviceMode, settings.standardColours));
  const std::vector<layout::PartRecord> parts = ComposedPartsOf(*sources.layout);
  RunJob(dc, owner, settings, copies, collate, [&](const PrintJobSettings& job) {
    return RunPrintJob(
        [&](const PageComposer::Options& options) {
          // Each composer starts from the first record with the options the run asks for. It
          // measures sliding parts on the device itself, so that the space they lose on paper
          // matches what is drawn.
          return std::make_unique<PageComposer>(
              parts, sources.layout->settings, run.records, run.levelOf, page, options,
              [&](int16_t partIndex, int32_t record) { return device.MeasurePart(partIndex, record); });
        },
        device, job);
  });
  RunOleRefreshes();
}

// A sort field's value in the set's record, as stored.
std::string SortValueText(core::DocRecord* document, core::RecordSet* set, const core::SortSpec& spec) {
  // Stays empty when the field cannot be found, its value cannot be read or it has none, so such
  // records compare as equal to one another.
  std::string text;
  core::FieldRef reference;
  const uint8_t* relation = spec.relationshipKey[0] ? spec.relationshipKey : nullptr;
  if (core::FieldRefMake(document, relation, spec.fieldKey, &reference)) {
    XHandle handle = _XNewHandle(0);
    core::FieldValue value;
    core::FieldValueInit(&value, nullptr, handle, 0);
    if (core::GetFieldValue(set, &reference, &value, false) == 0 && value.length > 0)
      text.assign(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length));
    core::FieldValueDispose(&value);
    // Disposed through the value, which carries the handle it was given above.
    XDisposeHandle(value.handle);
  }
  return text;
}

// A summary's result text as a number to order by: dates as days, times as
// seconds; a result that is not one (an error "?") orders first.
double SummaryOrderValue(core::DocRecord* document, uint8_t dataType, const uint8_t* text) {
  // Text that does not read as a date or time of its own type is still tried as a number. What
  // fails that too gets minus infinity, lower than any number.
  const TFileFormatRec* formats = core::CalcDocumentFormats(document);
  double number = 0;
  int32_t whole = 0;
  if (dataType == core::kDateType && core::TextToCalcDate(text, &whole, formats)) return whole;
  if (dataType == core::kTimeType && core::TextToCalcTime(text, &whole, formats)) return whole;
  if (core::TextToCalcNumber(text, &number, formats)) return number;
  return -std::numeric_limits<double>::infinity();
}

// The run takes the groups of the deepest sort level that has a
// sub-summary part in the order of the summary field's value over each
// group (the sorted list itself stays as it is). Without such a part, or a
// usable summary field, the records keep the sort's order.
void OrderGroupsBySummary(core::DocRecord* document, BrowseSources& sources, const core::SortSpec& bySummary,
                          const std::vector<core::SortSpec>& specs, RunRecords* run,
                          std::vector<std::vector<std::string>>* sortValues) {
  // Level 1 is the outermost sort field. With sub-summaries at levels 1 and 2 the groups of level
  // 2 are ordered; a deleted part does not count, and 0 means there is none.
  int level = 0;
  for (const layout::PartRecord& part : sources.layout->parts)
    if ((part.type == layout::kLeadingSubsummary || part.type == layout::kTrailingSubsummary) &&
        !(part.flags & layout::kPartDeleted))
      level = std::max(level, run->levelOf(part));
  core::FieldRef summary;
  // The level serves as an index into specs below, so it must lie within 1 and their count. A
  // summary reached through a relationship is not used.
  if (level < 1 || level > int(specs.size()) || bySummary.relationshipKey[0] != 0 ||
      !core::FieldRefMake(document, nullptr, bySummary.fieldKey, &summary) ||
      summary.definition.storageKind != core::kSummaryField) {
    LogEvent("print groups by summary not used level %d", level);
    return;
  }
  // Works out the value of the group that begins at this index of the run. A row that cannot be
  // had gives minus infinity, as a result that is no number does.
  auto value = [&](size_t first) {
    core::RecordSet* set = sources.records->RowSet(run->records.ids[first]);
    if (set == nullptr) return -std::numeric_limits<double>::infinity();
    std::string text;
    GroupSummaryResult(document, set, summary, layout::kTrailingSubsummary, specs[size_t(level - 1)].fieldKey, &text);
    // The text readers want a length byte in front, so at most 255 bytes are passed on: a result
    // of 300 loses its last 45.
    uint8_t result[256] = {uint8_t(std::min<size_t>(text.size(), 255))};
    std::memcpy(result + 1, text.data(), result[0]);
    return SummaryOrderValue(document, summary.definition.dataType, result);
  };
  // Gives the run's indexes in their new order. Groups are moved as wholes by their value,
  // descending when the sort asks for it.
  const std::vector<size_t> order = OrderGroupsByValue(run->records.breakLevels, level, value,
                                                       (bySummary.options & core::kSortDescending) != 0);
  // Ids, keys and sort values are moved by the same order; a list left behind would pair a record
  // with another's key.
  RunRecords ordered;
  std::vector<std::vector<std::string>> values;
  for (size_t i : order) {
    ordered.records.ids.push_back(run->records.ids[i]);
    ordered.keys.push_back(run->keys[i]);
    values.push_back((*sortValues)[i]);
  }
  run->records.ids = std::move(ordered.records.ids);
  run->keys = std::move(ordered.keys);
  *sortValues = std::move(values);
  // Breaks depend on the neighbour before, and moving groups changes neighbours, so the old levels
  // cannot be moved along but are worked out again.
  run->records.breakLevels = BreakLevelsOf(*sortValues);
  LogEvent("print groups by summary level %d", level);
}

}  // namespace

// Fills the run with the window's records in browsing order, each with its key and break level;
// preview and printing both begin here. A row that cannot be read ends it with false and the run
// only partly filled. It walks the rows of the window's own record state and selects the current
// one again at the end.
bool RunRecordsOf(shell::DocRecord* doc, BrowseSources& sources, RunRecords* run) {
  *run = RunRecords{};
  RecordState* records = sources.records;
  core::DocRecord* document = records->document();
  const int32_t count = records->Count();
  std::vector<core::SortSpec> specs;
  std::optional<core::SortSpec> bySummary;
  if (document != nullptr && document->sortState != 0) {
    for (const core::SortSpec& spec : core::ReadSortOrder(document->localSlot, core::kDocumentSortOrderKey)) {
      // An order by a summary is no sort level of its own; it is set aside to arrange groups
      // later, and only the first one counts.
      if (!(spec.options & core::kSortBySummary)) specs.push_back(spec);
      else if (!bySummary) bySummary = spec;
    }
  }
  // A sort order holding nothing but a by-summary entry leaves specs empty, so the records count
  // as unsorted.
  run->records.sorted = !specs.empty();
  std::vector<std::vector<std::string>> sortValues;
  for (int32_t i = 1; i <= count; ++i) {
    core::RecordSet* set = records->RowSet(i);
    if (set == nullptr) return false;
    run->records.ids.push_back(i);
    // The length byte is kept with the key, so a key of 4 bytes takes 5; preview hands the same
    // bytes back to find the record again.
    run->keys.emplace_back(reinterpret_cast<const char*>(set->currentKey), size_t(set->currentKey[0]) + 1);
    std::vector<std::string> values;
    for (const core::SortSpec& spec : specs) values.push_back(SortValueText(document, set, spec));
    sortValues.push_back(std::move(values));
  }
  run->records.breakLevels =
      run->records.sorted ? BreakLevelsOf(sortValues) : std::vector<int16_t>(run->records.ids.size(), kNoBreak);
  if (run->records.sorted) {
    // Set before the groups are ordered below, because OrderGroupsBySummary asks it for the
    // levels. A break field outside the sort order gives 0.
    run->levelOf = [document](const layout::PartRecord& part) {
      int16_t level = core::SortLevelOfField(document, part.breakField);
      return level > 0 ? int(level) : 0;
    };
    if (bySummary) OrderGroupsBySummary(document, sources, *bySummary, specs, run, &sortValues);
  }
  // The loop above left the last row selected; this goes back to the current one, or to the first
  // when none is current.
  records->RowSet(records->Current() > 0 ? records->Current() : 1);
  return true;
}

// Answers from the kept page when it is known, else opens the printer just long enough to measure
// it. Without a usable entry or device the DC stays null and the page without a printer is kept;
// it counts as known too, so the devices are not searched on every call.
PrinterPage DocumentPrinterPage(shell::DocRecord* doc) {
  DocumentPrinter& printer = PrinterOf(doc);
  if (printer.pageKnown) return printer.page;
  Entry entry;
  HDC dc = nullptr;
  if (SplitEntry(PrinterEntry(), &entry)) {
    HGLOBAL mode = MakeDeviceMode(entry, printer.deviceMode);
    // Without a device mode the DC is made with null settings, which means the driver's defaults.
    const DEVMODEA* settings = mode != nullptr ? static_cast<const DEVMODEA*>(GlobalLock(mode)) : nullptr;
    dc = CreateDCA(entry.driver.c_str(), entry.device.c_str(), entry.port.c_str(), settings);
    if (mode != nullptr) {
      GlobalUnlock(mode);
      GlobalFree(mode);
    }
  }
  SetDocumentPage(doc, dc);
  if (dc != nullptr) DeleteDC(dc);
  return printer.page;
}

// The next use reads the stored options again and works the page out anew; changes that were not
// stored are lost.
void ForgetDocumentPrinter(shell::DocRecord* doc) {
  if (doc != nullptr) doc->views.Drop<DocumentPrinter>();
}

// Runs the set-up dialog and takes over its printer, device settings and page, then stores them.
// True when accepted, or when a script's step runs without the dialog; a cancelled dialog leaves
// the options as they were.
bool PrintSetupCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return false;
  DocumentPrinter& printer = PrinterOf(doc);
  if (shell::StepWithoutDialog(app::ScriptErrors())) {
    // A script's step without its dialog takes the set-up as it stands (the
    // one kept with the script when the step restored it): only the page it
    // gives is worked out again.
    printer.pageKnown = false;
    // With pageKnown just cleared, this opens the printer again instead of giving the kept page.
    const PrinterPage page = DocumentPrinterPage(doc);
    LogEvent("print setup without dialog portrait %d scale %d page %d x %d", printer.options.portrait,
             printer.options.scale, page.width, page.height);
    InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
    return true;
  }
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = OwnerWindow();
  pd.Flags = PD_PRINTSETUP | PD_RETURNDC | PD_ENABLESETUPHOOK;
  if (!(XGetSysEnv().GetFlags() & XSysEnv::kWin4)) {
    pd.Flags |= PD_ENABLESETUPTEMPLATE;
    pd.hInstance = app::Shell()->resourceLibrary;
    pd.lpSetupTemplateName = "PRNSETUPDLG";
  }
  pd.lpfnSetupHook = SetupHook;
  // Wine's common dialog calls only the print hook, in setup mode too.
  pd.Flags |= PD_ENABLEPRINTHOOK;
  pd.lpfnPrintHook = SetupHook;
  pd.nFromPage = WORD(printer.options.firstPage);
  pd.nToPage = WORD(printer.options.lastPage);
  pd.nCopies = 1;
  Entry entry;
  // Preselects the stored printer with the document's settings. Without an entry both handles stay
  // null and the dialog starts from the system's default printer.
  if (SplitEntry(PrinterEntry(), &entry)) {
    pd.hDevNames = MakeDeviceNames(entry);
    pd.hDevMode = MakeDeviceMode(entry, printer.deviceMode);
  }
  LogEvent("print setup template %s", (pd.Flags & PD_ENABLESETUPTEMPLATE) ? pd.lpSetupTemplateName : "standard");
  bool accepted = PrintDlgA(&pd) != FALSE;
  if (accepted) {
    // The settings are copied out before the handles are freed at the end. The dialog may have
    // replaced the blocks passed in, so it is the handles now in pd that count.
    printer.deviceMode = CopyDeviceMode(pd.hDevMode);
    SetDocumentPage(doc, pd.hDC);
    if (pd.hDC != nullptr) DeleteDC(pd.hDC);
    Entry chosen = EntryOfDeviceNames(pd.hDevNames);
    if (!chosen.device.empty()) StorePrinterEntry(chosen.device + "," + chosen.driver + "," + chosen.port);
    if (!printer.deviceMode.empty()) {
      const auto* mode = reinterpret_cast<const DEVMODEA*>(printer.deviceMode.data());
      // A driver that does not report an orientation counts as portrait.
      printer.options.portrait = !(mode->dmFields & DM_ORIENTATION) || mode->dmOrientation == DMORIENT_PORTRAIT;
      if (mode->dmFields & DM_SCALE) printer.options.scale = mode->dmScale;
    }
    StorePrintOptions(doc, printer);
    LogEvent("print setup accepted");
  } else {
    DWORD error = CommDlgExtendedError();
    // An error code of 0 is a plain cancel; a missing default printer is only logged.
    if (error != 0 && error != PDERR_NODEFAULTPRN) Alert(kAlertCommonDialog);
    LogEvent("print setup cancelled %lu", error);
    InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  }
  if (pd.hDevMode != nullptr) GlobalFree(pd.hDevMode);
  if (pd.hDevNames != nullptr) GlobalFree(pd.hDevNames);
  return accepted;
}

// Settles the options, with or without the dialog, and prints. Mode 1 keeps the accepted choices
// as the document's options and stores them; mode 3 prints without asking. The result is 1 only
// when the user cancelled the dialog; a finished job, a refusal and an error all give 0. A script
// key given by the caller overrides the stored kind if there are scripts.
int32_t PrintCommand(shell::DocRecord* doc, int mode, const uint8_t* scriptKey) {
  BrowseSources sources;
  if (doc == nullptr || !BrowseSourcesOf(doc, &sources)) return 0;
  DocumentPrinter& printer = PrinterOf(doc);
  PrintKinds kinds = KindsOf(doc, sources);
  PrintRunSettings settings;
  if (!ApplyPrintOptions(printer.options, kinds, &settings)) {
    LogEvent("print nothing to print");
    Alert(kAlertNothingToPrint);
    return 0;
  }
  if (scriptKey != nullptr && kinds.hasScripts) {
    settings.printWhat = kPrintScripts;
    std::memset(settings.scriptKey, 0, sizeof settings.scriptKey);
    // A key is a length byte and that many bytes. The copy is cut to the field's size, and the
    // next line lowers the length byte to match, so that readers do not run past the end.
    std::memcpy(settings.scriptKey, scriptKey, std::min<size_t>(scriptKey[0] + 1u, sizeof settings.scriptKey));
    settings.scriptKey[0] = uint8_t(std::min<size_t>(settings.scriptKey[0], sizeof settings.scriptKey - 1));
  }
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = OwnerWindow();
  pd.nMinPage = 1;
  pd.nMaxPage = kLastPossiblePage;
  pd.nCopies = WORD(std::max<int16_t>(printer.options.copies, 1));
  int16_t first = 1, last = kLastPossiblePage;
  DialogPageRange(printer.options, &first, &last);
  pd.nFromPage = WORD(first);
  pd.nToPage = WORD(last);
  Entry entry;
  if (SplitEntry(PrinterEntry(), &entry)) {
    pd.hDevNames = MakeDeviceNames(entry);
    pd.hDevMode = MakeDeviceMode(entry, printer.deviceMode);
  }
  PrintDialogState state;
  state.kinds = kinds;
  state.printWhat = settings.printWhat;
  state.blankStyle = settings.blankStyle;
  state.numberFrom = settings.numberFrom;
  state.allPages = printer.options.allPages != 0;
  state.refreshLinks = settings.refreshLinks;
  state.linksRefreshable = CanRefreshOleLinks(doc, nullptr);
  if (kinds.hasScripts) {
    core::DocRecord* document = sources.records->document();
    state.scripts = scripts_dialog::StoredScriptOrder(document);
    for (size_t k = 0; k < state.scripts.size(); ++k) {
      state.scriptNames.push_back(scripts_dialog::ScriptName(document, state.scripts[k].data()));
      // Comparing the length byte along with the bytes keeps a short key from matching the start
      // of a longer one.
      if (settings.scriptKey[0] > 0 && std::memcmp(state.scripts[k].data(), settings.scriptKey, settings.scriptKey[0] + 1u) == 0)
        state.scriptChoice = k + 1;
    }
  }
  bool accepted = false;
  // A script's step without its dialog prints with the stored options, as
  // the command without a dialog does, and stores nothing.
  const bool withoutDialog = mode == 3 || shell::StepWithoutDialog(app::ScriptErrors());
  if (withoutDialog) {
    // The stored options without a dialog: the printer's context at once.
    const DEVMODEA* devmode = pd.hDevMode != nullptr ? static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode)) : nullptr;
    // The device context the dialog would otherwise return. An entry that could not be split has
    // no device and gives null, which leads to the alert below.
    pd.hDC = entry.device.empty() ? nullptr
                                  : CreateDCA(entry.driver.c_str(), entry.device.c_str(), entry.port.c_str(), devmode);
    if (pd.hDevMode != nullptr) GlobalUnlock(pd.hDevMode);
    accepted = true;
  } else {
    // The flags also tell the dialog what to preset; on return the same bits for collating, pages
    // and file hold the user's answer.
    pd.Flags = PD_NOSELECTION | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
    if (printer.options.collate) pd.Flags |= PD_COLLATE;
    if (printer.options.printToFile) pd.Flags |= PD_PRINTTOFILE;
    if (!printer.options.allPages) pd.Flags |= PD_PAGENUMS;
    pd.hInstance = app::Shell()->resourceLibrary;
    pd.lpPrintTemplateName = (XGetSysEnv().GetFlags() & XSysEnv::kWin4) ? "Print95Dlg" : "NewPrintDlg";
    pd.lpfnPrintHook = PrintHook;
    pd.lCustData = reinterpret_cast<LPARAM>(&state);
    LogEvent("print dialog template %s", pd.lpPrintTemplateName);
    accepted = PrintDlgA(&pd) != FALSE;
  }
  int32_t outcome = 0;
  if (accepted && pd.hDC != nullptr) {
    int16_t copies = int16_t(std::max<WORD>(pd.nCopies, 1));
    bool collate = (pd.Flags & PD_COLLATE) != 0;
    if (pd.hDevMode != nullptr) {
      std::vector<uint8_t> devmode = CopyDeviceMode(pd.hDevMode);
      const auto* dm = reinterpret_cast<const DEVMODEA*>(devmode.data());
      // Drivers that keep the copies in their settings rather than the dialog's count.
      if (copies == 1 && (dm->dmFields & DM_COPIES) && dm->dmCopies > 1) copies = dm->dmCopies;
      // Kept for the document whatever the mode, but only mode 1 writes it to disk.
      printer.deviceMode = std::move(devmode);
    }
    // Starts from the settings of the options, so that what the dialog does not ask, such as the
    // standard colours, still reaches the run.
    PrintRunSettings run = settings;
    if (!withoutDialog) {
      run.printWhat = state.printWhat;
      run.blankStyle = state.blankStyle;
      run.numberFrom = state.numberFrom;
      run.refreshLinks = state.refreshLinks;
      // Cleared first: a zero length byte stands for every script, and a key left from the options
      // would print that script instead.
      std::memset(run.scriptKey, 0, sizeof run.scriptKey);
      if (state.printWhat == kPrintScripts && state.scriptChoice > 0) {
        const scripts_dialog::ScriptKey& id = state.scripts[state.scriptChoice - 1];
        std::memcpy(run.scriptKey, id.data(), std::min<size_t>(id[0] + 1u, sizeof run.scriptKey));
        run.scriptKey[0] = uint8_t(std::min<size_t>(run.scriptKey[0], sizeof run.scriptKey - 1));
      }
      bool pages = (pd.Flags & PD_PAGENUMS) != 0;
      run.firstPage = pages ? int16_t(pd.nFromPage) : 1;
      run.lastPage = pages ? int16_t(pd.nToPage) : kLastPossiblePage;
      if (mode == 1) {
        PrintOptionsRecord& options = printer.options;
        // Kept as one less than the number shown: a first number of 5 is stored as 4.
        options.numberFromMinusOne = state.numberFrom - 1;
        options.printWhat = state.printWhat;
        options.blankStyle = state.blankStyle;
        std::memcpy(options.scriptKey, run.scriptKey, sizeof options.scriptKey);
        options.collate = collate;
        options.printToFile = (pd.Flags & PD_PRINTTOFILE) != 0;
        options.allPages = !pages;
        options.firstPage = pages ? int16_t(pd.nFromPage) : 1;
        options.lastPage = pages ? int16_t(pd.nToPage) : kLastPossiblePage;
        options.copies = copies;
        options.pageSetup.refreshLinks = state.refreshLinks;
        // Comes before the store, as the page rectangle it writes is part of the options.
        SetDocumentPage(doc, pd.hDC);
        StorePrintOptions(doc, printer);
      }
    }
    LogEvent("print dialog accepted kind %d pages %d to %d copies %d collate %d number from %d", run.printWhat,
             run.firstPage, run.lastPage, copies, collate ? 1 : 0, run.numberFrom);
    PrintDocument(doc, sources, pd.hDC, run, copies, collate, printer.deviceMode);
    DeleteDC(pd.hDC);
  } else if (accepted) {
    Alert(kAlertNoDeviceContext);
  } else {
    DWORD error = CommDlgExtendedError();
    if (error != 0 && error != PDERR_NODEFAULTPRN) Alert(kAlertCommonDialog);
    LogEvent("print dialog cancelled %lu", error);
    // Tells a cancel by the user from a dialog that failed, which also returned false.
    outcome = error == 0 ? 1 : 0;
  }
  // Reached on each way out from here on, dialog or not; the blocks are this function's to free.
  if (pd.hDevMode != nullptr) GlobalFree(pd.hDevMode);
  if (pd.hDevNames != nullptr) GlobalFree(pd.hDevNames);
  return outcome;
}

}  // namespace tabulo::browse
