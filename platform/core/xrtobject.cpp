// Run-time object cells (see xrtobject.h).
#include "core/xrtobject.h"

// Keeps one owned object per cell: GetData makes it on demand, SetData swaps it without deleting.
XRTObject::~XRTObject() { delete fData; }

XRTData* XRTObject::GetData(Creator creator) {
  if (fData == nullptr && creator != nullptr) fData = creator();
  return fData;
}

XRTData* XRTObject::SetData(XRTData* data) {
  XRTData* previous = fData;
  fData = data;
  return previous;
}
