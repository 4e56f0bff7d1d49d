// The core library: relocatable memory handles, fixed blocks, byte comparison
// and swapping, length-prefixed string helpers and 16.16 fixed point.
//
// A handle is a pointer to a master pointer: the block it names may move while
// unlocked (on resize), so callers re-read *handle after any memory call and
// lock it across long uses. Sizes are 32-bit, as everywhere in stored data.
//
// The rest of the library: floating point and decimal text in xfp.h,
// run-time object cells in xrtobject.h, the string classes in xstring.h.
#pragma once
#include <cstdint>

using XHandle = char**;
using XPtr = char*;
using XErr = int16_t;
using XFixed = int32_t;
using XSize = int32_t;

constexpr XErr kXNoErr = 0;
constexpr XErr kXMemFullErr = -108;  // not enough memory
constexpr XErr kXNilHandleErr = -109; // handle was null

// Handles.
XHandle _XNewHandle(XSize size);           // size 0 allowed; null on failure
XHandle _XNewHandleClear(XSize size);      // the same, zero-filled
void XDisposeHandle(XHandle h);            // null allowed
XSize XGetHandleSize(XHandle h);
int _XSetHandleSize(XHandle h, XSize size); // non-zero on success; contents kept
                                           // (a locked block only resizes in place)
void XHLock(XHandle h);                    // the block does not move while locked
void XHUnlock(XHandle h);
uint8_t XHGetState(XHandle h);             // lock state byte, bit 0x80 = locked
void XHSetState(XHandle h, uint8_t state);
void XMoveHHi(XHandle h);
XErr XMemError();                          // 0, -108, or -109 (null handle) for the last memory call

// Copies: non-zero on success.
int _XPtrToHand(const void* source, XHandle* out, XSize count);
int _XPtrToXHand(const void* source, XHandle h, XSize count);
int _XPtrAndHand(const void* source, XHandle h, XSize count);
int _XHandAndHand(XHandle appended, XHandle h);
int _XHandToHand(XHandle* h);

// Fixed blocks.
XPtr _XNewPtr(XSize size);
XPtr _XNewPtrClear(XSize size);
void XDisposePtr(XPtr p);

// Bytes: unsigned comparison, a proper prefix sorts first.
int XCompareBytes(const void* a, const void* b, XSize lengthA, XSize lengthB);
uint16_t XSwapBytes(uint16_t value);
uint32_t XSwapLong(uint32_t value);
void XSwapDouble(void* eightBytes);

// Length-prefixed (Pascal) strings: byte 0 is the length, at most 255.
void XNumToString(int32_t value, unsigned char* out);
void XStringToNum(const unsigned char* text, int32_t* out);
void XPascalStrCpy(unsigned char* out, const unsigned char* in, int firstPosition, int count);
int XPascalStrPos(const unsigned char* pattern, const unsigned char* text); // from 1; 0 when absent
unsigned char* _CtoPstr(char* text);       // in place; cut to 255 bytes
char* _PtoCstr(unsigned char* text);       // in place
void _CtoPstr(const char* in, unsigned char* out);  // out holds 256 bytes
void _PtoCstr(const unsigned char* in, char* out);  // out holds length + 1 bytes

// Resources: the resource type name of a four-character code, NUL-padded in
// eight bytes ('STR_' gives "STR_").
void XResTypeToNResType(char out[8], uint32_t typeCode);

// 16.16 fixed point, rounded to the nearest and saturated at the extremes.
XFixed FixMul(XFixed a, XFixed b);
XFixed FixDiv(XFixed a, XFixed b);
