// The list of registered native resource tables.
#include "native_resources.h"

namespace {
// The list runs through the tables' own next fields, so a registered table must stay alive until
// it is unregistered.
XNativeResourceTable* gRegistered = nullptr;
}

void XRegisterNativeResourceTable(XNativeResourceTable* table) {
  table->next = gRegistered;
  gRegistered = table;
}

void XUnregisterNativeResourceTable(XNativeResourceTable* table) {
  // Walking the links instead of the tables lets the head be removed like an inner table; a table
  // not in the list changes nothing.
  for (XNativeResourceTable** link = &gRegistered; *link != nullptr; link = &(*link)->next) {
    if (*link == table) {
      *link = table->next;
      table->next = nullptr;
      return;
    }
  }
}

XNativeResourceTable* XFirstNativeResourceTable() {
  return gRegistered != nullptr ? gRegistered : XResourceLibraryTable();
}

XNativeResourceTable* XNextNativeResourceTable(XNativeResourceTable* table) {
  if (table == XResourceLibraryTable()) return nullptr;
  return table->next != nullptr ? table->next : XResourceLibraryTable();
}
