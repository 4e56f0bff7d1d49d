// A module's layouts written through the layout store's writer, its field
// objects naming the new file's fields by their place in field-key order,
// as the module's formulas do.
#include "module_layouts.h"

#include <cstring>

#include "catalog/catalog.h"
#include "container_pictures.h"
#include "container_values.h"
#include "core_import_target.h"
#include "fields/field_area.h"
#include "layout_parts.h"
#include "layout_records.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "values/field_ref.h"

namespace tabulo::exchange {
namespace {

using namespace layout;

// What the conversion reports for a write the file refused.
constexpr int16_t kFileRefused = -1;
constexpr int16_t kLargestCoordinate = 32000;
constexpr int16_t kDefaultTextSize = 12, kLargestTextSize = 255;

bool UsableRect(const int16_t (&r)[4]) {
  return r[0] >= 0 && r[1] >= 0 && r[2] > r[0] && r[3] > r[1] && r[2] <= kLargestCoordinate &&
         r[3] <= kLargestCoordinate;
}

GraphicFormat Solid(uint8_t pattern, uint8_t width) {
  GraphicFormat format{};
  format.pattern = pattern;
  format.width = width;
  return format;
}

// The module's style blocks as a field's style; the text style's size kept
// within what the program draws (else the default size) and its line
// measures made from it.
FieldTextStyle StyleOf(const ModuleLayoutObject& object) {
  FieldTextStyle style;
  std::memset(&style, 0, sizeof style);
  static_assert(sizeof object.style <= sizeof style, "the module's blocks lead a field's style");
  std::memcpy(&style, object.style, sizeof object.style);
  TextCharStyle& text = style.text;
  if (text.size < 1 || text.size > kLargestTextSize) text.size = kDefaultTextSize;
  if ((text.paragraphFlags & 0x07) == 0) text.paragraphFlags |= 0x01;  // left aligned unless it says otherwise
  text.ascent = int16_t(text.size * 3 / 4 + 1);
  text.lineHeight = int16_t(text.size + text.size / 4 + 1);
  style.pen = Solid(1, 0);
  style.fill = Solid(1, 0);
  style.baseline = Solid(7, 1);
  return style;
}

// The module's picture stored as a container object of its own (an equal
// one shared) and shown by a picture object: the picture word of its style
// blocks is the object's format. Left out when it is no picture with a
// frame, cannot be stored or the object is not added (the stored use given
// back).
void AddModulePicture(core::DocRecord* document, StoredLayoutWriter* writer, LayoutObjectRecord record,
                      const ModuleLayoutObject& object, const FieldTextStyle& style) {
  browse::PixelRect frame;
  if (!browse::PictureFrame(object.picture.data(), object.picture.size(), &frame) || frame.Empty()) return;
  uint8_t key[256] = {};
  if (browse::PutContainerItems(document, {browse::ContainerItem{browse::Tag("PICT"), object.picture}}, key) != 0 ||
      key[0] == 0)
    return;
  if (size_t(key[0]) + 1 <= sizeof record.styleKey) {
    std::memcpy(record.styleKey, key, size_t(key[0]) + 1);
    record.kind.picture.flags = uint16_t(style.graphicFormat);
    record.tail.graphic.pen = Solid(1, 0);
    record.tail.graphic.fill = Solid(1, 0);
    if (writer->AddObject(record, nullptr, "") >= 0) return;
  }
  core::CatalogRelease(document, core::kCatalogContainerData, key, true);
}

// The layout's parts: the body every module layout has, and the module's
// parts each in its kind's place. A body part sets the body's height; a
// sub-summary needs a break field of the file; of every other kind only the
// first counts; a height outside 1 to the largest coordinate, a kind past
// the title footer, or a part that would take the layout past the largest
// coordinate is dropped.
std::vector<PartRecord> PartsOf(const std::vector<ModuleLayoutPart>& given, const std::vector<std::string>& fieldKeys) {
  std::vector<PartRecord> parts(1);
  InitPartRecord(&parts[0], kBody);
  parts[0].height = kModuleLayoutBodyHeight;
  auto total = [&parts] {
    int sum = 0;
    for (const PartRecord& part : parts) sum += part.height;
    return sum;
  };
  bool bodySet = false;
  for (const ModuleLayoutPart& made : given) {
    const uint8_t kind = made.kind();
    const int16_t height = made.height();
    if (kind > kTitleFooter || height < 1 || height > kLargestCoordinate) continue;
    if (kind == kBody) {
      PartRecord& body = parts[size_t(FindPartByType(parts, kBody))];
      if (bodySet || total() - body.height + height > kLargestCoordinate) continue;
      body.height = height;
      bodySet = true;
      continue;
    }
    if (total() + height > kLargestCoordinate) continue;
    PartRecord part;
    InitPartRecord(&part, kind);
    part.height = height;
    if (kind == kLeadingSubsummary || kind == kTrailingSubsummary) {
      const int32_t number = made.fieldNumber();
      if (number < 1 || size_t(number) > fieldKeys.size()) continue;
      const std::string& fieldKey = fieldKeys[size_t(number) - 1];
      if (fieldKey.size() > sizeof part.breakField) continue;
      std::memcpy(part.breakField, fieldKey.data(), fieldKey.size());
    } else if (FindPartByType(parts, kind) >= 0) {
      continue;
    }
    parts.insert(parts.begin() + PartInsertionIndex(parts, kind), part);
  }
  return parts;
}

}  // namespace

int16_t StoreModuleLayouts(core::DocRecord* document, const std::vector<ModuleLayout>& layouts,
                           const std::string& prefix, std::vector<std::string>* keys) {
  const int16_t slot = document->mainSlot;
  const std::vector<std::string> fieldKeys = FieldKeysInKeyOrder(document);
  core::FieldDocument fields = core::FieldDocumentOf(document);
  for (const ModuleLayout& made : layouts) {
    uint8_t key[8] = {};
    if (!CreateLayoutStorage(slot, prefix + std::to_string(CountLayouts(slot) + 1), key)) return kFileRefused;
    StoredLayoutWriter writer(slot, key);
    for (const ModuleLayoutObject& object : made.objects) {
      if (!UsableRect(object.rect)) continue;
      LayoutObjectRecord record;
      std::memset(&record, 0, sizeof record);
      record.bounds = LayoutRect{object.rect[0], object.rect[1], object.rect[2], object.rect[3]};
      record.objectType = object.type;
      record.portalIndex = -1;
      FieldTextStyle style = StyleOf(object);
      if (object.type == kFieldObject) {
        const int32_t number = object.fieldNumber();
        if (number < 1 || size_t(number) > fieldKeys.size()) continue;
        const std::string& fieldKey = fieldKeys[size_t(number) - 1];
        if (fieldKey.size() > sizeof record.tail.field.fieldKey) continue;
        std::memcpy(record.tail.field.fieldKey, fieldKey.data(), fieldKey.size());
        record.kind.field.repetitions = 1;
        core::GetFieldTypeAndKind(&fields, record.tail.field.fieldKey, &record.kind.field.storageKind,
                                  &record.kind.field.dataType);
        writer.AddObject(record, reinterpret_cast<const uint8_t*>(&style), "");
      } else if (object.type == kTextObject) {
        record.tail.graphic.pen = Solid(1, 0);
        record.tail.graphic.fill = Solid(1, 0);
        writer.AddObject(record, reinterpret_cast<const uint8_t*>(&style.text), object.text);
      } else if (object.type == kPictureObject) {
        AddModulePicture(document, &writer, record, object, style);
      } else if (object.type >= kRisingLine && object.type <= kOval) {
        static_assert(sizeof record.tail.bytes == sizeof object.objectBytes, "a shape's pen and fill");
        std::memcpy(record.tail.bytes, object.objectBytes, sizeof record.tail.bytes);
        writer.AddObject(record, nullptr, "");
      }
    }
    for (const PartRecord& part : PartsOf(made.parts, fieldKeys)) writer.AddPart(part);
    if (!writer.Finish()) return kFileRefused;
    keys->emplace_back(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
  }
  return 0;
}

}  // namespace tabulo::exchange
