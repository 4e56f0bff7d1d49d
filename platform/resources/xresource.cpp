// Resources, string lists and map resources over the resource data seam.
// Damaged lists (a length running past the resource) read as missing: their
// data comes from files on disk and is never trusted.
#include "xresource.h"

#include <cstring>

// Reads resources on demand: an XResource keeps its key and last error but no bytes, so Lock and
// GetSize each search anew. The list classes lock their resource at each call and parse the raw
// bytes, checking lengths as they go. The global functions mostly wrap a temporary list or
// resource object.
XResource::XResource(uint32_t type, int16_t id, int16_t countryCode)
    : fType(type), fID(id), fCountryCode(countryCode) {}

bool XResource::Find(XResourceBytes* out) {
  // Only country code -1 is looked up; any other is reported as not found without a search.
  if (fCountryCode != -1) {
    fErr = kNotFound;
    return false;
  }
  fErr = XFindResourceBytes(fType, fID, out);
  return fErr == kNoErr;
}

const void* XResource::Lock() {
  XResourceBytes bytes;
  return Find(&bytes) ? bytes.data : nullptr;
}

// A missing resource gives 0xFFFFFFFF, which keeps it apart from an empty one of size 0.
uint32_t XResource::GetSize() {
  XResourceBytes bytes;
  return Find(&bytes) ? bytes.size : 0xFFFFFFFFu;
}

bool XResource::ResourceExists(uint32_t type, int16_t id, int16_t countryCode) {
  XResource resource(type, id, countryCode);
  return resource.Lock() != nullptr;
}

// ---------------------------------------------------------------------------
// "STR_" lists.

namespace {

struct ListBytes {
  const unsigned char* data = nullptr;
  uint32_t size = 0;
};

// The size is asked for only once data is found, so the mark for a missing resource is not taken
// for a length. A missing list reads as 0 bytes.
ListBytes LockList(XResource& list) {
  ListBytes bytes;
  bytes.data = static_cast<const unsigned char*>(list.Lock());
  if (bytes.data != nullptr) bytes.size = list.GetSize();
  return bytes;
}

}  // namespace

// Counts terminators, so an unfinished tail is left out: "a", NUL, "b" counts as one string.
int32_t XStringListResource::Count() {
  ListBytes list = LockList(*this);
  int32_t count = 0;
  for (uint32_t i = 0; i < list.size; ++i)
    if (list.data[i] == 0) ++count;
  return count;
}

// Returns true even when there is no such string; the caller sees only an empty out.
bool XStringListResource::Get(int32_t index, XString& out, bool map) {
  out.Clear();
  ListBytes list = LockList(*this);
  if (list.data == nullptr || index < 0) return true;
  uint32_t at = 0;
  for (int32_t skipped = 0; skipped < index; ++skipped) {
    // In "ab", NUL, "cd", NUL, index 1 skips the NUL at 2 and starts at 3; the next NUL, at 5,
    // gives length 2.
    const void* nul = std::memchr(list.data + at, 0, list.size - at);
    if (nul == nullptr) return true;  // beyond the count
    at = static_cast<uint32_t>(static_cast<const unsigned char*>(nul) - list.data) + 1;
  }
  const void* nul = std::memchr(list.data + at, 0, list.size - at);
  if (nul == nullptr) return true;  // an unterminated tail is not a string
  int length = static_cast<int>(static_cast<const unsigned char*>(nul) - (list.data + at));
  out.DoStrCopy(list.data + at, length);
  if (map) XMapResourceText(out.Text(), out.Length());
  return true;
}

// Compares with the mapped text, so the argument must be in the stored character set. The index
// returned counts from 0.
int32_t XStringListResource::Find(const XString& text) {
  int32_t count = Count();
  XString item;
  for (int32_t index = 0; index < count; ++index) {
    Get(index, item, true);
    if (item.DoCompare(text, 1) == 0) return index;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// "STRS" lists.

int32_t XAnsiStringListResource::Count() {
  // The count is the list's own claim in its first two bytes; Get still checks each entry it
  // passes.
  ListBytes list = LockList(*this);
  if (list.size < 2) return 0;
  uint16_t count;
  std::memcpy(&count, list.data, 2);
  return count;
}

const char* XAnsiStringListResource::Get(int32_t index) {
  ListBytes list = LockList(*this);
  if (list.size < 2 || index < 0 || index >= Count()) return nullptr;
  uint32_t at = 2;
  for (int32_t entry = 0;; ++entry) {
    // An entry is a two-byte length, the text and a NUL, so 3 bytes at least. With length 3 the
    // first entry, at 2, takes 6 bytes and the next starts at 8. These checks keep the offset
    // within the size, so the subtractions cannot wrap.
    if (list.size - at < 3) return nullptr;
    uint16_t length;
    std::memcpy(&length, list.data + at, 2);
    if (list.size - at - 2 < static_cast<uint32_t>(length) + 1 || list.data[at + 2 + length] != 0) return nullptr;
    if (entry == index) return reinterpret_cast<const char*>(list.data + at + 2);
    at += 2u + length + 1u;
  }
}

// ---------------------------------------------------------------------------
// Global functions.

void XIndString::Reload(int16_t listID, int32_t index) { XGetIndString(fText, listID, index, fMap); }

void XGetIndString(XString& out, int16_t listID, int32_t index, bool map) {
  XStringListResource(listID).Get(index, out, map);
}

// Here the index counts from 1; 0 becomes -1 and gives an empty string.
void XGetIndString(unsigned char* out256, int16_t listID, int32_t indexFromOne) {
  XString text;
  XStringListResource(listID).Get(indexFromOne - 1, text, true);
  // The extra byte is the length byte in front of the text.
  std::memcpy(out256, text.Pascal(), static_cast<size_t>(text.Length()) + 1);
}

int32_t XCountIndString(int16_t listID) { return XStringListResource(listID).Count(); }

bool XLoadString(XCString& out, uint32_t stringID) { return XLoadStringBytes(stringID, out); }

void XGetMapResource(unsigned char* out256, int16_t id) {
  XResource resource(kXMapResourceType, id);
  const unsigned char* data = static_cast<const unsigned char*>(resource.Lock());
  uint32_t size = data != nullptr ? resource.GetSize() : 0;
  // The length must fit in one byte, so longer data is cut to 255; a missing resource leaves
  // length 0.
  if (size > 255) size = 255;
  out256[0] = static_cast<unsigned char>(size);
  if (size > 0) std::memcpy(out256 + 1, data, size);
}

void XResourceIterator::Iterate() {
  // The ids are gathered before the first DoResource call, and an id listed twice is visited
  // twice. DoResource ends the walk by returning false.
  for (int16_t id : XListResourceIds(fType)) {
    XResource resource(fType, id);
    if (!DoResource(resource)) break;
  }
}
