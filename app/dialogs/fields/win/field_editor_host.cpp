// The options editors' alerts, trace and window helpers.
#include "field_editor_host.h"

#include <algorithm>

#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

// Holds the one set of program callbacks that the options editors share, with small window helpers
// around it. The functions read gHost at the moment they run, so a host set later takes effect at
// once, even for a ValueListDefining handed out earlier. An empty callback is skipped, and alerts
// and the value-list path finish by raising the dialog again.
FieldEditorHost gHost;

}  // namespace

void SetFieldEditorHost(const FieldEditorHost& host) { gHost = host; }
const FieldEditorHost& FieldEditors() { return gHost; }

valuelists::ValueListDefining FieldEditorValueListDefining() {
  valuelists::ValueListDefining defining;
  defining.mayDefine = [](core::DocRecord* document) {
    return gHost.mayDefineValueLists && gHost.mayDefineValueLists(document);
  };
  defining.define = [](core::DocRecord* document, uint8_t* closingKey, HWND window) {
    FieldEditorTrace("value list pop-up: define value lists");
    if (gHost.defineValueLists) gHost.defineValueLists(document, closingKey);
    BackToFront(window);
  };
  return defining;
}

// The callback clears the code through the pointer. With no callback the code comes back
// unchanged, so a question counts as not agreed to.
int16_t FieldEditorAlert(HWND dialog, const std::string& field, int16_t code, const std::string& other) {
  FieldEditorTrace("field editor alert " + std::to_string(code));
  if (gHost.alert) gHost.alert(field, &code, other);
  BackToFront(dialog);
  return code;
}

void BackToFront(HWND dialog) {
  if (dialog == nullptr) return;
  ::SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetActiveWindow(dialog);
}

void FieldEditorTrace(const std::string& line) {
  if (gHost.trace) gHost.trace(line);
}

std::string ItemText(HWND dialog, int item) {
  HWND control = ::GetDlgItem(dialog, item);
  int length = control != nullptr ? ::GetWindowTextLengthA(control) : 0;
  // One byte more than the text, because GetWindowTextA also writes a terminating null; the resize
  // below cuts it off.
  std::string text(size_t(length) + 1, '\0');
  if (length > 0) ::GetWindowTextA(control, text.data(), length + 1);
  text.resize(size_t(length));
  return text;
}

bool IsItemChecked(HWND dialog, int item) { return ::IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void SetItemChecked(HWND dialog, int item, bool on) { ::CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); }
void SetItemEnabled(HWND dialog, int item, bool on) { ::EnableWindow(::GetDlgItem(dialog, item), on); }
void SetItemShown(HWND dialog, int item, bool on) { ::ShowWindow(::GetDlgItem(dialog, item), on ? SW_SHOW : SW_HIDE); }

std::string ListText(int16_t list, int index) {
  // The first byte is the length, so the zeroed buffer reads as an empty text if nothing is
  // written into it.
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

std::string Counted(const std::string& text) {
  // The length must fit in one byte: a text of 300 characters gets the prefix 255 and keeps its
  // first 255.
  std::string counted(1, char(std::min<size_t>(text.size(), 255)));
  return counted + text.substr(0, 255);
}

}  // namespace tabulo::fields_dialog
