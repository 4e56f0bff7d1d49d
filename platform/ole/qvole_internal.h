// What the OLE support library's own parts share (not exported): the call
// log, global blocks of bytes, and the objects' stored form.
#pragma once
#include <windows.h>

#include <string>

namespace qvole {

// One line of the call log TABULO_OLE_CALL_LOG names (none when unset).
void Log(const char* format, ...);
HGLOBAL BlockOf(const std::string& bytes);
std::string BytesOf(HGLOBAL block);

// An object's stored data ('EMBO'): "QVOB", the class name and the data,
// each ended by a NUL; a link's is "QVOL", the class name, the data and the
// linked file's path, each ended by a NUL.
struct StoredObject {
  std::string className, data, link;
};
std::string StoredDataOf(const StoredObject& stored);
// False for bytes of another form or cut short, and for a link naming no
// file.
bool ReadStoredData(const std::string& bytes, StoredObject* stored);

// The object's stored form, 'OLER' record handle, container window and
// short type name.
StoredObject StoredOf(void* object);
HANDLE RecordOf(void* object);
HWND WindowOf(void* object);
std::string TypeNameOf(void* object);
// A new object of the container holding the stored form; the library keeps
// the two handles as ordinal 23 does (either may be none here).
void* NewObject(void* container, HANDLE oleRecord, HANDLE site, const StoredObject& stored);

}  // namespace qvole
