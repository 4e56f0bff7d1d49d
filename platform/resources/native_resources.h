// The resource tables of the native build. The Windows build finds resources
// in its modules; the native build has none, so the resource scripts are
// compiled by tools/rc_table.py into tables of this shape, which the
// framework's resource reader searches instead (newest registered first, the
// resource library's own table last).
#pragma once
#include <cstddef>
#include <cstdint>

struct XNativeResource {
  uint32_t type;              // four-character code, text order ('STR_' = 0x5354525F)
  int32_t id;
  const unsigned char* data;
  uint32_t size;
};

struct XNativeString {
  uint32_t id;
  const char* text;           // Windows-1252 bytes
  uint32_t length;
};

struct XNativeResourceTable {
  const XNativeResource* resources;
  size_t resourceCount;
  const XNativeString* strings;
  size_t stringCount;
  XNativeResourceTable* next;  // link among registered tables
};

// The table of the resource library itself.
XNativeResourceTable* XResourceLibraryTable();

// Puts a table in front of those searched (a test's or an extension's own).
void XRegisterNativeResourceTable(XNativeResourceTable* table);
void XUnregisterNativeResourceTable(XNativeResourceTable* table);
// Registered tables, newest first, then the resource library's table.
XNativeResourceTable* XFirstNativeResourceTable();
XNativeResourceTable* XNextNativeResourceTable(XNativeResourceTable* table);
