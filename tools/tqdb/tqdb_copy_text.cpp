// The copy's walk over the core's document of the file.
#include "tqdb_copy_text.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "core_field_store.h"
#include "editing/record_editing.h"
#include "rules/value_validation.h"
#include "layout_publishing.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "record_text_walker.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_sort.h"
#include "window_layout.h"

namespace tqdb {

using namespace tabulo;

int CopyRecordsText(const std::string& path, const std::vector<std::string>& arguments) {
  int layoutNumber = 1, times = 1;
  int32_t record = 1;
  bool all = false;
  std::vector<std::string> criteria;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An option that needs a value but stands last matches no branch and is refused as unknown.
    // The options are all read before the file is opened.
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--layout" && hasValue) layoutNumber = std::atoi(arguments[++i].c_str());
    else if (a == "--record" && hasValue) record = std::atoi(arguments[++i].c_str());
    else if (a == "--times" && hasValue) times = std::atoi(arguments[++i].c_str());
    else if (a == "--all") all = true;
    else if (a == "--request" && hasValue) criteria.push_back(arguments[++i]);
    else return Fail("unknown option " + a);
  }
  DocumentSession session;
  core::DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  TFileFormatRec fileFormats{};
  UseFileFormats(document, &fileFormats);
  core::RecordSet* set = PrepareFoundSet(document);
  if (!set) return Fail("no record set free");
  uint8_t layoutKey[8] = {0};
  int16_t number = int16_t(layoutNumber);
  // The number goes in by address and may come back changed, so it is compared with the one asked
  // for. That also refuses a number too big for 16 bits: 70000 would become 4464.
  layout::GetLayoutKeyByNumber(document->mainSlot, &number, layoutKey);
  if (number != layoutNumber) return Fail("no layout " + std::to_string(layoutNumber));
  // A find request holding the criteria, copied in find mode.
  core::RecordSet* requests = nullptr;
  // Holds a reference to requests, not its value, because the set is opened only later. It closes
  // the set on each return after that, and being declared after session it runs while the document
  // is still open.
  struct Closer {
    core::RecordSet*& set;
    ~Closer() { if (set) core::CloseRecordSet(&set); }
  } closer{requests};
  if (!criteria.empty()) {
    if (!core::OpenRecordSetAt(document, nullptr, core::kFindRequestListKey, true, &requests) ||
        core::RecordSetNewRecord(requests, false, false) != 0)
      return Fail("no find request can be made");
    for (const std::string& criterion : criteria) {
      // The first "=" splits the criterion, so the text itself may contain more of them.
      const size_t equals = criterion.find('=');
      core::StoreKey fieldKey;
      core::FieldRef reference;
      if (equals == std::string::npos || !FieldKeyByName(document, criterion.substr(0, equals), fieldKey) ||
          !core::FieldRefMake(document, nullptr, fieldKey, &reference))
        return Fail("a request's criterion is FIELD=TEXT: " + criterion);
      // Cut to 255 bytes because the length must fit in one byte. "Name=Ann" gives the value 3,
      // 'A', 'n', 'n'.
      const std::string text = criterion.substr(equals + 1, 255);
      uint8_t value[256];
      value[0] = uint8_t(text.size());
      std::copy(text.begin(), text.end(), value + 1);
      if (int16_t code = core::EnterFieldText(requests, &reference, value, core::FieldErrorHandler{}))
        return Fail("the criterion was refused: " + std::to_string(code));
    }
    if (int16_t code = core::RecordSetUnlockCurrent(requests)) return Fail("the request was refused: " + std::to_string(code));
    // The request takes the place of the found set. --all and --record are overridden, since the
    // one request made above is what gets copied.
    set = requests;
    all = false;
    record = 1;
  }
  const browse::DocFormats formats = browse::DisplayFormatsOf(*document);
  browse::TextWalkRecords records;
  records.count = all ? int32_t(core::RecordSetCount(set)) : 1;
  // With --all the walk's position picks the record; otherwise the position is ignored and the
  // chosen record is used for the single row. A record that cannot be reached gives null.
  records.row = [set, all, record](int32_t position) {
    return core::RecordSetGoToIndex(set, all ? position : record) ? set : nullptr;
  };
  // The runs share one session, so a later run can be served by the fields that an earlier one
  // cached. With times at 0 or less nothing is copied and the status is still 0.
  for (int run = 0; run < times; ++run) {
    // The layout's objects, loaded only when the cache asks for them.
    browse::LayoutFieldWalk walk = [&](std::vector<browse::CachedLayoutField>* fields, int32_t* walked) {
      layout::WindowLayout window;
      if (!layout::OpenWindowLayout(&window, document->mainSlot, layoutKey)) return false;
      layout::LayoutObjectRecord* objects = nullptr;
      int16_t count = 0;
      const bool loaded = layout::AcquireLayoutObjects(&window, &objects, &count);
      if (loaded) {
        // The fields are built while the objects are still held, and the objects are released
        // before the window is unloaded. The unload also runs when the objects could not be
        // acquired, but not when the window did not open.
        const int16_t id = window.id;
        *fields = browse::LayoutFieldsOf(objects, count, [id](const layout::LayoutObjectRecord& r, uint8_t* style) {
          return layout::LoadObjectTextStyle(id, r, style);
        });
        *walked = count;
        layout::ReleaseLayoutObjects(&window, &objects);
      }
      layout::UnloadWindowLayout(&window);
      return loaded;
    };
    std::vector<browse::CachedLayoutField> fields;
    // Stays 0 unless the cache calls walk, which is how the output shows that the cached fields
    // served.
    int32_t walked = 0;
    // Read again for each run, so the cache is given the layout's present count and not the one
    // from the first run.
    const uint32_t changeCount = layout::GetLayoutChangeCounter(document->mainSlot, layoutKey);
    if (int16_t error = browse::CachedLayoutFields(document->localSlot, layoutKey, changeCount, walk, &fields, &walked))
      return Fail("cannot store the layout's fields: " + std::to_string(error));
    const browse::TextWalkResult result =
        browse::WalkRecordsAsText(document, fields, records, requests != nullptr, browse::RecordTextCharacters(), formats);
    std::string hex;
    // The unsigned type matters: 0xE9 prints as "e9", while a signed char would widen to ffffffe9
    // and be cut to "ff" by the three-byte buffer.
    for (unsigned char c : result.text) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", c);
      hex += pair;
    }
    std::printf("walked %d\nrecords %d\ntext %s\n", int(walked), int(result.records), hex.c_str());
  }
  return 0;
}

}  // namespace tqdb
