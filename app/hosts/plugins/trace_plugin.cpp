// A plug-in for the host's tests: it writes every call it gets as one line
// to the file named by TABULO_PLUGIN_TRACE and calls host services by slot.
// Its string table (one per built module) gives its name, feature string,
// init answer (string 140) and external function names (144 on):
//   function 0 answers "echo:" and the parameter, function 1 answers
//   64,001 bytes; idle calls at level 0 may list the host's documents and
//   post the wake-up message, or change the found set and order of the first
//   document's window.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin_call_block.h"

namespace {

using NewHandleProc = char** (QV_SERVICE_CALL*)(int32_t);
using SetHandleSizeProc = int (QV_SERVICE_CALL*)(char**, int32_t);
using GetHandleSizeProc = int32_t (QV_SERVICE_CALL*)(char**);
using DisposeHandleProc = void (QV_SERVICE_CALL*)(char**);
using NoOperationProc = intptr_t (QV_SERVICE_CALL*)(intptr_t, intptr_t);

template <typename Proc>
Proc Service(PlugInCallBlock* block, int offset) {
  return reinterpret_cast<Proc>(block->services[PlugInServiceSlot(offset)]);
}

std::string String(PlugInCallBlock* block, int number) {
  char text[256];
  const int length = LoadStringA(static_cast<HINSTANCE>(block->moduleHandle), UINT(number), text, sizeof text);
  return length > 0 ? std::string(text, size_t(length)) : std::string();
}

void Log(const std::string& line) {
  const char* path = std::getenv("TABULO_PLUGIN_TRACE");
  if (!path) return;
  if (FILE* file = std::fopen(path, "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

void Answer(PlugInCallBlock* block, char** result, const std::string& text) {
  if (!Service<SetHandleSizeProc>(block, 36)(result, int32_t(text.size()))) return;
  text.copy(*result, text.size());
}

void ExternalFunction(PlugInCallBlock* block, const std::string& id) {
  char** parameter = reinterpret_cast<char**>(block->parameter2);
  char** result = reinterpret_cast<char**>(block->result);
  const std::string text(*parameter, size_t(Service<GetHandleSizeProc>(block, 40)(parameter)));
  Log(id + " function " + std::to_string(block->parameter1) + " (" + text + ") file " +
      std::to_string(block->callerFile));
  if (block->parameter1 == 0) Answer(block, result, "echo:" + text);
  else Answer(block, result, std::string(64001, 'x'));
}

using NextDocumentProc = void* (QV_SERVICE_CALL*)(void*);
using FindDocumentProc = void* (QV_SERVICE_CALL*)(const uint8_t*);
using DocumentInfoProc = bool (QV_SERVICE_CALL*)(void*, const char*, PlugInDocumentInfo*);

// With TABULO_PLUGIN_DOCUMENTS set, the first idle call at level 0 lists
// the host's open documents with their information records, and whether
// each is found again by its name in lower case.
void ListDocuments(PlugInCallBlock* block, const std::string& id) {
  static bool listed = false;
  if (listed || !std::getenv("TABULO_PLUGIN_DOCUMENTS")) return;
  listed = true;
  for (void* document = Service<NextDocumentProc>(block, 744)(nullptr); document;
       document = Service<NextDocumentProc>(block, 744)(document)) {
    PlugInDocumentInfo info{};
    info.version = 1;
    if (!Service<DocumentInfoProc>(block, 664)(document, id.c_str(), &info)) {
      Log(id + " document without information");
      continue;
    }
    uint8_t lower[256];
    for (int i = 0; i <= info.fileName[0]; ++i) lower[i] = i ? uint8_t(std::tolower(info.fileName[i])) : info.fileName[0];
    const bool found = Service<FindDocumentProc>(block, 748)(lower) == document;
    char flags[16];
    std::snprintf(flags, sizeof flags, "%08X", unsigned(info.flags));
    Log(id + " document " + std::string(reinterpret_cast<const char*>(info.fileName) + 1, info.fileName[0]) +
        " records " + std::to_string(info.recordCount) + " flags " + flags + " found " + (found ? "yes" : "no") +
        " path " + info.fullPath);
  }
}

// With TABULO_PLUGIN_WAKE_UPS set to N, the first N idle calls at level 0
// each end by posting the wake-up message to the host's thread, as a
// plug-in with more work waiting does.
void PostWakeUp(const std::string& id) {
  static int posted = 0;
  const char* wanted = std::getenv("TABULO_PLUGIN_WAKE_UPS");
  if (!wanted || posted >= std::atoi(wanted)) return;
  ++posted;
  Log(id + " wake-up " + std::to_string(posted));
  ::PostThreadMessageA(::GetCurrentThreadId(), ::RegisterWindowMessageA(kPlugInWakeUpMessageName), 0, 0);
}

using OpenAtIndexProc = bool (QV_SERVICE_CALL*)(void*, int32_t, const uint8_t*, bool, void**);
using CurrentKeyProc = void (QV_SERVICE_CALL*)(void*, uint8_t*);
using CloseSetProc = void (QV_SERVICE_CALL*)(void**);
using WindowProc = int16_t (QV_SERVICE_CALL*)(void*);
using ShowRecordProc = int16_t (QV_SERVICE_CALL*)(void*, const uint8_t*);
using OpenFieldListProc = bool (QV_SERVICE_CALL*)(void*, const uint8_t*, bool, bool, void**);
using NextFieldProc = bool (QV_SERVICE_CALL*)(void*, uint8_t*, uint8_t*, int16_t*);
using CloseFieldListProc = void (QV_SERVICE_CALL*)(void**);
using FieldNameProc = bool (QV_SERVICE_CALL*)(void*, const uint8_t*, uint8_t*);
using FieldRefMakeProc = bool (QV_SERVICE_CALL*)(void*, const uint8_t*, const uint8_t*, void*);
using ClearSortProc = void (QV_SERVICE_CALL*)(void*);
using PutSortEntryProc = bool (QV_SERVICE_CALL*)(void*, int32_t*, const void*, const void*);
using SortWindowProc = bool (QV_SERVICE_CALL*)(void*, bool, bool);
using AlertModeProc = uint8_t (QV_SERVICE_CALL*)();
using OpenByPathProc = int16_t (QV_SERVICE_CALL*)(void**, const char*, intptr_t);
using CloseWindowProc = void (QV_SERVICE_CALL*)(void*);
using SetAlertModeProc = void (QV_SERVICE_CALL*)(uint8_t);

// The key of record n of all records, empty when there is none.
std::string RecordKey(PlugInCallBlock* block, void* document, int32_t n) {
  static const uint8_t kAllRecords[] = {2, 1, 13};
  void* set = nullptr;
  if (!Service<OpenAtIndexProc>(block, 220)(document, n, kAllRecords, false, &set)) return std::string();
  uint8_t key[64] = {};
  Service<CurrentKeyProc>(block, 244)(set, key);
  Service<CloseSetProc>(block, 228)(&set);
  return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
}

// The key of the field named `name` among all the document's fields.
std::string FieldKeyNamed(PlugInCallBlock* block, void* document, const std::string& name) {
  void* cursor = nullptr;
  std::string found;
  if (!Service<OpenFieldListProc>(block, 148)(document, nullptr, false, true, &cursor)) return found;
  uint8_t key[256], record[250], shown[256];
  int16_t repetitions = 0;
  while (found.empty() && Service<NextFieldProc>(block, 152)(cursor, key, record, &repetitions))
    if (Service<FieldNameProc>(block, 164)(document, key, shown) &&
        std::string(reinterpret_cast<const char*>(shown) + 1, shown[0]) == name)
      found.assign(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
  Service<CloseFieldListProc>(block, 156)(&cursor);
  return found;
}

int CountDocuments(PlugInCallBlock* block) {
  int count = 0;
  for (void* document = Service<NextDocumentProc>(block, 744)(nullptr); document;
       document = Service<NextDocumentProc>(block, 744)(document))
    ++count;
  return count;
}

// With TABULO_PLUGIN_OPEN set to a full path: that file opened in a window
// (+84), the open documents counted, the window closed again (+88) and the
// documents counted once more.
void OpenAndClose(PlugInCallBlock* block, const std::string& id) {
  const char* path = std::getenv("TABULO_PLUGIN_OPEN");
  if (!path) return;
  void* opened = nullptr;
  const int16_t code = Service<OpenByPathProc>(block, 84)(&opened, path, 0);
  const int whileOpen = CountDocuments(block);
  if (opened) Service<CloseWindowProc>(block, 88)(opened);
  Log(id + " opened code " + std::to_string(code) + (opened ? " document" : " none") + " documents " +
      std::to_string(whileOpen) + " closed documents " + std::to_string(CountDocuments(block)));
}

using LayoutKeyProc = void (QV_SERVICE_CALL*)(void*, uint8_t*);
using LayoutNameProc = void (QV_SERVICE_CALL*)(void*, const uint8_t*, int32_t, uint8_t*);
using LayoutNumberProc = int32_t (QV_SERVICE_CALL*)(void*, const uint8_t*);
using LayoutPartsProc = bool (QV_SERVICE_CALL*)(void*, const uint8_t*, uint8_t*);

// The layout the document's window shows (+128), its name (+140), its
// number found again by that name (+144) and its parts (+120, no key: the
// window's layout) as "top+height" with the fill pattern.
void LogWindowLayout(PlugInCallBlock* block, const std::string& id, void* document) {
  uint8_t key[16] = {};
  Service<LayoutKeyProc>(block, 128)(document, key);
  if (key[0] == 0) {
    Log(id + " layout none");
    return;
  }
  uint8_t name[256] = {};
  Service<LayoutNameProc>(block, 140)(document, key, 0, name);
  const int32_t number = Service<LayoutNumberProc>(block, 144)(document, name);
  uint8_t parts[127 * 10];
  std::memset(parts, 0xFF, sizeof parts);
  std::string line = id + " layout " + Hex(key, size_t(key[0]) + 1) + " " +
                     std::string(reinterpret_cast<const char*>(name + 1), name[0]) + " number " +
                     std::to_string(number) + " parts";
  if (!Service<LayoutPartsProc>(block, 120)(document, nullptr, parts)) line += " unread";
  for (int i = 0; i < 127; ++i) {
    int16_t top = 0, height = 0;
    std::memcpy(&top, parts + 10 * i, 2);
    std::memcpy(&height, parts + 10 * i + 2, 2);
    if (top == -1 && height == -1) break;
    line += " " + std::to_string(top) + "+" + std::to_string(height) + "/" + std::to_string(parts[10 * i + 8]);
  }
  Log(line);
}

// With TABULO_PLUGIN_FOUND_SETS set to "N M FIELD", the first idle call at
// level 0 that finds an open document changes what its window shows, as the
// web plug-in does: records N and M shown as the found set one after the
// other (+756), the found set made all records again (+472), then the
// records sorted by FIELD descending (+696, +676), and with alerts
// suppressed (+672, +668) a find of one empty request (+464, +448). Each
// step is logged with the record key or the service's answer, and the
// window's layout with its parts (LogWindowLayout). Then the file of
// TABULO_PLUGIN_OPEN is opened and closed (OpenAndClose).
void ChangeFoundSets(PlugInCallBlock* block, const std::string& id) {
  static bool done = false;
  const char* asked = std::getenv("TABULO_PLUGIN_FOUND_SETS");
  if (done || !asked) return;
  void* document = Service<NextDocumentProc>(block, 744)(nullptr);
  if (!document) return;
  done = true;
  int first = 0, second = 0;
  char field[128] = {};
  if (std::sscanf(asked, "%d %d %127s", &first, &second, field) != 3) return;
  for (int n : {first, second}) {
    const std::string key = RecordKey(block, document, n);
    if (key.empty()) {
      Log(id + " no record " + std::to_string(n));
      return;
    }
    const int16_t code = Service<ShowRecordProc>(block, 756)(document, reinterpret_cast<const uint8_t*>(key.data()));
    Log(id + " found set record " + Hex(reinterpret_cast<const uint8_t*>(key.data()) + 2, uint8_t(key[1])) +
        " code " + std::to_string(code));
  }
  Log(id + " found set all code " + std::to_string(Service<WindowProc>(block, 472)(document)));
  const std::string fieldKey = FieldKeyNamed(block, document, field);
  alignas(16) unsigned char reference[4096] = {};
  if (fieldKey.empty() ||
      !Service<FieldRefMakeProc>(block, 324)(document, nullptr, reinterpret_cast<const uint8_t*>(fieldKey.data()),
                                             reference)) {
    Log(id + " no field " + field);
    return;
  }
  unsigned char entry[260] = {1};  // descending, no language, no value list
  int32_t number = -1;
  Service<ClearSortProc>(block, 688)(document);
  const bool put = Service<PutSortEntryProc>(block, 696)(document, &number, reference, entry);
  const bool sorted = Service<SortWindowProc>(block, 676)(document, false, true);
  Log(id + " sort entry " + std::to_string(number) + (put ? " put" : " refused") + " sorted " +
      (sorted ? "yes" : "no"));
  // A find of one empty request with alerts suppressed: it fails without an
  // alert on the screen.
  Service<SetAlertModeProc>(block, 672)(1);
  const uint8_t mode = Service<AlertModeProc>(block, 668)();
  const int16_t reset = Service<WindowProc>(block, 464)(document);
  const int16_t find = Service<WindowProc>(block, 448)(document);
  Service<SetAlertModeProc>(block, 672)(0);
  Log(id + " alert mode " + std::to_string(mode) + " requests reset code " + std::to_string(reset) +
      " find code " + std::to_string(find) + " alert mode after " +
      std::to_string(Service<AlertModeProc>(block, 668)()));
  LogWindowLayout(block, id, document);
  OpenAndClose(block, id);
}

}  // namespace

extern "C" __declspec(dllexport) void QVExternCallProc(PlugInCallBlock* block) {
  const std::string id = String(block, 131).substr(0, 4);
  switch (block->selector) {
    case kPlugInInit: {
      block->result = std::atoi(String(block, 140).c_str());
      // The services answer by slot: a handle made and given back, the no-op.
      char** handle = Service<NewHandleProc>(block, 32)(3);
      const bool handleWorks = handle && Service<GetHandleSizeProc>(block, 40)(handle) == 3;
      if (handle) Service<DisposeHandleProc>(block, 44)(handle);
      Log(id + " init -> " + std::to_string(block->result) + (handleWorks ? " handles" : " no handles") +
          " noop " + std::to_string(Service<NoOperationProc>(block, 624)(1, 2)));
      break;
    }
    case kPlugInIdle:
      Log(id + " idle " + std::to_string(block->idleLevel));
      if (block->idleLevel == 0) ListDocuments(block, id);
      if (block->idleLevel == 0) ChangeFoundSets(block, id);
      if (block->idleLevel == 0) PostWakeUp(id);
      break;
    case kPlugInEvent: {
      // A plug-in mark's change (event 6) carries a number, not a key: -1
      // when a mark was stored, 0 when one was deleted.
      if (block->eventCode == kPlugInEventMarksChanged) {
        Log(id + " event 6" + (block->parameter1 ? " document" : " none") + " extra " +
            std::to_string(static_cast<long long>(block->parameter2)));
        break;
      }
      const uint8_t* key = reinterpret_cast<const uint8_t*>(block->parameter2);
      Log(id + " event " + std::to_string(block->eventCode) + (block->parameter1 ? " document" : " none") + " key " +
          (key ? Hex(key, size_t(key[0]) + 1) : "none"));
      break;
    }
    case kPlugInExternalFunction:
      ExternalFunction(block, id);
      break;
    case kPlugInShutdown:
      Log(id + " shutdown");
      break;
    case kPlugInConfigure:
    case kPlugInConfigureDocument:
      Log(id + " configure " + std::to_string(block->selector) + " " + std::to_string(block->parameter1));
      break;
  }
}
