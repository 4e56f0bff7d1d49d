// The spreadsheet module's connection profile (type "XLS ", version 1): the
// first-row choice, the chosen sheet's index and name, and the name of the
// workbook last opened with it. Stored after the base's ten bytes: the
// choice (1 byte), the sheet index (2 bytes, the machine's order), the
// name's length (1 byte, 0 to 63) and its characters. The display name is
// not stored.
#pragma once
#include <cstdint>
#include <string>

#include "conn_profile.h"

namespace tabulo::importers {

constexpr uint32_t kLedgerTypeId = FileTypeId("XLS ");
constexpr size_t kLedgerSheetNameLimit = 63;

enum : uint8_t {
  kFirstRowUnchosen = 0,
  kFirstRowIsData = 1,
  kFirstRowHoldsNames = 2,
};

class CLedgerConnProfile : public CConnProfile {
 public:
  CLedgerConnProfile() : CConnProfile(kLedgerTypeId, 1) {}

  void GetDisplayName(std::string* text, unsigned context) const override;
  // 1 loaded; 0 refused (another type, or a form cut short), the choices
  // then back at their defaults.
  [[nodiscard]] int LoadProfile(ProfileStream& stream) override;
  void SaveProfile(ProfileStream& stream) const override;

  uint8_t firstRowChoice = kFirstRowUnchosen;
  int16_t sheetIndex = 0;
  std::string sheetName;    // at most 63 characters
  std::string displayName;  // at most 255 characters

 private:
  void Reset();
};

}  // namespace tabulo::importers
