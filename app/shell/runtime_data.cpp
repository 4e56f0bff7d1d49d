// The cells of the program's run-time data blocks.
#include "runtime_data.h"

namespace tabulo::shell {
namespace {

XRTObject gAppData;
XRTObject gWindowSupport;
XRTObject gImportData;

// The cast to T is unchecked and the first call decides which type is made, so a cell must be read
// with the same T everywhere.
template <typename T>
T* Get(XRTObject& cell) {
  return static_cast<T*>(cell.GetData([]() -> XRTData* { return new T(); }));
}

}  // namespace

AppRuntimeData::AppRuntimeData() { bytes[699] = 0; }

AppRuntimeData* GetAppRuntimeData() { return Get<AppRuntimeData>(gAppData); }
WindowSupportData* GetWindowSupportData() { return Get<WindowSupportData>(gWindowSupport); }
ImportRuntimeData* GetImportRuntimeData() { return Get<ImportRuntimeData>(gImportData); }
WindowSupportData* GetWindowSupportDataNA() { return static_cast<WindowSupportData*>(gWindowSupport.GetDataNA()); }

// Each cell is set to null in the same call that yields the pointer to delete; deleting null has
// no effect.
void FreeRuntimeData() {
  delete gWindowSupport.SetData(nullptr);
  delete gAppData.SetData(nullptr);
  delete gImportData.SetData(nullptr);
}

}  // namespace tabulo::shell
