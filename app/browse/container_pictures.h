// Container values as pictures, platform free: which of a value's typed
// items is drawn (in the order of preference below), how a picture's frame
// is fitted into the field's rectangle by the field's picture format word,
// the frame of a QuickDraw picture, the picture file reference item, the
// picture-file check, and the graphic import filters of the registry: the
// section's values, the file-type list of the Insert Picture dialog and the
// filter chosen for a file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw_canvas.h"

namespace tabulo::browse {

// Four-character item tags as their characters read (big-endian).
constexpr uint32_t Tag(const char (&c)[5]) {
  return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
         uint32_t(uint8_t(c[3]));
}
std::string TagText(uint32_t tag);

// Bits of the picture format word (a field style's graphic format, a
// picture object's picture flags).
enum PictureFormatBit : uint16_t {
  kPictureReduce = 0x01, kPictureEnlarge = 0x02, kPictureProportional = 0x04, kPictureAlignLeft = 0x08,
  kPictureAlignTop = 0x10, kPictureAlignRight = 0x20, kPictureKeyColour = 0x40, kPictureAlignBottom = 0x80
};

// The rectangle a picture of frame `source` takes in `frame` under `format`:
// kept at its size (cropped, aligned) or scaled down, up, with or without
// its proportions.
PixelRect FitPictureRect(const PixelRect& source, const PixelRect& frame, uint16_t format);

// Pictures of at least this many bytes are read from storage chunk by chunk
// while they are drawn, never whole.
constexpr uint32_t kStreamedPictureSize = 25000;

// The rule for a picture's two-colour images: none when PostScript code
// comes with it; copy becomes or when the fill behind is not white; and
// key-colour mode for a filled picture whose format has kPictureKeyColour,
// with the key colour (0x00BBGGRR) and white.
PictureColourRule PictureColourRuleFor(bool hasEps, bool filled, uint16_t format, uint32_t fillColour,
                                       uint32_t keyColour);
// The rule applied to one two-colour image before it is drawn: its first
// and second colours (three 16-bit channels each) and its transfer mode.
void ApplyPictureColourRule(const PictureColourRule& rule, uint16_t* first, uint16_t* second, int16_t* mode);

// The 8 x 8 pattern (rows from the top) a fill pattern index gives: 1 and
// below white, 2 black, 6 dark grey, 7 grey, 8 light grey; any other index
// pattern (index - 1) of the palette `palette` looks up, white when it has
// none.
void PatternForFillIndex(int index, const std::function<bool(int, uint8_t (&)[8])>& palette, uint8_t (&pattern)[8]);

// What a container value shows, by the first item present of: a metafile,
// a picture, GIF data, JPEG data, a picture file reference (exactly 16
// bytes; another length draws the placeholder), a sound (its icon); a movie
// shows nothing here; anything else the placeholder.
enum class ContainerDrawKind { kNothing, kMetafile, kPicture, kGif, kJpeg, kReference, kSoundIcon, kPlaceholder };
struct ContainerItemInfo {
  uint32_t tag;
  uint32_t size;
};
ContainerDrawKind ChooseContainerDrawing(const std::vector<ContainerItemInfo>& items, uint32_t* chosenTag);

// The frame of a QuickDraw picture (bytes 2-9, big-endian top, left,
// bottom, right); false when the data is too short to hold one.
bool PictureFrame(const uint8_t* picture, size_t size, PixelRect* frame);

// A picture file (512-byte header, then the picture): the picture's bytes,
// or code 12 when the file is shorter than 526 bytes, its frame is empty or
// the bytes after the frame are not a picture's version opening.
int16_t ReadPictFileBytes(const std::vector<uint8_t>& file, std::vector<uint8_t>* picture);

// An EPS file with a preview: a little-endian header (the marker C5 D0 D3
// C6, then offset and length of the PostScript code at 4 and 8, of a Windows
// metafile at 12 and 16, of a TIFF picture at 20 and 24). The preview is the
// TIFF when its offset is set, else the metafile. 0, or 5001 when the file
// is not such a file or a section it names lies outside it.
struct EpsFileSections {
  uint32_t codeOffset = 0, codeLength = 0, previewOffset = 0, previewLength = 0;
  bool tiffPreview = false;
};
int16_t ReadEpsSections(const std::vector<uint8_t>& file, EpsFileSections* sections);

// The 16-byte picture file reference: bounds (big-endian points) and the
// kinds of data the file gave.
enum PictureFileKind : uint8_t { kRefPicture = 0x01, kRefMetafile = 0x02, kRefEps = 0x04, kRefGif = 0x08, kRefJpeg = 0x10 };
std::vector<uint8_t> PictureFileRef(const PixelRect& bounds, uint8_t kinds);
// Bounds of a metafile given in 0.01 mm extents, in points.
PixelRect MetafileBoundsInPoints(int32_t xExtent, int32_t yExtent);

// Graphic import filters: one registry value each, named by the filter's
// display name, its text "LIBRARY|EXTENSION[|OPTIONS]" with `separator`
// between the parts (blanks and tabs around each part ignored). A library
// name beginning with '*' is one of the program's own readers.
struct GraphicFilter {
  std::string name, library, extension, options;
  bool valid = false;  // the value had a separator
};
GraphicFilter ParseFilterValue(const std::string& name, const std::string& text, char separator);
// The file-type list of a Windows open dialog (pairs of zero-terminated
// texts, an empty text last): the all-pictures title with every filter's
// extension, then each filter with its own ("*.Invalid.INI" for a value
// without a separator).
std::string BuildFilterList(const std::string& allTitle, const std::vector<GraphicFilter>& filters);
// The filter for a file: under the all-pictures title (empty `title`) the
// first whose extension equals the text after the name's first '.'
// (compared without case); else the filter of that title. Null when none.
const GraphicFilter* FindFilterForFile(const std::vector<GraphicFilter>& filters, const std::string& fileName,
                                       const std::string& title);
// Whether a filter's library name is a plain file name in the program's
// folder: the registry value may not lead elsewhere (no folders, drives or
// parent steps).
bool IsPlainLibraryName(const std::string& library);
// Which of the program's own readers a '*' library names.
enum class OwnReader { kNone, kGif, kJpeg, kPict, kEps };
OwnReader OwnReaderOf(const std::string& library);

// A filter's result turned into the import's code: 0 and below as they
// are; 5310 and 5355 mean the user cancelled (32767); 5311, 5313 and 5315
// are memory (-108); any other error is a bad file (12).
int16_t FilterResultCode(int32_t result);
// The alert an import code shows (0 none).
int16_t PictureImportAlert(int16_t code);

// A metafile's bits (an 18-byte header, then records) with two records put
// right after the header that set the window origin (top, left) and extent
// (height, width) of the picture's bounds; the header's word counts grow.
// The bits as given when they are too short to hold a header.
std::vector<uint8_t> InsertOriginAndExtent(const std::vector<uint8_t>& bits, int16_t left, int16_t top,
                                           int16_t right, int16_t bottom);

// A 'META' item: the flattened header (24 bytes with the marker 0x4A4C at
// byte 10, else the older 18-byte form) and the metafile bits after it.
// False when the item is shorter than its header and a metafile header, or
// the bits' word count (at byte 6 of the metafile header) or header size
// does not fit the bits.
struct MetaItemHeader {
  int16_t left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 0;
  int32_t mapMode = 0, xExtent = 0, yExtent = 0;
  size_t headerLength = 0;
};
bool ReadMetaItem(const std::vector<uint8_t>& item, MetaItemHeader* header, std::vector<uint8_t>* bits);
// A 'META' item in the flattened form the clipboard and drags carry (the
// 24-byte header with its marker, then the bits): an item of the older
// 18-byte form is given the longer header. Empty when ReadMetaItem refuses
// the item.
std::vector<uint8_t> FlattenedMetaItem(const std::vector<uint8_t>& item);

}  // namespace tabulo::browse
