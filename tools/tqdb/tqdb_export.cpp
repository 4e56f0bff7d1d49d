// The export command over the core's document of the file.
#include "tqdb_export.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core_export_source.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_requests.h"
#include "storage_facade.h"
#include "relations/relationships.h"
#include "sorting/found_set_sort.h"
#include "tqdb_documents.h"
#include "tqdb_new_database.h"
#include "xresource.h"
#include "tqdb_sort.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using namespace tabulo::exchange;

// Alerts raised during the export have no dialog here, so each becomes a line on stdout among the
// command's results.
class PrintedAlerts : public ExchangeAlerts {
 public:
  void Alert(int16_t code, const std::string& parameter0) override {
    std::printf("alert %d %s\n", code, parameter0.c_str());
  }
};

// The status of an export that was written but lost what its format could
// not hold.
constexpr int kLossStatus = 3;

// A key's first byte is its length, and the text keeps that byte: a key of 3 bytes gives a string
// of 4.
std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

}  // namespace

// Takes FIELD, RELATIONSHIP::FIELD or either with @BREAKFIELD at the end. "Lines::Total@Region" is
// split from the right: Region is looked up in the document, then Lines, then Total in the file
// Lines leads to. On false, `packed` is left untouched.
bool PackedRefOf(DocRecord* document, const std::string& spec, std::string* packed) {
  PackedFieldRef parts;
  std::string name = spec;
  const size_t at = name.find('@');
  if (at != std::string::npos) {
    StoreKey breakKey;
    // The break field belongs to the exporting document even when the field itself is a related
    // one, so it is looked up before the relationship is followed.
    if (!FieldKeyByName(document, name.substr(at + 1), breakKey)) return false;
    parts.breakFieldKey = KeyText(breakKey);
    name = name.substr(0, at);
  }
  // Stays the document itself unless a relationship is named; ResolveRelation then replaces it
  // with the related one.
  DocRecord* holder = document;
  const size_t colons = name.find("::");
  if (colons != std::string::npos) {
    StoreKey relationKey;
    parts.relationshipName = name.substr(0, colons);
    if (!FindRelationByName(document, parts.relationshipName, relationKey) ||
        !ResolveRelation(document, relationKey, true, &holder))
      return false;
    name = name.substr(colons + 2);
  }
  StoreKey fieldKey;
  if (!FieldKeyByName(holder, name, fieldKey)) return false;
  parts.fieldKey = KeyText(fieldKey);
  *packed = PackFieldRef(parts);
  return true;
}

int ExportRecordsOf(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return Fail("export FILE OUT FORMAT [options] FIELD...");
  ExportJob job;
  job.path = arguments[0];
  const std::string format = arguments[1];
  if (format.size() != 4) return Fail("a format is four characters");
  // The first character goes to the highest byte, so "ABCD" becomes 0x41424344. The uint8_t casts
  // keep characters above 127 from sign-extending into the other bytes.
  job.format = uint32_t(uint8_t(format[0])) << 24 | uint32_t(uint8_t(format[1])) << 16 |
               uint32_t(uint8_t(format[2])) << 8 | uint8_t(format[3]);
  std::vector<std::string> fields, sorts, groupBy;
  bool stored = false;
  uint32_t stopAfter = 0;
  int layoutNumber = 0;
  // An option that needs a value but stands last fails its hasValue test and ends up as an unknown
  // option instead of being taken for a field.
  for (size_t i = 2; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--charset" && hasValue) job.setting.characterSet = uint8_t(std::atoi(arguments[++i].c_str()));
    else if (a == "--sort" && hasValue) sorts.push_back(arguments[++i]);
    else if (a == "--by" && hasValue) groupBy.push_back(arguments[++i]);
    else if (a == "--stop-after" && hasValue) stopAfter = uint32_t(std::atol(arguments[++i].c_str()));
    else if (a == "--stored") stored = true;
    else if (a == "--layout" && hasValue) layoutNumber = std::atoi(arguments[++i].c_str());
    else if (a.rfind("--", 0) == 0) return Fail("unknown option " + a);
    else fields.push_back(a);
  }
  // Declared ahead of the found set's use and the export source, so that it is destroyed after
  // them; the document pointer is good only while the session lives.
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  TFileFormatRec formats{};
  UseFileFormats(document, &formats);
  RecordSet* foundSet = PrepareFoundSet(document);
  if (!foundSet) return Fail("no record set free");
  std::string problem;
  if (!sorts.empty() && SortBy(document, sorts, &problem) != kSortDone)
    return Fail(problem.empty() ? "the sort failed" : problem);
  // With --stored the export order and group-by list already in the file stay as they are; --by is
  // then ignored, and the FIELD arguments only name columns in the loss report.
  if (!stored) {
    std::vector<std::string> order;
    for (const std::string& field : fields) {
      std::string packed;
      if (!PackedRefOf(document, field, &packed)) return Fail("no field " + field);
      order.push_back(packed);
    }
    if (int16_t error = PutExportOrder(document, order))
      return Fail(std::string("cannot store the export order: ") + EngineErrorText(error));
    std::vector<std::string> valueKeys;
    for (const std::string& field : groupBy) {
      StoreKey fieldKey, valueKey;
      if (!FieldKeyByName(document, field, fieldKey) || !MakeFieldValueKey(nullptr, fieldKey, 1, valueKey))
        return Fail("no field " + field);
      // Unlike KeyText, this drops the length byte: the list takes the bare key bytes.
      valueKeys.push_back(std::string(reinterpret_cast<char*>(valueKey + 1), valueKey[0]));
    }
    if (int16_t error = PutGroupByList(document, valueKeys))
      return Fail(std::string("cannot store the group-by fields: ") + EngineErrorText(error));
  }
  job.setting.code = job.format;
  job.setting.formatFlag = layoutNumber > 0;
  if (int16_t error = PutExportFormatSetting(document, job.setting))
    return Fail(std::string("cannot store the export setting: ") + EngineErrorText(error));
  job.withoutDialog = true;
  FillExportJob(document, path, &job);
  uint32_t walked = 0;
  // The count is compared before it is raised: with --stop-after 2 the first two calls see 0 and 1
  // and go on, and the third sees 2 and stops. Zero means no limit.
  CoreExportSource source(document, foundSet, [&] { return stopAfter != 0 && walked++ >= stopAfter; });
  if (layoutNumber > 0) {
    uint8_t layoutKey[8] = {0};
    // The lookup takes the number by pointer, and a changed number means there is no such layout.
    // A number too large for 16 bits also fails the comparison: 70000 narrows to 4464.
    int16_t number = int16_t(layoutNumber);
    tabulo::layout::GetLayoutKeyByNumber(document->mainSlot, &number, layoutKey);
    if (number != layoutNumber) return Fail("no layout " + std::to_string(layoutNumber));
    source.UseLayout(document->mainSlot, layoutKey);
  }
  PrintedAlerts alerts;
  return PrintExportOutcome(ExportRecords(job, source, nullptr, alerts), fields);
}

// Needs job->path already set, since the display name is cut from it. The newDatabase callback
// keeps the document pointer, so the document must stay open until the export has run.
void FillExportJob(DocRecord* document, const std::string& path, ExportJob* job) {
  job->newDatabase = [document](const std::string& out) { return MakeNewDatabase(out, document); };
  unsigned char byText[256] = {};
  XGetIndString(byText, 1600, 15);  // joins a summary's name to its break field's
  job->summaryByText.assign(reinterpret_cast<char*>(byText + 1), byText[0]);
  job->characters = ResetExchangeCharacters(1);
  // Either separator counts, and a path without one is used whole.
  const size_t slash = path.find_last_of("/\\");
  job->documentName = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t outSlash = job->path.find_last_of("/\\");
  job->displayName = job->path.substr(outSlash == std::string::npos ? 0 : outSlash + 1);
}

// The counts are printed even when no output was kept, which gives status 1. A kept export gives
// 0, or the loss status when anything was lost.
int PrintExportOutcome(const ExportOutcome& outcome, const std::vector<std::string>& fields) {
  std::printf("rows %u\nrecords %u\nkept %d\n", outcome.rows, outcome.records, outcome.kept ? 1 : 0);
  if (!outcome.kept) return 1;
  const ExportLosses& losses = outcome.losses;
  if (!losses.Any()) return 0;
  std::printf("lost cut %u\n", losses.ValuesCut());
  // Losses are counted by column position and named from the command line, so columns beyond the
  // given names appear only in the total above.
  for (size_t field = 0; field < losses.FieldCount() && field < fields.size(); ++field)
    if (losses.CutInField(field) > 0) std::printf("lost cut %s %u\n", fields[field].c_str(), losses.CutInField(field));
  std::printf("lost repetitions %u\nlost characters %u\nlost records %u\nlost blank %u\n",
              losses.repetitionsDropped(), losses.charactersReplaced(), losses.recordsLeftOut(), losses.valuesBlank());
  return kLossStatus;
}

}  // namespace tqdb
