// The Font Manager (see xfont.h): builds the font table from the families
// of the screen and of the default printer, answers questions by font
// number, chooses the character mapping table, and the PostScript helpers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app_registry.h"
#include "font_manager_internal.h"
#include "gdi_caches.h"
#include "postscript_fonts.h"
#include "toolbox_state.h"
#include "type_manager.h"
#include "xfont.h"
#include "intl/xintl.h"
#include "xqd.h"

namespace toolbox {

// Keeps one process-wide table of font families and answers questions about them by font number.
// InitFonts resets the table, lists the screen's families and then the default printer's through
// the AddFamily callback, and links the vertical faces last. The lookups by number read that same
// table and fall back to a fixed answer when the number is unknown. The choice of character
// mapping table is separate state, settled on first use. The PostScript helpers exchange counted
// strings (length byte first) and do not use the table.
FontTable& FontManagerTable() {
  static FontTable table;
  return table;
}

}  // namespace toolbox

namespace {

using toolbox::FontEntry;
using toolbox::FontManagerTable;

// Resource strings of the main program naming registry keys and values.
constexpr UINT kBoldSizeKeyString = 24071;
constexpr UINT kApplicationKeyString = 24072;
constexpr UINT kDefaultBoldSizeValueString = 24073;

enum EnumerationKind { kScreenPlain = 0, kScreenTypeManager = 1, kPrinterPlain = 2, kPrinterTypeManager = 3 };

// The text "-1" marks a missing setting, so a family whose stored value is "-1" also takes the
// default. The lookup goes from the family's own value to the default value to "0". At most five
// characters are converted.
int16_t MinBoldSizeOf(const char* family) {
  std::string value = toolbox::ReadAppRegistryString(kBoldSizeKeyString, family, "-1");
  if (value == "-1") {
    const std::string valueName = toolbox::LoadResourceString(kDefaultBoldSizeValueString);
    value = toolbox::ReadAppRegistryString(kBoldSizeKeyString, valueName.c_str(), "0");
  }
  return static_cast<int16_t>(std::atoi(value.substr(0, 5).c_str()));
}

// Travels through the LPARAM of the GDI enumeration: kind steers how AddFamily types a font, and
// added collects the table numbers for the later search for vertical faces.
struct Enumeration {
  int kind;
  std::vector<int> added;
};

// The TrueType flag wins over everything else and gives type 2. Otherwise a printer font gets 1,
// or 3 when the type manager is in use and has the face. A screen font gets 3 on the same
// condition, and if not it keeps the type a new FontEntry starts with.
int CALLBACK AddFamily(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD fontType, LPARAM data) {
  auto* enumeration = reinterpret_cast<Enumeration*>(data);
  FontEntry entry;
  entry.name = logFont->lfFaceName;
  if (fontType & TRUETYPE_FONTTYPE) {
    entry.type = 2;
  } else if (enumeration->kind == kPrinterTypeManager) {
    entry.type = toolbox::TypeManagerHasFont(logFont->lfFaceName) ? 3 : 1;
  } else if (enumeration->kind == kPrinterPlain) {
    entry.type = 1;
  } else if (enumeration->kind == kScreenTypeManager && toolbox::TypeManagerHasFont(logFont->lfFaceName)) {
    entry.type = 3;
  }
  entry.pitchAndFamily = logFont->lfPitchAndFamily;
  // A printer's standard font listed without a family takes its own, so
  // that a screen without the face draws one of the same kind (a serif
  // for "Times").
  const bool printer = enumeration->kind == kPrinterPlain || enumeration->kind == kPrinterTypeManager;
  // The mask 0xF0 picks the family bits and leaves out the pitch bits. A value of 0x12 (variable
  // pitch, Roman) stays as it is, while 0x02 has no family and gains one.
  if (printer && (entry.pitchAndFamily & 0xF0) == 0)
    entry.pitchAndFamily = uint8_t(entry.pitchAndFamily | toolbox::StandardPostScriptFamily(entry.name));
  entry.charSet = logFont->lfCharSet;
  if (entry.type == 2) entry.minBoldSize = MinBoldSizeOf(logFont->lfFaceName);
  const int number = FontManagerTable().Add(entry);
  // Only numbers of zero and above are recorded, so a negative result from Add is not examined for
  // a vertical variant.
  if (number >= 0) enumeration->added.push_back(number);
  // A nonzero result keeps GDI enumerating; zero would end the list early.
  return 1;
}

// Every family of the DC, then the vertical variants of the Shift-JIS ones.
void EnumerateDevice(HDC dc, int kind) {
  Enumeration enumeration{kind, {}};
  EnumFontFamiliesA(dc, nullptr, reinterpret_cast<FONTENUMPROCA>(AddFamily),
                    reinterpret_cast<LPARAM>(&enumeration));
  // The loop walks a copy because the nested enumeration appends to enumeration.added, which could
  // reallocate the vector under the iteration.
  const std::vector<int> added = enumeration.added;
  for (int number : added) {
    const FontEntry* entry = FontManagerTable().Find(number);
    // Names that start with '@' are vertical already; without this test a second '@' would be put
    // in front of them.
    if (entry == nullptr || entry->charSet != toolbox::kShiftJisCharSet || entry->name[0] == '@') continue;
    // The name is built before the enumeration adds to the table, and entry is not used after that
    // point.
    const std::string vertical = "@" + entry->name;
    EnumFontFamiliesA(dc, vertical.c_str(), reinterpret_cast<FONTENUMPROCA>(AddFamily),
                      reinterpret_cast<LPARAM>(&enumeration));
  }
}

// The default printer: the application's "Printer" setting, else the
// "device" entry of the "windows" section; "device,driver,port".
HDC DefaultPrinterIC() {
  std::string device = toolbox::ReadAppRegistryString(kApplicationKeyString, "Printer", "");
  if (device.empty()) {
    char text[256] = "";
    GetProfileStringA("windows", "device", "", text, sizeof text);
    device = text;
  }
  // For "Laser,winspool,LPT1:" first is 5 and second is 14, so the driver is the 8 characters from
  // position 6 and the port is "LPT1:". Without any comma there is no driver name and the result
  // is null; without a second comma the port stays empty.
  const size_t first = device.find(',');
  if (first == std::string::npos) return nullptr;
  const size_t second = device.find(',', first + 1);
  const std::string name = device.substr(0, first);
  std::string driver = device.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  std::string port = second == std::string::npos ? std::string() : device.substr(second + 1);
  while (!driver.empty() && driver[0] == ' ') driver.erase(0, 1);
  while (!port.empty() && port[0] == ' ') port.erase(0, 1);
  // An information context is enough to list fonts and cannot be drawn on. The caller owns it and
  // must call DeleteDC.
  return CreateICA(driver.c_str(), name.c_str(), port.c_str(), nullptr);
}

const FontEntry* Entry(int16_t number) { return FontManagerTable().Find(number); }

// Writes a counted string without a terminator. Text beyond 255 bytes is cut, so out needs room
// for up to 256 bytes.
void PascalFrom(const std::string& text, unsigned char* out) {
  const size_t length = text.size() < 255 ? text.size() : 255;
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text.data(), length);
}

// The value -1 means not chosen yet; InitCharSet replaces it once and later calls reuse the
// result.
int16_t gCharacterMappingTable = -1;

}  // namespace

void XFont::InitFonts() {
  // Binding comes first because both the loaded test below and AddFamily's face lookups ask the
  // type manager.
  toolbox::BindTypeManager();
  toolbox::PurgeFontCache();
  FontManagerTable().Reset(GetDefaultSystemCharSet());
  const bool typeManager = toolbox::TypeManagerProperlyLoaded();
  HWND desktop = GetDesktopWindow();
  HDC screen = ::GetDC(desktop);
  if (screen != nullptr) {
    EnumerateDevice(screen, typeManager ? kScreenTypeManager : kScreenPlain);
    ReleaseDC(desktop, screen);
  }
  if (HDC printer = DefaultPrinterIC()) {
    EnumerateDevice(printer, typeManager ? kPrinterTypeManager : kPrinterPlain);
    DeleteDC(printer);
  }
  // Linking waits until both devices are listed, so that the '@' faces of either one are already
  // in the table.
  FontManagerTable().LinkVerticalFonts();
}

// A "Character Mapping" setting overrides the table derived from the system locale. The setting is
// read by atoi, so text that is not a number selects table 0. The mapping itself is initialised
// again on each call.
void XFont::InitCharSet() {
  if (gCharacterMappingTable == -1) {
    const std::string setting =
        toolbox::ReadAppRegistryString(kApplicationKeyString, "Character Mapping", "");
    gCharacterMappingTable = setting.empty()
                                 ? XGetCharTabFromLCID(GetSystemDefaultLCID())
                                 : static_cast<int16_t>(std::atoi(setting.c_str()));
  }
  XMapTextInitWin(gCharacterMappingTable);
}

uint8_t XFont::GetDefaultSystemCharSet() { return toolbox::CharSetOfCodePage(GetACP()); }

// An unknown number yields an empty counted string, that is, a single zero length byte.
void XFont::GetFontName(int16_t number, unsigned char* name) {
  const FontEntry* entry = Entry(number);
  PascalFrom(entry != nullptr ? entry->name : std::string(), name);
}

void XFont::GetFNum(const unsigned char* name, int16_t* number) {
  *number = FontManagerTable().NumberOf(name);
}

void XFont::GetFontType(int16_t number, int16_t* type) {
  const FontEntry* entry = Entry(number);
  *type = entry != nullptr ? entry->type : 0;
}

void XFont::GetWinFontInfo(int16_t number, uint8_t* pitchAndFamily, uint8_t* charSet) {
  const FontEntry* entry = Entry(number);
  *pitchAndFamily = entry != nullptr ? entry->pitchAndFamily : 0;
  *charSet = entry != nullptr ? entry->charSet : 0;
}

// An unknown number gives 255 here, whereas GetWinFontInfo reports character set 0 for it.
uint8_t XFont::GetCharSet(int16_t number) {
  const FontEntry* entry = Entry(number);
  return entry != nullptr ? entry->charSet : 255;
}

int16_t XFont::GetMinBoldSize(int16_t number) {
  const FontEntry* entry = Entry(number);
  return entry != nullptr ? entry->minBoldSize : 0;
}

// An unknown number is handed back unchanged, so the caller can go on using the font it asked
// about.
int16_t XFont::GetTateFontNum(int16_t number) {
  const FontEntry* entry = Entry(number);
  return entry != nullptr ? entry->vertical : number;
}

int16_t XFont::RealFont(int16_t, int16_t) { return 0; }

int16_t XFont::GetNextDSC(const unsigned char* text, int16_t* position, unsigned char* name) {
  return toolbox::FindFontInclusion(text, position, name);
}

// The handle has one spare byte for the optional carriage return, and the size given to PicComment
// counts that byte only when it is used: 10 characters give 11 with the return and 10 without. If
// the allocation fails, neither comment is sent.
void XFont::PRsendPS(const unsigned char* text, BOOL addReturn) {
  const size_t length = text[0];
  XHandle handle = _XNewHandle(static_cast<int32_t>(length + 1));
  if (handle == nullptr) return;
  std::memcpy(*handle, text + 1, length);
  if (addReturn) (*handle)[length] = 13;
  XQD::PicComment(194, 0, nullptr);
  XQD::PicComment(192, static_cast<int16_t>(length + (addReturn ? 1 : 0)), handle);
  XDisposeHandle(handle);
}

// The font's entry in atm.ini ends with the file path after its last comma. The result is 0 when
// the entry, the comma or the file is missing, and 1 once the file has been opened, however many
// segments were sent.
int16_t XFont::DownloadFont(const unsigned char* name, PSOutputProc output) {
  const std::string family(reinterpret_cast<const char*>(name + 1), name[0]);
  char entry[256] = "";
  GetPrivateProfileStringA("Fonts", family.c_str(), "", entry, sizeof entry, "atm.ini");
  const char* comma = std::strrchr(entry, ',');
  if (comma == nullptr) return 0;
  FILE* file = std::fopen(comma + 1, "rb");
  if (file == nullptr) return 0;
  for (;;) {
    uint8_t header[6];
    if (std::fread(header, 1, 6, file) != 6 || header[0] != 0x80) break;
    const uint8_t type = header[1];
    // Any type other than text or binary ends the loop, which includes an end-of-file segment.
    if (type != toolbox::kOutlineTextSegment && type != toolbox::kOutlineBinarySegment) break;
    // The length is stored low byte first: 00 10 00 00 means 4096. The top byte is widened to
    // unsigned before the shift so that it cannot run into a sign bit.
    const uint32_t length = header[2] | (header[3] << 8) | (header[4] << 16) | (uint32_t{header[5]} << 24);
    // A segment is read in full before anything is sent; one that cannot be
    // read completely (its length is more than the file holds) is not sent.
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    // Checking against the bytes left comes before the buffer is allocated, so a false length
    // cannot ask for a huge block.
    if (here < 0 || end < here || length > static_cast<uint32_t>(end - here)) break;
    std::vector<uint8_t> data(length);
    if (std::fread(data.data(), 1, length, file) != length) break;
    toolbox::SendOutlineSegment(type, data.data(), data.size(), [&](const std::string& piece) {
      unsigned char text[256];
      // PascalFrom cuts at 255 bytes, so a longer piece would lose its tail.
      PascalFrom(piece, text);
      output(text, FALSE);
    });
  }
  std::fclose(file);
  return 1;
}

// The style sits in the high byte: 0x0300 becomes 3.
unsigned char XStyleToQDStyle(uint16_t style) { return static_cast<unsigned char>(style >> 8); }
