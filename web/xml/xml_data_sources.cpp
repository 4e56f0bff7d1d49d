// The name lists and the product facts as tables for the XML grammars.
#include "xml_data_source.h"

namespace tabulo::web {
namespace {

// Serves fixed facts and lists of names in the shape of record tables, so that the grammars need
// no special case for them. The facts form one record whose fields are the rows of a constant
// table; a name list is the reverse, one field with a record for each name. Indexes outside either
// table give an empty or neutral answer instead of reading past the end.
struct ProductFact {
  const char* name;
  uint8_t type;
  const char* value;
};

// A row's position is its field index, so reordering rows reorders the fields in the reply.
// Numbers are held as text because values leave as strings.
const ProductFact kProductFacts[] = {
    {"PRODUCT_NAME", kTypeText, "Tabulo Pro Web Adjunct"},
    {"PRODUCT_VERSION", kTypeText, "5.0v1"},
    {"PRODUCT_BUILD", kTypeText, "9/3/99"},
    {"MAX_COLUMN_NAME_LENGTH", kTypeNumber, "60"},
    {"MAX_COLUMNS_IN_TABLE", kTypeNumber, "256000000"},
    {"MAX_CHAR_LITERAL_LENGTH", kTypeNumber, "64000"},
    {"MAX_SCRIPT_NAME_LENGTH", kTypeNumber, "250"},
    {"MAX_ROW_SIZE", kTypeNumber, "2147483647"},
    {"MAX_TABLE_NAME_LENGTH", kTypeNumber, "250"},
    {"MAX_USER_NAME_LENGTH", kTypeNumber, "64000"},
    {"MAX_CONNECTIONS", kTypeNumber, "25"},
};
// Total size divided by the size of one row, 11 for the rows above; it follows when a row is
// added.
constexpr int kProductFactCount = int(sizeof kProductFacts / sizeof kProductFacts[0]);

}  // namespace

// Copies the names, so the caller's list may go away while the source is still in use.
NameListDataSource::NameListDataSource(const char* databaseName, const char* fieldName, const TextList& names)
    : databaseName_(databaseName), fieldName_(fieldName) {
  for (const CharBuffer& name : names) names_.emplace_back(name.CStr(), size_t(name.Length()));
}

// The field index is ignored, as there is a single field.
void NameListDataSource::GetFieldValues(int row, int, StringList& out) {
  if (row >= 0 && row < int(names_.size())) out.push_back(names_[size_t(row)]);
}

NameListDataSource DbNamesDataSource(const TextList& names) { return NameListDataSource("DBNAMES", "DATABASE_NAME", names); }
NameListDataSource LayoutNamesDataSource(const TextList& names) { return NameListDataSource("LAYOUTNAMES", "LAYOUT_NAME", names); }
NameListDataSource ScriptNamesDataSource(const TextList& names) { return NameListDataSource("SCRIPTNAMES", "SCRIPT_NAME", names); }

int32_t ProductInfoDataSource::GetFieldCount() { return kProductFactCount; }

std::string ProductInfoDataSource::GetFieldName(int field) {
  return field >= 0 && field < kProductFactCount ? kProductFacts[field].name : "";
}

// Type 0 stands for no type in the interface.
uint8_t ProductInfoDataSource::GetFieldType(int field) {
  return field >= 0 && field < kProductFactCount ? kProductFacts[field].type : 0;
}

void ProductInfoDataSource::GetFieldValues(int, int field, StringList& out) {
  if (field >= 0 && field < kProductFactCount) out.emplace_back(kProductFacts[field].value);
}

}  // namespace tabulo::web
