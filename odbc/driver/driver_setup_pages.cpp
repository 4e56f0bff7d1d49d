// The behaviour of the driver's setup pages over the base layer's setup logic.
#include "driver_setup_pages.h"

#include "driver_tables.h"

// Remembers the page even if filling it fails, because advancedApply writes through it later; the
// page must therefore outlive that use. The address field is set last, from the check box just
// filled.
QeStatus DriverSetupSheet::openGeneral(BaseSetupDialog& page) {
  general_ = &page;
  if (BaseInitSetupDialog(page, setup_) != kQeSuccess) return kQeFailure;
  remoteConnectionClicked(page);
  return kQeSuccess;
}

void DriverSetupSheet::remoteConnectionClicked(BaseSetupDialog& page) {
  page.enable(kControlServerAddress, page.isChecked(kControlUseRemoteConnection));
}

bool DriverSetupSheet::generalOk(BaseSetupDialog& page) {
  done_ = BaseWriteValuesToIni(page, setup_) == kQeSuccess;
  return done_;
}

QeStatus DriverSetupSheet::openAdvanced(BaseSetupDialog& page) { return BaseInitSetupDialog(page, setup_); }

bool DriverSetupSheet::advancedSave(BaseSetupDialog& page) {
  done_ = BaseSaveToInfoArray(page, setup_) == kQeSuccess;
  return done_;
}

// Both steps run even if the first fails, and a general page never opened counts as written. As
// generalOk overwrites done_, the combined result must be stored last.
bool DriverSetupSheet::advancedApply(BaseSetupDialog& page) {
  bool saved = advancedSave(page);
  bool written = general_ == nullptr || generalOk(*general_);
  done_ = saved && written;
  return done_;
}

QeStatus DriverSetupSheet::openAbout(BaseSetupDialog& page) {
  if (BaseInitAboutDialog(page, setup_) != kQeSuccess) return kQeFailure;
  if (const char* version = driverString(20107)) page.setText(kControlVersion, version);
  return kQeSuccess;
}

// Swaps the last three characters, whatever they are: "driver.dll" gives "driver.HLP". The size
// test keeps the subtraction from wrapping.
std::string driverHelpFile(const std::string& driverFile) {
  if (driverFile.size() < 3) return "HLP";
  return driverFile.substr(0, driverFile.size() - 3) + "HLP";
}
