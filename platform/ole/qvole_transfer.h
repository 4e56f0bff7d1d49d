// The OLE support library QVOLE10 (stand-in), its objects on the clipboard
// and in data objects: an object put on the clipboard, the display aspect
// the data records, and a new object made from such data.
//
// The forms this library writes and reads (another instance of it reads
// back what one put):
//   "Embedded Object"  the object's stored data as a global block, byte for
//                      byte what ordinal 27 saves (a link's data with it,
//                      see qvole_links.h). "Embed Source" is read the same
//                      way.
//   "Object Descriptor" the system's OBJECTDESCRIPTOR: its size, no class,
//                      the display aspect, the extent in 0.01 mm, then the
//                      type name and the source's name (UTF-16).
//   "Link Source", "FileName"  the path of a file, ended by a NUL. An object
//                      made from either names the file: class "Tabulo.File",
//                      its data the file's name, and (for "Link Source"
//                      always, for "FileName" when asked) a link to it,
//                      refused when the file cannot be read.
// Every entry writes its line to the call log.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <string>

#include "qvole10.h"

// The 'OLER' record as the caller keeps it with an object (native order).
struct QvOleRecordView {
  uint16_t length;  // 8
  uint32_t aspect;  // 1 content, 4 icon
  uint8_t linked;
  uint8_t autoUpdate;
};

// Puts the object on the clipboard beside what is there (the caller has
// emptied it): "Embedded Object", "Object Descriptor" with the aspect its
// 'OLER' record gives, and a link's "Link Source". False when it could not.
QVOLE10_API BOOL QvOleCopyToClipboard(void* object, int unused1, int unused2);                            // 31
// The display aspect the "Object Descriptor" of the data object (none: the
// clipboard) records; 1 (content) when it records none.
QVOLE10_API int QvOleDataAspect(IDataObject* data);                                                       // 69
// A new object of the container from the data object's (none: the
// clipboard's) data of the format; the library keeps the 'OLER' record
// handle (its site record is none). `linked` asks a "FileName" for a link.
// None when the data is missing or not of the form above.
QVOLE10_API void* QvOleCreateFromData(void* container, IDataObject* data, UINT format, int linked,
                                      HANDLE oleRecord);                                                  // 70
// The object shown as the icon: the aspect (4) goes into its 'OLER' record.
QVOLE10_API BOOL QvOleShowAsIcon(HANDLE oleRecord, void* object, int aspect, HICON icon, int flag);       // 71

namespace qvole {
// The OBJECTDESCRIPTOR of an object of that type name and aspect.
std::string ObjectDescriptorOf(const std::string& typeName, const std::string& source, uint32_t aspect);
}  // namespace qvole
