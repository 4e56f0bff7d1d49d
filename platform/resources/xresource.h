// Resources of the resource library and the numbered string lists in them.
//
// A resource is named by a four-character type code and a 16-bit id and
// found in the framework's chain of resource modules (the first that has it
// wins). Its data is used in place and read-only.
//
// Index bases differ between the readers and callers depend on them:
// XStringListResource::Get, XGetIndString into an XString, XIndString and
// XAnsiStringListResource::Get count from 0; XGetIndString into a raw
// 256-byte buffer counts from 1 and always maps the text.
//
// Formats:
// - "STR_": the strings back to back, each ended by a NUL; the count is the
//   number of NULs. Text is the Windows character set, mapped to the stored
//   (Macintosh) set on request.
// - "STRS": a 16-bit count in machine order, then per string a 16-bit length
//   L, L bytes and a NUL (L + 3 bytes).
// - "MAP_": raw bytes, at most 255 of them are used.
#pragma once
#include <cstdint>

#include "resource_data.h"
#include "core/xstring.h"

constexpr uint32_t kXStringListType = 0x5354525F;      // 'STR_'
constexpr uint32_t kXAnsiStringListType = 0x53545253;  // 'STRS'
constexpr uint32_t kXMapResourceType = 0x4D41505F;     // 'MAP_'

class XResource {
 public:
  enum ResErr : int16_t { kNoErr = 0, kGeneralFailure = 1, kNotFound = 2 };

  XResource(uint32_t type, int16_t id, int16_t countryCode = -1);
  virtual ~XResource() = default;

  uint32_t GetType() const { return fType; }
  int16_t GetID() const { return fID; }
  int16_t GetCountryCode() const { return fCountryCode; }
  int16_t GetErr() const { return fErr; }

  const void* Lock();      // the data, or null with the error set
  const void* GetPtr() { return Lock(); }
  void Unlock() {}
  void Free() {}
  uint32_t GetSize();      // bytes, or 0xFFFFFFFF with the error set

  static bool ResourceExists(uint32_t type, int16_t id, int16_t countryCode = -1);

 private:
  bool Find(XResourceBytes* out);
  uint32_t fType;
  int16_t fID;
  int16_t fCountryCode;  // -1 = any country, the only one looked up
  int16_t fErr = kNoErr;
};

class XStringListResource : public XResource {
 public:
  explicit XStringListResource(int16_t listID) : XResource(kXStringListType, listID) {}
  int32_t Count();
  // The string at index (from 0); empty when the list is missing or the index
  // is at or beyond the count. Always true.
  bool Get(int32_t index, XString& out, bool map);
  // The index of the first string equal to text (each loaded with mapping), or -1.
  int32_t Find(const XString& text);
};

class XAnsiStringListResource : public XResource {
 public:
  explicit XAnsiStringListResource(int16_t listID) : XResource(kXAnsiStringListType, listID) {}
  int32_t Count();                   // the stored count; 0 when the list is missing or shorter than one
  const char* Get(int32_t index);    // NUL-terminated text in the resource, or null
  int32_t Find(const char*) { return 0; }  // not supported
};

class XIndString {
 public:
  XIndString(int16_t listID, int32_t index, bool map) : fMap(map) { Reload(listID, index); }
  void Reload(int16_t listID, int32_t index);
  const XString& Get() const { return fText; }
  bool GetMap() const { return fMap; }

 private:
  XString fText;
  bool fMap;
};

void XGetIndString(XString& out, int16_t listID, int32_t index, bool map);
void XGetIndString(unsigned char* out256, int16_t listID, int32_t indexFromOne);
int32_t XCountIndString(int16_t listID);
bool XLoadString(XCString& out, uint32_t stringID);
void XGetMapResource(unsigned char* out256, int16_t id);

// Calls DoResource for each resource of a type in all resource modules.
class XResourceIterator {
 public:
  explicit XResourceIterator(uint32_t type) : fType(type) {}
  virtual ~XResourceIterator() = default;
  void Iterate();
  virtual bool DoResource(XResource& resource) = 0;  // true to go on

 private:
  uint32_t fType;
};

#ifdef _WIN32
#include <windows.h>
// A bitmap of the screen's format from a 4-bit bitmap resource, with the
// standard button colours (black, dark grey, light grey, white) replaced by
// the current system colours; null when missing or not such a bitmap. The
// caller owns it.
HBITMAP XLoadSysColorBitmap(int16_t bitmapID);
#endif

// Maps resource text (Windows character set) to the stored character set.
void XMapResourceText(unsigned char* text, int32_t count);
