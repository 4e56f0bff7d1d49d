// The data types that the clipboard and drag and drop share: 21 four-
// character types with their availability bits and their Paste Special
// texts, the order in which a paste or a drop reads them (container fields,
// layouts, text fields), the types a container's copy or drag puts, the drop
// effect and the drag settings of win.ini. Everything here decides from the
// set of available types alone; reading and writing data is the commands'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::fieldtext {

using TypeList = std::vector<std::string>;

struct DataType {
  int bit;
  const char* type;
  const char* heldData;
  int pasteSpecialIndex;  // of string list 1058; 1: not offered
};
const std::vector<DataType>& DataTypes();
// The bit of a type, -1 for a type of no bit.
int DataTypeBit(const std::string& type);
constexpr uint32_t Bit(int bit) { return 1u << bit; }
// The availability bits of the types found; "snd " counts only without
// "moov"; "DIB " and "TIFF" are never tested.
uint32_t AvailabilityBits(const TypeList& present);

// The parts of a file reference, read as a group with "NAME".
const TypeList& FileReferenceParts();

// What a paste reads into a container field, in order (plain: the wish for
// a bitmap rather than a metafile). `linkAsked` is the script step's link
// option; `compatiblePictures` the document's option.
TypeList ContainerPasteTypes(const TypeList& present, bool plain, bool linkAsked, bool compatiblePictures = true);
// What a paste reads into a layout, in order ("TEXT" styled or "WTXT" plain
// last, for a new text object).
TypeList LayoutPasteTypes(const TypeList& present, bool plain, bool linkAsked, bool compatiblePictures = true);
// What a drop reads into a container field, in order.
TypeList ContainerDropTypes(const TypeList& present, bool linkAsked, bool compatiblePictures = true);
// The types a container's copy puts, in order, for its item list ("JPEG"
// and "GIFf" followed by a converted "PICT" without one in the list). An
// OLE object's own items ('OLER', 'EMBO', 'OLEP') are not among them: the
// OLE support library puts the object.
TypeList ContainerCopyTypes(const TypeList& items);
// The flavours a container drag offers for its item list (promises).
TypeList ContainerDragFlavours(const TypeList& items);

// The flavour a drop target chooses, the first available in its order; ""
// when none. Field data types 1 to 4 are text, 5 container.
enum class DropTarget { kTextField, kContainerField, kOtherField, kLayout };
std::string ChosenFlavour(DropTarget target, const TypeList& available);

// What decides whether a field of browse mode takes a drag: the drag's
// items, whether the user may change the field and its record set changes
// are allowed, whether the field is computed (calculations and summaries
// take nothing dropped) and its data type (1 to 4 take text, 5 is a
// container, which takes pictures, sounds and files only while its present
// value can be read).
struct FieldDropFacts {
  int itemCount = 1;
  bool mayModify = true;
  bool computed = false;
  int dataType = 1;
  bool valueReadable = true;
};
// The flavour the field takes from the available types, "" when it refuses
// the drag.
std::string FieldDropFlavour(const FieldDropFacts& facts, const TypeList& available);

// Drop effect: 0 not accepted; else copy 1, move 2, link 4 (6 less 1
// without move, less 4 without link), with 0x80000000 while scrolling.
uint32_t DropEffect(bool accept, bool move, bool link, bool scrolling);

// Move or copy from the drag's modifiers (0x100 command, 0x200 shift).
struct DropDecision {
  bool move = false;
  bool link = false;
};
DropDecision DecideFieldDrop(bool inSourceRegion, bool targetIsSourceField, uint16_t modifiers);
DropDecision DecideLayoutDrop(bool ownDragInSourceWindow, uint16_t modifiers);

// The drag settings of win.ini's [windows] section; times in ticks (60 a
// second). `profileInt` reads a key with its default.
struct DragSettings {
  int minDistance = 2;
  int delayTicks = 12;
  int scrollInset = 11;
  int scrollDelayTicks = 12;
  int scrollIntervalTicks = 3;
};
template <typename ProfileInt> DragSettings ReadDragSettings(ProfileInt profileInt) {
  auto ticks = [](int milliseconds) { return milliseconds * 60 / 1000; };
  DragSettings settings;
  settings.minDistance = profileInt("DragMinDist", 2);
  settings.delayTicks = ticks(profileInt("DragDelay", 200));
  settings.scrollInset = profileInt("DragScrollInset", 11);
  settings.scrollDelayTicks = ticks(profileInt("DragScrollDelay", 200));
  settings.scrollIntervalTicks = ticks(profileInt("DragScrollInterval", 50));
  return settings;
}

// Paste Special's entries for a context, in the dialog's order.
enum class PasteContext { kActiveText, kContainer, kLayout };
TypeList PasteSpecialTypes(PasteContext context);
// The entries the dialog offers: those of the context that the clipboard's
// availability bits hold and that have texts of their own (index not 1).
TypeList OfferedPasteSpecialTypes(PasteContext context, uint32_t availability);
// A type's index in the Paste Special texts (name at it, result after it);
// 1 for a type the dialog does not offer.
int PasteSpecialTextIndex(const std::string& type);

// The type a paste in the context takes first from what the availability
// bits hold ("" when it takes nothing): text takes the stored-set text
// (which the scrap finds in any text the clipboard holds), a container or
// a layout its first in the order of its ordinary paste. The Paste item
// names it.
std::string PastedType(PasteContext context, uint32_t availability);

}  // namespace tabulo::fieldtext
