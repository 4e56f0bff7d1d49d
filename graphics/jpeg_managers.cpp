// The error manager, memory source and handle destination: see jpeg_managers.h.
#include "jpeg_managers.h"

#include <cstring>

#include <jerror.h>

// These checks stop the build if the library numbers its messages differently, since
// XJpegSystemMessageNumber relies on fixed offsets.
static_assert(JERR_BAD_DCT_COEF == 6, "message table of library version 62 expected");
static_assert(JERR_FILE_WRITE - 1 == kJpegMessageWriteFailed, "message numbering");
static_assert(JERR_OUT_OF_MEMORY - 1 == kJpegMessageOutOfMemory, "message numbering");
static_assert(JERR_IMAGE_TOO_BIG - 1 == kJpegMessageImageTooBig, "message numbering");
static_assert(JERR_TFILE_CREATE - 1 == 62, "message numbering");
static_assert(JWRN_JPEG_EOF - 4 == kJpegMessageEndOfData, "message numbering");
static_assert(JWRN_TOO_MUCH_DATA - 4 == kJpegLastSystemMessage, "message numbering");

namespace {

// The last error text as a length byte and up to 255 characters. It is one buffer for the whole
// process, so a later error overwrites it.
unsigned char errorText[256];

// Only the number is reported; the library's message table and the message parameters are not
// used.
void FormatSystemMessage(j_common_ptr cinfo, char* buffer) {
  std::snprintf(buffer, JMSG_LENGTH_MAX, "JPEG error #%d", XJpegSystemMessageNumber(cinfo->err->msg_code));
}

void KeepErrorText(const char* text) {
  size_t length = std::strlen(text);
  if (length > 255) length = 255;
  errorText[0] = static_cast<unsigned char>(length);
  std::memcpy(errorText + 1, text, length);
}

// libjpeg requires that error_exit never returns. The text is kept first, then control goes to the
// setjmp of the code that owns the manager. The cast needs pub to be at the start of
// XJpegErrorManager.
void ErrorExit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  KeepErrorText(text);
  std::longjmp(reinterpret_cast<XJpegErrorManager*>(cinfo->err)->jump, 1);
}

// Negative levels are warnings about damaged data: they are counted and work goes on. Trace
// messages are dropped.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) cinfo->err->num_warnings++;
}

void OutputMessage(j_common_ptr) {}

// libjpeg calls this when it starts an image. The kept error text is left alone.
void ResetErrorManager(j_common_ptr cinfo) {
  cinfo->err->num_warnings = 0;
  cinfo->err->msg_code = 0;
}

// Source over memory.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

// All the data was given at once, so a call here means it ran out. A made-up end-of-image marker
// lets the decoder finish with what it has; returning FALSE would instead ask it to suspend.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  WARNMS(cinfo, JWRN_JPEG_EOF);
  cinfo->src->next_input_byte = kEndOfImage;
  cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

// A skip past the end discards the rest and continues at the made-up marker: with 4 bytes left, a
// skip of 10 does this, while a skip of 4 just empties the buffer.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  if (static_cast<size_t>(count) > cinfo->src->bytes_in_buffer) {
    FillInputBuffer(cinfo);
    return;
  }
  cinfo->src->next_input_byte += count;
  cinfo->src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Destination into a handle.
constexpr size_t kDestinationBufferSize = 1024;

// pub must stay first, because libjpeg holds a pointer to it and the callbacks cast that pointer
// back to the whole structure.
struct HandleDestination {
  jpeg_destination_mgr pub;
  XHandle* output;
  JOCTET* buffer;
};

void AppendToHandle(j_compress_ptr cinfo, size_t count) {
  auto* dest = reinterpret_cast<HandleDestination*>(cinfo->dest);
  XHandle h = *dest->output;
  XSize oldSize = XGetHandleSize(h);
  // The sum is checked without overflowing and may not pass 0x7FFFFFFF. The handle is dereferenced
  // only after the resize, as its block may have moved.
  if (count > 0x7FFFFFFF - static_cast<size_t>(oldSize) || !_XSetHandleSize(h, oldSize + static_cast<XSize>(count)))
    ERREXIT(cinfo, JERR_FILE_WRITE);
  std::memcpy(*h + oldSize, dest->buffer, count);
}

// The buffer comes from the image pool and is made anew for each image, unlike the destination
// itself, which is in the permanent pool.
void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<HandleDestination*>(cinfo->dest);
  dest->buffer = static_cast<JOCTET*>(
      cinfo->mem->alloc_small(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kDestinationBufferSize));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kDestinationBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  // The whole buffer is written: libjpeg's contract says to ignore next_output_byte and
  // free_in_buffer here.
  AppendToHandle(cinfo, kDestinationBufferSize);
  auto* dest = reinterpret_cast<HandleDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kDestinationBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  // Only the filled part is written: with 1000 bytes still free, the last 24 are appended.
  AppendToHandle(cinfo, kDestinationBufferSize - cinfo->dest->free_in_buffer);
}

} // namespace

// Library code 6 has no number of its own and becomes 0, so later errors move down by one: 5 stays
// 5 and 7 becomes 6. The warnings in the tested range move down by 4.
int XJpegSystemMessageNumber(int libraryCode) {
  if (libraryCode < JERR_BAD_DCT_COEF) return libraryCode;
  if (libraryCode == JERR_BAD_DCT_COEF) return 0;
  if (libraryCode >= JWRN_ADOBE_XFORM && libraryCode <= JWRN_TOO_MUCH_DATA) return libraryCode - 4;
  return libraryCode - 1;
}

jpeg_error_mgr* XJpegInitErrorManager(XJpegErrorManager* manager) {
  // jpeg_std_error fills in every field, so it has to run before the replacements below. Callers
  // must also set the manager's jump point before libjpeg can report an error.
  jpeg_error_mgr* pub = jpeg_std_error(&manager->pub);
  pub->error_exit = ErrorExit;
  pub->emit_message = EmitMessage;
  pub->output_message = OutputMessage;
  pub->format_message = FormatSystemMessage;
  pub->reset_error_mgr = ResetErrorManager;
  // The table can be null because FormatSystemMessage never looks a message up.
  pub->jpeg_message_table = nullptr;
  pub->last_jpeg_message = kJpegLastSystemMessage;
  pub->num_warnings = 0;
  pub->msg_code = 0;
  return pub;
}

const unsigned char* XJpegErrorText() { return errorText; }

void XJpegClearErrorText() { std::memset(errorText, 0, sizeof errorText); }

// The number is used as given, without the mapping applied to library codes.
void XJpegSetErrorText(int systemNumber) {
  char text[JMSG_LENGTH_MAX];
  std::snprintf(text, sizeof text, "JPEG error #%d", systemNumber);
  KeepErrorText(text);
}

// Call this after jpeg_create_decompress, which sets up the memory manager. The data is not copied
// and must stay in place while decoding; a further call reuses the source structure.
void XJpegMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t size) {
  if (cinfo->src == nullptr)
    cinfo->src = static_cast<jpeg_source_mgr*>(
        cinfo->mem->alloc_small(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
  cinfo->src->init_source = InitSource;
  cinfo->src->fill_input_buffer = FillInputBuffer;
  cinfo->src->skip_input_data = SkipInputData;
  cinfo->src->resync_to_restart = jpeg_resync_to_restart;
  cinfo->src->term_source = TermSource;
  cinfo->src->next_input_byte = data;
  cinfo->src->bytes_in_buffer = size;
}

// Only the address of the handle variable is stored. The variable must hold a valid handle by the
// time data is written, and new bytes go after what the handle already contains.
void XJpegHandleDestination(j_compress_ptr cinfo, XHandle* output) {
  auto* dest = static_cast<HandleDestination*>(
      cinfo->mem->alloc_small(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(HandleDestination)));
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutputBuffer;
  dest->pub.term_destination = TermDestination;
  dest->output = output;
  dest->buffer = nullptr;
  cinfo->dest = &dest->pub;
}
