// The binding of the outline-font type manager's thunk library (QVATM32),
// made once per process on the Windows 95 family only. Unbound entry points
// answer 0, so a missing type manager makes every test false.
#pragma once
#include <cstdint>

namespace toolbox {

void BindTypeManager();
bool TypeManagerHasFont(const char* name);
bool TypeManagerProperlyLoaded();
void TypeManagerForceExactWidth();
void TypeManagerClearAllForce();

}  // namespace toolbox
