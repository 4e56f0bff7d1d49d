/* The call block through which the program calls its plug-ins, shared with
   every plug-in module (".QVX"): a call header (selector, parameters,
   result) followed by 201 pointers to host services.

   On x64 the header keeps its field order with natural sizes: the entry
   point, both parameters, the module handle and the result are pointer-sized,
   so a handle or a record key pointer fits where a 32-bit program put a
   32-bit value. Service slot n is the service that the 32-bit layout placed
   at offset 32 + 4n; PlugInServiceSlot turns such an offset into its slot.

   A plug-in exports "QVExternCallProc", which takes the block as its only
   argument (the caller removes it) and returns nothing. Plain C, so plug-ins
   written in C can include it. */
#ifndef TABULO_PLUGIN_CALL_BLOCK_H
#define TABULO_PLUGIN_CALL_BLOCK_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define QV_SERVICE_CALL __stdcall
#else
#define QV_SERVICE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
  kPlugInInterfaceVersion = 14,
  kPlugInServiceCount = 201,
  kPlugInFirstServiceOffset = 32
};

/* Selectors (byte "selector"). */
enum {
  kPlugInInit = 0,
  kPlugInIdle = 1,
  kPlugInEvent = 2,
  kPlugInExternalFunction = 3,
  kPlugInShutdown = 4,
  kPlugInConfigure = 5,
  kPlugInConfigureDocument = 6
};

/* A plug-in with work waiting for the host's thread (the web plug-in's
   received requests) posts this registered window message (its name for
   RegisterWindowMessageA) to the thread that started it; the host answers
   with an idle pass at once instead of at its next timer tick. */
#define kPlugInWakeUpMessageName "Tabulo.PlugIn.WakeUp"

/* Event codes (byte "eventCode"). */
enum {
  kPlugInEventRecordCreated = 0,
  kPlugInEventRecordChanged = 1,
  kPlugInEventRecordsDeleted = 2,
  kPlugInEventLayoutChanged = 3,
  kPlugInEventDocumentOpened = 4,
  kPlugInEventDocumentClosing = 5,
  kPlugInEventMarksChanged = 6,
  kPlugInEventEditUnchanged = 255
};

struct PlugInCallBlock;
typedef void (*QVExternCallProcPtr)(struct PlugInCallBlock* block);

typedef struct PlugInCallBlock {
  uint16_t version;   /* always 14 */
  uint16_t reserved;  /* the plug-in record's reserved word, 0 */
  QVExternCallProcPtr entryPoint;
  uint8_t reserved2;
  uint8_t selector;
  uint8_t idleLevel;  /* idle calls: 0 or 1 */
  uint8_t eventCode;  /* event calls: 0-6 or 255 */
  intptr_t parameter1; /* function index, event document, configure value */
  intptr_t parameter2; /* parameter handle, event extra value */
  void* moduleHandle;
  intptr_t result;     /* init answer; result handle of an external function */
  uint16_t callerFile; /* external function calls: the calling document's file number */
  uint16_t reserved3;
  void* services[kPlugInServiceCount];
} PlugInCallBlock;

/* The document information record the services +664 and +740 fill; the
   caller sets the version (1 or more). */
#pragma pack(push, 1)
typedef struct PlugInDocumentInfo {
  int16_t version;  /* in: 1 or more; out: 1 */
  uint16_t reserved;
  uint32_t flags;
  uint32_t recordCount;
  uint8_t fileName[256]; /* length-prefixed */
  char fullPath[264];    /* zero-terminated */
} PlugInDocumentInfo;
#pragma pack(pop)

/* The slot of the service that the 32-bit layout kept at byte offset "offset". */
#define PlugInServiceSlot(offset) (((offset) - kPlugInFirstServiceOffset) / 4)

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(offsetof(PlugInCallBlock, entryPoint) == 8, "entry point");
static_assert(offsetof(PlugInCallBlock, reserved2) == 16, "byte 8");
static_assert(offsetof(PlugInCallBlock, selector) == 17, "selector");
static_assert(offsetof(PlugInCallBlock, idleLevel) == 18, "idle level");
static_assert(offsetof(PlugInCallBlock, eventCode) == 19, "event code");
static_assert(offsetof(PlugInCallBlock, parameter1) == 24, "parameter 1");
static_assert(offsetof(PlugInCallBlock, parameter2) == 32, "parameter 2");
static_assert(offsetof(PlugInCallBlock, moduleHandle) == 40, "module handle");
static_assert(offsetof(PlugInCallBlock, result) == 48, "result");
static_assert(offsetof(PlugInCallBlock, callerFile) == 56, "caller file");
static_assert(offsetof(PlugInCallBlock, services) == 64, "services");
static_assert(sizeof(PlugInCallBlock) == 64 + 8 * kPlugInServiceCount, "block size");
#endif

#endif
