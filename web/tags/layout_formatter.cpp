// The layout field listing: the section's loop over the result's fields and
// its items' names, sizes, groups and repetition tables.
#include "layout_formatter.h"

#include <cstring>

#include "tag_text.h"

namespace tabulo::web {
namespace {

// Renders the section body once for each field of the result, or once for a run of neighbouring
// fields of the same portal, and writes names, sizes or values for them. Parsing comes first: it
// builds the item formatters that LayoutFormatter::Render later reaches through RenderChildren.
// The two classes talk through RenderPosition, in which repetition carries a field index and
// portalRow the number of further fields in the group. LayFieldFormatter::Render then picks the
// writer: a name, a size, a table for a group, a table of repetitions or related rows, or a single
// value.
constexpr int kNameCapacity = 63;
// Where the host's object record keeps what the listing reads.
constexpr int kBoundsAt = 2, kPortalGroupAt = 22, kRotationAt = 24, kRepetitionsShownAt = 32, kEntryFlagsAt = 34,
              kControlStyleAt = 37;

// Copies the bytes because an offset into the record need not be aligned for an int16_t. The word
// is taken in the host's byte order, and at + 1 must still lie inside the record.
int16_t WordAt(const LayoutFieldRecord& record, int at) {
  int16_t word = 0;
  std::memcpy(&word, record.data() + at, sizeof word);
  return word;
}

// These names must agree with the tests in LayFieldFormatter::Parse; one added only here would be
// parsed as a field name item, the default kind.
bool IsItemTag(const CharBuffer& name) {
  return name == "qvp-fieldname" || name == "qvp-fieldwidth" || name == "qvp-fieldheight" ||
         name == "qvp-fieldoutput" || name == "qvp-fieldinput";
}

// The name behind "::" (the whole name when it holds none).
void OwnFieldName(const CharBuffer& name, CharBuffer& out) {
  // "Orders::Total" gives "Total" and "Orders::" gives nothing. Since out is cleared before name
  // is copied, the two must be different buffers.
  const int c = name.FindNoCase("::", 0, 0);
  out.Clear();
  if (c < 0) out = name;
  else if (c + 2 < name.Length()) out.AppendRange(name, c + 2, name.Length() - 1);
}

// "Orders::Total" gives "Orders"; a name without "::" or starting with it gives an empty result.
// Here too, out must not be the same buffer as name.
void RelationshipOf(const CharBuffer& name, CharBuffer& out) {
  const int c = name.FindNoCase("::", 0, 0);
  out.Clear();
  if (c > 0) out.AppendRange(name, 0, c - 1);
}

}  // namespace

void AppendHtmlText(CharBuffer& output, const CharBuffer& text, bool lineBreaks) {
  CharBuffer encoded(0, 256);
  encoded = text;
  // HTMLEncode changes its buffer in place, so it works on a copy and the caller's text stays as
  // it was.
  encoded.HTMLEncode(lineBreaks);
  output += encoded;
}

LayoutObjectView ViewOfObject(const WebResultSet& result, int field) {
  const LayoutFieldRecord* record = result.GetFieldLayoutObject(field);
  // A field without an object gets the default view, with present false and portalGroup -1, so
  // callers test present before they use its sizes.
  return record ? ViewOfRecord(*record) : LayoutObjectView();
}

LayoutObjectView ViewOfRecord(const LayoutFieldRecord& record) {
  LayoutObjectView view;
  view.present = true;
  view.left = WordAt(record, kBoundsAt);
  view.top = WordAt(record, kBoundsAt + 2);
  view.right = WordAt(record, kBoundsAt + 4);
  view.bottom = WordAt(record, kBoundsAt + 6);
  view.portalGroup = WordAt(record, kPortalGroupAt);
  view.rotation = WordAt(record, kRotationAt);
  view.repetitionsShown = WordAt(record, kRepetitionsShownAt);
  // The cast keeps a set top bit from turning the flags into a negative number.
  view.entryFlags = uint16_t(WordAt(record, kEntryFlagsAt));
  view.controlStyle = record[kControlStyleAt];
  return view;
}

void LayoutFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kNameCapacity, 0);
  // Moves position past the opening tag, so that ParseBody starts at the section's content.
  ReadTagText(text, position, tag);
  // The listing walks the layout's fields, not only those the page names
  // elsewhere.
  result.wantsEveryLayoutField = true;
  ParseBody(text, position, result, "/qvp-layoutfields");
}

bool LayoutFormatter::ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position,
                                  WebResultSet& result) {
  // Returning here leaves position where it was, so the caller can still handle the tag in another
  // way.
  if (!IsItemTag(name)) return false;
  auto item = std::make_unique<LayFieldFormatter>();
  item->Parse(text, position, result);
  Append(std::move(item));
  return true;
}

void LayoutFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  const WebResultSet& result = context.result;
  const int n = result.FieldCount();
  // Steps over whole groups. With portal groups -1, 5, 5, 5, -1 the body renders for fields 0, 1
  // and 4, the second time with portalRow 2.
  for (int i = 0; i < n && !context.stopped;) {
    int group = 1;
    const LayoutObjectView first = ViewOfObject(result, i);
    // A portalGroup of -1 means outside any portal; without this test, neighbouring plain fields
    // would be joined into one group.
    if (first.present && first.portalGroup != -1) {
      while (i + group < n) {
        const LayoutObjectView next = ViewOfObject(result, i + group);
        if (!next.present || next.portalGroup != first.portalGroup) break;
        ++group;
      }
    }
    RenderPosition inner;
    inner.record = position.record;
    inner.repetition = i;
    inner.portalRow = group - 1;
    RenderChildren(text, output, context, inner);
    i += group;
  }
}

void LayFieldFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(255, 0);
  ReadTagText(text, position, tag);
  CharBuffer name(kNameCapacity, 0);
  TagNameOf(tag, name);
  // qvp-fieldname needs no test, because kind_ already starts as kName.
  if (name == "qvp-fieldwidth") kind_ = FieldItemKind::kWidth;
  else if (name == "qvp-fieldheight") kind_ = FieldItemKind::kHeight;
  else if (name == "qvp-fieldoutput") kind_ = FieldItemKind::kOutput;
  else if (name == "qvp-fieldinput") kind_ = FieldItemKind::kInput;
  const int separator = TagSeparatorOf(tag);
  if (separator < 0) return;
  CharBuffer word(kNameCapacity, 0);
  int at = separator + 1;
  tag.NextToken(at, word, 0);
  static constexpr struct {
    const char* word;
    FieldItemMode mode;
  } kModes[] = {{"format", FieldItemMode::kFormat}, {"url", FieldItemMode::kUrl},   {"raw", FieldItemMode::kRaw},
                {"edit", FieldItemMode::kEdit},     {"new", FieldItemMode::kNew},   {"find", FieldItemMode::kFind}};
  // A word that is not in the table leaves mode_ at kHtml, just as a tag without a separator does.
  for (const auto& mode : kModes)
    if (word == mode.word) mode_ = mode.mode;
}

void LayFieldFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                               const RenderPosition& position) {
  const int f = position.repetition, extra = position.portalRow;
  CharBuffer name(0, 64);
  if (context.result.GetFieldName(f, name) != 0) return;
  if (kind_ == FieldItemKind::kName) return WriteName(name, extra > 0, output);
  if (kind_ == FieldItemKind::kWidth || kind_ == FieldItemKind::kHeight) return WriteSize(f, context, output);
  if (extra > 0) return WriteGroup(f, extra, position.record, context, output);
  TextList values;
  // New and find modes read no values, but the view permission still applies to them.
  if (!context.services.CanViewField(context.request.databaseName, name) ||
      (!NoValues() && context.result.GetFieldValues(position.record, name, values) != 0)) {
    output += "<UL><LI></LI></UL>";
    return;
  }
  const bool related = name.FindNoCase("::", 0, 0) > 0;
  // Find mode takes this path even for related and repeating fields, giving one control instead of
  // a table.
  if (mode_ == FieldItemMode::kFind || (!related && !context.result.IsRepeatingField(f))) {
    const int count = NoValues() ? 0 : values.empty() ? 0 : 1;
    return WriteFieldValue(f, position.record, count, 0, values, context, output);
  }
  WriteRepetitions(f, position.record, NoValues(), context, output);
}

void LayFieldFormatter::WriteName(const CharBuffer& name, bool group, CharBuffer& output) const {
  CharBuffer shown(0, 64);
  // For "Orders::Item" a group shows "Orders" and a single field shows "Item". A group whose first
  // field has no relationship part writes nothing.
  if (group) RelationshipOf(name, shown);
  else OwnFieldName(name, shown);
  if (shown.IsEmpty()) return;
  if (mode_ == FieldItemMode::kUrl) shown.URLEncode();
  else if (mode_ == FieldItemMode::kRaw) shown.MacToAnsi();
  else shown.HTMLEncode(false);
  output += shown;
}

void LayFieldFormatter::WriteSize(int f, RenderContext& context, CharBuffer& output) const {
  const LayoutObjectView view = ViewOfObject(context.result, f);
  if (!view.present) return;
  // A turned object swaps both the attribute and the measure: its width item writes height= from
  // top and bottom. Unturned, left 10 and right 110 give " width=108 ", the 8 being added to the
  // difference.
  const bool width = (kind_ == FieldItemKind::kWidth) != view.Turned();
  if (width) {
    output += " width=";
    output.AppendNumber(view.right - view.left + 8);
  } else {
    output += " height=";
    output.AppendNumber(view.bottom - view.top + 8);
  }
  output += " ";
}

void LayFieldFormatter::WriteGroup(int f, int extra, int record, RenderContext& context, CharBuffer& output) const {
  WebResultSet& result = context.result;
  output += "<TABLE BORDER=1 SPACING=4><TR>";
  CharBuffer name(0, 64), own(0, 64);
  for (int k = 0; k <= extra; ++k) {
    // The cell is written even when the name can't be read, so that the headings stay in line with
    // the columns below.
    output += "<TH>";
    name.Clear();
    if (result.GetFieldName(f + k, name) == 0) {
      OwnFieldName(name, own);
      AppendHtmlText(output, own, false);
    }
    output += "</TH>";
  }
  output += "</TR>\n";
  int rows = 1;
  if (!NoValues()) {
    CharBuffer relationship(0, 64);
    // After the heading loop, name holds the group's last field, whose relationship stands for the
    // whole group.
    RelationshipOf(name, relationship);
    rows = result.CountPortalRows(record, relationship);
    // An empty portal still gets one row of cells, and edit mode gets one row however many related
    // rows there are.
    if (rows == 0 || mode_ == FieldItemMode::kEdit) rows = 1;
  }
  for (int j = 0; j < rows && !context.stopped; ++j) {
    output += "<TR>";
    for (int k = 0; k <= extra; ++k) {
      output += "<TD>";
      name.Clear();
      TextList values;
      // GetFieldName must come first because the later conditions use name. Permission is checked
      // for each column, and a refused one keeps its cell with an empty list item.
      if (result.GetFieldName(f + k, name) == 0 &&
          context.services.CanViewField(context.request.databaseName, name) &&
          (NoValues() || result.GetFieldValues(record, name, values) == 0))
        WriteFieldValue(f + k, record, int(values.size()), j, values, context, output);
      else
        output += "<UL><LI></LI></UL>";
      output += "</TD>";
    }
    output += "</TR>\n";
  }
  output += "</TABLE>\n";
}

void LayFieldFormatter::WriteRepetitions(int f, int record, bool noValues, RenderContext& context,
                                         CharBuffer& output) const {
  WebResultSet& result = context.result;
  CharBuffer name(0, 64);
  TextList values;
  if (result.GetFieldName(f, name) != 0 || result.GetFieldValues(record, name, values) != 0) return;
  int count = 0, rows = 1;
  bool horizontal = false;
  if (result.IsRepeatingField(f)) {
    if (!noValues) count = int(values.size());
    const LayoutObjectView view = ViewOfObject(result, f);
    if (view.present) {
      // The sign gives the direction and the magnitude the number: -3 lays three repetitions side
      // by side, 3 stacks them.
      rows = view.repetitionsShown < 0 ? -view.repetitionsShown : view.repetitionsShown;
      horizontal = view.repetitionsShown < 0;
    } else {
      rows = result.GetMaxRepetitions(f);
    }
  } else {
    if (!noValues) {
      CharBuffer relationship(0, 64);
      RelationshipOf(name, relationship);
      rows = result.CountPortalRows(record, relationship);
      count = rows;
    }
    // Runs after count is set, so an empty portal draws one row with count still 0.
    if (rows == 0 || mode_ == FieldItemMode::kEdit) rows = 1;
  }
  output += "<TABLE BORDER=1 SPACING=4>\n";
  if (horizontal) output += "<TR>";
  for (int i = 0; i < rows && !context.stopped; ++i) {
    // A horizontal table opened its single row before the loop; a vertical one opens and closes a
    // row around each value.
    output += horizontal ? "<TD>" : "<TR><TD>";
    WriteFieldValue(f, record, count, i, values, context, output);
    output += horizontal ? "</TD>\n" : "</TD></TR>\n";
  }
  if (horizontal) output += "</TR>";
  output += "</TABLE>\n";
}

}  // namespace tabulo::web
