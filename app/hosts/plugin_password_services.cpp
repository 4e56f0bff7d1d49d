// The password services over the document's password state, which the
// installed application finds for a document.
#include "plugin_password_services.h"

#include <cstring>
#include <string>

#include "group_access.h"
#include "password_check.h"
#include "password_entry.h"
#include "plugin_services.h"
#include "records/record_modify_check.h"

namespace tabulo::hosts {
namespace {

passwords::PasswordDocument* PasswordsOf(core::DocRecord* document) {
  HostApplication* application = InstalledHostApplication();
  return application && document ? application->DocumentPasswords(document) : nullptr;
}

std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal) + 1, pascal[0]); }

// The save area's layout: the matched flag, a zero byte, the privilege
// word (native order) at bytes 2 and 3, where a plug-in that raises a
// privilege for a moment writes it, then the salted hash.
constexpr int kSavedPrivilegesOffset = 2, kSavedHashOffset = 4;
static_assert(kSavedHashOffset + sizeof(passwords::CurrentPassword::saltAndHash) <= kPasswordSaveAreaSize,
              "the access record must fit the plug-in's save area");

void SaveAccess(const passwords::CurrentPassword& current, uint8_t* area) {
  std::memset(area, 0, kPasswordSaveAreaSize);
  area[0] = current.matched ? 1 : 0;
  std::memcpy(area + kSavedPrivilegesOffset, &current.privileges, sizeof current.privileges);
  std::memcpy(area + kSavedHashOffset, current.saltAndHash, sizeof current.saltAndHash);
}

void LoadAccess(const uint8_t* area, passwords::CurrentPassword* current) {
  current->matched = area[0] != 0;
  std::memcpy(&current->privileges, area + kSavedPrivilegesOffset, sizeof current->privileges);
  std::memcpy(current->saltAndHash, area + kSavedHashOffset, sizeof current->saltAndHash);
}

}  // namespace

void GrantRecordPrivileges(core::DocRecord* document, uint16_t word) {
  core::RecordPrivileges records = core::GetRecordPrivileges(document);
  records.Set(core::kMayEditRecords, (word & passwords::kEditRecordsPrivilege) != 0);
  records.Set(core::kMayCreateRecords, (word & passwords::kCreateRecordsPrivilege) != 0);
  records.Set(core::kMayDeleteRecords, (word & passwords::kDeleteRecordsPrivilege) != 0);
  core::SetRecordPrivileges(document, records);
}

void QV_SERVICE_CALL GetCurrentPassword(core::DocRecord*, uint8_t* buffer) {
  if (buffer) buffer[0] = 0;
}

bool QV_SERVICE_CALL IsCurrentPassword(core::DocRecord* document, const uint8_t* password) {
  passwords::PasswordDocument* access = PasswordsOf(document);
  if (!access || !password) return false;
  return passwords::OpensCurrentEntry(*access, Text(password));
}

bool QV_SERVICE_CALL SwitchPassword(core::DocRecord* document, const uint8_t* password, uint8_t* saveArea) {
  passwords::PasswordDocument* access = PasswordsOf(document);
  if (!access || !saveArea) return false;
  if (!password) {
    LoadAccess(saveArea, &access->current);
    GrantRecordPrivileges(document, access->current.privileges);
    return passwords::ComputeFieldAccess(access) == 0;
  }
  SaveAccess(access->current, saveArea);
  // A script or record action run while the plug-in holds the switched
  // password is stopped by the core as the program's user would be.
  const bool switched = passwords::SwitchPassword(access, Text(password));
  GrantRecordPrivileges(document, access->current.privileges);
  return switched;
}

uint8_t QV_SERVICE_CALL GetLayoutAccess(core::DocRecord* document, const uint8_t* layoutKey) {
  if (!document || !layoutKey) return passwords::kNoAccess;
  passwords::PasswordDocument* access = PasswordsOf(document);
  return access ? passwords::GetLayoutAccess(access, layoutKey) : uint8_t(passwords::kFullAccess);
}

uint8_t QV_SERVICE_CALL CanAccessField(core::DocRecord* document, const uint8_t* fieldKey) {
  if (!document || !fieldKey) return passwords::kNoAccess;
  passwords::PasswordDocument* access = PasswordsOf(document);
  return access ? passwords::CanAccessField(access, fieldKey) : uint8_t(passwords::kFullAccess);
}

}  // namespace tabulo::hosts
