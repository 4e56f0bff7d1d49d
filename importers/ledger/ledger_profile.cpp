/*
 * Saves the sheet and first-row choices behind the base profile's bytes and loads them in the same
 * order, so both sides must change together.
 */
#include "ledger_profile.h"

#include <cstring>

namespace tabulo::importers {

void CLedgerConnProfile::GetDisplayName(std::string* text, unsigned) const {
  *text = displayName.substr(0, kProfileDisplayNameLimit);
}

// Leaves displayName as it was.
void CLedgerConnProfile::Reset() {
  firstRowChoice = kFirstRowUnchosen;
  sheetIndex = 0;
  sheetName.clear();
}

int CLedgerConnProfile::LoadProfile(ProfileStream& stream) {
  uint8_t fields[4];
  if (!CConnProfile::LoadProfile(stream) || !stream.Read(fields, sizeof fields)) {
    Reset();
    return 0;
  }
  // A stored length of 70 takes all 70 bytes from the stream; the cut to 63 comes later.
  std::string name(fields[3], '\0');
  if (!name.empty() && !stream.Read(&name[0], name.size())) {
    Reset();
    return 0;
  }
  firstRowChoice = fields[0];
  std::memcpy(&sheetIndex, &fields[1], 2);
  name.resize(std::strlen(name.c_str()));  // the name ends at a zero byte
  sheetName = name.substr(0, kLedgerSheetNameLimit);
  return 1;
}

void CLedgerConnProfile::SaveProfile(ProfileStream& stream) const {
  CConnProfile::SaveProfile(stream);
  // Cutting first keeps the length within its one byte; 300 characters would wrap to 44.
  const std::string name = sheetName.substr(0, kLedgerSheetNameLimit);
  uint8_t fields[4] = {firstRowChoice, 0, 0, uint8_t(name.size())};
  std::memcpy(&fields[1], &sheetIndex, 2);
  stream.Write(fields, sizeof fields);
  stream.Write(name.data(), name.size());
}

}  // namespace tabulo::importers
