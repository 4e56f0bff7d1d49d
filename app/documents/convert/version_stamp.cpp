// The identification record of this release (version_stamp.h).
#include "version_stamp.h"

#include "os/os_file_layer.h"

namespace tabulo::documents::convert {

// Empty key, engine signature "DEVO2016AUG95"; the sub-tree [2] holding the
// version text "Pro 5.0" under key 0x48; the two end markers.
const uint8_t kVersionStamp[kVersionStampLength] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x1D, 0x00, 0x0E, 0x00, 'D', 'E', 'V', 'O', '2', '0', '1',
    '6',  'A',  'U',  'G',  '9',  '5',  0xC1, 0x02, 0x48, 0x07, 'P',  'r',  'o',  ' ', '5', '.', '0', 0xC0, 0xC0};

int16_t WriteVersionStamp(QVFS* spec) {
  OSHandle handle = nullptr;
  EngineErr error = OSOpen(spec, &handle, 0);
  if (error != kEngineNoErr) return error;
  error = OSWrite(handle, kVersionStamp, kVersionStampLength, kVersionStampOffset);
  EngineErr closed = OSClose(handle);
  return error != kEngineNoErr ? error : closed;
}

}  // namespace tabulo::documents::convert
