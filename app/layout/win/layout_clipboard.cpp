// Edit > Cut, Copy and Paste of layout objects through the program's
// clipboard (object_clipboard.h makes and reads the flavours). Copy empties
// the clipboard and puts the objects' extras, then their records; Cut is
// Copy and then Clear as one undoable step; Paste centres the objects on
// the last click in the layout and leaves them selected, one undoable
// step. Field names are those of this file: a field of another file's
// copy shows the field of its name here, or none. Without layout objects
// on the clipboard a text there is pasted as a new text object, its
// lines in the default text style, centred on the last click; another
// program's picture (a picture, a metafile, a bitmap) comes before its
// text, as a new picture object centred there. Pictures travel with their
// items and are stored in the pasting file as its layout pictures are.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "clipboard_items.h"
#include "container_pictures.h"
#include "container_values.h"
#include "data_types.h"
#include "core/handle_bytes.h"
#include "doc_fonts.h"
#include "doc_preferences.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "layout_arrange.h"
#include "layout_generation.h"
#include "layout_geometry.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_object_store.h"
#include "layout_transfer.h"
#include "listed_fields.h"
#include "loaded_layouts.h"
#include "merge_field_names.h"
#include "object_clipboard.h"
#include "pasted_text.h"
#include "picture_objects.h"
#include "port_canvas.h"
#include "relations/relationships.h"
#include "scrap_formats.h"
#include "text_objects.h"
#include "values/field_ref.h"
#include "xqd.h"
#include "xscrap.h"

namespace tabulo::app {
namespace {

constexpr int16_t kCopyFailedAlert = 2;
constexpr uint8_t kUndoCut = 6, kUndoPaste = 7;
const char kRecordsType[] = "QVP5", kExtrasType[] = "FTR5";

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

std::string QualifiedName(shell::DocRecord* doc, const uint8_t* relationKey, const uint8_t* fieldKey) {
  uint8_t name[256] = {};
  if (!core::GetQualifiedFieldName(&doc->core, relationKey[0] ? relationKey : nullptr, fieldKey, name)) return "";
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

// "Name" among the file's own fields, "Relationship::Name" among a related file's.
bool FindFieldNamed(shell::DocRecord* doc, const std::string& qualified, layout::NamedField* found) {
  *found = layout::NamedField();
  std::string name = qualified;
  const size_t colons = qualified.find("::");
  if (colons != std::string::npos) {
    bool known = false;
    for (const field_lists::ListedRelationship& r : field_lists::ListRelationships(&doc->core))
      if (SameName(r.name, qualified.substr(0, colons))) {
        std::memcpy(found->field.relationKey, r.key, sizeof found->field.relationKey);
        known = true;
        break;
      }
    if (!known) return false;
    name = qualified.substr(colons + 2);
  }
  for (const field_lists::ListedField& f : field_lists::ListFields(&doc->core, found->field.relationKey)) {
    if (!SameName(f.name, name)) continue;
    std::memcpy(found->field.fieldKey, f.key, sizeof found->field.fieldKey);
    found->field.storageKind = f.kind;
    found->field.dataType = f.type;
    core::FieldRef reference{};
    found->repetitions = 1;
    if (core::FieldRefMake(&doc->core, found->field.relationKey, found->field.fieldKey, &reference))
      found->repetitions = int16_t(reference.definition.repetitions > 1 ? reference.definition.repetitions : 1);
    return true;
  }
  return false;
}

// A picture object's picture from the file's catalog, item by item.
bool ReadLayoutPicture(shell::DocRecord* doc, const uint8_t* key, layout::PictureCopy* picture) {
  std::vector<browse::ContainerItemInfo> infos;
  if (!browse::ReadContainerItemInfo(&doc->core, key, &infos)) return false;
  std::vector<layout::PictureItem> items;
  for (const browse::ContainerItemInfo& info : infos) {
    std::vector<uint8_t> data;
    if (!browse::ReadContainerItem(&doc->core, key, info.tag, &data)) return false;
    items.push_back({info.tag, std::move(data)});
  }
  *picture = layout::PictureOfItems(items);
  return true;
}

// A pasted picture stored in this file as layout pictures are (an equal one
// already stored is shared), the pasted object holding its use.
bool StoreLayoutPicture(shell::DocRecord* doc, const layout::PictureCopy& picture, uint8_t* key) {
  std::vector<browse::ContainerItem> items;
  for (layout::PictureItem& item : layout::ItemsOfPicture(picture)) items.push_back({item.tag, std::move(item.data)});
  uint8_t id[256] = {};
  if (items.empty() || browse::PutContainerItems(&doc->core, items, id) != 0 || id[0] == 0 || id[0] > 5) return false;
  std::memcpy(key, id, size_t(id[0]) + 1);
  LogEvent("layout paste picture items %d key length %d", int(items.size()), int(id[0]));
  return true;
}

bool PutFlavour(const char* type, const std::vector<uint8_t>& bytes) {
  return XScrap::PutScrap(int32_t(bytes.size()), toolbox::FourCharTypeOf(type), bytes.data()) == 1;
}

bool GetFlavour(const char* type, std::vector<uint8_t>* bytes) {
  bytes->clear();
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return false;
  const bool read = XScrap::GetScrap(handle, toolbox::FourCharTypeOf(type), nullptr) > 0;
  if (read) *bytes = BytesOfHandle(handle);
  XDisposeHandle(handle);
  return read;
}

// Where a rectangle the size of `size` goes when pasted centred on the
// last click (dropped: from the drop point): false (after the alert) when
// it does not fit the layout.
bool PlacePasted(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::LayoutRect& size,
                 const layout_mode::PastePlace& place, layout::LayoutRect* placed) {
  const layout::LayoutPoint point = place.atPoint ? place.point : layout_mode::WindowState(doc).insertion;
  if (layout::PlaceInLayout(size, point, place.atPoint ? layout::FitPlacement::kAt : layout::FitPlacement::kCentredOn,
                            layout_mode::LayoutBottom(*layout), placed))
    return true;
  LogEvent("layout alert %d", layout::kTooLargeForLayoutAlert);
  ShowErrorAlert(layout::kTooLargeForLayoutAlert);
  return false;
}

}  // namespace

namespace layout_mode {

bool PasteTextAsObject(shell::DocRecord* doc, layout::WindowLayout* layout, const std::string& offered,
                       const PastePlace& place) {
  const std::string text = layout::PastedObjectText(offered);
  if (text.empty()) return false;
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  layout::DefaultFormats formats = layout_mode::StoredDefaults(doc);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas, app::DocFontMap(doc));
  measure.Measure(&formats.text);
  // As wide as its longest line, as high as its lines, one point inside.
  int16_t width = 0, lines = 0;
  for (size_t start = 0; start <= text.size(); ++lines) {
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    width = std::max(width, measure.Width(text.substr(start, end - start), formats.text));
    start = end + 1;
  }
  const layout::LayoutRect size{0, 0, int16_t(lines * formats.text.lineHeight + 2), int16_t(width + 2)};
  layout::LayoutRect placed;
  if (!PlacePasted(doc, layout, size, place, &placed)) return true;
  if (!layout_mode::BeginUndoable(doc, layout, kUndoPaste)) return true;
  layout::DeselectAllObjects(layout_mode::ObjectsOf(layout));
  layout::LayoutObjectRecord record;
  uint8_t style[layout::kStyleBufferSize] = {};
  layout::NewObjectRecord(layout::kTextObject, placed, &record, style, nullptr, formats);
  record.stateFlags = layout::kStateSelected | layout::kStateChanged;
  record.kind.text.flags = layout::ScanTextSymbols(record.kind.text.flags, text);
  if (record.kind.text.flags & layout::kTextHasSymbols) {
    const layout::TextCharStyle character = *reinterpret_cast<const layout::TextCharStyle*>(style);
    layout::TextSymbolStyle(character, formats, style);
  }
  const int16_t index = layout::AddObjectRecord(layout->id, &record, style, formats);
  const bool written = index >= 0 && layout::WriteObjectText(layout->id, &record, text);
  int16_t count = 0;
  if (index >= 0) layout::LookupLayoutEntry(layout->id, &count)[index] = record;
  LogEvent("layout paste text %d length %d bounds %d %d %d %d", int(index), int(text.size()), placed.top,
           placed.left, placed.bottom, placed.right);
  if (!written) {
    doc->undoKind = 0;
    ShowErrorAlert(kCopyFailedAlert);
  }
  layout_mode::LogSelection(doc, layout, "paste");
  layout_mode::Redraw(doc);
  return true;
}

bool MakeSelectionFlavours(shell::DocRecord* doc, layout::WindowLayout* layout, layout::ObjectFlavours* flavours) {
  return layout::CopySelectedObjects(
      layout->id, [doc](const uint8_t* relation, const uint8_t* field) { return QualifiedName(doc, relation, field); },
      flavours, [doc](const uint8_t* key, layout::PictureCopy* picture) { return ReadLayoutPicture(doc, key, picture); },
      [doc](const std::string& text) { return browse::TypedMergeFields(&doc->core, text); });
}

}  // namespace layout_mode

namespace {

// The clipboard's text as one text object; false when there is no text.
bool PasteTextObject(shell::DocRecord* doc, layout::WindowLayout* layout) {
  std::vector<uint8_t> bytes;
  // Another program's text comes as the system's text, read into the
  // Macintosh set by the scrap.
  if (!GetFlavour("TEXT", &bytes) || bytes.empty()) return false;
  return layout_mode::PasteTextAsObject(doc, layout, std::string(bytes.begin(), bytes.end()), {});
}

// A picture of the selected objects recorded at 100 per cent in the
// window's port, its frame the selection's bounds (in `frame`); `use` is
// given the recording. False when nothing was drawn or `use` failed.
template <typename Use>
bool WithSelectionPicture(shell::DocRecord* doc, layout::WindowLayout* layout, ::XNRect* frame, Use use) {
  layout::LayoutRect bounds;
  if (!layout::GetSelectionBounds(layout_mode::ObjectsOf(layout), &bounds)) return false;
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  *frame = ::XNRect{0, 0, int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left)};
  XNPicHandle picture = XQD::OpenPicture(frame);
  if (picture == nullptr) return false;
  const bool drawn = browse::DrawSelectedLayoutObjects(doc, bounds.left, bounds.top);
  XQD::ClosePicture();
  const auto* header = reinterpret_cast<const XNPicMetaHdr*>(*picture);
  const HMETAFILE recorded = reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(header->metafile));
  const bool used = drawn && recorded != nullptr && use(picture);
  if (recorded != nullptr) ::DeleteMetaFile(recorded);
  XDisposeHandle(picture);
  return used;
}

// The selection's picture for other programs on the clipboard as a
// metafile (a bitmap made from it when asked). False when nothing was
// drawn or the clipboard refused it.
bool PutSelectionPicture(shell::DocRecord* doc, layout::WindowLayout* layout) {
  ::XNRect frame{};
  // The clipboard keeps a copy of the recording.
  const bool put =
      WithSelectionPicture(doc, layout, &frame, [](XNPicHandle picture) { return XScrap::PutScrapPicMeta(picture) == 0; });
  LogEvent("layout copy picture %s frame %d %d", put ? "put" : "not put", int(frame.bottom), int(frame.right));
  return put;
}

}  // namespace

bool layout_mode::MakeSelectionMetafile(shell::DocRecord* doc, layout::WindowLayout* layout,
                                        std::vector<uint8_t>* flat) {
  ::XNRect frame{};
  return WithSelectionPicture(doc, layout, &frame, [flat](XNPicHandle picture) {
    HGLOBAL metafilePicture = nullptr;
    if (XScrap::PicMetaToMeta(reinterpret_cast<const XNPicMetaHdr*>(*picture), &metafilePicture, TRUE) != 0 ||
        metafilePicture == nullptr)
      return false;
    XHandle bytes = _XNewHandle(0);
    auto* given = static_cast<METAFILEPICT*>(::GlobalLock(metafilePicture));
    const bool made = bytes != nullptr && given != nullptr && XScrap::MetaToMetaFlat(given, bytes) == 0;
    if (made) *flat = BytesOfHandle(bytes);
    if (given != nullptr) {
      if (given->hMF != nullptr) ::DeleteMetaFile(given->hMF);
      ::GlobalUnlock(metafilePicture);
    }
    ::GlobalFree(metafilePicture);
    if (bytes != nullptr) XDisposeHandle(bytes);
    return made;
  });
}

bool LayoutCopy(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || layout::CountSelectedObjects(layout_mode::ObjectsOf(layout)) == 0) return false;
  layout::ObjectFlavours flavours;
  const bool made = layout_mode::MakeSelectionFlavours(doc, layout, &flavours);
  XScrap::ZeroScrap();
  const bool put = made && PutFlavour(kExtrasType, flavours.extras) && PutFlavour(kRecordsType, flavours.records);
  // Objects that draw nothing (an empty text without pen or fill) go without a picture.
  if (put && !PutSelectionPicture(doc, layout)) LogEvent("layout copy without a picture");
  LogEvent("layout copy %s records %d extras %d", put ? "done" : "refused",
           int(flavours.records.size() / layout::kObjectRecordSize), int(flavours.extras.size()));
  if (!put) {
    XScrap::ZeroScrap();
    ShowErrorAlert(kCopyFailedAlert);
  }
  return put;
}

bool LayoutCut(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !LayoutCopy(doc)) return false;
  if (!layout_mode::BeginUndoable(doc, layout, kUndoCut)) return true;
  const int16_t cleared = layout::ClearSelectedObjects(layout_mode::ObjectsOf(layout));
  LogEvent("layout cut %d", int(cleared));
  layout_mode::LogSelection(doc, layout, "cut");
  layout_mode::Redraw(doc);
  return true;
}

namespace {

// Both flavours as read from the clipboard; false when either is missing.
bool GetObjectFlavours(layout::ObjectFlavours* flavours) {
  return GetFlavour(kExtrasType, &flavours->extras) && GetFlavour(kRecordsType, &flavours->records);
}

}  // namespace

bool layout_mode::PasteObjectFlavours(shell::DocRecord* doc, layout::WindowLayout* layout,
                                      const layout::ObjectFlavours& flavours, const PastePlace& place) {
  layout::CopiedObjects copied;
  if (!layout::ReadObjectFlavours(flavours, &copied)) {
    LogEvent("layout paste damaged records %d extras %d", int(flavours.records.size()), int(flavours.extras.size()));
    ShowErrorAlert(kCopyFailedAlert);
    return false;
  }
  layout::LayoutRect placed;
  if (!PlacePasted(doc, layout, copied.bounds, place, &placed)) return false;
  if (!layout_mode::BeginUndoable(doc, layout, kUndoPaste)) return false;
  const int16_t dh = int16_t(placed.left - copied.bounds.left), dv = int16_t(placed.top - copied.bounds.top);
  const int16_t added = layout::PasteCopiedObjects(
      layout->id, copied, dh, dv,
      [doc](const std::string& name, layout::NamedField* found) { return FindFieldNamed(doc, name, found); },
      layout_mode::StoredDefaults(doc),
      [doc](const layout::PictureCopy& picture, uint8_t* key) { return StoreLayoutPicture(doc, picture, key); },
      [doc](const std::string& text) { return browse::StoredMergeFields(&doc->core, text); });
  LogEvent("layout paste %d by %d %d", int(added), int(dh), int(dv));
  if (added < 0) {
    doc->undoKind = 0;
    ShowErrorAlert(kCopyFailedAlert);
  }
  layout_mode::LogSelection(doc, layout, "paste");
  layout_mode::Redraw(doc);
  return added > 0;
}

void layout_mode::PastePictureAsObject(shell::DocRecord* doc, layout::WindowLayout* layout,
                                       const std::vector<browse::ContainerItem>& items, const PastePlace& place,
                                       const char* how, const std::string& read) {
  if (layout_mode::WindowState(doc).editingText >= 0) EndLayoutTextEditing(doc);
  // The alert for pictures that could not be placed was shown inside; the paste is done either way.
  (void)layout_mode::PlacePictureItems(doc, layout, items, kUndoPaste, how, read,
                                       place.atPoint ? &place.point : nullptr);
}

namespace {

void PasteObjects(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::ObjectFlavours& flavours) {
  // A refusal has told why.
  (void)layout_mode::PasteObjectFlavours(doc, layout, flavours, {});
}

bool IsPictureType(const std::string& type) {
  return type == "PICT" || type == "META" || type == "BIT " || type == "GIFf" || type == "JPEG";
}

bool PicturesKept(const shell::DocRecord* doc) { return !(doc->settingsFlags & shell::kDocSettingsNoPictCopy); }

// Another program's picture, its forms of `types` read in order, as a new
// picture object centred on the last click; false when none was read.
bool PastePictureObject(shell::DocRecord* doc, layout::WindowLayout* layout, const fieldtext::TypeList& types) {
  std::vector<browse::ContainerItem> items;
  std::string read;
  for (const std::string& type : types)
    if (browse::ReadClipboardType(type, PicturesKept(doc), &items)) read += (read.empty() ? "" : "+") + type;
  if (items.empty()) {
    LogEvent("layout paste picture unread");
    return false;
  }
  layout_mode::PastePictureAsObject(doc, layout, items, {}, "paste", read);
  return true;
}

}  // namespace

bool LayoutPaste(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return false;
  layout::ObjectFlavours flavours;
  if (GetObjectFlavours(&flavours)) {
    PasteObjects(doc, layout, flavours);
    return true;
  }
  // Without layout objects: another program's picture before its text.
  const fieldtext::TypeList types = fieldtext::LayoutPasteTypes(browse::ClipboardTypes(), false, false, PicturesKept(doc));
  if (!types.empty() && IsPictureType(types.front()) && PastePictureObject(doc, layout, types)) return true;
  return PasteTextObject(doc, layout);
}

bool LayoutPastesType(const std::string& type) {
  return type == kRecordsType || type == "TEXT" || type == "WTXT" || type == "PICT" || type == "META" ||
         type == "BIT ";
}

int32_t LayoutPasteType(shell::DocRecord* doc, const std::string& type) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !LayoutPastesType(type) || !MayEditWindowLayout(doc, true)) return 0;
  // The text forms differ in their styles, which a pasted text object does
  // not take from the clipboard: both give the text alone.
  if (IsPictureType(type)) return PastePictureObject(doc, layout, {type}) ? 1 : 0;
  if (type != kRecordsType) return PasteTextObject(doc, layout) ? 1 : 0;
  layout::ObjectFlavours flavours;
  if (!GetObjectFlavours(&flavours)) return 0;
  PasteObjects(doc, layout, flavours);
  return 1;
}

}  // namespace tabulo::app
