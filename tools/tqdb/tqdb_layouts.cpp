// Layouts from description lines, and their listing.
#include "tqdb_layouts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "container_pictures.h"
#include "container_values.h"
#include "default_formats.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_list.h"
#include "layout_object_store.h"
#include "layout_order_model.h"
#include "layout_publishing.h"
#include "text_symbols.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "string_kit.h"
#include "tab_order_index.h"
#include "table_variant.h"
#include "usage_index.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "page_composition.h"
#include "page_drawing.h"
#include "portal_values.h"
#include "raster_canvas.h"
#include "record_display.h"
#include "rotation_transform.h"
#include "tqdb_build.h"
#include "tqdb_containers.h"
#include "tqdb_core.h"
#include "tqdb_engine.h"
#include "tqdb_record_file.h"
#include "tqdb_fields.h"
#include "sorting/found_set_sort.h"
#include "tqdb_documents.h"
#include "tqdb_sort.h"
#include "value_list_definition.h"
#include "window_layout.h"

namespace tqdb {
namespace {

using namespace tabulo::layout;

// Builds layouts in a database file from description lines, changes buttons, layout order and web
// settings, and lists, draws or paginates what is stored. WriteLayouts stores the picture items
// first, then hands the lines in order to a Writer that works on one layout at a time. A layout
// line finishes the layout before it, and the lines that follow add parts and objects. Tab words,
// text runs, the usage index and the table view need the stored objects, so they wait until Finish
// has written these. The reading commands open the file again by path and go through its layouts
// by number.
const char* const kPartKinds[] = {"title-header", "header", "leading-summary", "leading-subsummary", "body",
                                  "trailing-subsummary", "trailing-summary", "footer", "title-footer"};
// The order must match the object types that start at kRisingLine, because a shape's type is
// kRisingLine plus its place here: "rect", at place 2, becomes kRisingLine + 2.
const char* const kShapes[] = {"rising", "falling", "rect", "roundrect", "oval"};
// An object layout mode selects but never moves or resizes.
constexpr uint16_t kObjectLockedFlag = 0x0002;

// A picture object's catalog object key (length byte first).
using PictureKey = std::array<uint8_t, 6>;

// The items of each picture line ("picture T L B R [options] | TAG=PATH
// ...") stored as catalog objects of their own, before the layouts are
// written; 0 or the failure's status.
int StorePictureLines(const std::string& path, const std::vector<std::pair<std::string, std::string>>& lines,
                      std::vector<PictureKey>* keys) {
  for (const auto& [where, line] : lines) {
    // The keys are collected in line order, since the Writer later gives the first key to the
    // first picture line it meets, the second key to the second, and so on.
    if (line.rfind("picture ", 0) != 0) continue;
    const auto bar = line.find(" | ");
    std::vector<std::string> items;
    if (bar != std::string::npos) {
      // Items are split at white space, so a TAG=PATH item cannot hold a space.
      std::istringstream in(line.substr(bar + 3));
      for (std::string item; in >> item;) items.push_back(item);
    }
    if (items.empty()) return Fail(where + "expected: picture TOP LEFT BOTTOM RIGHT [options] | TAG=PATH ...");
    uint8_t id[8] = {};
    // The storing works from the path and not from an open file, which is why this pass runs
    // before WriteLayouts opens the file itself.
    if (int failed = StorePictureObjectItems(path, items, id)) return failed;
    PictureKey key{};
    // A PictureKey has room for the length byte and five key bytes; what a shorter key leaves over
    // stays zero.
    std::memcpy(key.data(), id, id[0] + 1u);
    keys->push_back(key);
  }
  return 0;
}

uint32_t ParseColour(const std::string& hex) {
  // Red and blue change places and green stays: FF8000 becomes 0x0080FF. Text that is no hex
  // number reads as 0, which is black.
  uint32_t rgb = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;  // RRGGBB -> 0x00BBGGRR
}

GraphicFormat Format(uint8_t pattern, uint8_t width, uint32_t colour) {
  GraphicFormat f{pattern, width, {}};
  SetColour(f.colour, colour);
  return f;
}

// The options shared by every object line.
struct Options {
  int repetitions = 1;
  bool across = false;
  // Bits 0 to 4 stand for the border letters t, l, b, r and s in that order, and 0x40 for the
  // baselines.
  uint8_t borders = 0;
  // Width 0 counts as no pen given. Shapes and portals then take a pen of pattern 2 and width 1 in
  // black, while texts and pictures keep this value.
  GraphicFormat pen = Format(1, 0, 0);
  // The effect option is kept in the width byte of the fill, which has no line width of its own.
  GraphicFormat fill = Format(1, 0, 0xFFFFFF);
  int16_t size = 12;
  uint16_t face = 0;              // the stored style word: bold 0x0100
  uint8_t display = 0;
  uint16_t fieldOptions = 0;      // 0x01 a value list's "other" item offered, 0x08 its "edit" item
  uint32_t colour = 0;
  uint16_t numberFlags = 0x0001;  // as entered
  int16_t decimals = 0;
  bool negativeInColour = false;  // number format flag 0x1000, with the colour below
  uint32_t negativeColour = 0;
  uint8_t dateKind = 0;           // as entered
  uint16_t timeFlags = 0x08;      // as entered
  std::string valueList;          // NAME=ITEM,ITEM
  std::string listName;           // a value list stored already
  int16_t pictureFormat = 5;      // a container's picture format word: reduce, keep proportions
  int rows = 0;                   // portals: rows shown
  uint16_t portalFlags = 0;       // 0x01 scroll bar, 0x02 alternate row fill, 0x04 rows may be deleted
  GraphicFormat alternate = Format(1, 0, 0xFFFFFF);
  std::string relation;           // a portal's relationship, or a related field's
  // The portal's 0-based place among the layout's objects, or -1 for a field outside portals.
  int portal = -1;                // the portal a field lies in
  std::vector<int16_t> tabWords;  // a field's stored tab-order words, one a repetition
  int16_t rotation = 0;           // tenths of a degree, clockwise
  std::string runs;               // a text's own style runs, START:FACE:SIZE:RRGGBB,...
  uint16_t objectFlags = 0;       // sliding when printed: 0x10 up, 0x20 left, 0x40 reduces its part, 0x8000 only what lies directly above
};

// Reads option words to the end of the stream, a later one overriding an earlier one. Words
// without a value are tested first; the test in the middle of the chain then reads one value for
// all the words below it. A new option without a value therefore belongs above that test and one
// with a value below it. An unknown word at the end of a line is reported as lacking its value.
bool ParseOptions(std::istringstream& in, Options* o, std::string* error) {
  std::string word;
  while (in >> word) {
    std::string value;
    if (word == "across") o->across = true;
    else if (word == "bold") o->face |= kTextBold;
    else if (word == "baselines") o->borders |= 0x40;
    else if (word == "other") o->fieldOptions |= 0x01;
    else if (word == "edit") o->fieldOptions |= 0x08;
    else if (word == "noentry") o->fieldOptions |= 0x04;
    else if (word == "locked") o->objectFlags |= kObjectLockedFlag;
    else if (!(in >> value)) return *error = "option " + word + " needs a value", false;
    else if (word == "reps") o->repetitions = std::atoi(value.c_str());
    else if (word == "rotate") o->rotation = int16_t(std::atoi(value.c_str()) % 3600);
    else if (word == "tab") {
      // A comma separates the words of the repetitions: "3,7" stores 3 for the first repetition
      // and 7 for the second.
      std::istringstream words(value);
      for (std::string w; std::getline(words, w, ',');) o->tabWords.push_back(int16_t(std::atoi(w.c_str())));
    }
    else if (word == "size") o->size = int16_t(std::atoi(value.c_str()));
    else if (word == "display") o->display = uint8_t(std::atoi(value.c_str()));
    else if (word == "picture") o->pictureFormat = int16_t(std::strtol(value.c_str(), nullptr, 16));
    else if (word == "colour") o->colour = ParseColour(value);
    else if (word == "values") o->valueList = value;
    else if (word == "list") o->listName = value;
    else if (word == "runs") o->runs = value;
    else if (word == "rows") o->rows = std::atoi(value.c_str());
    else if (word == "relation") o->relation = WithSpaces(value);
    else if (word == "portal") o->portal = std::atoi(value.c_str());
    else if (word == "scroll") o->portalFlags |= uint16_t(std::atoi(value.c_str()) ? 0x01 : 0);
    else if (word == "delete") o->portalFlags |= uint16_t(std::atoi(value.c_str()) ? 0x04 : 0);
    else if (word == "alternate") {
      // Naming the second colour also switches the alternate fill on; no separate option sets that
      // flag.
      o->portalFlags |= 0x02;
      o->alternate = Format(2, 0, ParseColour(value));
    }
    else if (word == "negative") {
      o->negativeInColour = true;
      o->negativeColour = ParseColour(value);
    }
    else if (word == "date") o->dateKind = uint8_t(std::atoi(value.c_str()));
    else if (word == "time") o->timeFlags = uint16_t(std::strtoul(value.c_str(), nullptr, 16));
    else if (word == "number") {
      // This option takes two values. The flags are in hand already and the decimals are read
      // here, so "number 0001 2" sets flags 0x0001 and two decimals.
      std::string decimals;
      if (!(in >> decimals)) return *error = "number FLAGS DECIMALS", false;
      o->numberFlags = uint16_t(std::strtoul(value.c_str(), nullptr, 16));
      o->decimals = int16_t(std::atoi(decimals.c_str()));
    }
    else if (word == "fill") o->fill = Format(o->fill.pattern > 1 ? o->fill.pattern : 2, o->fill.width, ParseColour(value));
    else if (word == "effect") o->fill.width = uint8_t(std::atoi(value.c_str()));
    else if (word == "pattern") o->fill.pattern = uint8_t(std::atoi(value.c_str()));
    else if (word == "penpattern") o->pen.pattern = uint8_t(std::atoi(value.c_str()));
    else if (word == "slide") {
      // u up, l left, r reduces the part, a only what lies directly above.
      const uint16_t marks[] = {tabulo::browse::kObjectSlidesUp, tabulo::browse::kObjectSlidesLeft,
                                tabulo::browse::kObjectReducesPart, tabulo::browse::kObjectOnlyDirectlyAbove};
      // A letter's place in letters picks the bit at the same place in marks, so the two lists
      // must keep the same order. "ur" sets the bits for sliding up and for reducing the part.
      for (char mark : value) {
        const char* letters = "ulra";
        const char* at = std::strchr(letters, mark);
        if (at == nullptr) return *error = "slide marks are u l r a", false;
        o->objectFlags |= marks[at - letters];
      }
    }
    else if (word == "border") {
      // Each letter's place in sides gives its bit: "tb" sets bits 0 and 2, which is 0x05.
      for (char side : value) {
        const char* sides = "tlbrs";
        const char* at = std::strchr(sides, side);
        if (at == nullptr) return *error = "border sides are t l b r s", false;
        o->borders |= uint8_t(1 << (at - sides));
      }
      // Borders without a pen width get a thin black pen. A pen with a width given before the
      // border option is kept, and one given after it replaces this default.
      if (o->pen.width == 0) o->pen = Format(2, 1, 0);
    } else if (word == "pen") {
      std::string colour;
      if (!(in >> colour)) return *error = "pen WIDTH RRGGBB", false;
      o->pen = Format(2, uint8_t(std::atoi(value.c_str())), ParseColour(colour));
    } else {
      return *error = "unknown option " + word, false;
    }
  }
  return true;
}

TextCharStyle TextStyle(const Options& o) {
  TextCharStyle s;
  // Cleared as raw bytes first, because the style is later copied and stored as bytes and members
  // not set here have to be zero.
  std::memset(&s, 0, sizeof s);
  s.size = o.size;
  s.face = o.face;
  s.paragraphFlags = 0x01 | 0x08;
  SetColour(s.colour, o.colour);
  // Ascent and line height are worked out from the size in whole numbers: size 12 gives an ascent
  // of 12 * 3 / 4 + 1 = 10 and a line height of 12 + 3 + 1 = 16.
  s.ascent = int16_t(o.size * 3 / 4 + 1);
  s.lineHeight = int16_t(o.size + o.size / 4 + 1);
  return s;
}

// The number, date and time formats that follow the character style of a
// field's style and of a text with symbols (memory order).
void WriteFormats(const Options& o, uint8_t* bytes) {
  const uint16_t numberFlags = uint16_t(o.numberFlags | (o.negativeInColour ? 0x1000 : 0));
  // The number format begins at byte 18, the date format at byte 54 and the time format at byte
  // 104, counted from the start of the style. These offsets must stay in step with the stored
  // style record.
  std::memcpy(bytes + 18, &numberFlags, 2);
  SetColour(bytes + 18 + 14, o.negativeColour);  // negative numbers shown in it with flag 0x1000
  std::memcpy(bytes + 18 + 18, &o.decimals, 2);
  bytes[54] = o.dateKind;
  bytes[54 + 2] = bytes[54 + 3] = 1;  // month and day filled with zeros
  std::memcpy(bytes + 104, &o.timeFlags, 2);
  bytes[104 + 3] = bytes[104 + 4] = 1;
  // Four bytes are copied: the length 3, then a space and the two letters. The closing zero of the
  // literal is left out.
  std::memcpy(bytes + 104 + 8, "\3 AM", 4);
  std::memcpy(bytes + 104 + 16, "\3 PM", 4);
}

LayoutObjectRecord NewRecord(uint8_t type, const LayoutRect& bounds) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = type;
  r.bounds = bounds;
  // Zero from the clearing above would name object 0 as the portal, so an object outside portals
  // needs -1.
  r.portalIndex = -1;
  return r;
}

// Turns description lines into stored layouts. Lines go in through Line in file order, and Finish
// has to be called after the last one, since otherwise the last layout is not written. The file,
// the relationship maps and the picture keys are held by reference, so they must outlive the
// Writer. After a false result the caller stops; state that was collected for the layout is then
// still in place.
class Writer {
 public:
  Writer(FieldFile& file, const RelationKeys& relations, const RelatedFiles& relatedFiles,
         const std::vector<PictureKey>& pictureKeys)
      : file_(file), relations_(relations), relatedFiles_(relatedFiles), pictureKeys_(pictureKeys) {}

  bool Line(const std::string& line, std::string* error) {
    std::string head = line, text;
    auto bar = line.find(" | ");
    // The line is cut at the first bar, so the text behind it is kept whole, with its spaces and
    // any further bars.
    if (bar != std::string::npos) {
      head = line.substr(0, bar);
      text = line.substr(bar + 3);
    }
    std::istringstream in(head);
    std::string word;
    in >> word;
    // This word is tested before the builder is, because a layout line is what creates the
    // builder.
    if (word == "layout") return StartLayout(in, error);
    if (!builder_) return *error = "a layout line comes first", false;
    if (word == "part") return AddPart(in, error);
    if (word == "field") return AddField(in, error);
    if (word == "taborder") return StoreTabOrder(in, error);
    // The assignment also gives the true result. The index itself is written in Finish, from the
    // objects as stored.
    if (word == "usageindex") return usageIndex_ = true;
    if (word == "tableview") return StartTableView(in, error);
    if (word == "portal") return AddPortal(in, error);
    if (word == "objgroup") return StartGroup(in, error);
    if (word == "endgroup") return EndGroup(error);
    LayoutRect bounds{};
    // Every word not handled above needs four bounds, so an unknown word without them gets this
    // message and not the one at the end.
    if (!(in >> bounds.top >> bounds.left >> bounds.bottom >> bounds.right))
      return *error = "expected: " + word + " TOP LEFT BOTTOM RIGHT", false;
    Options o;
    if (!ParseOptions(in, &o, error)) return false;
    if (word == "text") {
      LayoutObjectRecord r = NewRecord(kTextObject, bounds);
      r.objectFlags = o.objectFlags;
      r.rotation = o.rotation;
      // As layout mode marks a text holding symbols, so that drawing replaces them.
      if (tabulo::browse::HoldsTextSymbols(text)) r.kind.text.flags |= 0x08;
      // Names are turned into keys after the symbol test above, which therefore sees the text as
      // typed.
      text = EncodeMergeFields(text);
      r.tail.graphic.pen = o.pen;
      r.tail.graphic.fill = o.fill;
      // A text with symbols keeps number, date and time formats after its
      // character style, for its date, time and merge fields.
      uint8_t style[kStyleBufferSize] = {};
      TextCharStyle character = TextStyle(o);
      // The character style fills the front of the zeroed buffer, and WriteFormats adds its
      // formats behind it from byte 18 on.
      std::memcpy(style, &character, sizeof character);
      WriteFormats(o, style);
      std::string runs;
      if (!o.runs.empty() && !StyleRunTable(o.runs, &runs))
        return *error = "expected: runs START:FACE:SIZE:RRGGBB,...", false;
      const int16_t index = builder_->AddObject(r, style, text);
      // The runs are stored below the object's text, which exists in the file after the layout is
      // written. Until then they are kept with the object's index for StoreTextRuns.
      if (!runs.empty()) textRuns_.emplace_back(index, std::vector<uint8_t>(runs.begin(), runs.end()));
      return true;
    }
    if (word == "picture") {
      // The picture's items were stored before the layouts (PictureKeys);
      // the object keeps its catalog object's key, its format and its fill.
      if (pictures_ >= pictureKeys_.size()) return *error = "the picture's items were not stored", false;
      LayoutObjectRecord r = NewRecord(kPictureObject, bounds);
      r.objectFlags = o.objectFlags;
      r.rotation = o.rotation;
      // Each picture line uses up one key. This pairs line and key correctly as long as this pass
      // and StorePictureLines see the same lines in the same order.
      std::memcpy(r.styleKey, pictureKeys_[pictures_++].data(), sizeof r.styleKey);
      r.kind.picture.flags = uint16_t(o.pictureFormat);
      SetColour(r.kind.picture.colour, o.colour);
      r.tail.graphic.pen = o.pen;
      r.tail.graphic.fill = o.fill;
      builder_->AddObject(r, nullptr, "");
      return true;
    }
    for (int i = 0; i < 5; ++i) {
      if (word != kShapes[i]) continue;
      LayoutObjectRecord r = NewRecord(uint8_t(kRisingLine + i), bounds);
      r.objectFlags = o.objectFlags;
      r.rotation = o.rotation;
      r.tail.graphic.pen = o.pen.width ? o.pen : Format(2, 1, 0);
      r.tail.graphic.fill = o.fill;
      builder_->AddObject(r, nullptr, "");
      return true;
    }
    return *error = "unknown layout line " + word, false;
  }

  // The words go under each field's object key in the texts area, as the tab
  // order editor stores them (words beyond the repetitions too: they are
  // the reader's to drop).
  bool StoreTabWords() {
    WindowLayout layout;
    // written carries the first failure through the loop to the end, so that the layout is
    // unloaded on every way out.
    bool written = OpenWindowLayout(&layout, slot(), layoutKey_);
    for (const auto& [index, words] : tabWords_) {
      written = written && WriteTabOrderWords(layout.id, int16_t(index), words);
      if (!written) break;
    }
    UnloadWindowLayout(&layout);
    return written;
  }

  // A text's runs go below its text, as a styled text value keeps them.
  bool StoreTextRuns() {
    WindowLayout layout;
    bool written = OpenWindowLayout(&layout, slot(), layoutKey_);
    int16_t count = 0;
    LayoutObjectRecord* records = written ? LookupLayoutEntry(layout.id, &count) : nullptr;
    for (const auto& [index, table] : textRuns_) {
      // The index is checked against the stored object count before it is used to reach a record,
      // and a mismatch counts as a failed write.
      written = written && index >= 0 && index < count &&
                WriteObjectTextRuns(layout.id, records + index, TextRuns{kRunsSetFaceSizeColour, table});
      if (!written) break;
    }
    UnloadWindowLayout(&layout);
    return written;
  }

  // Writes the current layout and then what depends on its stored objects: the usage index, the
  // tab words, the text runs and last the table view. StartLayout calls it before a new layout and
  // WriteLayouts after the last line. Without a builder it writes nothing and gives true. At the
  // first failure it returns false and leaves the collected state as it is.
  bool Finish() {
    // A group left open is no group: the layout is not written.
    if (!groups_.empty()) return false;
    // The builder goes first because the steps below open the layout from storage by layoutKey_.
    if (builder_ && !builder_->Finish()) return false;
    if (builder_ && usageIndex_) {
      // As layout mode's commit writes it, from the objects as stored.
      WindowLayout layout;
      bool written = OpenWindowLayout(&layout, slot(), layoutKey_) &&
                     tabulo::browse::WriteUsageIndex(slot(), layoutKey_, layout.id);
      UnloadWindowLayout(&layout);
      if (!written) return false;
    }
    if (builder_ && !tabWords_.empty() && !StoreTabWords()) return false;
    if (builder_ && !textRuns_.empty() && !StoreTextRuns()) return false;
    if (builder_ && tableView_ && !MakeTableView()) return false;
    // The collected entries hold object indexes of this layout, so they must be gone before the
    // next layout starts; otherwise they would be applied to its objects.
    tabWords_.clear();
    textRuns_.clear();
    usageIndex_ = false;
    tableView_ = false;
    builder_.reset();
    return true;
  }

 private:
  int16_t slot() { return file_.document()->mainSlot; }

  // tableview [flags HEX] [rowheight N]: the layout's table-view variant,
  // made once the layout is written, with these table settings.
  bool StartTableView(std::istringstream& in, std::string* error) {
    tableView_ = true;
    // Settings start afresh, so a repeated tableview line does not inherit options from an earlier
    // one.
    tableSettings_ = TableSettings();
    std::string word;
    while (in >> word) {
      std::string value;
      if (!(in >> value)) return *error = word + " without a value", false;
      if (word == "flags") tableSettings_.flags = uint16_t(std::strtoul(value.c_str(), nullptr, 16));
      else if (word == "rowheight") tableSettings_.rowHeight = uint16_t(std::atoi(value.c_str()));
      else return *error = "unknown tableview option " + word, false;
    }
    return true;
  }
  bool MakeTableView() {
    // The settings are stored between the two updates, and each step reports success with 0. The
    // first failing step ends the work, and Finish then fails too.
    if (UpdateTableVariant(nullptr, slot(), slot(), layoutKey_, true, false) != 0) return false;
    if (SaveTableSettings(slot(), layoutKey_, tableSettings_) != 0) return false;
    return UpdateTableVariant(nullptr, slot(), slot(), layoutKey_, false, true) == 0;
  }

  // layout NAME [list] [columns N WIDTH] [down] [facing] [margins T L B R]
  // A hidden layout's list entry carries the not-listed marker 4/1/L/2.
  bool MarkNotListed(const uint8_t* key) {
    tabulo::core::StoreKey listKey;
    if (!LayoutListEntryKey(key, listKey)) return false;
    tabulo::core::NodeCursor entry(slot(), listKey);
    // The marker is a bare key below the layout's list entry, without data. A list entry that
    // cannot be opened gives false, and the layout line fails.
    return entry.open() && tabulo::core::StorePutKey(entry.slot(), tabulo::core::KeyOfByte(2)) == 0;
  }

  bool StartLayout(std::istringstream& in, std::string* error) {
    // The layout before this one is finished first, because its builder and key are replaced
    // below. A group left open in it therefore shows up here, as a layout that was not written.
    if (!Finish()) return *error = "the layout was not written", false;
    const char* usage = "layout NAME [list] [hidden] [columns N WIDTH] [down] [facing] [margins TOP LEFT BOTTOM RIGHT]";
    std::string name, word;
    in >> name;
    if (name.empty()) return *error = usage, false;
    // The name is a single word of the line, and WithSpaces gives it its spaces.
    name = WithSpaces(name);
    uint8_t key[6];
    if (!CreateLayoutStorage(slot(), name, key)) return *error = "the layout was not created", false;
    LayoutSettings settings;
    // The new layout's own settings are read first, so that the options change what they name and
    // leave the rest.
    ReadLayoutSettings(slot(), key, &settings);
    while (in >> word) {
      if (word == "list") {
        // Bit 9 of the view flags is the list view, the same bit that DrawLayoutPicture sets for
        // --view list.
        ApplyViewFlagBit(&settings.viewFlags, 9, false, true);
      } else if (word == "columns") {
        int count = 0, width = 0;
        if (!(in >> count >> width) || count < 1 || width < 1) return *error = usage, false;
        settings.viewFlags |= tabulo::browse::kViewColumns;
        settings.columnCount = uint16_t(count);
        settings.columnWidth = uint16_t(width);
      } else if (word == "hidden") {
        settings.viewFlags |= kViewHidden;
      } else if (word == "down") {
        settings.viewFlags |= tabulo::browse::kViewColumnsDownFirst;
      } else if (word == "facing") {
        settings.viewFlags |= tabulo::browse::kViewFacingPages;
      } else if (word == "margins") {
        // Fixed margins, in points from the sheet's edges.
        for (int16_t& margin : settings.margins)
          if (!(in >> margin) || margin < 0) return *error = usage, false;
        // The flag is set after all four margins have been read, in the order top, left, bottom,
        // right.
        settings.viewFlags |= tabulo::browse::kViewFixedMargins;
      } else {
        return *error = usage, false;
      }
    }
    if (SaveLayoutSettings(slot(), key, settings) != 0) return *error = "the layout's settings were not stored", false;
    if ((settings.viewFlags & kViewHidden) != 0 && !MarkNotListed(key))
      return *error = "the layout's list entry was not marked", false;
    // The builder is made last, when storage, settings and the hidden marker are in place. The key
    // is kept as well, since the later steps in Finish find the layout by it.
    builder_ = std::make_unique<StoredLayoutWriter>(slot(), key);
    std::memcpy(layoutKey_, key, sizeof layoutKey_);
    return true;
  }

  // objgroup [locked]: a group start; the objects up to its endgroup are
  // its members (groups nest). Its end spans the group from start to end
  // and both markers take the members' united bounds.
  bool StartGroup(std::istringstream& in, std::string* error) {
    Options o;
    if (!ParseOptions(in, &o, error)) return false;
    LayoutObjectRecord start = NewRecord(kGroupStart, LayoutRect{});
    start.objectFlags = o.objectFlags;
    start.rotation = o.rotation;
    // The start goes in with empty bounds and no span. Its index waits here until EndGroup knows
    // the members and fills in both.
    groups_.push_back(builder_->AddObject(start, nullptr, ""));
    return true;
  }
  // The members after the start at `first` turned with the group: each
  // rectangle as the group's drawing turned about its top-left corner puts
  // it, each rotation stepped by the angle; the group's bounds turn too.
  // Other angles are only noted: nothing draws them turned.
  void TurnGroup(int16_t first, int16_t angle, LayoutRect* group) {
    using namespace tabulo::browse;
    const size_t count = builder_->records().size();
    if (!IsQuarterTurn(angle)) {
      for (size_t i = size_t(first) + 1; i < count; ++i) {
        LayoutObjectRecord& member = builder_->RecordAt(int16_t(i));
        member.rotation = int16_t((member.rotation + angle) % 3600);
      }
      return;
    }
    const bool across = angle == 900 || angle == 2700;
    const PixelRect from{group->top, group->left, group->bottom, group->right};
    // The top-left corner stays and a quarter turn exchanges width and height. A group at top 0,
    // left 0, bottom 20, right 100 turned by 900 ends up at 0, 0, 100, 20; a half turn keeps its
    // rectangle.
    const PixelRect to{from.top, from.left, from.top + (across ? from.right - from.left : from.bottom - from.top),
                       from.left + (across ? from.bottom - from.top : from.right - from.left)};
    RotationTransform forward, inverse;
    BuildRotationTransforms(angle, from, to, &forward, &inverse);
    // The records after the start include the markers of groups nested inside, so these turn too.
    // An inner group was already turned by its own angle at its endgroup, and the outer turn is
    // added to that.
    for (size_t i = size_t(first) + 1; i < count; ++i) {
      LayoutObjectRecord& member = builder_->RecordAt(int16_t(i));
      const LayoutRect& b = member.bounds;
      const PixelRect turned = MapRectThrough(forward, PixelRect{b.top, b.left, b.bottom, b.right});
      member.bounds = LayoutRect{int16_t(turned.top), int16_t(turned.left), int16_t(turned.bottom), int16_t(turned.right)};
      // Angles add up within one full turn: 2700 and 1800 make 4500, which is stored as 900.
      member.rotation = int16_t((member.rotation + angle) % 3600);
    }
    *group = LayoutRect{int16_t(to.top), int16_t(to.left), int16_t(to.bottom), int16_t(to.right)};
  }

  bool EndGroup(std::string* error) {
    if (groups_.empty()) return *error = "endgroup without objgroup", false;
    // endgroup closes the group opened last, so inner groups end before the outer one.
    const int16_t first = groups_.back();
    groups_.pop_back();
    const auto& records = builder_->records();
    // The first member would stand at first + 1, so the list needs at least first + 2 records.
    if (records.size() < size_t(first) + 2) return *error = "a group needs members", false;
    LayoutObjectRecord& start = builder_->RecordAt(first);
    // The union begins with the first member. The start's own bounds are still all zero and would
    // stretch the group to the layout's origin.
    start.bounds = records[size_t(first) + 1].bounds;
    for (size_t i = size_t(first) + 1; i < records.size(); ++i) {
      const LayoutRect& r = records[i].bounds;
      start.bounds = LayoutRect{std::min(start.bounds.top, r.top), std::min(start.bounds.left, r.left),
                                std::max(start.bounds.bottom, r.bottom), std::max(start.bounds.right, r.right)};
    }
    if (start.rotation != 0) TurnGroup(first, start.rotation, &start.bounds);  // after the bounds are united
    // The span counts both markers. With the start at index 3 and two members there are 6 records,
    // so the span is 6 - 3 + 1 = 4 and the end lands at index 3 + 4 - 1 = 6.
    start.tail.group.groupSpan = int16_t(records.size() - size_t(first) + 1);
    // The end is a full copy of the finished start, so both carry the same bounds, flags, rotation
    // and span. It is copied before AddObject adds to the list that start refers into.
    LayoutObjectRecord end = start;
    end.objectType = kGroupEnd;
    builder_->AddObject(end, nullptr, "");
    return true;
  }

  // The key of a relationship named in a layout line.
  bool RelationKey(const std::string& name, uint8_t* key, std::string* error) {
    auto found = relations_.find(name);
    // A key of more than 6 bytes, its length byte included, is refused with the same message as an
    // unknown name.
    if (found == relations_.end() || found->second.size() > 6) return *error = "no relationship " + name, false;
    std::memcpy(key, found->second.data(), found->second.size());
    return true;
  }

  // portal T L B R rows N relation NAME [scroll 1] [delete 1] [alternate RRGGBB] [pen W RRGGBB] [fill RRGGBB]
  bool AddPortal(std::istringstream& in, std::string* error) {
    LayoutRect bounds{};
    if (!(in >> bounds.top >> bounds.left >> bounds.bottom >> bounds.right))
      return *error = "portal TOP LEFT BOTTOM RIGHT rows N relation NAME [options]", false;
    Options o;
    if (!ParseOptions(in, &o, error)) return false;
    if (o.rows < 1 || o.relation.empty()) return *error = "a portal needs rows and a relation", false;
    LayoutObjectRecord r = NewRecord(kPortalObject, bounds);
    r.objectFlags = o.objectFlags;
    r.rotation = o.rotation;
    r.kind.portal.flags = o.portalFlags;
    r.kind.portal.rows = int16_t(o.rows);
    // A portal keeps its relationship in the same place of the record as a field does, and
    // ListLayouts reads it from there.
    if (!RelationKey(o.relation, r.tail.field.relationKey, error)) return false;
    PortalStyle style{o.pen.width ? o.pen : Format(2, 1, 0), o.fill, o.alternate};
    builder_->AddObject(r, reinterpret_cast<uint8_t*>(&style), "");
    return true;
  }

  // taborder OBJECT:REPETITION ...: the layout's tab order index, positions
  // 1 to n, naming objects by their 0-based place among the layout's objects.
  bool StoreTabOrder(std::istringstream& in, std::string* error) {
    std::vector<TabOrderEntry> entries;
    std::string word;
    while (in >> word) {
      int object = -1, repetition = 1;
      // One number is enough: "7" means the first repetition of object 7, and "7:2" its second.
      // Negative objects and repetitions below 1 are refused.
      if (std::sscanf(word.c_str(), "%d:%d", &object, &repetition) < 1 || object < 0 || repetition < 1)
        return *error = "taborder OBJECT[:REPETITION]...", false;
      entries.push_back(TabOrderEntry{int16_t(object), int16_t(repetition)});
    }
    // The index is written at once and not in Finish. It names objects by number, and the numbers
    // are not compared here with the objects added so far.
    if (!WriteTabOrderIndex(slot(), layoutKey_, entries)) return *error = "the tab order was not stored", false;
    return true;
  }

  bool AddPart(std::istringstream& in, std::string* error) {
    std::string kind, option, value;
    int height = 0;
    in >> kind >> height;
    PartRecord part;
    int type = -1;
    // The name's place in kPartKinds is the part type that gets stored, so "body" gives 4.
    for (int i = 0; i < 9; ++i)
      if (kind == kPartKinds[i]) type = i;
    const char* usage = "part KIND HEIGHT [fill RRGGBB] [flags HEX] [every N] [break FIELD]";
    if (type < 0 || height <= 0) return *error = usage, false;
    // The defaults for the type go in first, so the height and the options below can override
    // them.
    InitPartRecord(&part, uint8_t(type));
    part.height = int16_t(height);
    // Options are read in pairs. The flags value is masked so that a line cannot mark its part as
    // deleted. For break, FieldKeyOf fills the key as part of the test; when it succeeds, the last
    // two branches are both passed over.
    while (in >> option >> value) {
      if (option == "fill") part.fill = Format(2, 0, ParseColour(value));
      else if (option == "flags") part.flags = uint16_t(std::strtoul(value.c_str(), nullptr, 16) & ~kPartDeleted);
      else if (option == "every") part.breakCount = int16_t(std::atoi(value.c_str()));
      else if (option == "break" && !FieldKeyOf(value, part.breakField)) return *error = "no field " + value, false;
      else if (option != "break") return *error = usage, false;
    }
    // The first byte of the key is its length, so 0 means that no break field was set.
    if ((type == kLeadingSubsummary || type == kTrailingSubsummary) && part.breakField[0] == 0)
      return *error = "a sub-summary part needs break FIELD", false;
    builder_->AddPart(part);
    return true;
  }

  // The key of a field named in a layout line; false when there is no such field.
  bool FieldKeyOf(const std::string& name, uint8_t* key) {
    uint8_t pascal[256];
    pascal[0] = uint8_t(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    tabulo::core::StoreKey fieldKey;
    // IsFieldNameFree is true when no field has the name; otherwise it leaves the field's key in
    // fieldKey. Keys above 15 bytes are refused, as the key and its length byte have to fit the
    // 16-byte buffer that EncodeMergeFields passes.
    if (tabulo::core::IsFieldNameFree(file_.document(), pascal, fieldKey) || fieldKey[0] > 15) return false;
    std::memcpy(key, fieldKey, fieldKey[0] + 1);
    return true;
  }

  // As layout mode stores a typed merge field: "<<Name>>" or
  // "<<Relationship::Name>>" becomes the brackets around the field's value
  // key, a letter for each half byte. A name of no field stays as typed.
  std::string EncodeMergeFields(const std::string& text) {
    return tabulo::browse::EncodeMergeFieldNames(text, [this](const std::string& given, uint8_t* valueKey) {
      std::string name = given, relationName;
      const size_t colons = name.find("::");
      // "Orders::Total" is split into the relationship "Orders" and the field "Total". A name
      // without the colons keeps an empty relationship name.
      if (colons != std::string::npos) {
        relationName = name.substr(0, colons);
        name = name.substr(colons + 2);
      }
      uint8_t relation[8] = {}, field[16] = {};
      std::string ignored;
      // A false result leaves the name as typed. Without a relationship the key's first byte stays
      // 0 and null is passed instead; the value key is made for repetition 1.
      return FieldKeyOf(name, field) && (relationName.empty() || RelationKey(relationName, relation, &ignored)) &&
             tabulo::core::MakeFieldValueKey(relation[0] ? relation : nullptr, field, 1, valueKey);
    });
  }

  bool AddField(std::istringstream& in, std::string* error) {
    // NAME may hold spaces: it runs to the first number.
    std::string name, word;
    while (in >> word && !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
      name += (name.empty() ? "" : " ") + word;
    LayoutRect bounds{};
    // The loop above has already taken the first number from the stream, so it is put back in
    // front of what is left. In "field Unit Price 10 20 30 200" the name is "Unit Price" and the
    // 10 goes back.
    std::istringstream rest(word + " " + std::string(std::istreambuf_iterator<char>(in), {}));
    if (name.empty() || !(rest >> bounds.top >> bounds.left >> bounds.bottom >> bounds.right))
      return *error = "field NAME TOP LEFT BOTTOM RIGHT [options]", false;
    Options o;
    if (!ParseOptions(rest, &o, error)) return false;
    uint8_t pascal[256];
    pascal[0] = uint8_t(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    // A related field of another file is named in that file.
    std::unique_ptr<FieldFile> relatedFile;
    tabulo::core::FieldDocument* fields = file_.document();
    auto related = o.relation.empty() ? relatedFiles_.end() : relatedFiles_.find(o.relation);
    // A relationship with an empty path in the map has its fields looked up in this file.
    if (related != relatedFiles_.end() && !related->second.empty()) {
      // relatedFile owns the document that fields points to from here on, so it is declared
      // outside this block and lives until the type has been read below.
      relatedFile = std::make_unique<FieldFile>(related->second, true);
      if (!relatedFile->open()) return *error = "cannot open " + related->second, false;
      fields = relatedFile->document();
    }
    tabulo::core::StoreKey fieldKey;
    // The field key is limited to 5 bytes and its length byte.
    if (tabulo::core::IsFieldNameFree(fields, pascal, fieldKey) || fieldKey[0] > 5)
      return *error = "no field " + name, false;
    LayoutObjectRecord r = NewRecord(kFieldObject, bounds);
    r.objectFlags = o.objectFlags;
    r.rotation = o.rotation;
    // The sign tells the direction: three repetitions side by side are stored as -3, three below
    // each other as 3.
    r.kind.field.repetitions = int16_t(o.across ? -o.repetitions : o.repetitions);
    r.kind.field.displayKind = o.display;
    r.kind.field.fieldOptions = o.fieldOptions;
    if (o.portal >= 0) {
      // The portal has to come before its fields in the lines, because its number is looked up
      // among the objects added so far. Group markers take a number as well.
      if (size_t(o.portal) >= builder_->records().size() || builder_->records()[size_t(o.portal)].objectType != kPortalObject)
        return *error = "portal " + std::to_string(o.portal) + " is no portal", false;
      r.portalIndex = int16_t(o.portal);
    }
    if (!o.relation.empty() && !RelationKey(o.relation, r.tail.field.relationKey, error)) return false;
    tabulo::core::GetFieldTypeAndKind(fields, fieldKey, &r.kind.field.storageKind, &r.kind.field.dataType);
    std::memcpy(r.tail.field.fieldKey, fieldKey, fieldKey[0] + 1);
    FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    style.text = TextStyle(o);
    // The offsets in WriteFormats count from the start of the whole style, so the character style
    // has to remain its first member.
    WriteFormats(o, reinterpret_cast<uint8_t*>(&style));
    style.graphicFormat = o.pictureFormat;
    style.pen = o.pen;
    style.fill = o.fill;
    style.baseline = Format(7, 1, 0);
    style.borderFlags = o.borders;
    // The catalog keeps value lists in the file's own slot.
    tabulo::core::DocRecord catalog{};
    // All slots of this stand-alone record point at the file being written, so the value list code
    // finds and stores its lists there.
    catalog.mainSlot = catalog.localSlot = catalog.cacheSlot = catalog.stateSlot = catalog.scratchSlot = slot();
    if (!o.valueList.empty()) {
      const size_t equals = o.valueList.find('=');
      if (equals == std::string::npos || equals == 0) return *error = "values NAME=ITEM,ITEM", false;
      // The part before the equals sign names the list and the rest holds its items. The new
      // list's key goes into the style.
      if (!StoreValueList(&catalog, o.valueList.substr(equals + 1), style.valueList, o.valueList.substr(0, equals)))
        return *error = "the value list was not stored", false;
    }
    // A list option names a list that exists already. Given together with values, it replaces the
    // key that was just set.
    if (!o.listName.empty() && !tabulo::valuelists::FindValueListByName(&catalog, o.listName, style.valueList))
      return *error = "no value list " + o.listName, false;
    const int16_t index = builder_->AddObject(r, reinterpret_cast<uint8_t*>(&style), "");
    if (!o.tabWords.empty()) tabWords_.emplace_back(index, o.tabWords);
    return true;
  }

  FieldFile& file_;
  // Empty before the first layout line and again after a successful Finish. Line refuses other
  // words while it is empty.
  std::unique_ptr<StoredLayoutWriter> builder_;
  // Set by StartLayout together with the builder. The steps after the builder's Finish open the
  // stored layout by this key.
  uint8_t layoutKey_[6] = {};
  bool usageIndex_ = false;
  bool tableView_ = false;
  TableSettings tableSettings_;
  std::vector<std::pair<int16_t, std::vector<int16_t>>> tabWords_;  // field objects' tab words, as given
  std::vector<std::pair<int16_t, std::vector<uint8_t>>> textRuns_;  // texts' run tables, host order
  std::vector<int16_t> groups_;  // the starts of the groups still open
  const RelationKeys& relations_;
  const RelatedFiles& relatedFiles_;
  const std::vector<PictureKey>& pictureKeys_;  // the picture lines' objects, in line order
  // Counts on from layout to layout and is not reset in Finish, because pictureKeys_ covers the
  // picture lines of the whole input.
  size_t pictures_ = 0;
};

std::string HexBytes(const uint8_t* bytes, size_t size) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

// The length byte is printed too, so the key 01 05 reads "0105". As many bytes are read as that
// first byte says, so it has to be right.
std::string Hex(const uint8_t* key) { return HexBytes(key, size_t(key[0]) + 1); }

}  // namespace

int WriteLayouts(const std::string& path, const std::vector<std::pair<std::string, std::string>>& lines,
                 const RelationKeys& relations, const RelatedFiles& relatedFiles) {
  if (lines.empty()) return 0;
  std::vector<PictureKey> pictureKeys;
  // Pictures go in through the path before the file is opened here. If a line fails later, the
  // pictures and the layouts finished up to then have already been written.
  if (int failed = StorePictureLines(path, lines, &pictureKeys)) return failed;
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  Writer writer(file, relations, relatedFiles, pictureKeys);
  for (const auto& [where, line] : lines) {
    std::string error;
    // where holds the line's place in the input and goes in front of the message. The first
    // failing line ends the run.
    if (!writer.Line(line, &error)) return Fail(where + error);
  }
  if (!writer.Finish()) return Fail("the layout was not written");
  return 0;
}

int WriteButton(const std::string& path, int layoutNumber, int object, int16_t step, uint32_t options,
                const uint8_t* key) {
  // styleKey holds the button's key with its length byte, which leaves five bytes for the key
  // itself.
  if (key[0] > 5) return Fail("a button's key holds at most 5 bytes");
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  const int16_t slot = file.document()->mainSlot;
  uint8_t layoutKey[8] = {0};
  int16_t number = int16_t(layoutNumber);
  WindowLayout layout;
  if (layoutNumber < 1 || layoutNumber > CountLayouts(slot)) return Fail("no layout " + std::to_string(layoutNumber));
  GetLayoutKeyByNumber(slot, &number, layoutKey);
  if (!OpenWindowLayout(&layout, slot, layoutKey))
    return Fail("no layout " + std::to_string(layoutNumber));
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layout.id, &count);
  // The span includes both markers: a start at object 3 with span 4 has its end at object 6. The
  // types at both places are tested as well, so a span that leads to some other object is refused.
  const int end = object >= 0 && object < count ? object + records[object].tail.group.groupSpan - 1 : -1;
  if (end <= object || end >= count || records[object].objectType != kGroupStart || records[end].objectType != kGroupEnd) {
    UnloadWindowLayout(&layout);
    return Fail("object " + std::to_string(object) + " starts no group");
  }
  // Both markers carry the step, as the button definition stores it.
  for (const int marker : {object, end}) {
    records[marker].tail.group.buttonStep = step;
    records[marker].tail.group.buttonOptions = options;
    // Cleared before the copy, so that no bytes of a longer earlier key stay behind a shorter new
    // one.
    std::memset(records[marker].styleKey, 0, sizeof records[marker].styleKey);
    std::memcpy(records[marker].styleKey, key, size_t(key[0]) + 1);
  }
  // The changes were made in the loaded records, so they have to be saved before the unload, which
  // happens whether the save worked or not.
  const bool saved = SaveLayoutObjects(layout.id);
  UnloadWindowLayout(&layout);
  return saved ? 0 : Fail("the button was not stored");
}

// Reads back what WriteButton stored, from the start marker alone. button is filled only with a
// true result; a number out of range, an object that starts no group and a group without a step
// all give false.
bool ReadButton(int16_t slot, int layoutNumber, int object, LayoutButton* button) {
  uint8_t layoutKey[8] = {0};
  int16_t number = int16_t(layoutNumber);
  if (layoutNumber < 1 || layoutNumber > CountLayouts(slot)) return false;
  GetLayoutKeyByNumber(slot, &number, layoutKey);
  WindowLayout layout;
  if (!OpenWindowLayout(&layout, slot, layoutKey)) return false;
  int16_t count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(layout.id, &count);
  // Step 0 marks a group that is not a button.
  const bool found = object >= 0 && object < count && records[object].objectType == kGroupStart &&
                     records[object].tail.group.buttonStep != 0;
  if (found) {
    button->step = records[object].tail.group.buttonStep;
    button->options = records[object].tail.group.buttonOptions;
    std::memcpy(button->key, records[object].styleKey, sizeof button->key);
  }
  UnloadWindowLayout(&layout);
  return found;
}

namespace {

void PrintGraphic(const char* name, const GraphicFormat& g) {
  std::printf(" %s %d %d %06X", name, g.pattern, g.width, ColourOf(g.colour));
}

// An object's pen and fill: in its record, or in a field's or portal's style.
void PrintPenAndFill(int16_t id, const LayoutObjectRecord& r) {
  GraphicFormat pen, fill;
  uint8_t style[kStyleBufferSize];
  if (r.objectType >= kTextObject && r.objectType <= kOval) {
    pen = r.tail.graphic.pen;
    fill = r.tail.graphic.fill;
  } else if (r.objectType == kFieldObject && LoadObjectTextStyle(id, r, style)) {
    pen = reinterpret_cast<const FieldTextStyle*>(style)->pen;
    fill = reinterpret_cast<const FieldTextStyle*>(style)->fill;
  } else if (r.objectType == kPortalObject && LoadObjectTextStyle(id, r, style)) {
    pen = reinterpret_cast<const PortalStyle*>(style)->pen;
    fill = reinterpret_cast<const PortalStyle*>(style)->fill;
  } else {
    // Other objects, and fields or portals whose style cannot be loaded, get no line.
    return;
  }
  std::printf("   ");
  PrintGraphic("pen", pen);
  PrintGraphic("fill", fill);
  std::printf("\n");
}

}  // namespace

int ListDefaultFormats(const std::string& path) {
  FieldFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  const int16_t slot = file.document()->mainSlot;
  uint8_t bytes[kStoredDefaultFormatsSize + 1];
  uint16_t length = 0;
  // A file without stored defaults is a normal case: it prints "defaults none" and gives status 0.
  if (!tabulo::core::StoreGetData(slot, kDefaultFormatsKey, bytes, &length)) {
    std::printf("defaults none\n");
    return 0;
  }
  // The decoding works on a record of fixed size, so any other length is refused before it starts.
  if (length != kStoredDefaultFormatsSize) return Fail("the defaults record is " + std::to_string(length) + " bytes");
  DefaultFormats f;
  DecodeDefaultFormats(bytes, &f);
  std::printf("defaults stored\n");
  std::printf("text font %d size %d face %04X flags %04X colour %06X\n", f.text.font, f.text.size, f.text.face,
              f.text.paragraphFlags, ColourOf(f.text.colour));
  std::printf("graphics");
  PrintGraphic("pen", f.pen);
  PrintGraphic("fill", f.fill);
  PrintGraphic("baseline", f.baseline);
  std::printf("\nfield repetitions %d display %d options %04X borders %02X\n", f.repetitions, f.displayKind,
              f.fieldOptions, f.borderFlags);
  std::printf("picture %04X portal rows %d flags %04X\n", uint16_t(f.pictureFormat), f.portalRows, f.portalFlags);
  std::printf("bytes ");
  for (size_t i = 0; i < kStoredDefaultFormatsSize; ++i) std::printf("%02X", bytes[i]);
  std::printf("\n");
  return 0;
}

namespace {

// A sub-summary's break field by name: a field key, or a value key naming a
// field (of this file; a related field shows its key); its key in
// hexadecimal when it names no field.
std::string BreakFieldName(tabulo::core::FieldDocument* fields, const uint8_t* breakField) {
  uint8_t name[256] = {};
  uint8_t relationship[16] = {}, fieldKey[16] = {};
  uint16_t repetition = 0;
  // The bytes are tried as a field key first and as a value key after that. An empty name counts
  // as no name, so both attempts can end at the hexadecimal form.
  if (tabulo::core::GetFieldName(fields, breakField, name) && name[0])
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  if (tabulo::core::SplitFieldValueKey(breakField, relationship, fieldKey, &repetition) && relationship[0] == 0 &&
      tabulo::core::GetFieldName(fields, fieldKey, name) && name[0])
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  return Hex(breakField);
}

}  // namespace

namespace {

// The table-view variant as stored: its counter and settings, its parts and
// its columns (field key, edges in points).
void PrintTableVariant(int16_t slot, const uint8_t* key) {
  if (!HasTableVariant(slot, key)) return;
  tabulo::core::StoreKey variantKey;
  uint8_t counter[4] = {};
  uint16_t length = 0;
  // Stays -1 when the counter cannot be read, which prints as FFFFFFFF and so stands apart from
  // any two-byte counter.
  int counted = -1;
  if (TableVariantDataKey(key, variantKey)) {
    tabulo::core::NodeCursor variant(slot, variantKey);
    // The counter is stored with its high byte first: the bytes 01 2C print as 012C. Fewer than
    // two bytes leave it unread.
    if (variant.open() && tabulo::core::StoreGetData(variant.slot(), tabulo::core::KeyOfByte(kTableCounterItem), counter, &length) &&
        length >= 2)
      counted = counter[0] << 8 | counter[1];
  }
  const TableSettings settings = LoadTableSettings(slot, slot, key);
  std::printf("  table counter %04X flags %04X rowheight %d%s\n", counted, settings.flags, settings.rowHeight,
              IsTableVariantOutdated(slot, slot, key) ? " outdated" : "");
  LayoutEditHandle table;
  // If the variant's objects cannot be opened, the settings line printed above is all that is
  // shown.
  if (!table.Open(nullptr, slot, key, true)) return;
  for (const PartRecord& part : table.parts())
    std::printf("    part %d top %d height %d\n", part.type, part.top, part.height);
  int16_t count = 0;
  const LayoutObjectRecord* records = table.Records(&count);
  int columns = 0;
  for (int16_t i = 0; i < count; ++i) {
    const LayoutObjectRecord& r = records[i];
    // A column is a field object that carries the column flag. Anything else in the variant is
    // listed as a plain object and left out of the column count.
    if (!(r.objectFlags & kColumnObjectFlag) || r.objectType != kFieldObject) {
      std::printf("    object %d type %d bounds %d %d %d %d\n", i, r.objectType, r.bounds.top, r.bounds.left,
                  r.bounds.bottom, r.bounds.right);
      continue;
    }
    ++columns;
    std::printf("    column %d field %s%s%s left %d right %d top %d bottom %d\n", i, Hex(r.tail.field.fieldKey).c_str(),
                r.tail.field.relationKey[0] ? " relation " : "",
                r.tail.field.relationKey[0] ? Hex(r.tail.field.relationKey).c_str() : "", r.bounds.left, r.bounds.right,
                r.bounds.top, r.bounds.bottom);
  }
  std::printf("    columns %d\n", columns);
}

// The number of the order list's place that holds the layout key; 0 for none.
int OrderPlaceOf(int16_t slot, const uint8_t* layoutKey) {
  tabulo::core::StoreKey orderKey, place;
  LayoutOrderKey(orderKey);
  tabulo::core::NodeCursor order(slot, orderKey);
  if (!order.open()) return 0;
  tabulo::core::StoreSeekFirst(order.slot());
  uint8_t value[256];
  // Each entry's key is its place and its value a layout key. KeyCompare gives true for equal
  // keys, and the place is then turned into a number.
  while (tabulo::core::StoreNext(order.slot(), place, value))
    if (tabulo::core::KeyCompare(value, layoutKey)) return int(tabulo::core::KeyToNumber(place));
  return 0;
}

}  // namespace

// A picture object's stored items: each tag with its size, then an
// embedded object's own items ('OLER', 'EMBO', 'OLEP') in hex.
void PrintPictureItems(tabulo::core::DocRecord* document, const uint8_t* key) {
  std::vector<tabulo::browse::ContainerItemInfo> items;
  if (!tabulo::browse::ReadContainerItemInfo(document, key, &items)) {
    std::printf("    items unreadable\n");
    return;
  }
  std::printf("    items");
  for (const tabulo::browse::ContainerItemInfo& item : items)
    std::printf(" %s:%u", tabulo::browse::TagText(item.tag).c_str(), unsigned(item.size));
  std::printf("\n");
  // A second pass, so that all tags and sizes stand on one line before the longer dumps. An item
  // that cannot be read is passed over.
  for (const tabulo::browse::ContainerItemInfo& item : items) {
    const std::string tag = tabulo::browse::TagText(item.tag);
    std::vector<uint8_t> data;
    if ((tag == "OLER" || tag == "EMBO" || tag == "OLEP") &&
        tabulo::browse::ReadContainerItem(document, key, item.tag, &data))
      std::printf("    item %s %s\n", tag.c_str(), HexBytes(data.data(), data.size()).c_str());
  }
}

// Prints the layouts in number order, each with its settings, parts, objects, tab order and table
// view. contents adds what the objects hold, such as picture items, fields and texts; styles adds
// the style and paragraph records as hex for other programs to read. The file is opened for
// reading.
int ListLayouts(const std::string& path, bool contents, bool styles) {
  FieldFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  int16_t slot = file.document()->mainSlot;
  // The catalog of the pictures that picture objects show is the file's own.
  tabulo::core::DocRecord catalog{};
  catalog.mainSlot = catalog.localSlot = catalog.cacheSlot = catalog.stateSlot = catalog.scratchSlot = slot;
  int16_t count = CountLayouts(slot);
  for (int16_t n = 1; n <= count; ++n) {
    uint8_t key[8] = {0};
    int16_t number = n;
    GetLayoutKeyByNumber(slot, &number, key);
    WindowLayout layout;
    // A layout that cannot be opened is left out of the listing but still counted in the last
    // line.
    if (!OpenWindowLayout(&layout, slot, key)) continue;
    std::printf("layout %d key %s flags %04X\n", n, Hex(key).c_str(), layout.settings.viewFlags);
    // The list entry: the change counter every publish raises, the name listed.
    LayoutNameList names;
    RebuildLayoutList(&names, slot, CurrentLayoutView{}, "", nullptr);
    // The list runs in the same order as the numbers, so layout n is item n - 1. A number beyond
    // the list prints an empty name.
    const std::string listed = size_t(n) <= names.items.size() ? names.items[size_t(n - 1)].name : "";
    std::printf("  counter %04X name %s\n", GetLayoutChangeCounter(slot, key), listed.c_str());
    // Its place in the order list 4/3, and whether the layouts menu lists it.
    const bool shown = size_t(n) > names.items.size() || names.items[size_t(n - 1)].shown;
    std::printf("  order %d %s\n", OrderPlaceOf(slot, key), shown ? "listed" : "hidden");
    int16_t objects = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(layout.id, &objects);
    int fieldObjects = 0;
    // Objects marked as removed are counted here too; their object lines say "skipped".
    for (int16_t i = 0; i < objects; ++i) fieldObjects += records[i].objectType == kFieldObject;
    std::printf("  counts parts %zu objects %d fields %d\n", layout.parts.size(), objects, fieldObjects);
    std::printf("  columns %d width %d\n", layout.settings.columnCount, layout.settings.columnWidth);
    for (const PartRecord& part : layout.parts) {
      std::printf("  part %d top %d height %d fill %d %06X objects %zu flags %04X", part.type, part.top, part.height,
                  part.fill.pattern, ColourOf(part.fill.colour), PartObjects(part, objects).size(), part.flags);
      if (part.breakCount) std::printf(" every %d", part.breakCount);
      if (part.breakField[0]) std::printf(" break %s", BreakFieldName(file.document(), part.breakField).c_str());
      std::printf("\n");
    }
    for (int16_t i = 0; i < objects; ++i) {
      const LayoutObjectRecord& r = records[i];
      std::printf("  object %d type %d bounds %d %d %d %d%s", i, r.objectType, r.bounds.top, r.bounds.left,
                  r.bounds.bottom, r.bounds.right, (r.stateFlags & kStateRemoved) ? " skipped" : "");
      if (r.objectFlags) std::printf(" flags %04X", r.objectFlags);
      if (r.rotation) std::printf(" rotation %d", r.rotation);
      if (r.objectType == kGroupStart || r.objectType == kGroupEnd) std::printf(" span %d", r.tail.group.groupSpan);
      // A button's step: its code, option bits and parameter key.
      if ((r.objectType == kGroupStart || r.objectType == kGroupEnd) && r.tail.group.buttonStep != 0)
        std::printf(" button %d options %08X key %s", r.tail.group.buttonStep, r.tail.group.buttonOptions,
                    IsShortKey(r.styleKey) ? Hex(r.styleKey).c_str() : "damaged");
      if (r.objectType == kPictureObject)
        std::printf(" picture %s format %04X fill %d %06X", Hex(r.styleKey).c_str(), r.kind.picture.flags,
                    r.tail.graphic.fill.pattern, ColourOf(r.tail.graphic.fill.colour));
      std::printf("\n");
      // The key of a removed object is not followed, and a damaged one is not used to look
      // anything up.
      if (contents && r.objectType == kPictureObject && !(r.stateFlags & kStateRemoved) && IsShortKey(r.styleKey))
        PrintPictureItems(&catalog, r.styleKey);
      // A portal's rows, flags and relationship key; the portal a member stands in.
      if (r.objectType == kPortalObject)
        std::printf("    portal rows %d flags %04X relation %s\n", r.kind.portal.rows, r.kind.portal.flags,
                    IsShortKey(r.tail.field.relationKey) && r.tail.field.relationKey[0] != 0
                        ? Hex(r.tail.field.relationKey).c_str()
                        : "-");
      if (r.portalIndex >= 0) std::printf("    in portal %d\n", r.portalIndex);
      PrintPenAndFill(layout.id, r);
      if (contents && r.objectType == kFieldObject && IsShortKey(r.tail.field.fieldKey))
        std::printf("    field %s reps %d display %d kind %d type %d%s%s\n", Hex(r.tail.field.fieldKey).c_str(),
                    r.kind.field.repetitions, r.kind.field.displayKind, r.kind.field.storageKind,
                    r.kind.field.dataType, IsShortKey(r.tail.field.relationKey) && r.tail.field.relationKey[0] != 0 ? " relation " : "",
                    IsShortKey(r.tail.field.relationKey) && r.tail.field.relationKey[0] != 0
                        ? Hex(r.tail.field.relationKey).c_str()
                        : "");
      // The tab words as the tab order reads them: one a repetition, -1 not set.
      if (r.objectType == kFieldObject && !(r.stateFlags & kStateRemoved) &&
          (contents || !ReadObjectWordList(layout.id, r, kWordArrayItemKey).empty())) {
        // With contents every field that is not removed gets this line; without it, fields that
        // have tab words stored.
        std::printf("    tab");
        for (int16_t word : TabOrderWords(layout.id, r)) std::printf(" %d", word);
        std::printf("\n");
      }
      // A field's, text's or portal's style record in memory order, as long
      // as the object's type stores it, for Python's struct.
      uint8_t style[kStyleBufferSize];
      // StyleSizeOf gives the length stored for the object's type, so the unused end of the buffer
      // is not printed.
      if (styles && StyleSizeOf(r) > 0 && !(r.stateFlags & kStateRemoved) && LoadObjectTextStyle(layout.id, r, style))
        std::printf("    style %s %s\n", Hex(r.styleKey).c_str(), HexBytes(style, size_t(StyleSizeOf(r))).c_str());
      // A field's or text's own paragraph item as stored (big-endian), for Python's struct.
      std::vector<uint8_t> paragraph;
      if (styles && (r.objectType == kTextObject || r.objectType == kFieldObject) && !(r.stateFlags & kStateRemoved) &&
          ReadObjectTextItem(layout.id, r, kParaScrapItemKey, &paragraph))
        std::printf("    paragraph %s\n", HexBytes(paragraph.data(), paragraph.size()).c_str());
      // A text's flags (lines, tabs, symbols with the long style record).
      if (contents && r.objectType == kTextObject) std::printf("    textflags %04X\n", r.kind.text.flags);
      std::string text;
      if (contents && r.objectType == kTextObject && ReadObjectText(layout.id, r, &text))
        std::printf("    text %s\n", text.c_str());
      // A text's own runs: what they set, then each as the runs option takes it.
      TextRuns runs;
      if (contents && r.objectType == kTextObject && ReadObjectTextRuns(layout.id, r, &runs))
        std::printf("    runs %X %s\n", runs.modes, StyleRunText(std::string(runs.table.begin(), runs.table.end())).c_str());
    }
    std::vector<TabOrderEntry> order = ReadTabOrderIndex(slot, key);
    if (!order.empty()) {
      std::printf("  taborder");
      for (const TabOrderEntry& e : order) std::printf(" %d:%d", e.objectIndex, e.repetition);
      std::printf("\n");
    }
    if (tabulo::browse::HasUsageIndex(slot, key)) std::printf("  usageindex\n");
    // The loaded form layout is released before the table view is printed, since PrintTableVariant
    // opens its own handle from the key.
    UnloadWindowLayout(&layout);
    PrintTableVariant(slot, key);
  }
  std::printf("%d layouts\n", count);
  return 0;
}

namespace {

// The view setup record of the line; the sort fields it lists are left in sortFields.
int WriteWebSetupRecord(const std::string& path, const std::string& line, std::vector<std::string>& sortFields) {
  std::istringstream in(line);
  std::string word;
  int style = 0;
  in >> word >> style;
  // The style is a single number from 1 to 9, and a missing one reads as 0 and is refused here.
  if (word != "websetup" || style < 1 || style > 9)
    return Fail("expected: websetup STYLE [form LAYOUT] [table LAYOUT] [search LAYOUT] [sort MODE] "
                "[sortfields FIELD,...]");
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  const int16_t slot = file.document()->mainSlot;
  // Record bytes: 0 the length that follows, 1 the version, 2 the sort
  // mode, 4/10/16 the table, form and search layouts' keys, 22 the style.
  uint8_t record[23] = {22, 1, 1};
  record[22] = uint8_t(style);
  LayoutNameList names;
  RebuildLayoutList(&names, slot, CurrentLayoutView{}, "", nullptr);
  for (std::string view, value; in >> view >> value;) {
    if (view == "sortfields") {
      // Cuts the value at its commas. "Name,City" gives "Name" from 0 to 4, then "City" from 5 to
      // the end at 9, and start becomes 10 and ends the loop. Empty pieces are kept as empty
      // names.
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        sortFields.push_back(value.substr(start, comma - start));
        start = comma + 1;
      }
      continue;
    }
    if (view == "sort") {
      const int mode = std::atoi(value.c_str());
      // atoi would read "2x" as 2 and "x" as 0, so the value is also tested for characters that
      // are not digits.
      if (mode < 0 || mode > 2 || value.find_first_not_of("0123456789") != std::string::npos)
        return Fail("a sort mode is 0, 1 or 2: " + value);
      record[2] = uint8_t(mode);
      continue;
    }
    // The three keys lie six bytes apart, each with room for a length byte and five key bytes, and
    // the style follows at 22.
    const int at = view == "table" ? 4 : view == "form" ? 10 : view == "search" ? 16 : -1;
    if (at < 0) return Fail("a web setup names table, form or search layouts, or a sort mode: " + view);
    int16_t number = 0;
    // Numbers count from 1, so 0 means not found yet. The first layout with the name is taken when
    // several share it.
    for (size_t n = 0; n < names.items.size() && number == 0; ++n)
      if (names.items[n].name == value) number = int16_t(n + 1);
    uint8_t key[8] = {};
    // The comma makes the lookup run first and the length test after it, and neither happens when
    // no name matched. Lengths from 1 to 5 fit the six bytes kept for each key.
    if (number == 0 || (GetLayoutKeyByNumber(slot, &number, key), key[0] == 0 || key[0] > 5))
      return Fail("no layout named " + value);
    std::memcpy(record + at, key, size_t(key[0]) + 1);
  }
  static const uint8_t kRecordKey[] = {2, 1, 1};
  // The settings node is created when the file has none yet, so the command also works on a file
  // without a web setup.
  tabulo::core::NodeCursor setup(slot, tabulo::core::kViewSetupPathKey, tabulo::core::NodeCursor::Missing::kCreate);
  if (!setup.open()) return Fail(std::string("cannot open the settings: ") + EngineErrorText(setup.error()));
  if (int16_t error = tabulo::core::StorePutData(setup.slot(), kRecordKey, record, sizeof record))
    return Fail(std::string("cannot store the web setup: ") + EngineErrorText(error));
  return 0;
}

}  // namespace

int WriteWebSetup(const std::string& path, const std::string& line) {
  std::vector<std::string> sortFields;
  // The file opened for the record is closed when this call returns, so the session below opens it
  // anew. If the sort fields then fail, the record has already been stored.
  if (int failed = WriteWebSetupRecord(path, line, sortFields)) return failed;
  if (sortFields.empty()) return 0;
  // The views' sort fields, which the sort pages offer, below the same path,
  // and the document's working sort order, as the view setup sheet leaves
  // them (it edits the working copy and stores it with the setup).
  DocumentSession session;
  tabulo::core::DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  // The node is there by now, as the record was just stored below it.
  tabulo::core::NodeCursor setup(document->mainSlot, tabulo::core::kViewSetupPathKey);
  std::string problem;
  if (!setup.open() ||
      !StoreSortOrder(document, sortFields, &problem, setup.slot(), tabulo::core::kDocumentSortOrderKey) ||
      !StoreSortOrder(document, sortFields, &problem, document->mainSlot, tabulo::core::kDocumentSortOrderKey))
    return Fail("cannot store the web sort fields: " + problem);
  return 0;
}

// Takes the current layout's place, then the layouts' old places in their new order, a minus
// behind a place hiding that layout. With the arguments 1, 3, 1- and 2 the window shows layout 1,
// the third layout comes first, the first comes second and hidden, and the second comes last.
int SetLayoutOrder(const std::string& path, const std::vector<std::string>& places) {
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  const int16_t slot = file.document()->mainSlot;
  const int16_t count = CountLayouts(slot);
  if (places.empty() || places[0].empty()) return Fail("setorder FILE CURRENT PLACE[-]...");
  // The window shows the layout at the first argument's place, as the
  // dialog's window does.
  int16_t current = int16_t(std::atoi(places[0].c_str()));
  uint8_t key[8] = {};
  GetLayoutKeyByNumber(slot, &current, key);
  WindowLayout window;
  if (current < 1 || !OpenWindowLayout(&window, slot, key)) return Fail("no layout " + places[0]);
  LayoutNameList names;
  RebuildLayoutList(&names, slot, CurrentLayoutView{}, "Layout #", nullptr);
  LayoutOrderModel model;
  if (!ReadLayoutOrder(&model, &window, names.items.at(size_t(current - 1)).name))
    return Fail("the layout order cannot be read");
  std::vector<LayoutOrderRow> rows;
  // Indexed by place from 1, so there is one element more than layouts and element 0 stays unused.
  std::vector<bool> used(size_t(count) + 1, false);
  for (size_t i = 1; i < places.size(); ++i) {
    // atoi stops at the minus, so "2-" reads as 2. A minus in front makes the number negative, and
    // the range test refuses it.
    const int place = std::atoi(places[i].c_str());
    if (place < 1 || place > count) return Fail("no layout at place " + places[i]);
    if (used[size_t(place)]) return Fail("place " + places[i] + " given twice");
    used[size_t(place)] = true;
    LayoutOrderRow row = model.rows[size_t(place - 1)];
    row.listed = places[i].back() != '-';
    rows.push_back(row);
  }
  // Places given twice were refused above, so an equal count means that each layout has been named
  // exactly once.
  if (rows.size() != model.rows.size()) return Fail("every layout's place is needed once");
  model.rows = rows;
  // The rows were replaced directly, so the model has to be marked as changed by hand.
  model.changed = true;
  if (int16_t error = ApplyLayoutOrder(model, &window)) return Fail("the order was not written (" + std::to_string(error) + ")");
  // The number and flags are printed after the new order is applied, which works on this window
  // and can change them.
  std::printf("window %d flags %04X\n", window.number, window.settings.viewFlags);
  UnloadWindowLayout(&window);
  return 0;
}

}  // namespace tqdb

namespace tqdb {

// Draws a layout with the file's records into a PNG file. The layout and the records are loaded,
// the picture's size is worked out in points and scaled by the zoom, and RecordDisplay draws the
// whole area in one pass.
int DrawLayoutPicture(const std::string& path, const std::vector<std::string>& arguments) {
  using namespace tabulo;
  if (arguments.empty())
    return Fail("picture FILE OUT.png [--layout N] [--record N] [--flags HEX] [--zoom N] [--view form|list|table]");
  std::string out = arguments[0];
  int layoutNumber = 1, record = 1, zoom = 100;
  std::string view;
  uint32_t flags = browse::kDrawRecordDisplay;
  for (size_t i = 1; i + 1 < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    const char* value = arguments[i + 1].c_str();
    if (option == "--layout") layoutNumber = std::atoi(value);
    else if (option == "--record") record = std::atoi(value);
    else if (option == "--flags") flags = uint32_t(std::strtoul(value, nullptr, 16));
    else if (option == "--zoom") zoom = std::atoi(value);
    else if (option == "--view") view = value;
    else return Fail("unknown option " + option);
  }
  // The zoom is a percentage, and 100 draws one pixel to the point.
  if (zoom < 25 || zoom > 400) return Fail("the zoom is 25 to 400");
  RecordFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  int16_t slot = file.document()->mainSlot;
  uint8_t key[8] = {0};
  int16_t number = int16_t(layoutNumber);
  GetLayoutKeyByNumber(slot, &number, key);
  WindowLayout layout;
  // The lookup takes the number by pointer and can change it, so a number that differs afterwards
  // means there is no such layout.
  if (number != layoutNumber || !OpenWindowLayout(&layout, slot, key)) return Fail("no layout " + std::to_string(layoutNumber));
  // The view asked for, as View > Form, List and Table set it.
  if (view == "form" || view == "list") ApplyViewFlagBit(&layout.settings.viewFlags, 9, false, view == "list");
  if (view == "table") {
    // Bit 14 is the table view. It is set in the loaded settings before ShowTableVariant is asked
    // to bring in the table.
    ApplyViewFlagBit(&layout.settings.viewFlags, 14, false, true);
    if (int16_t error = ShowTableVariant(&layout)) return Fail("no table view: " + std::to_string(error));
  }
  browse::RecordState records;
  records.Open(file.document());
  records.GoToRecord(record);
  browse::RecordDisplay display(layout, records);
  browse::DrawPass pass;
  pass.flags = flags;
  pass.zoom = zoom;
  // The width leaves 20 points beyond the rightmost object, and the height reaches to the bottom
  // of the last part.
  int width = layout.metrics.objectsRight + 20, height = GetLayoutBottom(layout.parts);
  // A list shows its leading and trailing parts once and a row for each record. An empty found set
  // still gets the height of one row.
  if (display.ListView())
    height = display.LeadingHeight() + display.TrailingHeight() + display.RowHeight() * std::max(records.Count(), 1);
  // Adding 50 rounds to the nearest pixel: 33 points at 150 percent give (4950 + 50) / 100 = 50.
  auto scaled = [&](int points) { return (points * zoom + 50) / 100; };
  browse::RasterCanvas canvas(scaled(width), scaled(height));
  browse::PortalFieldValues values(file.document(), records.set());
  // The rectangle takes top, left, bottom and right, so the height stands before the width.
  display.Draw(canvas, values, pass, browse::PixelRect{0, 0, scaled(height), scaled(width)});
  records.Close();
  UnloadWindowLayout(&layout);
  // The canvas keeps the finished pixels, so records and layout can be released before the file is
  // written.
  if (!canvas.WritePng(out)) return Fail("cannot write " + out);
  std::printf("%s %dx%d\n", out.c_str(), canvas.width(), canvas.height());
  return 0;
}

}  // namespace tqdb

namespace tqdb {

// Composes the pages a print of the found set would have and lists the parts on each, without
// drawing them. The options set the page size and the first page number.
int ListComposedPages(const std::string& path, const std::vector<std::string>& arguments) {
  using namespace tabulo;
  int layoutNumber = 1;
  browse::PrinterPage printer;
  browse::PageComposer::Options options;
  for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    int value = std::atoi(arguments[i + 1].c_str());
    if (option == "--layout") layoutNumber = value;
    else if (option == "--width") printer.width = int16_t(value);
    else if (option == "--height") printer.height = int16_t(value);
    else if (option == "--number-from") options.numberFrom = value;
    else return Fail("unknown option " + option);
  }
  RecordFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  int16_t slot = file.document()->mainSlot;
  uint8_t key[8] = {0};
  int16_t number = int16_t(layoutNumber);
  GetLayoutKeyByNumber(slot, &number, key);
  WindowLayout layout;
  if (number != layoutNumber || !OpenWindowLayout(&layout, slot, key)) return Fail("no layout " + std::to_string(layoutNumber));
  browse::RecordState records;
  records.Open(file.document());
  // The records in found-set order, unsorted: no sub-summary prints.
  browse::CompositionRecords run;
  // ids holds the records' places in the found set, counted from 1, while the composer speaks of
  // them by index from 0: index 0 is record 1. The measuring function and the listing below both
  // translate through this list.
  for (int32_t i = 1; i <= records.Count(); ++i) run.ids.push_back(i);
  // One entry for each record, so the two lists must keep the same length.
  run.breakLevels.assign(run.ids.size(), browse::kNoBreak);
  // Sliding parts are measured with each record's values, at 72 dpi.
  browse::RasterCanvas canvas(1, 1);
  browse::PortalFieldValues values(file.document(), records.set());
  browse::DrawPass pass;
  pass.flags = browse::kDrawPrintValues | browse::kDrawPreview;
  // The composer calls the measuring function while it composes. The function holds layout,
  // canvas, values, pass, records and run by reference, so all of them must stay alive until
  // ComposeAllPages is done.
  browse::PageComposer composer(layout.parts, layout.settings, run, nullptr, printer, options,
                                [&](int16_t partIndex, int32_t record) {
                                  return browse::MeasurePartForRecord(
                                      layout, canvas, values, pass, partIndex, record,
                                      [&](int32_t r) { return records.GoToRecord(run.ids[size_t(r)]); });
                                });
  std::vector<browse::ComposedPage> pages;
  int16_t alert = browse::ComposeAllPages(&composer, &pages);
  // The pages made are listed whatever alert came back. The alert is printed in the last line, and
  // the status stays 0.
  for (const browse::ComposedPage& page : pages) {
    std::printf("page %d shown %d\n", page.pageCounter, page.shownPage);
    for (const browse::PlacedPart& placed : page.parts) {
      uint8_t type = layout.parts[size_t(placed.partIndex)].type;
      // A part that belongs to no record has a negative index and prints as record 0.
      std::printf("  part %s record %d at %d height %d", type < 9 ? kPartKinds[type] : "unreadable",
                  placed.record >= 0 ? run.ids[size_t(placed.record)] : 0, placed.position, placed.height);
      if (placed.splitOffset) std::printf(" offset %d", placed.splitOffset);
      // The left edge is printed where it differs from the page's own, which keeps the usual line
      // short.
      if (placed.rect.left != page.page.left) std::printf(" left %d", placed.rect.left);
      std::printf("\n");
    }
  }
  records.Close();
  UnloadWindowLayout(&layout);
  std::printf("pages %zu alert %d\n", pages.size(), alert);
  return 0;
}

}  // namespace tqdb
