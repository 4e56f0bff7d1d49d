// The setup dialog's part of data-source setup, written against a small
// interface to the dialog's controls so that it runs the same under any
// window system, and under tests. The controls are named by their
// identifiers; the key table ties each key to one control.
#pragma once
#include <cstdint>
#include <string>

#include "base_setup.h"
#include "qe_status.h"

enum BaseSetupControl : uint16_t {
  kControlDataSourceName = 401,
  kControlDataSourceLabel = 403,
  kControlDescriptionText = 402,
  kControlAboutFileName = 605,
  kControlAboutFileDate = 607,
  kControlAboutFileSize = 608,
};

class BaseSetupDialog {
 public:
  virtual ~BaseSetupDialog() = default;
  virtual bool hasControl(uint16_t id) = 0;
  virtual void setText(uint16_t id, const std::string& text) = 0;
  virtual std::string getText(uint16_t id, size_t limit) = 0;
  virtual void setLimit(uint16_t id, uint16_t limit) = 0;
  virtual void setChecked(uint16_t id, bool checked) = 0;
  virtual bool isChecked(uint16_t id) = 0;
  virtual void addChoice(uint16_t id, const std::string& choice) = 0;
  virtual void selectChoice(uint16_t id, const std::string& text) = 0;
  virtual void enable(uint16_t id, bool enabled) = 0;
  virtual void show(uint16_t id, bool shown) = 0;
  // A task-modal message box with an error icon.
  virtual void showError(const std::string& title, const std::string& text) = 0;
  // The installer's translator choice; false when the user cancelled.
  virtual bool chooseTranslator(std::string& name, std::string& path, uint32_t& option) = 0;
};

QeStatus BaseInitSetupDialog(BaseSetupDialog& dialog, DSNInfoStruct& setup);
QeStatus BaseSaveToInfoArray(BaseSetupDialog& dialog, DSNInfoStruct& setup);
QeStatus BaseWriteValuesToIni(BaseSetupDialog& dialog, DSNInfoStruct& setup);
QeStatus BaseGetTranslator(BaseSetupDialog& dialog, DSNInfoStruct& setup);
QeStatus BaseInitAboutDialog(BaseSetupDialog& dialog, DSNInfoStruct& setup);

// The text of the invalid-name message box.
extern const char* const kInvalidDsnMessage;
