// What the OLE support library's own parts share (not exported): the call
// log, global blocks of bytes, and the objects' stored form.
#pragma once
#include <windows.h>

#include <string>

namespace qvole {

// One line of the call log (the test build's, see qvole_choices.h).
void Log(const char* format, ...);
HGLOBAL BlockOf(const std::string& bytes);
std::string BytesOf(HGLOBAL block);

// An object's stored data ('EMBO', see qvole_objects.h): its class name,
// its data and what follows them (a link's data, see qvole_links.h; empty
// for an embedded object).
struct StoredObject {
  std::string className, data, link;
};
// The object's stored data, as ordinal 27 saves it.
std::string StoredDataOf(void* object);
// False for bytes of another form or cut short.
bool ReadStoredData(const std::string& bytes, StoredObject* stored);
// The length of the stored data at `bytes`, read no further than its own
// ends: the caller closes what it hands over with kStoredDataClosing NULs,
// enough to end a link's tail cut short before its path; 0 when the bytes
// are not an object's stored data.
size_t StoredDataLength(const char* bytes);

// The object's class name (empty for none), 'OLER' record handle,
// container window and short type name.
std::string ClassNameOf(void* object);
HANDLE RecordOf(void* object);
HWND WindowOf(void* object);
std::string TypeNameOf(void* object);
// A new object of the container of that class and data; the library keeps
// the two handles as ordinal 23 does (either may be none here).
void* NewObject(void* container, HANDLE oleRecord, HANDLE site, const std::string& className, const std::string& data);

}  // namespace qvole
