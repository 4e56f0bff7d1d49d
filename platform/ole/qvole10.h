// The OLE support library QVOLE10 (stand-in): the OLE drag and drop the
// toolbox's Drag Manager needs, over the system's OLE (DoDragDrop,
// RegisterDragDrop, IDataObject). Callers bind the operations by ordinal
// from the loaded module; the names here are for the library itself and for
// tests. OLE must be initialised on the calling thread (OleInitialize).
//
// A data object made here holds one entry per offered clipboard format: a
// global block of data, or none, in which case the render callback is asked
// for the data when a reader wants it (and is expected to offer the data
// with ordinal 44 meanwhile). Data objects delivered by OLE from elsewhere
// are read with the same calls.
//
// As on the clipboard, CF_METAFILEPICT data is a global METAFILEPICT naming
// a metafile, CF_ENHMETAFILE an enhanced metafile and CF_BITMAP a bitmap
// (each passed where the block goes, its size unused): offering copies the
// handle, the caller keeps its own; reading gives a copy the caller frees
// (the metafile with its picture). Reading CF_METAFILEPICT from a sender
// offering only an enhanced metafile converts that.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstdint>

#ifdef TABULO_QVOLE10_BUILD
#define QVOLE10_API extern "C" __declspec(dllexport)
#else
#define QVOLE10_API extern "C" __declspec(dllimport)
#endif

// Asked for the data of a format offered without data; 0 means it was given.
using QvOleRenderProc = int16_t (*)(UINT format, void* context);
// A drop target's notice: events 0 enter, 1 over, 2 leave, 3 drop; the key
// state is OLE's (MK_*); non-zero accepts the drag at that point.
using QvOleDropProc = int (*)(int event, IDataObject* data, void* context, DWORD keyState, DWORD* effect);

namespace qvole {
constexpr int kEnter = 0, kOver = 1, kLeave = 2, kDrop = 3;
constexpr int kDragCancelled = -2, kDragRefused = 0, kDragDropped = 1;
// Ordinal 45 takes an object's stored data without its size: the caller
// closes the data with this many NULs.
constexpr size_t kStoredDataClosing = 16;
}  // namespace qvole

QVOLE10_API BOOL QvOleHasFormat(IDataObject* data, UINT format);                            // 41
QVOLE10_API IDataObject* QvOleNewDataObject(QvOleRenderProc render, void* context);         // 42
QVOLE10_API void QvOleDisposeDataObject(IDataObject* data);                                // 43
QVOLE10_API BOOL QvOleOfferFormat(IDataObject* data, UINT format, HGLOBAL block, DWORD size);  // 44
QVOLE10_API BOOL QvOleOfferObject(IDataObject* data, const void* objectData);              // 45
QVOLE10_API int QvOleDoDragDrop(int mouseH, int mouseV, IDataObject* data);                // 46
QVOLE10_API HGLOBAL QvOleGetFormatData(IDataObject* data, UINT format);                    // 57
QVOLE10_API void* QvOleRegisterDropTarget(HWND window, QvOleDropProc drop, void* context); // 60
QVOLE10_API void QvOleRevokeDropTarget(void* target);                                      // 61
QVOLE10_API void QvOleAddRefDataObject(IDataObject* data);                                 // 62
QVOLE10_API void QvOleReleaseDataObject(IDataObject* data);                                // 63
// True for the OLE object formats: "Embedded Object", "Embed Source",
// "Link Source" and "FileName".
QVOLE10_API BOOL _QvOleIsOleFormat(UINT format);
