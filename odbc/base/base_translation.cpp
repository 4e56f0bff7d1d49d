// Translation libraries chosen per data source: a shared library exporting
// SQLDataSourceToDriver and SQLDriverToDataSource, which convert text between
// the data source's character set and the driver's.
#include <cstring>

#include "base_logon_connection.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Loads a translation library at run time and passes text through its two entry points. The module
// handle, both entries and the path are set and cleared together, so a non-null translationModule_
// means that both entries can be called. toDriver and toDataSource only choose the entry: the
// forms with one buffer run translateInPlace, those with separate input and output run
// translateCopy. With no library loaded, text passes through unchanged.
constexpr uint16_t kTranslationMessage = 6024;
constexpr uint16_t kTranslationSizeMessage = 6025;
constexpr SQLSMALLINT kMessageSize = 512;
constexpr uint16_t kStateUnableToLoadTranslation = 112;  // IM009

using TranslateEntry = BOOL (*)(UDWORD option, SWORD sqlType, PTR in, SDWORD inLength, PTR out, SDWORD outMax,
                               SDWORD* outLength, UCHAR* message, SWORD messageMax, SWORD* messageLength);

void* openLibrary(const char* path) {
#ifdef _WIN32
  // Without these flags a missing file could bring up a system message box and hold the process
  // until someone answers it. The mode belongs to the whole process, so the previous one is put
  // back straight after the load.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(path);
  SetErrorMode(previous);
  return reinterpret_cast<void*>(module);
#else
  // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a translation;
  // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

void* findEntry(void* module, const char* name) {
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
#else
  return dlsym(module, name);
#endif
}

void closeLibrary(void* module) {
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(module));
#else
  dlclose(module);
#endif
}

}  // namespace

QeStatus BaseLogonConnection::loadTranslationLibrary(const char* path) {
  // The old library goes first, so a failed load leaves none in place rather than the earlier one.
  // This also clears translationPath_, so path must not point into that string.
  unloadTranslationLibrary();
  // A null or empty path switches translation off and counts as success.
  if (path == nullptr || path[0] == '\0') return kQeSuccess;
  translationModule_ = openLibrary(path);
  if (translationModule_ != nullptr) {
    toDriverEntry_ = findEntry(translationModule_, "SQLDataSourceToDriver");
    toDataSourceEntry_ = findEntry(translationModule_, "SQLDriverToDataSource");
    translationPath_ = path;
  }
  // A library with only one of the two exports is refused as a whole. Unloading also clears the
  // entry that was found, which would otherwise point into a closed module.
  if (translationModule_ == nullptr || toDriverEntry_ == nullptr || toDataSourceEntry_ == nullptr) {
    unloadTranslationLibrary();
    addOdbcError(kStateUnableToLoadTranslation);
    return kQeFailure;
  }
  return kQeSuccess;
}

void BaseLogonConnection::unloadTranslationLibrary() {
  // The null test lets this run when nothing is loaded, as happens on the first load and after a
  // failed open.
  if (translationModule_ != nullptr) closeLibrary(translationModule_);
  translationModule_ = nullptr;
  toDriverEntry_ = nullptr;
  toDataSourceEntry_ = nullptr;
  translationPath_.clear();
}

std::string BaseLogonConnection::translationModuleName() const { return translationPath_; }

QeStatus BaseLogonConnection::translateInPlace(void* entry, SQLSMALLINT sqlType, void* buffer, SQLINTEGER length) {
  if (translationModule_ == nullptr) return kQeSuccess;
  auto translate = reinterpret_cast<TranslateEntry>(entry);
  // Starting from the input length means that a library which leaves the value alone counts as
  // having kept the size.
  SDWORD outLength = length;
  UCHAR message[kMessageSize] = {0};
  SWORD messageLength = 0;
  // Input and output are the same buffer, and its limit is the text's own length, so the library
  // is offered no room to grow.
  translate(translateOption_, sqlType, buffer, length, buffer, length, &outLength, message, kMessageSize,
            &messageLength);
  if (messageLength != 0) {
    addOdbcError(kStateHY000, kTranslationMessage) << reinterpret_cast<const char*>(message);
    return kQeFailure;
  }
  // The caller has no way to learn a new length from this form, so 20 bytes that come back as 18
  // are an error. The buffer has already been overwritten by then.
  if (outLength != length) {
    addOdbcError(kStateHY000, kTranslationSizeMessage);
    return kQeFailure;
  }
  return kQeSuccess;
}

QeStatus BaseLogonConnection::toDriver(SQLSMALLINT sqlType, void* buffer, SQLINTEGER length) {
  return translateInPlace(toDriverEntry_, sqlType, buffer, length);
}

QeStatus BaseLogonConnection::toDataSource(SQLSMALLINT sqlType, void* buffer, SQLINTEGER length) {
  return translateInPlace(toDataSourceEntry_, sqlType, buffer, length);
}

QeStatus BaseLogonConnection::translateCopy(void* entry, SQLSMALLINT sqlType, const void* input,
                                            SQLINTEGER inputLength, void* output, SQLINTEGER outputSize,
                                            SQLINTEGER* outLength) {
  if (translationModule_ == nullptr) {
    // With 10 input bytes and room for 4, 4 bytes are copied, outLength becomes 4 and 01004 is
    // queued, yet the result is still success. The lengths are plain byte counts: a negative one
    // copies nothing, and no terminator is added.
    SQLINTEGER copied = inputLength < outputSize ? inputLength : outputSize;
    if (copied < 0) copied = 0;
    if (copied > 0) memcpy(output, input, static_cast<size_t>(copied));
    if (outLength != nullptr) *outLength = copied;
    if (outputSize < inputLength) addOdbcWarning(kState01004);
    return kQeSuccess;
  }
  auto translate = reinterpret_cast<TranslateEntry>(entry);
  SDWORD written = 0;
  UCHAR message[kMessageSize] = {0};
  SWORD messageLength = 0;
  translate(translateOption_, sqlType, const_cast<void*>(input), inputLength, output, outputSize, &written, message,
            kMessageSize, &messageLength);
  // Set before the message is looked at, so the caller gets the count after a failure too. Unlike
  // the in-place form, this one accepts a changed length.
  if (outLength != nullptr) *outLength = written;
  if (messageLength != 0) {
    addOdbcError(kStateHY000, kTranslationMessage) << reinterpret_cast<const char*>(message);
    return kQeFailure;
  }
  return kQeSuccess;
}

QeStatus BaseLogonConnection::toDriver(SQLSMALLINT sqlType, const void* input, SQLINTEGER inputLength, void* output,
                                       SQLINTEGER outputSize, SQLINTEGER* outLength) {
  return translateCopy(toDriverEntry_, sqlType, input, inputLength, output, outputSize, outLength);
}

QeStatus BaseLogonConnection::toDataSource(SQLSMALLINT sqlType, const void* input, SQLINTEGER inputLength,
                                           void* output, SQLINTEGER outputSize, SQLINTEGER* outLength) {
  return translateCopy(toDataSourceEntry_, sqlType, input, inputLength, output, outputSize, outLength);
}
