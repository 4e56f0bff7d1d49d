// The result of a request as the XML grammars read it. Changing actions
// (new, edit, delete) answer with their records and no fields; a container
// gives the URL by which the plug-in serves its picture, its pieces
// URL-encoded so that a database or field name cannot add arguments.
#include "xml_data_source.h"

#include "web_errors.h"

namespace tabulo::web {
namespace {

// Presents one request, its result set and its access rules through the interface the XML grammars
// read. Most calls pass straight to the result set and turn its buffers into strings by their
// stated length. A failed lookup comes back as an empty string or an untouched list, not as an
// error; the action's status travels separately as the error code. The request, result and access
// objects are held by reference, so they must outlive the source.
std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

// A null option stays absent, while an option given without text becomes an empty string. The
// generator depends on the difference: an empty fragment name still wraps the document.
std::optional<std::string> OptionalText(const std::unique_ptr<CharBuffer>& option) {
  if (!option) return std::nullopt;
  return Text(*option);
}

std::string UrlEncoded(const std::string& text) {
  CharBuffer encoded(int(text.size()), text.data(), 64);
  encoded.URLEncode();
  return Text(encoded);
}

constexpr int kFieldNameCapacity = 63;

}  // namespace

// The three options are copied into members because their getters return references to optional
// strings, which the request itself does not hold.
WebParmsDataSource::WebParmsDataSource(const WebRequestParms& request, WebResultSet& result, int16_t status,
                                       const RequestAccess& access)
    : request_(request),
      result_(result),
      status_(status),
      access_(access),
      styleType_(OptionalText(request.styleType)),
      styleHref_(OptionalText(request.styleHref)),
      fragment_(OptionalText(request.xmlFragment)) {}

std::string WebParmsDataSource::GetDatabaseName() { return Text(request_.databaseName); }

// The layout field count goes through here too, so it is also 0 for these three actions. The row
// count does not, so their records still appear.
int32_t WebParmsDataSource::GetFieldCount() {
  const int32_t action = request_.action;
  if (action == kActionNew || action == kActionEdit || action == kActionDelete) return 0;
  return result_.FieldCount();
}

std::string WebParmsDataSource::GetFieldName(int field) {
  CharBuffer name(kFieldNameCapacity, 0);
  if (result_.GetFieldName(field, name) != kWebNoError) return {};
  return Text(name);
}

uint8_t WebParmsDataSource::GetFieldType(int field) { return uint8_t(result_.GetFieldType(field)); }

std::string WebParmsDataSource::GetRecordId(int row) { return Text(result_.GetRecordId(row)); }

// The whole count, as -modid compares it.
std::string WebParmsDataSource::GetModId(int row) { return std::to_string(result_.GetModId(row)); }

// Appends to the list and never clears it, so a caller that reuses a list must empty it first.
void WebParmsDataSource::GetFieldValues(int row, int field, StringList& out) {
  const std::string name = GetFieldName(field);
  const CharBuffer fieldName(int(name.size()), name.data(), 0);
  // Tested before the field type, so a hidden container gives away no picture URL either.
  if (!access_.CanViewField(request_.databaseName, fieldName)) return;
  if (GetFieldType(field) == kTypeContainer) {
    // Record 12 of database Staff with container field Photo gives
    // QVPro?-DB=Staff&-RecID=12&Photo=&-Img. The ampersands are plain here; the XML escapes belong
    // to the encoder.
    out.push_back("QVPro?-DB=" + UrlEncoded(GetDatabaseName()) + "&-RecID=" + UrlEncoded(GetRecordId(row)) + "&" +
                  UrlEncoded(name) + "=&-Img");
    return;
  }
  TextList values;
  if (result_.GetFieldValues(row, fieldName, values) != kWebNoError) return;
  // Empty values are skipped, so "a", "", "b" arrives as two strings and a position in the list is
  // not a repetition number.
  for (const CharBuffer& value : values)
    if (value.Length() > 0) out.push_back(Text(value));
}

std::string WebParmsDataSource::GetLayoutName() { return Text(request_.layoutName); }

uint8_t WebParmsDataSource::GetFieldStyle(int field) { return uint8_t(result_.GetControlStyle(field)); }

std::string WebParmsDataSource::GetValueListName(int field) {
  CharBuffer name(64, 64);
  if (result_.GetValueListNameAt(field, name) != kWebNoError) return {};
  return Text(name);
}

void WebParmsDataSource::GetValueListItems(int field, StringList& out) {
  // Checked against the result set's own count, not GetFieldCount, which is 0 for new, edit and
  // delete.
  if (field < 0 || field >= result_.FieldCount()) return;
  const int count = result_.CountValueListItemsAt(field);
  for (int item = 0; item < count; ++item) {
    CharBuffer text(64, 64);
    if (result_.GetValueListItemAt(field, item, text) == kWebNoError) out.push_back(Text(text));
  }
}

}  // namespace tabulo::web
