// The field content and field control formatters of layout field objects.
#include "field_formatters.h"

#include "container_value.h"
#include "field_formatter.h"
#include "formatted_value.h"
#include "image_placement.h"
#include "layout_field_object.h"
#include "styled_text.h"

namespace tabulo::web::layout {

// Writes the value of a layout field object into the page, either as styled content or as a form
// control. The content formatter checks the view permission, picks the value at the requested row
// and then either encodes it raw or formats it by field type; containers become an image or movie
// tag. The control formatter collects the field's type, value list and style into one source
// record and leaves the writing to WriteFieldControl. Where a value cannot be had, the first
// writes nothing and the second an empty list. Both append to the output, so a caller that wants
// separate values must clear it between calls.
FieldContentFormatter::FieldContentFormatter(const CharBuffer& fieldName, bool plain, LayoutFieldObject& owner)
    : format_(!plain), owner_(owner) {
  fieldName_ = fieldName;
}

// Reads nothing from the text: it steps one position on and hands the field's name to the names
// noted in the result set.
void FieldContentFormatter::Parse(const CharBuffer&, int& position, WebResultSet& result) {
  ++position;
  NoteFieldName(result.notedFieldNames, fieldName_);
}

void FieldContentFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                                   const RenderPosition& position) {
  // The name is the object's own: no variables are substituted in it.
  if (fieldName_.IsEmpty()) return;
  // The permission is asked before any value is fetched, so a hidden field leaves the output
  // untouched.
  if (!context.services.CanViewField(context.request.databaseName, fieldName_)) return;
  TextList values;
  if (context.result.GetFieldValues(position.record, fieldName_, values) != 0) return;
  // An object may show more repetitions than the field has values: with 3 values, rows 3 and 4 of
  // a five-row object return here and their cells stay empty.
  if (position.portalRow < 0 || size_t(position.portalRow) >= values.size()) return;
  CharBuffer value(0, 256);
  value = values[size_t(position.portalRow)];
  if (value.IsEmpty()) return;
  if (format_) {
    // Text before the double colon marks the field as related, and RenderFormattedValue then does
    // not ask the host for style runs.
    const bool related = fieldName_.FindNoCase("::", 0, 0) > 0;
    RenderFormattedValue(context, value, position.record, related, position.portalRow, output);
    return;
  }
  // The plain way ends up between textarea tags, so markup characters in the value must be encoded
  // before it is appended.
  EncodeFieldValue(value, FieldEncoding::kHtml);
  output += value;
}

void FieldContentFormatter::RenderFormattedValue(RenderContext& context, const CharBuffer& value, int record,
                                                 bool related, int repetition, CharBuffer& output) {
  const FieldRef* field = owner_.GetFieldRef();
  const LayoutFieldRecord& layoutRecord = owner_.GetRecord();
  const LayoutObjectSite& site = owner_.Site();
  const TextCharStyle own = RecordCharStyle(layoutRecord);
  StyledText styled(site.host);
  switch (field ? field->dataType : 0) {
    case kTypeText: {
      // The host is asked for runs only when the field is not related. If it reports none, the
      // whole value is written as a single run in the object's own style.
      StyleRunTable runs;
      // Related values are written in the object's own style.
      if (related || !site.host.GetStyledFieldText(context.result, record, fieldName_, repetition, runs))
        styled.WriteRun(layoutRecord, site.file, own.size, own.font, own.colour, own.style, value, output);
      else
        styled.WriteRuns(site.file, layoutRecord, value, runs, output);
      return;
    }
    case kTypeNumber:
    case kTypeDate:
    case kTypeTime: {
      // In the object's display format, as browse mode shows them.
      CharBuffer formatted(0, 64);
      // Starts as the object's colour and is passed to the formatting call along with the text, so
      // the run below uses whatever colour that call leaves here.
      uint32_t colour = own.colour;
      if (!FormatScalarValue(site.web, *field, layoutRecord, value, formatted, colour)) return;
      styled.WriteRun(layoutRecord, site.file, own.size, own.font, colour, own.style, formatted, output);
      return;
    }
    case kTypeContainer: WriteContainerContent(context, value, output); return;
    default: return;
  }
}

void FieldContentFormatter::WriteContainerContent(RenderContext& context, const CharBuffer& value,
                                                  CharBuffer& output) {
  const FieldRef* field = owner_.GetFieldRef();
  const LayoutObjectSite& site = owner_.Site();
  // The value is looked up in the file that holds the field, which for a related field can differ
  // from the layout's file.
  HostDocument* holder = field && field->holder ? field->holder : site.file;
  std::string path, url;
  // The kind decides both route and tag: PATH becomes EMBED and PTFR becomes IMG, but only if a
  // path was found and WebFolderURL yields a URL for it. Everything else leaves through
  // WriteLayoutImageTag.
  const uint32_t kind = GetContainerKind(site.web, holder, value, path);
  const bool movie = kind == ContainerItemType("PATH");
  // A file the value refers to in the Web folder is sent by the server under
  // its own URL; anything else goes through the plug-in's picture URL.
  if ((!movie && kind != ContainerItemType("PTFR")) || path.empty() || !context.services.WebFolderURL(path, url)) {
    WriteLayoutImageTag(owner_, context, value, output);
    return;
  }
  CharBuffer source(int(url.size()), url.data(), 0);
  source.HTMLEncode(false);
  output += movie ? "<EMBED SRC=\"" : "<IMG SRC=\"";
  output += source;
  output += "\"";
  if (movie) {
    output += " PLUGINSPACE=\"";
    output += kMoviePlayerPage;
    output += "\"";
  }
  // Only PATH changes the placement; PTFR here and JPEG in WriteLayoutImageTag give the same
  // result.
  WriteImagePlacement(owner_, site.host, holder, owner_.GetRecord(), value, movie ? "PATH" : "PTFR", output);
  output += movie ? " CONTROLLER=TRUE>" : ">";
}

void WriteLayoutImageTag(const LayoutFieldObject& owner, RenderContext& context, const CharBuffer& value,
                         CharBuffer& output) {
  const FieldRef* field = owner.GetFieldRef();
  const LayoutObjectSite& site = owner.Site();
  output += "<IMG SRC=\"QVPro?-db=";
  CharBuffer encoded(0, 64);
  // The relationship name is length-prefixed, so a first byte of 0 means the field belongs to the
  // requested database itself.
  if (!field || field->relationship[0] == 0) {
    encoded = context.request.databaseName;
  } else {
    // A related field's picture lies in the file that holds the field, named
    // as the host names it to the plug-in (empty when it cannot tell).
    DocumentInfo info;
    if (field->holder && site.web.GetDocumentInfo(field->holder, kWebPlugInId, &info))
      encoded = CharBuffer(int(info.fileName[0]), reinterpret_cast<const char*>(info.fileName + 1), 0);
  }
  encoded.URLEncode();
  output += encoded;
  output += "&key=";
  // The buffer is reused for the key. The value is copied into it first because URLEncode works in
  // place and the caller's value must stay as it is.
  encoded = value;
  encoded.URLEncode();
  output += encoded;
  output += "&-IMG\"";
  HostDocument* holder = field && field->holder ? field->holder : site.file;
  WriteImagePlacement(owner, site.host, holder, owner.GetRecord(), value, "JPEG", output);
  output += ">";
}

// The bound object is kept by reference and must outlive the formatter; WriteContent meets this by
// using a local formatter on itself.
FieldControlFormatter::FieldControlFormatter(FieldItemKind kind, FieldItemMode mode, LayoutFieldObject& bound)
    : kind_(kind), mode_(mode), bound_(bound) {}

void FieldControlFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                                   const RenderPosition& position) {
  FieldControlSource source;
  // New-record and find pages have no record to read, so the values are not fetched and the count
  // passed on is 0.
  const bool noValues = mode_ == FieldItemMode::kNew || mode_ == FieldItemMode::kFind;
  TextList values;
  // The order matters: GetFieldName fills in the name that the permission check and the value
  // lookup then use.
  if (context.result.GetFieldName(position.findItem, source.name) != 0 ||
      !context.services.CanViewField(context.request.databaseName, source.name) ||
      (!noValues && context.result.GetFieldValues(position.record, source.name, values) != 0)) {
    output += "<UL><LI></LI></UL>";
    return;
  }
  const FieldRef* field = bound_.GetFieldRef();
  source.view = ViewOfRecord(bound_.GetRecord());
  source.storage = field->storageKind;
  source.type = field->dataType;
  source.ownDatabase = field->relationship[0] == 0;
  std::vector<std::string> items;
  bound_.GetValueListItems(items);
  TextList itemTexts;
  for (const std::string& item : items) itemTexts.emplace_back(int(item.size()), item.data(), 0);
  // Only the address is stored, so the list must live until WriteFieldControl has returned.
  source.items = &itemTexts;
  source.layoutFlavour = true;
  source.controlStyle = bound_.ControlStyleAttribute();
  const int count = noValues ? 0 : int(values.size());
  WriteFieldControl(source, kind_, mode_, position.findItem, position.record, count, position.portalRow, values,
                    context, output);
}

}  // namespace tabulo::web::layout
