// The program's small library for length-prefixed text: a length byte (0 to
// 255) followed by that many bytes, positions counted from 1. Beside the
// primitives it holds numbers as text (with the locale's decimal
// separator), the one rounding rule of numbers, text lines kept in handles
// (lines end with a carriage return, the last one may not), unique names and
// file names, and the letter-hex encoding (two letters "A" to "P" a byte).
//
// Every routine that writes a string is told the size of its destination and
// never writes past it: a result is cut to 255 characters and to the
// destination's size less its length byte. A destination of fewer than two
// bytes is left alone (an empty string is written as two bytes, the length
// and the byte behind it). Array destinations pass their size themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/xcore.h"
#include "values/global_memory.h"

namespace tabulo::shell {

using PChar = unsigned char;
constexpr size_t kPStringSize = 256;
// Marks the position past the end of a text handle.
constexpr int32_t kPastTheEnd = 0x7FFFFFFF;

// --- primitives -------------------------------------------------------------
void CopyPString(const PChar* src, PChar* dst, size_t dstSize);
void CopyPStringMax(const PChar* src, PChar* dst, size_t max);
void CopyPStringIfFits(const PChar* src, PChar* dst, size_t size);
void ConcatPString2(PChar* dst, size_t dstSize, const PChar* a, const PChar* b);
void ConcatPString3(PChar* dst, size_t dstSize, const PChar* a, const PChar* b, const PChar* c);
void ConcatPString4(PChar* dst, size_t dstSize, const PChar* a, const PChar* b, const PChar* c, const PChar* d);
void ConcatPString5(PChar* dst, size_t dstSize, const PChar* a, const PChar* b, const PChar* c, const PChar* d,
                    const PChar* e);
void AppendPString(PChar* dst, size_t dstSize, const PChar* src);
void AppendPChar(PChar* dst, size_t dstSize, PChar c);
void AppendPDoubleByteChar(PChar* dst, size_t dstSize, uint16_t c);
void CopyPStringNul(const PChar* src, PChar* dst, size_t dstSize);
void NulTerminatePString(PChar* str, size_t size);
void InsertPString(const PChar* src, PChar* dst, size_t dstSize, int pos);
void InsertPChar(PChar c, PChar* dst, size_t dstSize, int pos);
void DeletePChars(PChar* str, int pos, int n);
int FindPChar(PChar c, const PChar* str);
int FindDoubledPChar(PChar c, const PChar* str);
void ReplacePChar(PChar* str, PChar from, PChar to);
void TrimTrailingBlanks(PChar* str);
// Case through the international service with the given language, then
// doubled blanks made single and one trailing blank removed.
void ChangeCaseCollapseBlanks(PChar* str, int16_t language);
void StripAmpersands(PChar* str, bool keepDoubled);
void TruncatePStringEllipsis(PChar* str, int n, bool ellipsis);
// Cuts to `width` as measured by `widthOf` (the current port's string width),
// appending "..." unless only blanks were cut.
void TruncatePStringToWidth(PChar* str, int width, const std::function<int(const PChar* text, int length)>& widthOf);
bool EqualBytes(const void* a, const void* b, size_t n);
uint32_t SumBytes(const void* data, size_t n);
// The sum of the first n bytes of a global memory block (never more than
// the block holds); 0 when the block cannot be locked.
uint32_t SumGlobalBytes(GlobalMemory memory, int32_t n);
void FillBytes(void* dst, size_t n, uint8_t value);
// The length-prefixed name at byte 3 of a record of recordSize bytes (the
// user name of the application preferences), cut to what the record holds;
// dst becomes the empty string when there is no record.
void CopyRecordName(PChar* dst, size_t dstSize, const void* record, size_t recordSize);
inline int MaxInt(int a, int b) { return a > b ? a : b; }
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int SignFromHighBit(uint16_t value) { return (value & 0x8000) ? -1 : 1; }
XHandle EnsureHandle(XHandle* variable, bool want);
bool GrowHandle(XHandle handle, int32_t n);

// Builds a length-prefixed string from C text (cut to 255) and back.
std::string PStringText(const PChar* str);
void SetPString(PChar* dst, size_t dstSize, const std::string& text);

// --- numbers ----------------------------------------------------------------
double PStringToDouble(const PChar* str);
double ParseNumberLocal(const PChar* str, PChar decimalSeparator);
void FormatNumberLocal(double value, uint16_t digits, PChar* dst, size_t dstSize, PChar decimalSeparator);
int32_t ParsePStringInt(const PChar* str);
// A value within 1e-16 of an integer becomes it; any other is cut toward 0.
double RoundDouble(double x);
int32_t RoundDoubleToLong(double x);
double StoredSerialToDouble(const PChar* str);

// --- text in handles --------------------------------------------------------
int32_t CountTextLines(XHandle handle);
// n >= 1 reads forwards from `position`, n <= 0 backwards; see the .cpp.
bool GetTextLine(XHandle handle, int n, int32_t* position, PChar* dst, size_t dstSize);
int32_t FindTextLine(const PChar* str, XHandle handle, int32_t* lineNumber, bool remove);
int32_t FindTextLineOf(const void* text, int32_t length, XHandle handle, int32_t* lineNumber, bool remove);
int FindCharInBytes(PChar c, const void* bytes, int32_t n);
int32_t SearchBytesInHandle(XHandle handle, int32_t from, int32_t to, const void* pattern, int32_t n);
// -1 when the handle could not be resized.
int32_t ReplaceBytesInHandle(XHandle handle, int32_t* size, const void* replacement, int32_t oldLength,
                             int32_t newLength, int32_t at);
void ReplaceAllInHandle(XHandle handle, int32_t* size, const void* pattern, int32_t n, const void* replacement,
                        int32_t newLength);
// Formula text for plain-text readers: the one-byte operators become two
// characters; the new length is returned.
int32_t ExpandFormulaOperators(XHandle handle, int32_t length, bool keepQuotes, bool dropReturns);

// --- names and encodings -----------------------------------------------------
// `suffix` is the duplicate-name template (for example "Copy"). `isTaken`
// may be empty; `shorten` is asked for a shorter candidate when one with
// `isTaken` grows past maxLength (the name dialog) and returns false when
// the user gave up, which ends the search with the last candidate cut.
void MakeUniqueName(PChar* name, size_t nameSize, int maxLength, const PChar* suffix,
                    const std::function<bool(const PChar*)>& isTaken,
                    const std::function<bool(PChar* candidate, int maxLength)>& shorten = {});

// What MakeUniqueFileName asks of the file system.
struct FileNameVolume {
  std::string folder;          // the current folder, with its trailing separator
  int maxComponentLength = 0;  // 0: the volume did not answer (8.3 names)
  std::function<bool(const std::string& path)> exists;
};
// `name` is the file's name; `suffix` the text to add (string `index` of the
// caller's list). The unique name is returned.
std::string MakeUniqueFileName(const std::string& name, const std::string& suffix, const FileNameVolume& volume);

void EncodeLetterHex(const PChar* src, PChar* dst, size_t dstSize);
bool DecodeLetterHex(const PChar* src, PChar* dst, size_t dstSize, int maxLength);

// Array forms: the destination's size comes with it.
template <size_t N> void CopyPString(const PChar* src, PChar (&dst)[N]) { CopyPString(src, dst, N); }
template <size_t N> void AppendPString(PChar (&dst)[N], const PChar* src) { AppendPString(dst, N, src); }
template <size_t N> void AppendPChar(PChar (&dst)[N], PChar c) { AppendPChar(dst, N, c); }
template <size_t N> void SetPString(PChar (&dst)[N], const std::string& text) { SetPString(dst, N, text); }

}  // namespace tabulo::shell
