// The data type table and the orders of preference of pastes and drops.
// Picture groups share one rule: a file of a container first, else a GIF or
// JPEG picture with its converted picture, else a picture with its
// PostScript form, else a bitmap (when one is wished) or a metafile with its
// PostScript form, else a bitmap.
#include "data_types.h"

#include <algorithm>

namespace tabulo::fieldtext {
namespace {

// The match is exact, so the trailing space of codes such as "BIT " and "EPS " is part of the
// name.
bool Has(const TypeList& list, const std::string& type) {
  return std::find(list.begin(), list.end(), type) != list.end();
}
// Keeps the list free of duplicates; the order of the calls becomes the order of preference.
void AddIfPresent(TypeList& out, const TypeList& present, const std::string& type) {
  if (Has(present, type) && !Has(out, type)) out.push_back(type);
}

// The OLE types: the link when asked and offered, else the first offered.
std::string OleType(const TypeList& present, bool linkAsked) {
  if (linkAsked && Has(present, "LNKS")) return "LNKS";
  // With "EMBS" and "LNKS" present, the result is "LNKS" when a link is asked for and "EMBS"
  // otherwise. A link is still taken unasked when it is the only OLE type.
  for (const char* type : {"EMBO", "EMBS", "OFN ", "LNKS"})
    if (Has(present, type)) return type;
  return {};
}

void FileReference(TypeList& out, const TypeList& present) {
  AddIfPresent(out, present, "NAME");
  for (const std::string& part : FileReferenceParts()) AddIfPresent(out, present, part);
}

// wishBitmap: a plain paste prefers a bitmap to a metafile.
void PictureGroup(TypeList& out, const TypeList& present, bool wishBitmap, bool compatiblePictures) {
  // The first compressed form found ends the choice: with both present, "GIFf" is listed and
  // "JPEG" is not.
  for (const char* compressed : {"GIFf", "JPEG"}) {
    if (!Has(present, compressed)) continue;
    out.push_back(compressed);
    if (compatiblePictures) AddIfPresent(out, present, "PICT");
    return;
  }
  if (Has(present, "PICT")) {
    out.push_back("PICT");
    AddIfPresent(out, present, "EPS ");
  } else if (wishBitmap && Has(present, "BIT ")) {
    out.push_back("BIT ");
  } else if (Has(present, "META")) {
    out.push_back("META");
    AddIfPresent(out, present, "EPS ");
  } else {
    // Reached without a picture or metafile, so a bitmap is taken here even when none was wished
    // for.
    AddIfPresent(out, present, "BIT ");
  }
}

// Movie or file reference, path, sound, then the pictures (a container file
// before them).
TypeList ContainerTypes(const TypeList& present, bool wishBitmap, bool linkAsked, bool compatiblePictures) {
  std::string ole = OleType(present, linkAsked);
  // An OLE type stands alone: nothing else present is listed beside it.
  if (!ole.empty()) return {ole};
  TypeList out;
  // The alternatives exclude each other: a file reference suppresses "moov", and "WAVE" below
  // suppresses "snd ".
  if (Has(present, "NAME")) FileReference(out, present);
  else AddIfPresent(out, present, "moov");
  AddIfPresent(out, present, "PATH");
  if (Has(present, "WAVE")) out.push_back("WAVE");
  else AddIfPresent(out, present, "snd ");
  if (Has(present, "PTFR")) out.push_back("PTFR");
  else PictureGroup(out, present, wishBitmap, compatiblePictures);
  return out;
}

}  // namespace

const std::vector<DataType>& DataTypes() {
  // Each bit equals its row's position and must stay below 32 to fit the availability word. Paste
  // Special indices other than 1 are two apart because each type owns two texts: "PICT" has its
  // name at 7 and its result at 8.
  static const std::vector<DataType> kTypes = {
      {0, "TEXT", "text in the stored character set", 3},
      {1, "WTXT", "text in the Windows character set", 5},
      {2, "PICT", "picture", 7},
      {3, "snd ", "sound", 9},
      {4, "QVP5", "layout objects", 11},
      {5, "EPS ", "PostScript picture", 1},
      {6, "moov", "movie", 1},
      {7, "META", "Windows metafile", 17},
      {8, "BIT ", "bitmap", 19},
      {9, "DIB ", "device-independent bitmap", 13},
      {10, "TIFF", "TIFF picture", 1},
      {11, "WAVE", "Windows sound", 21},
      {12, "PATH", "path", 23},
      {13, "PTFR", "container file data", 15},
      {14, "EMBO", "embedded OLE object", 25},
      {15, "EMBS", "OLE object (second form)", 1},
      {16, "OFN ", "OLE file name", 1},
      {17, "LNKS", "OLE link", 27},
      {18, "NAME", "name part of a file reference", 29},
      {19, "GIFf", "GIF picture", 31},
      {20, "JPEG", "JPEG picture", 33},
  };
  return kTypes;
}

int DataTypeBit(const std::string& type) {
  for (const DataType& entry : DataTypes())
    if (type == entry.type) return entry.bit;
  return -1;
}

uint32_t AvailabilityBits(const TypeList& present) {
  uint32_t bits = 0;
  for (const std::string& type : present) {
    int bit = DataTypeBit(type);
    // The -1 of an unknown type must be dropped before the shift in Bit. "DIB " and "TIFF" have
    // bits in the table but never set them: "TEXT", "PICT" and "DIB " together give 1 + 4 = 5.
    if (bit < 0 || type == "DIB " || type == "TIFF") continue;
    if (type == "snd " && Has(present, "moov")) continue;
    bits |= Bit(bit);
  }
  return bits;
}

const TypeList& FileReferenceParts() {
  static const TypeList kParts = {"MSPC", "WSPC", "FPTH", "SPAT", "RPTH", "SRPT", "Fali", "alis"};
  return kParts;
}

TypeList ContainerPasteTypes(const TypeList& present, bool plain, bool linkAsked, bool compatiblePictures) {
  // A plain paste is what passes the wish for a bitmap; drops pass false and so prefer a metafile.
  return ContainerTypes(present, plain, linkAsked, compatiblePictures);
}

TypeList ContainerDropTypes(const TypeList& present, bool linkAsked, bool compatiblePictures) {
  return ContainerTypes(present, false, linkAsked, compatiblePictures);
}

TypeList LayoutPasteTypes(const TypeList& present, bool plain, bool linkAsked, bool compatiblePictures) {
  // Layout objects win over everything else and are read alone.
  if (Has(present, "QVP5")) return {"QVP5"};
  std::string ole = OleType(present, linkAsked);
  if (!ole.empty()) return {ole};
  TypeList out;
  // Unlike in a container field, the file reference is read after the container data, and its
  // parts are taken even without "NAME".
  if (Has(present, "PTFR")) {
    out.push_back("PTFR");
    FileReference(out, present);
    return out;
  }
  PictureGroup(out, present, plain, compatiblePictures);
  // Any picture beats text, so text is reached only when the picture group came out empty.
  if (!out.empty()) return out;
  // A plain paste tries the Windows text first; otherwise it serves only when "TEXT" is absent.
  if (plain && Has(present, "WTXT")) return {"WTXT"};
  if (Has(present, "TEXT")) return {"TEXT"};
  if (Has(present, "WTXT")) return {"WTXT"};
  return {};
}

TypeList ContainerCopyTypes(const TypeList& items) {
  TypeList out;
  bool hasMeta = Has(items, "META"), hasPict = Has(items, "PICT");
  // An OLE object goes through the OLE support library, its presentation
  // beside it.
  bool object = Has(items, "EMBO");
  // Items "JPEG", "GIFf" give "JPEG", "PICT", "GIFf": the converted picture follows the first
  // compressed one and is not repeated. Items "PICT", "META", "JPEG" give "META", "JPEG", since a
  // picture in the item list prevents the conversion even when the metafile displaces it.
  for (const std::string& type : items) {
    if (type == "PICT" && hasMeta) continue;
    if (object && (type == "OLER" || type == "EMBO" || type == "OLEP")) continue;
    if (!Has(out, type)) out.push_back(type);
    if ((type == "JPEG" || type == "GIFf") && !hasPict && !Has(out, "PICT")) out.push_back("PICT");
  }
  return out;
}

TypeList ContainerDragFlavours(const TypeList& items) {
  // An embedded object offers just itself and a bitmap, without the source descriptor that starts
  // the other lists.
  if (Has(items, "EMBO")) return {"EMBO", "BIT "};
  TypeList out = {"ODES"};
  auto add = [&](const std::string& type) {
    if (!Has(out, type)) out.push_back(type);
  };
  bool hasMeta = Has(items, "META"), hasPict = Has(items, "PICT");
  // An item "PICT" alone yields "ODES", "PICT", "META", "BIT ". With "META" also among the items
  // the picture is skipped before its promises are added, leaving "ODES", "META".
  for (const std::string& type : items) {
    if (type == "PICT" && hasMeta) continue;
    add(type);
    if ((type == "JPEG" || type == "GIFf") && !hasPict)
      for (const char* promise : {"PICT", "META", "BIT "}) add(promise);
    if (type == "PTFR" || type == "PICT")
      for (const char* promise : {"META", "BIT "}) add(promise);
    if (type == "snd ") add("WAVE");
  }
  return out;
}

std::string ChosenFlavour(DropTarget target, const TypeList& available) {
  static const TypeList kText = {"TEXT", "WTXT"};
  static const TypeList kContainer = {"EMBO", "EMBS", "GIFf", "JPEG", "WAVE", "moov", "snd ", "META", "BIT ", "PICT"};
  static const TypeList kLayout = {"QVP5", "TEXT", "GIFf", "JPEG", "WTXT", "EMBO", "EMBS", "META", "BIT ", "PICT"};
  const TypeList* order = target == DropTarget::kTextField        ? &kText
                          : target == DropTarget::kContainerField ? &kContainer
                          : target == DropTarget::kLayout         ? &kLayout
                                                                  : nullptr;
  // Other fields have no order of preference and so take nothing.
  if (order == nullptr) return {};
  for (const std::string& type : *order)
    if (Has(available, type)) return type;
  return {};
}

std::string FieldDropFlavour(const FieldDropFacts& facts, const TypeList& available) {
  if (facts.itemCount != 1 || !facts.mayModify || facts.computed) return {};
  if (facts.dataType == 5 && !facts.valueReadable) return {};
  // Data types outside 1 to 5 become the other-field target, for which the chosen flavour is
  // empty.
  const DropTarget target = facts.dataType >= 1 && facts.dataType <= 4 ? DropTarget::kTextField
                            : facts.dataType == 5                       ? DropTarget::kContainerField
                                                                        : DropTarget::kOtherField;
  return ChosenFlavour(target, available);
}

uint32_t DropEffect(bool accept, bool move, bool link, bool scrolling) {
  uint32_t effect = 0;
  // Move and link give 6, move alone 2, link alone 5 (copy and link), neither 1. The scrolling bit
  // is added below even when the drop is not accepted.
  if (accept) effect = 6 - (move ? 0 : 1) - (link ? 0 : 4);
  return effect | (scrolling ? 0x80000000u : 0);
}

DropDecision DecideFieldDrop(bool inSourceRegion, bool targetIsSourceField, uint16_t modifiers) {
  bool command = (modifiers & 0x100) != 0, shift = (modifiers & 0x200) != 0;
  // Within the source region the drop moves whatever keys are held. Elsewhere in the source field
  // command turns the move into a copy; in another field the drop never moves, and shift asks for
  // a link.
  if (inSourceRegion) return {true, false};
  if (targetIsSourceField) return {!command, false};
  return {false, shift};
}

DropDecision DecideLayoutDrop(bool ownDragInSourceWindow, uint16_t modifiers) {
  bool command = (modifiers & 0x100) != 0, shift = (modifiers & 0x200) != 0;
  if (ownDragInSourceWindow) return {!command, false};
  return {false, shift};
}

TypeList PasteSpecialTypes(PasteContext context) {
  static const TypeList kOrder = {"QVP5", "EMBO", "TEXT", "WTXT", "WAVE", "PATH", "moov",
                                  "PICT", "META", "BIT ", "LNKS", "GIFf", "JPEG"};
  static const TypeList kText = {"TEXT", "WTXT"};
  static const TypeList kContainer = {"PICT", "META", "BIT ", "WAVE", "PATH", "EMBO", "LNKS", "GIFf", "JPEG"};
  static const TypeList kLayout = {"TEXT", "WTXT", "PICT", "QVP5", "META", "BIT ", "EMBO", "LNKS", "GIFf", "JPEG"};
  const TypeList& wanted = context == PasteContext::kActiveText  ? kText
                           : context == PasteContext::kContainer ? kContainer
                                                                 : kLayout;
  TypeList out;
  // The sequence comes from kOrder, and the context's list only filters it. A container's entries
  // thus begin "EMBO", "WAVE", "PATH", "PICT", although its own list starts with "PICT".
  for (const std::string& type : kOrder)
    if (Has(wanted, type)) out.push_back(type);
  return out;
}

int PasteSpecialTextIndex(const std::string& type) {
  for (const DataType& each : DataTypes())
    if (type == each.type) return each.pasteSpecialIndex;
  // An unknown type gets the same 1 that marks a type as not offered, so callers need one test for
  // both.
  return 1;
}

TypeList OfferedPasteSpecialTypes(PasteContext context, uint32_t availability) {
  TypeList out;
  for (const std::string& type : PasteSpecialTypes(context)) {
    int bit = DataTypeBit(type);
    // Availability 5 (bits 0 and 2) offers "PICT" for a container and "TEXT", "PICT" for a layout.
    if (bit >= 0 && (availability & Bit(bit)) && PasteSpecialTextIndex(type) != 1) out.push_back(type);
  }
  return out;
}

std::string PastedType(PasteContext context, uint32_t availability) {
  TypeList present;
  // Turns the bits back into type names so that the ordinary paste orders can be reused.
  for (const DataType& each : DataTypes())
    if (availability & Bit(each.bit)) present.push_back(each.type);
  TypeList order;
  switch (context) {
    case PasteContext::kActiveText:
      for (const char* text : {"TEXT", "WTXT"})
        if (Has(present, text)) return text;
      return {};
    // Asks for neither plain nor link, so bits 0x180 (metafile and bitmap) name "META". The
    // picture compatibility option may keep its default, as it only affects a type listed behind
    // the first.
    case PasteContext::kContainer: order = ContainerPasteTypes(present, false, false); break;
    case PasteContext::kLayout: order = LayoutPasteTypes(present, false, false); break;
  }
  return order.empty() ? std::string() : order.front();
}

}  // namespace tabulo::fieldtext
