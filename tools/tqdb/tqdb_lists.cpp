// listrows: the rows the program's lists read through their sources, one a
// line, for checking them against the file as other commands show it.
//
//   tqdb listrows FILE fields [RELATIONSHIP | -]
//       a field list: the file's own fields plainly, after "::" with "-",
//       or the fields of the file a relationship names after "::"
//   tqdb listrows FILE index FIELD
//       the values of a field's index as an index source shows them
//   tqdb listrows FILE relationships
//       the relationship rows: name, match fields and related file, tab
//       separated, in creation order
//   tqdb listrows FILE lastpage VISIBLE
//       a counted list of the file's fields: the first page drawn, then the
//       last page; "steps N" (storage steps taken to reach the last page's
//       first row), then the last page's rows
#include "tqdb_lists.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog_source.h"
#include "fields/field_area.h"
#include "indexes/index_walker.h"
#include "key_schema.h"
#include "list_cells.h"
#include "node_cursor.h"
#include "tqdb_documents.h"
#include "values/field_ref.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

void PrintRow(LMList list, int32_t row) {
  unsigned char text[256];
  LMGetShownRowText(list, row, text);
  std::printf("%.*s\n", int(text[0]), reinterpret_cast<const char*>(text + 1));
}

int FieldRows(DocRecord* document, const std::vector<std::string>& arguments) {
  const char* relationship = "";
  if (arguments.size() > 1) relationship = arguments[1] == "-" ? nullptr : arguments[1].c_str();
  LMList list = CreateFieldList(document, relationship, nullptr);
  if (!list) return Fail("no memory for the list");
  for (int32_t row = 0; row < (*list)->rowCount; ++row) PrintRow(list, row);
  LMFreeList(&list);
  return 0;
}

int IndexRows(DocRecord* document, const std::string& name) {
  StoreKey fieldKey;
  if (!FieldKeyByName(document, name, fieldKey)) return Fail("no field " + name);
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t kind = 0, type = 0;
  GetFieldTypeAndKind(&fields, fieldKey, &kind, &type);
  if (type < kTextType || type > kTimeType) return Fail("the field's values have no index text");
  FieldRef reference;
  if (!FieldRefMake(document, nullptr, fieldKey, &reference)) return Fail("no field " + name);
  IndexWalker* walker = nullptr;
  if (int16_t code = OpenIndexWalker(&reference, kWalkWholeValues, &walker)) return Fail("no index (" + std::to_string(code) + ")");
  int32_t count = 0;
  uint8_t value[256];
  StoreKey record;
  while (IndexWalkerNext(walker, 0, value, record)) ++count;
  StoreKey indexKey;
  KeyJoin2(indexKey, KeyOfByte(1), fieldKey);
  LMList list = LMAllocateList(0, 0);
  if (!list || !LMSetIndexSource(list, document, walker, indexKey, type) || (count && !LMAddRows(list, 0, count))) {
    LMFreeList(&list);
    CloseIndexWalker(walker);
    return Fail("no memory for the list");
  }
  for (int32_t row = 0; row < count; ++row) PrintRow(list, row);
  LMFreeList(&list);
  CloseIndexWalker(walker);
  return 0;
}

int RelationshipRows(DocRecord* document, const std::string& path) {
  static std::string fileName;
  fileName = path.substr(path.find_last_of("/\\") + 1);
  LMSetDocumentNamer([](DocRecord*) { return fileName; });
  LMList list = LMAllocateList(kLMKeyCells | kLMStoredRows | kLMCatalogSource | kLMMultiColumn, 0);
  NodeCursor catalog = CatalogOpenObjects(document, kCatalogRelationships, CatalogCopy::kLocal);
  if (!list || !catalog.open()) {
    LMFreeList(&list);
    return Fail("no relationship catalog");
  }
  StoreKey id;
  for (bool more = catalog.First(id); more; more = catalog.Next(id)) {
    if (id[0] == 0 || id[0] > 5) continue;
    const int32_t row = (*list)->rowCount;
    if (!LMAddRows(list, row, 1) || !LMSetCell(list, row, id)) {
      LMFreeList(&list);
      return Fail("no memory for the list");
    }
  }
  LMSetCatalogSource(list, document, catalog.slot(), kLMNoCursor, kLMKindRelationships);
  for (int32_t row = 0; row < (*list)->rowCount; ++row) {
    unsigned char pieces[256];
    LMGetRowPieces(list, row, pieces);
    std::string line;
    for (int at = 1; at < pieces[0] + 1; at += 1 + pieces[at])
      line += (line.empty() ? "" : "\t") + std::string(reinterpret_cast<const char*>(pieces + at + 1), pieces[at]);
    std::printf("%s\n", line.c_str());
  }
  LMFreeList(&list);
  LMSetDocumentNamer(nullptr);
  return 0;
}

int LastPage(DocRecord* document, int visible) {
  FieldDocument fields = FieldDocumentOf(document);
  const int32_t count = GetFieldCount(&fields);
  if (visible <= 0 || count < visible) return Fail("fewer fields than a page");
  StoreKey path;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(5));
  NodeCursor catalog(document->localSlot, path);
  LMList list = LMAllocateList(kLMCatalogSource, 0);
  if (!catalog.open() || !list) {
    LMFreeList(&list);
    return Fail("no field catalog");
  }
  (*list)->visibleRows = int16_t(visible);
  LMAddRows(list, 0, count);
  LMSetCatalogSource(list, document, catalog.slot(), kLMNoCursor, kLMKindNames);
  unsigned char text[256];
  for (int32_t row = 0; row < visible; ++row) LMGetRowText(list, row, text);
  LMCatalogSource* source = LMSourceOf(list);
  source->steps = 0;
  LMGetRowText(list, count - visible, text);
  std::printf("steps %u\n", source->steps);
  for (int32_t row = count - visible; row < count; ++row) PrintRow(list, row);
  LMFreeList(&list);
  return 0;
}

}  // namespace

int ListRows(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("listrows FILE fields [RELATIONSHIP|-] | index FIELD | relationships | lastpage VISIBLE");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  TFileFormatRec formats{};
  UseFileFormats(document, &formats);
  if (arguments[0] == "fields") return FieldRows(document, arguments);
  if (arguments[0] == "index" && arguments.size() == 2) return IndexRows(document, arguments[1]);
  if (arguments[0] == "relationships") return RelationshipRows(document, path);
  if (arguments[0] == "lastpage" && arguments.size() == 2) return LastPage(document, std::atoi(arguments[1].c_str()));
  return Fail("unknown list " + arguments[0]);
}

}  // namespace tqdb
