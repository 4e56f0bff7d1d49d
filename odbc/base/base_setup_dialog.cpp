// Filling the setup dialog from a setup record and reading it back, writing
// the data source from it, choosing a translation library and filling the
// About page.
#include "base_setup_dialog.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "qe_text.h"

// Moves values between a setup record and the controls of a dialog, with the kind of each key
// choosing how its value is shown and read. BaseInitSetupDialog fills the controls;
// BaseWriteValuesToIni reads them back through BaseSaveToInfoArray, checks the name and only then
// has the data source written. BaseGetTranslator adds its result to the record as keys without a
// control, which the filling and reading loops pass over. BaseInitAboutDialog works from the
// profile and the driver file and leaves the record as it is.
const char* const kInvalidDsnMessage =
    "Invalid data source name.  The first character must be a letter, and the name cannot contain any of the "
    "following characters:  [ ] { } ( ) ? * = ! @ , ;";

namespace {

constexpr uint16_t kNameLimit = 32;
constexpr uint16_t kDescriptionLimit = 255;
constexpr size_t kControlTextLimit = 256;
constexpr size_t kDriverPathLimit = 387;
constexpr size_t kTranslatorNameLimit = 63;
constexpr size_t kTranslatorPathLimit = 255;

// The legal notice of the About page, for this system's own driver files.
constexpr const char* kLegalLines[] = {
    "Tabulo Pro ODBC driver.",
    "Copyright Tabulo. All rights reserved.",
    "This program is protected by copyright law and international treaties.",
    "Unauthorized copying or distribution may result in penalties.",
};
// Entry i here receives entry i of kLegalLines, and the loop in BaseInitAboutDialog counts to a
// literal 4, so adding a line means changing both arrays and that loop.
constexpr uint16_t kLegalControls[] = {609, 610, 611, 616};
constexpr uint16_t kFirstOtherLegalControl = 612;
constexpr uint16_t kLastOtherLegalControl = 615;

// The byte pair 0x81 0x40 counts as one white space; a 0x81 at the end of the text or before
// another byte does not.
bool isSpace(const std::string& text, size_t at) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == 0x81 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x40) return true;
  return c == ' ' || c == '\t';
}

// Keeps the first word: "UTF8 Unicode" gives "UTF8", and a text that begins with white space gives
// an empty one.
std::string cutAtWhiteSpace(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (isSpace(text, i)) return text.substr(0, i);
  return text;
}

// The comma-divided choices, each without its leading white space, up to the first empty one.
std::vector<std::string> choices(const char* list) {
  std::vector<std::string> result;
  std::string text = list != nullptr ? list : "";
  size_t start = 0;
  // After a trailing comma start equals the size, which substr still accepts; the empty item then
  // ends the loop. "a, b,,c" gives "a" and "b", and a null list gives nothing.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t skip = 0;
    while (skip < item.size() && isSpace(item, skip)) skip += static_cast<unsigned char>(item[skip]) == 0x81 ? 2 : 1;
    item = item.substr(skip);
    if (item.empty()) break;
    result.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

std::string fileName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

QeStatus BaseInitSetupDialog(BaseSetupDialog& dialog, DSNInfoStruct& setup) {
  dialog.setLimit(kControlDataSourceName, kNameLimit);
  dialog.setText(kControlDataSourceName, setup.editedName());
  dialog.setLimit(kControlDescriptionText, kDescriptionLimit);
  for (uint16_t i = 0; i < setup.keyCount(); ++i) {
    const SetupInfo& key = setup.keys()[i];
    const std::string* value = setup.value(i);
    std::string text = value != nullptr ? *value : std::string();
    switch (key.kind) {
      case kSetupEdit:
        dialog.setLimit(key.controlId, key.textLimit);
        dialog.setText(key.controlId, text);
        break;
      case kSetupRadio:
        // An empty value checks no button, even one whose kindText is empty.
        dialog.setChecked(key.controlId, !text.empty() && strEqualCi(text.c_str(), key.kindText));
        break;
      case kSetupCheck:
        dialog.setChecked(key.controlId, text == "1");
        break;
      case kSetupCombo:
        dialog.selectChoice(key.controlId, text);
        break;
      case kSetupListCombo:
        // The list is filled before the selection is made. The stored text may be just the first
        // word of a choice, because BaseSaveToInfoArray cuts it there.
        for (const std::string& choice : choices(key.kindText)) dialog.addChoice(key.controlId, choice);
        dialog.selectChoice(key.controlId, text);
        break;
      default:
        break;
    }
  }
  // When a data source is being added under a name the record already holds, the user cannot
  // change that name here.
  if (setup.request() == kDsnAdd && !setup.editedName().empty()) {
    dialog.enable(kControlDataSourceName, false);
    dialog.enable(kControlDataSourceLabel, false);
  }
  return kQeSuccess;
}

QeStatus BaseSaveToInfoArray(BaseSetupDialog& dialog, DSNInfoStruct& setup) {
  setup.setEditedName(dialog.getText(kControlDataSourceName, kControlTextLimit));
  for (uint16_t i = 0; i < setup.keyCount(); ++i) {
    const SetupInfo& key = setup.keys()[i];
    // Relies on the order of SetupKind: the kinds with a control run from kSetupEdit to
    // kSetupListCombo, and kSetupNoControl lies beyond them.
    if (key.kind < kSetupEdit || key.kind > kSetupListCombo) continue;
    const std::string* old = setup.value(i);
    // A key whose control this dialog lacks keeps its value instead of being read as empty. A list
    // value is still cut to its first word, so it has the same form as one read from a control.
    if (!dialog.hasControl(key.controlId)) {
      if (key.kind == kSetupListCombo && old != nullptr)
        BaseSetInfoValue(setup, key.controlId, cutAtWhiteSpace(*old).c_str());
      continue;
    }
    std::string text;
    bool hasValue = true;
    switch (key.kind) {
      // An unchecked button passes null below rather than its kindText, while an unchecked check
      // box stores an explicit "0".
      case kSetupRadio:
        hasValue = dialog.isChecked(key.controlId);
        text = key.kindText;
        break;
      case kSetupCheck:
        text = dialog.isChecked(key.controlId) ? "1" : "0";
        break;
      case kSetupListCombo:
        text = cutAtWhiteSpace(dialog.getText(key.controlId, kControlTextLimit));
        break;
      default:
        text = dialog.getText(key.controlId, kControlTextLimit);
        break;
    }
    // The first failure stops the loop, with the edited name and the earlier keys already replaced
    // in the record.
    if (BaseSetInfoValue(setup, key.controlId, hasValue ? text.c_str() : nullptr) != kQeSuccess) return kQeFailure;
  }
  return kQeSuccess;
}

QeStatus BaseWriteValuesToIni(BaseSetupDialog& dialog, DSNInfoStruct& setup) {
  // Saving comes first because the name tested below is the one it stores in the record. The
  // message box is only for a bad name; a failed save or write just returns kQeFailure.
  if (BaseSaveToInfoArray(dialog, setup) != kQeSuccess) return kQeFailure;
  const std::string& name = setup.editedName();
  if (!name.empty() && baseIsAcceptableDsn(setup.profile(), name.c_str()))
    return SetDSNAttributes(setup) ? kQeSuccess : kQeFailure;
  dialog.showError("Error", kInvalidDsnMessage);
  return kQeFailure;
}

QeStatus BaseGetTranslator(BaseSetupDialog& dialog, DSNInfoStruct& setup) {
  const char* section = setup.previousName().c_str();
  std::string name = setup.profile().getString(section, "TranslationName", kOdbcIni, kTranslatorNameLimit);
  std::string path = setup.profile().getString(section, "TranslationDll", kOdbcIni, kTranslatorPathLimit);
  uint32_t option = 0;
  // Cancelling counts as success and appends nothing to the record.
  if (!dialog.chooseTranslator(name, path, option)) return kQeSuccess;
  std::string optionText = std::to_string(option);
  // An empty path means no translator, so the name and option are emptied too and all three keys
  // are appended with empty values.
  if (path.empty()) {
    name.clear();
    optionText.clear();
  }
  if (setup.appendKey("TranslationName", kSetupNoControl, name) != kQeSuccess ||
      setup.appendKey("TranslationDll", kSetupNoControl, path) != kQeSuccess ||
      setup.appendKey("TranslationOption", kSetupNoControl, optionText) != kQeSuccess)
    return kQeFailure;
  return kQeSuccess;
}

QeStatus BaseInitAboutDialog(BaseSetupDialog& dialog, DSNInfoStruct& setup) {
  std::string driver;
  if (!setup.previousName().empty())
    driver = setup.profile().getString(setup.previousName().c_str(), "Driver", kOdbcIni, kDriverPathLimit);
  // The data source's own Driver entry wins; without a name or an entry, the installed driver's
  // entry under its description is used.
  if (driver.empty())
    driver = setup.profile().getString(setup.driverDescription().c_str(), "Driver", kOdbcInstIni, kDriverPathLimit);
  if (!driver.empty()) {
    dialog.setText(kControlAboutFileName, driver);
    struct stat info {};
    // If the file cannot be examined, its path is still shown and the date and size controls are
    // left alone.
    if (stat(driver.c_str(), &info) == 0) {
      char date[32] = {0};
      time_t modified = info.st_mtime;
      struct tm parts {};
#ifdef _WIN32
      // The two platform calls take their arguments in opposite order.
      localtime_s(&parts, &modified);
#else
      localtime_r(&modified, &parts);
#endif
      strftime(date, sizeof date, "%m/%d/%Y", &parts);
      dialog.setText(kControlAboutFileDate, date);
      if (info.st_size != 0) dialog.setText(kControlAboutFileSize, std::to_string(info.st_size) + " bytes");
    }
  }
  std::string file = fileName(driver);
  // The size test guards both index reads. With no driver found the name is empty, so the other
  // branch runs.
  bool ours = file.size() >= 2 && toupper(static_cast<unsigned char>(file[0])) == 'Q' &&
              toupper(static_cast<unsigned char>(file[1])) == 'V';
  if (ours) {
    for (size_t i = 0; i < 4; ++i) dialog.setText(kLegalControls[i], kLegalLines[i]);
  } else {
    for (uint16_t id = kFirstOtherLegalControl; id <= kLastOtherLegalControl; ++id) dialog.show(id, false);
  }
  return kQeSuccess;
}
