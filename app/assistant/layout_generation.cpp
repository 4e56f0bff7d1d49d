// The layout builder behind GenerateNewLayout (layout_generation.h). It
// lives for one call: it sets up the formats and the label style, reads the
// fields from the chosen field list, places field objects and their labels
// or columns, adds parts, and rebuilds the layout's field index.
#include "layout_generation.h"

#include "assistant_records.h"
#include "defined_summary_fields.h"
#include "report_columns.h"
#include "report_picture.h"
#include "report_work.h"
#include "shown_number_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "fields/field_options.h"
#include "key_schema.h"
#include "layout_object_store.h"
#include "layout_parts.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "relations/relationships.h"
#include "values/field_ref.h"
#include "storage_facade.h"
#include "tab_order_index.h"
#include "text_objects.h"
#include "text_symbols.h"
#include "usage_index.h"

namespace tabulo::assistant {

using layout::LayoutObjectRecord;
using layout::LayoutRect;
using layout::TextCharStyle;

browse::TextLook CanvasTextMeasure::LookOf(const TextCharStyle& style) const {
  browse::TextLook look;
  look.font = fonts_ ? fonts_(style.font) : style.font;
  look.size = std::max<int>(style.size, 1);
  look.face = uint16_t(layout::SurfaceFaceOf(style.face) & 0x07);  // bold, italic, underline
  look.colour = layout::ColourOf(style.colour);
  return look;
}

int16_t CanvasTextMeasure::Width(const std::string& text, const TextCharStyle& style) {
  return int16_t(canvas_.TextWidth(text, LookOf(style)));
}

void CanvasTextMeasure::Measure(TextCharStyle* style) {
  int ascent = 0, descent = 0;
  canvas_.FontMetrics(LookOf(*style), &ascent, &descent);
  style->ascent = int16_t(ascent);
  style->lineHeight = int16_t(ascent + descent);
}

bool LastFieldId(core::FieldDocument* fields, uint8_t* key) {
  core::StoreKey counterKey;
  core::KeyJoin2(counterKey, core::KeyOfByte(3), core::KeyOfByte(0));
  uint8_t value[256] = {};
  if (!core::StoreGet(fields->localSlot, counterKey, value) || value[0] == 0 || value[0] > 15) return false;
  std::memcpy(key, value, value[0] + 1u);
  return true;
}

int16_t NearestMenuSize(int16_t size, const std::vector<int16_t>& menuSizes) {
  // Items are numbered from 1.
  for (size_t item = std::min<size_t>(11, menuSizes.size()); item >= 2; --item)
    if (menuSizes[item - 1] < size) return menuSizes[item - 2] >= 9 ? menuSizes[item - 2] : size;
  return size;
}

int16_t SnapToGrid(int16_t value, int16_t step) {
  if (step < 2) return value;
  const int magnitude = (std::abs(int(value)) + step / 2) / step * step;
  return int16_t(value < 0 ? -magnitude : magnitude);
}

namespace {

constexpr int16_t kLayoutLimit = 8000;
constexpr uint16_t kAlignmentBits = 0x07;
enum Alignment : uint8_t { kAlignLeft = 0, kAlignRight = 2 };

// A walk over one of the file's field lists.
class FieldSource {
 public:
  // With relations, the assistant's lists also yield related fields (see
  // relation()); without, those are passed over.
  FieldSource(core::NodeCursor list, uint8_t order, const uint8_t* startKey, bool withRelations = false)
      : order_(order), withRelations_(withRelations), list_(std::move(list)) {
    if (!list_.open()) return;
    if (order_ == kTypeOrder) {
      types_ = std::move(list_);
      NextType();
    } else if (order_ == kCreationOrder) {
      core::StoreKeyExists(list_.slot(), startKey);
    } else {
      core::StoreSeekFirst(list_.slot());
    }
  }

  // The next field's key; false at the end.
  bool Next(uint8_t* fieldKey) {
    relation_[0] = 0;
    if (order_ == kTypeOrder) {
      for (;;) {
        if (list_.open() && core::StoreNextKey(list_.slot(), fieldKey)) return true;
        if (!NextType()) return false;
      }
    }
    if (!list_.open()) return false;
    core::StoreKey key;
    if (order_ == kCreationOrder) return core::StoreNextKey(list_.slot(), fieldKey);
    uint8_t value[256];
    while (core::StoreNext(list_.slot(), key, value)) {
      // The lists hold field keys (the name and custom orders) or field value
      // keys (the assistant's lists): either names the field.
      uint8_t relation[256], field[256];
      uint16_t repetition = 0;
      if (order_ == kCustomOrder && core::SplitFieldValueKey(value, relation, field, &repetition)) {
        if (relation[0] != 0 && (!withRelations_ || relation[0] >= sizeof relation_)) continue;
        std::memcpy(relation_, relation, relation[0] + 1u);
        std::memcpy(fieldKey, field, field[0] + 1u);
        return true;
      }
      if (value[0] >= 2 && value[1] + 1 == value[0]) {
        std::memcpy(fieldKey, value, value[0] + 1u);
        return true;
      }
    }
    return false;
  }

  // The relationship of the field Next gave (empty: the file's own).
  const uint8_t* relation() const { return relation_; }

 private:
  // Into the next type's sub-list; a missing type is passed over.
  bool NextType() {
    core::StoreKey type;
    if (!types_.open() || !core::StoreNextKey(types_.slot(), type)) return false;
    list_ = core::NodeCursor(types_.slot(), type);
    if (list_.open()) core::StoreSeekFirst(list_.slot());
    return true;
  }

  uint8_t order_;
  bool withRelations_;
  uint8_t relation_[6] = {};
  core::NodeCursor list_;
  core::NodeCursor types_ = core::NodeCursor::None();
};

// The walk over the field list of an order, after the start key in creation order.
FieldSource FieldListSource(core::FieldDocument* fields, uint8_t order, const uint8_t* startKey) {
  static const uint8_t kListOfOrder[] = {5, 1, 2, 3};
  core::StoreKey listKey;
  core::KeyJoin2(listKey, core::KeyOfByte(3), core::KeyOfByte(kListOfOrder[order & 3]));
  return FieldSource(core::NodeCursor(fields->localSlot, listKey), order & 3, startKey);
}

class LayoutBuilder {
 public:
  LayoutBuilder(GenerationWindow* window, uint8_t kind, const uint8_t* startKey)
      : window_(*window), kind_(kind), startKey_(startKey), format_(*window->formats), theme_(window->theme) {}

  void Build() {
    SetupFormats();
    switch (kind_) {
      case kAppendFields: BuildStandardForm(); break;
      case kStandardForm: case kTableForm: BuildThreeParts(); BuildStandardForm(); break;
      case kBlankLayout: BuildThreeParts(); break;
      case kColumnarReport: case kColumnarList: BuildColumnar(); break;
      case kLabels: BuildLabels(); break;
      case kEnvelope: BuildEnvelope(); break;
      case kGroupedReport: BuildReport(false); break;
      case kGroupedTotals: BuildReport(true); break;
      default: break;  // the kinds that need an assistant model, and kinds above 9, build nothing here
    }
    // The field index follows the objects as they now stand.
    layout::WindowLayout& layout = *window_.layout;
    browse::WriteUsageIndex(layout.layoutSlot, layout.key, layout.id);
    *window_.formats = format_;
  }

 private:
  std::vector<layout::PartRecord>& Parts() { return window_.layout->parts; }
  int16_t Grid() const { return window_.gridStep; }

  ThemeDocument* ThemeDoc() const { return theme_ != nullptr ? theme_->document() : nullptr; }

  void SetupFormats() {
    // Labels and envelopes start from the built-in formats, whatever the file's are.
    if (kind_ == kLabels || kind_ == kEnvelope)
      layout::FillBuiltInDefaultFormats(&format_);
    else
      format_ = *window_.formats;
    window_.measure->Measure(&format_.text);
    ApplyFieldFormats(layout::kBody, 0);
    if (theme_ != nullptr) {
      // The labels of a standard form sit in the body; titles in the header.
      layout::DefaultFormats label = format_;
      theme_->GetStyle(&label, kLabelStyle, kind_ == kStandardForm ? layout::kBody : layout::kHeader, 0, ThemeDoc());
      labelStyle_ = label.text;
      labelPen_ = label.pen;
      labelFill_ = label.fill;
    } else {
      labelStyle_ = format_.text;
      labelStyle_.size = NearestMenuSize(labelStyle_.size, window_.menuSizes);
      labelStyle_.face = kind_ == kColumnarReport ? 0x0500 : (kind_ == kLabels || kind_ == kEnvelope) ? 0 : 0x0100;
    }
    window_.measure->Measure(&labelStyle_);
    labelHeight_ = int16_t(labelStyle_.lineHeight + 2);
    ComputeRowHeights();
  }

  // With a theme, its field style of the part becomes the format new objects take.
  void ApplyFieldFormats(uint8_t partKind, int breakNumber) {
    if (theme_ != nullptr) theme_->GetStyle(&format_, kFieldStyle, partKind, breakNumber, ThemeDoc());
    layout::PointExtent extent = layout::FieldFrameExtent(0, format_.text, format_.borderFlags, format_.pen,
                                                          format_.fill, format_.repetitions);
    fieldHeight_ = extent.v;
  }

  void ComputeRowHeights() {
    if (kind_ == kLabels || kind_ == kEnvelope) {
      rowHeight_ = containerRowHeight_ = labelHeight_;
      return;
    }
    rowHeight_ = SnapToGrid(int16_t(Grid() / 2 + fieldHeight_), Grid());
    containerRowHeight_ = SnapToGrid(int16_t(Grid() / 2 + 125), Grid());
  }

  // The body's top, index and bottom; without a body, the last part's top and index.
  bool FindBodyPart() {
    const auto& parts = Parts();
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].type != layout::kBody || (parts[i].flags & layout::kPartDeleted)) continue;
      bodyIndex_ = int16_t(i);
      bodyTop_ = parts[i].top;
      bodyBottom_ = int16_t(parts[i].top + parts[i].height);
      return true;
    }
    bodyIndex_ = int16_t(parts.size()) - 1;
    bodyTop_ = parts.empty() ? 0 : parts.back().top;
    return false;
  }

  // Forms and columnar lists place related fields too; the reports only the file's own.
  FieldSource OpenFieldSource(bool withRelations = false) {
    if (kind_ == kStandardForm || kind_ == kColumnarReport || kind_ == kColumnarList || kind_ == kTableForm ||
        kind_ == kGroupedReport || kind_ == kGroupedTotals) {
      core::NodeCursor work(window_.rootSlot, core::KeyOfByte(kWorkArea), core::NodeCursor::Missing::kCreate);
      return FieldSource(core::NodeCursor(work.slot(), core::KeyOfByte(kChosenFieldsList), core::NodeCursor::Missing::kCreate),
                         kCustomOrder, core::kSerialCounterKey, withRelations);
    }
    const bool fromStart = startKey_ == nullptr || core::KeyCompare(startKey_, core::kSerialCounterKey);
    const uint8_t order = fromStart ? window_.fieldOrder : uint8_t(kCreationOrder);
    return FieldListSource(window_.fields, order, fromStart ? core::kSerialCounterKey : startKey_);
  }

  // The fields of the file a relationship leads to (none: the file's own);
  // false when it cannot be followed.
  bool FieldsOf(const uint8_t* relation, core::FieldDocument* fields) {
    if (relation == nullptr || relation[0] == 0) {
      *fields = *window_.fields;
      return true;
    }
    core::DocRecord* related = nullptr;
    if (window_.document == nullptr || !core::ResolveRelation(window_.document, relation, true, &related) ||
        related == nullptr)
      return false;
    *fields = core::FieldDocumentOf(related);
    return true;
  }

  // A field's type, kind and repetitions (of the related file's field
  // through the relationship given); false when it has no definition.
  bool ResolveField(const uint8_t* fieldKey, layout::FieldReference* field, uint16_t* repetitions,
                    const uint8_t* relation = nullptr) {
    core::FieldDocument fields{};
    if (fieldKey[0] > 5 || !FieldsOf(relation, &fields)) return false;
    TFieldDefinition definition;
    if (core::GetFieldDef(&fields, fieldKey, &definition)) return false;
    std::memset(field, 0, sizeof *field);
    std::memcpy(field->fieldKey, fieldKey, fieldKey[0] + 1u);
    if (relation != nullptr && relation[0] != 0) std::memcpy(field->relationKey, relation, relation[0] + 1u);
    core::GetFieldTypeAndKind(&fields, fieldKey, &field->storageKind, &field->dataType);
    *repetitions = core::GetFieldRepetitions(&fields, fieldKey);
    return true;
  }

  // The field's name; a related field's after its relationship's and "::".
  bool FieldName(const uint8_t* fieldKey, std::string* name, const uint8_t* relation = nullptr) {
    core::FieldDocument fields{};
    uint8_t pascal[256];
    if (!FieldsOf(relation, &fields) || !core::GetFieldName(&fields, fieldKey, pascal)) return false;
    name->assign(reinterpret_cast<char*>(pascal + 1), pascal[0]);
    if (relation == nullptr || relation[0] == 0) return true;
    if (!core::GetRelationName(window_.document, relation, pascal)) return false;
    name->insert(0, std::string(reinterpret_cast<char*>(pascal + 1), pascal[0]) + "::");
    return true;
  }

  // Counts the source's fields and grows the body to hold them, never past 8000 points.
  void FitBodyToFields(bool countContainers) {
    int count = 0, sum = 0;
    FieldSource source = OpenFieldSource(true);
    core::StoreKey fieldKey;
    while (source.Next(fieldKey)) {
      layout::FieldReference field;
      uint16_t repetitions = 0;
      const bool container = countContainers && ResolveField(fieldKey, &field, &repetitions, source.relation()) &&
                             field.dataType == core::kContainerType;
      sum += container ? containerRowHeight_ : rowHeight_;
      ++count;
    }
    const int layoutBottom = layout::GetLayoutBottom(Parts());
    if (bodyBottom_ - v_ < sum + 3) {
      const int room = bodyBottom_ - v_ - layoutBottom + kLayoutLimit - 3;
      count = std::min(count, std::max(room / std::max<int>(rowHeight_, 1), 0));
    }
    if (count <= 0) return;
    const int grow = std::min(v_ - bodyBottom_ + 3 + sum, kLayoutLimit - layoutBottom);
    if (grow <= 0) return;
    // The body grows; what lies below its old bottom moves down with the parts after it.
    Parts()[size_t(bodyIndex_)].height = int16_t(Parts()[size_t(bodyIndex_)].height + grow);
    layout::RecomputePartTops(&Parts());
    int16_t objects = 0;
    LayoutObjectRecord* records = layout::LookupLayoutEntry(window_.layout->id, &objects);
    for (int16_t i = 0; i < objects; ++i) {
      if (records[i].bounds.top < bodyBottom_) continue;
      records[i].bounds.top = int16_t(records[i].bounds.top + grow);
      records[i].bounds.bottom = int16_t(records[i].bounds.bottom + grow);
    }
    FindBodyPart();
  }

  // A record from the format record; a text takes the label style when asked.
  void NewBuilderObject(uint8_t type, const layout::FieldReference* field, const LayoutRect& bounds) {
    layout::NewObjectRecord(type, bounds, &object_, style_, field, format_);
  }

  // A theme's style of the part into the format record (styleKind: field,
  // text pen and fill, text, text label or line).
  void ApplyThemeStyle(int styleKind, uint8_t partKind, int breakNumber) {
    if (theme_ != nullptr) theme_->GetStyle(&format_, styleKind, partKind, breakNumber, ThemeDoc());
  }

  // Embossed, engraved and shadowed objects need room for the effect below
  // and beside them.
  void ApplyDecorationMargins(const layout::GraphicFormat& pen, const layout::GraphicFormat& fill, int depth,
                              bool horizontal, uint16_t flags, LayoutRect* margins) {
    if (theme_ == nullptr || (fill.width != 1 && fill.width != 2 && fill.width != 4)) return;
    const int extra = int8_t(pen.width) + depth;
    margins->bottom = int16_t(margins->bottom + extra);
    if (!horizontal) return;
    if (flags & 0x04)
      margins->left = int16_t(margins->left - extra - 2);
    else
      margins->right = int16_t(margins->right + extra + 2);
  }

  // A header's or footer's height: the theme's text line, at least the minimum.
  int16_t ThemePartHeight(uint8_t partKind, int16_t minimum) {
    if (theme_ == nullptr) return minimum;
    layout::DefaultFormats asked = format_;
    const int styleKind = kind_ != kStandardForm && partKind == layout::kHeader ? kLabelStyle : kTextStyleKind;
    theme_->GetStyle(&asked, styleKind, partKind, 0, ThemeDoc());
    const int16_t line = asked.text.lineHeight;
    if (partKind == layout::kHeader || partKind == layout::kFooter) return std::max(line, minimum);
    return line;
  }

  bool AddFieldObject(const layout::FieldReference& field, uint16_t fieldRepetitions, int16_t width,
                      int16_t height, uint16_t flags, int repetitions) {
    NewBuilderObject(layout::kFieldObject, &field, LayoutRect{v_, h_, int16_t(v_ + height), int16_t(h_ + width)});
    object_.kind.field.displayKind = 0;
    object_.objectFlags = flags;
    object_.kind.field.fieldOptions = 0;
    if (std::abs(repetitions) != 1) SetObjectRepetitions(repetitions, fieldRepetitions, width, height);
    return layout::AddObjectRecord(window_.layout->id, &object_, style_, format_) >= 0;
  }

  // The repetitions a field object shows: at most the field's own and as
  // many as 8000 points hold; negative ones run side by side.
  void SetObjectRepetitions(int repetitions, uint16_t fieldRepetitions, int16_t width, int16_t height) {
    int count = std::min<int>(std::abs(repetitions), std::max<int>(fieldRepetitions, 1));
    const int start = repetitions < 0 ? h_ : v_, step = std::max<int>(repetitions < 0 ? width : height, 1);
    count = std::max(1, std::min(count, (kLayoutLimit - start) / step));
    object_.kind.field.repetitions = int16_t(repetitions < 0 ? -count : count);
  }

  bool AddFieldLabel(const std::string& name, uint8_t alignment, int16_t givenWidth = 0) {
    layout::DefaultFormats labelFormat = format_;
    labelFormat.text = labelStyle_;
    labelFormat.text.paragraphFlags = uint16_t((labelFormat.text.paragraphFlags & ~kAlignmentBits) | (1u << alignment));
    if (theme_ != nullptr) {
      labelFormat.pen = labelPen_;
      labelFormat.fill = labelFill_;
    }
    layout::NewObjectRecord(layout::kTextObject, LayoutRect{}, &object_, style_, nullptr, labelFormat);
    if (theme_ != nullptr) {
      object_.tail.graphic.pen = labelPen_;
      object_.tail.graphic.fill = labelFill_;
    }
    int16_t width = givenWidth > 0 ? givenWidth : int16_t(window_.measure->Width(name, labelStyle_) + 5);
    // An italic label leans past its measured width.
    if (theme_ != nullptr && (labelStyle_.face & 0x0200)) width = int16_t(width + 3);
    LayoutRect margins{};
    ApplyDecorationMargins(labelPen_, labelFill_, 4, true, 0, &margins);
    LayoutRect bounds;
    if (alignment == kAlignRight) {
      // Left of its field, its baseline on the field's first baseline.
      bounds.right = int16_t(h_ - 11);
      bounds.left = int16_t(bounds.right - width);
      if (bounds.left <= 0) {
        bounds.right = int16_t(bounds.right - bounds.left);
        bounds.left = 0;
      }
      bounds.top = int16_t(v_ - labelStyle_.ascent + format_.text.ascent);
      bounds.bottom = int16_t(bounds.top + labelHeight_);
    } else {
      bounds = LayoutRect{v_, h_, int16_t(v_ + labelFormat.text.lineHeight + 2), int16_t(h_ + width)};
    }
    bounds.top = int16_t(bounds.top + margins.top);
    bounds.left = int16_t(bounds.left + margins.left);
    bounds.bottom = int16_t(bounds.bottom + margins.bottom);
    bounds.right = int16_t(bounds.right + margins.right);
    object_.bounds = bounds;
    const int16_t id = window_.layout->id;
    const int16_t index = layout::AddObjectRecord(id, &object_, style_, labelFormat);
    if (index < 0) return false;
    int16_t count = 0;
    LayoutObjectRecord* stored = layout::LookupLayoutEntry(id, &count) + index;
    if (layout::WriteObjectText(id, stored, name)) return true;
    // A label without its text is no label.
    layout::DeleteObjectRecord(id, index, *stored);
    return false;
  }

  void AddPart(uint8_t type, int16_t height, const uint8_t* breakField = nullptr, int breakNumber = 0) {
    layout::GraphicFormat fill = layout::DefaultPartFill();
    if (theme_ != nullptr) theme_->GetPartFill(&fill, type, breakNumber);
    layout::AddLayoutPart(&Parts(), breakField, type, fill, height);
  }

#include "report_builds.inc"

  void BuildThreeParts() {
    AddPart(layout::kHeader, ThemePartHeight(layout::kHeader, 19));
    AddPart(layout::kBody, 234);
    AddPart(layout::kFooter, ThemePartHeight(layout::kFooter, 18));
  }

  void BuildStandardForm() {
    if (!FindBodyPart()) return;
    int16_t start = bodyTop_;
    int16_t objects = 0;
    const LayoutObjectRecord* records = layout::LookupLayoutEntry(window_.layout->id, &objects);
    for (int16_t i = 0; i < objects; ++i)
      if (!(records[i].stateFlags & layout::kStateRemoved) && records[i].bounds.top < bodyBottom_)
        start = std::max(start, records[i].bounds.bottom);
    v_ = SnapToGrid(int16_t(start + Grid() / 2), Grid());
    h_ = SnapToGrid(138, Grid());
    FitBodyToFields(true);
    FieldSource source = OpenFieldSource(true);
    core::StoreKey fieldKey;
    while (source.Next(fieldKey)) {
      layout::FieldReference field;
      uint16_t repetitions = 1;
      if (!ResolveField(fieldKey, &field, &repetitions, source.relation())) continue;
      int16_t width = 73, height = fieldHeight_, step = rowHeight_;
      switch (field.dataType) {
        case core::kTextType: width = 253; break;
        case core::kDateType: case core::kTimeType: width = 121; break;
        case core::kContainerType: width = 253; height = 125; step = containerRowHeight_; break;
        default: break;
      }
      if (repetitions > 10) width = 73;
      v_ = SnapToGrid(v_, Grid());
      h_ = SnapToGrid(h_, Grid());
      if (v_ + height > bodyBottom_) break;
      ApplyThemeStyle(kFieldStyle, layout::kBody, 0);
      std::string name;
      if (AddFieldObject(field, repetitions, width, height, 0, -std::min<int>(repetitions, 100)) &&
          FieldName(fieldKey, &name, source.relation()))
        AddFieldLabel(name, kAlignRight);
      v_ = int16_t(v_ + step);
    }
  }

  // The merge text of a label or an envelope, read from the assistant's
  // records; its style is the label style with the alignment given whole.
  bool AddTextBlock(const LayoutRect& rect, uint16_t alignment) {
    layout::DefaultFormats textFormat = format_;
    textFormat.text = labelStyle_;
    textFormat.text.paragraphFlags = uint16_t((textFormat.text.paragraphFlags & ~kAlignmentBits) | alignment);
    layout::NewObjectRecord(layout::kTextObject, rect, &object_, style_, nullptr, textFormat);
    // Merge fields need the style that keeps the value formats.
    object_.kind.text.flags = uint16_t(object_.kind.text.flags | layout::kTextHasSymbols);
    layout::TextSymbolStyle(textFormat.text, textFormat, style_);
    LayoutRect margins{};
    ApplyDecorationMargins(format_.pen, format_.fill, 6, true, alignment, &margins);
    object_.bounds = LayoutRect{int16_t(rect.top + margins.top), int16_t(rect.left + margins.left),
                                int16_t(rect.bottom + margins.bottom), int16_t(rect.right + margins.right)};
    const int16_t id = window_.layout->id;
    const int16_t index = layout::AddObjectRecord(id, &object_, style_, textFormat);
    if (index < 0) return false;
    int16_t count = 0;
    LayoutObjectRecord* stored = layout::LookupLayoutEntry(id, &count) + index;
    const std::string text = StoredMergeText(ReadMergeText(window_.rootSlot));
    if (text.empty() || layout::WriteObjectText(id, stored, text)) return true;
    layout::DeleteObjectRecord(id, index, *stored);
    return false;
  }

  // Merge fields are stored by their field's value key (a renamed field's
  // texts follow it); a name of no field stays as typed.
  std::string StoredMergeText(const std::string& typed) const {
    return browse::EncodeMergeFieldNames(typed, [this](const std::string& name, uint8_t* valueKey) {
      core::StoreKey relation, field;
      relation[0] = 0;
      const bool found = name.find("::") == std::string::npos
                             ? window_.fields != nullptr && core::FieldKeyOfName(window_.fields, name, field)
                             : window_.document != nullptr &&
                                   core::ResolveQualifiedFieldName(window_.document, name, nullptr, relation, field);
      return found && core::MakeFieldValueKey(relation[0] != 0 ? relation : nullptr, field, 1, valueKey);
    });
  }

  // The records are read once; they never stay behind in the file.
  void DropAssistantRecords() {
    core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(window_.rootSlot, core::KeyOfByte(kAssistantRecords))),
                           window_.rootSlot);
  }

  void BuildEnvelope() {
    AddPart(layout::kHeader, 160);
    AddPart(layout::kBody, 240);
    if (FindBodyPart()) {
      v_ = SnapToGrid(284, Grid());
      h_ = SnapToGrid(285, Grid());
      AddTextBlock(LayoutRect{v_, h_, 400, window_.paper.right}, 0x01);
    }
    DropAssistantRecords();
  }

  // The first label's distance below the printable top for an automatic
  // top margin: to the first multiple of the pitch counted from the
  // paper's top edge (the remainder keeps its sign).
  static int16_t AutomaticLabelTop(int16_t paperTop, int16_t pitch) {
    const int top = paperTop % pitch + pitch;
    return int16_t(top == pitch ? 0 : top);
  }

  void BuildLabels() {
    LabelSetupRecord record;
    // A record without a pitch would make labels of no height: nothing is built.
    if (ReadLabelSetupRecord(window_.rootSlot, &record) && record.verticalPitch > 0 && record.horizontalPitch > 0) {
      const int16_t pitch = record.verticalPitch;
      v_ = record.topMargin == -1 ? AutomaticLabelTop(window_.paper.top, pitch) : std::max<int16_t>(record.topMargin, 0);
      h_ = std::max<int16_t>(record.leftOffset, 0);
      if (v_ > 0) AddPart(layout::kHeader, v_);
      AddPart(layout::kBody, pitch);
      if (record.discardPart != 0 && FindBodyPart())
        Parts()[size_t(bodyIndex_)].flags = uint16_t(Parts()[size_t(bodyIndex_)].flags | 0x0140);
      const int columns = std::max<int>(window_.layout->settings.columnCount, 1);
      const int excess = std::max(columns * record.horizontalPitch - window_.drawWidth, 0);
      const int width = columns > 1 && excess > 0 ? record.horizontalPitch - excess
                                                  : std::min<int>(record.horizontalPitch, window_.drawWidth / columns);
      AddTextBlock(LayoutRect{v_, h_, int16_t(v_ + pitch), int16_t(h_ + width)}, 0x81);
    }
    DropAssistantRecords();
  }

  // A columnar list: titles in the header, the fields' row in the body. The
  // assistant's lists and reports add the header's and footer's places and
  // leave out the header or body that would hold nothing; an import's list
  // always has all three parts.
  void BuildColumnar() {
    // The assistant's chosen sort becomes the file's; an import chose none.
    core::ShowStoreFailure(CopyChosenSort(window_.rootSlot, window_.fields->localSlot), window_.rootSlot);
    const bool assistant = window_.reportKind != 0;
    v_ = 36;
    h_ = 0;
    headerHeight_ = 0;
    const bool items = assistant && HeaderFooterItems(true);
    v_ = std::max(v_, headerHeight_);
    core::StoreKey first;
    const bool hasColumns = !assistant || OpenFieldSource(true).Next(first);
    // A header picture goes above the titles' row.
    headerHeight_ = v_;
    decoration_ = 0;
    const bool picture = assistant && HeaderFooterPicture(true, hasColumns, 0);
    if (picture) v_ = headerHeight_;
    int16_t headerBottom = 0;
    if (hasColumns || items || picture) {
      ColumnRow(true);
      v_ = int16_t(v_ + 5);
      headerBottom = v_;
      AddPart(layout::kHeader, v_);
    }
    if (hasColumns) {
      if (theme_ != nullptr) {
        ApplyFieldFormats(layout::kBody, 0);
        ComputeRowHeights();
      }
      ColumnRow(false);
      AddPart(layout::kBody, int16_t(v_ - headerBottom));
    }
    if (assistant) {
      headerHeight_ = 0;
      ThemeDecoration(layout::kFooter);
      FooterPart();
      if (Parts().empty()) AddPart(layout::kBody, rowHeight_);
    } else {
      AddPart(layout::kFooter, rowHeight_);
    }
    // The assistant's work area is made anew at its next run; one left only takes room.
    core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(window_.rootSlot, core::KeyOfByte(kWorkArea))),
                           window_.rootSlot);
  }

  void ColumnRow(bool titles) {
    h_ = 10;
    v_ = SnapToGrid(int16_t(v_ + Grid() / 2), Grid());
    h_ = SnapToGrid(h_, Grid());
    if (titles)
      ApplyThemeStyle(kLabelStyle, layout::kHeader, 0);
    else
      ApplyThemeStyle(kFieldStyle, layout::kBody, 0);
    int16_t rowHeight = rowHeight_;
    FieldSource source = OpenFieldSource(true);
    core::StoreKey fieldKey;
    while (source.Next(fieldKey)) PlaceColumn(fieldKey, titles, &rowHeight, 10, source.relation());
    v_ = int16_t(v_ + rowHeight);
  }

  void PlaceColumn(const uint8_t* fieldKey, bool titles, int16_t* rowHeight, int16_t wrapH, const uint8_t* relation) {
    const int limit = 7990;
    layout::FieldReference field;
    uint16_t repetitions = 1;
    std::string name;
    if (!ResolveField(fieldKey, &field, &repetitions, relation) || !FieldName(fieldKey, &name, relation)) return;
    const int textWidth = window_.measure->Width(name, theme_ != nullptr ? labelStyle_ : format_.text) + 5;
    int columnWidth = std::max(textWidth + 10, field.dataType == core::kTextType ? 101 : 73);
    columnWidth = (columnWidth + 5) / 6 * 6;
    if (h_ > wrapH && (h_ + textWidth > limit || h_ + columnWidth > limit)) {
      h_ = wrapH;
      v_ = int16_t(v_ + *rowHeight);
    }
    if (titles) {
      AddFieldLabel(name, kAlignLeft);
    } else {
      int16_t height = fieldHeight_;
      if (field.dataType == core::kContainerType && kind_ == kColumnarList) {
        height = 61;
        *rowHeight = int16_t(*rowHeight + std::max(61 - fieldHeight_, 0));
      }
      AddFieldObject(field, repetitions, int16_t(columnWidth), height, 0, 1);
    }
    h_ = int16_t(h_ + columnWidth + 1);
  }

  GenerationWindow& window_;
  uint8_t kind_;
  const uint8_t* startKey_;
  layout::DefaultFormats format_;
  LayoutTheme* theme_;
  TextCharStyle labelStyle_{};
  layout::GraphicFormat labelPen_{}, labelFill_{};
  int16_t labelHeight_ = 0, fieldHeight_ = 0, rowHeight_ = 0, containerRowHeight_ = 0;
  int16_t bodyTop_ = 0, bodyIndex_ = -1, bodyBottom_ = 0;
  int16_t v_ = 0, h_ = 0;
  // The report builds' header height (also a rule's pen just drawn), the
  // column titles' top and the vertical room a theme's label effect takes.
  int16_t headerHeight_ = 0, titleTop_ = 0, decoration_ = 0;
  LayoutObjectRecord object_{};
  uint8_t style_[layout::kStyleBufferSize] = {};
};

}  // namespace

void GenerateNewLayout(GenerationWindow* window, uint8_t kind, const uint8_t* startKey) {
  if (window->layout == nullptr || window->layout->id < 0 || window->measure == nullptr ||
      window->formats == nullptr || window->fields == nullptr)
    return;
  LayoutBuilder builder(window, kind, startKey);
  builder.Build();
}

GenerationWindow GenerationWindowOf(layout::WindowLayout* layout, core::FieldDocument* fields, int16_t rootSlot,
                                    std::vector<int16_t> menuSizes, TextMeasure* measure,
                                    layout::DefaultFormats* formats) {
  GenerationWindow window;
  window.layout = layout;
  window.fields = fields;
  window.rootSlot = rootSlot;
  window.menuSizes = std::move(menuSizes);
  window.measure = measure;
  window.formats = formats;
  return window;
}

std::vector<std::vector<uint8_t>> FieldKeysInOrder(core::FieldDocument* fields, uint8_t order) {
  std::vector<std::vector<uint8_t>> keys;
  FieldSource source = FieldListSource(fields, order, core::kSerialCounterKey);
  core::StoreKey fieldKey;
  while (source.Next(fieldKey)) keys.emplace_back(fieldKey, fieldKey + fieldKey[0] + 1);
  return keys;
}

bool CommitGeneratedLayout(GenerationWindow* window) {
  layout::WindowLayout& layout = *window->layout;
  layout::RebuildPartObjectLists(&layout.parts, layout.id);
  return layout::SaveLayoutObjects(layout.id) && layout::SaveLayoutParts(&layout.parts, layout.id) &&
         layout::RebuildTabOrderIndex(layout.layoutSlot, layout.key, layout.id);
}

}  // namespace tabulo::assistant
