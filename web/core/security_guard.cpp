/*
 * Holds the one function that makes access guards and combines a guard's answers into the field
 * and action checks used while rendering. A maker has to be installed before a guard is requested:
 * until then MakeSecurityGuard gives null, and GuardChecks over a null guard refuses everything.
 */
#include "security_guard.h"

namespace tabulo::web {
namespace {

SecurityGuardMaker& Maker() {
  // A local static is constructed at first use, so a maker can be installed even during static
  // initialisation elsewhere.
  static SecurityGuardMaker maker;
  return maker;
}

}  // namespace

void InstallSecurityGuardMaker(SecurityGuardMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<SecurityGuard> MakeSecurityGuard(bool hostPrivileges) {
  return Maker() ? Maker()(hostPrivileges) : nullptr;
}

bool GuardChecks::CanUseField(const CharBuffer& database, const CharBuffer& field, int use) const {
  if (!guard_) return false;
  // CheckField answers true for a restricted field, so one restriction, in the named database or
  // for all databases, is enough to refuse.
  return !guard_->CheckField(database, field, use) && !guard_->CheckField(allDatabases_, field, use);
}

bool GuardChecks::CanDoAction(const CharBuffer& database, const CharBuffer& user, int action) const {
  if (!guard_) return false;
  // Here true is a grant, so any one of the four combinations of database and user suffices.
  return guard_->CheckDatabase(database, user, action) || guard_->CheckDatabase(database, allUsers_, action) ||
         guard_->CheckDatabase(allDatabases_, user, action) || guard_->CheckDatabase(allDatabases_, allUsers_, action);
}

}  // namespace tabulo::web
