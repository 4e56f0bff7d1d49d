/*
 * Plays back a scripted import and logs the exchange. Call copies the incoming record, lets Answer
 * pick a reply by selector and, when a trace path is set, appends the copy and the result to the
 * trace. Open reads the script into fields_, records_, layouts_ and the lists; after that
 * NextFieldDefinition and NextValue hand out one item per call, keeping their place in
 * definitionStep_ and valueIndex_. Definitions and lists reach the host as pointers into this
 * object's own storage, so they must be used before the next Open or Close clears it, and a value
 * before the next one is asked for.
 */
#include "trace_module.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "os/os_file_layer.h"

namespace tabulo::importers {
namespace {

constexpr int16_t kErrBadName = -37;
constexpr int16_t kErrFileNotFound = -43;
constexpr size_t kScriptLimit = 1 << 20;
constexpr size_t kRecordLimit = 100000;

// "{n}" becomes a field reference by number: byte 1, then n as a
// length-prefixed decimal string.
std::string FormulaText(const std::string& written) {
  std::string text;
  for (size_t i = 0; i < written.size(); ++i) {
    const size_t close = written.find('}', i);
    // Only a non-empty run of digits counts, so "{}" and "{a}" are copied as written. "{12}*2"
    // becomes the bytes 1, 2, '1', '2' followed by "*2".
    if (written[i] == '{' && close != std::string::npos && close > i + 1 &&
        written.find_first_not_of("0123456789", i + 1) == close) {
      const std::string number = written.substr(i + 1, close - i - 1);
      text += '\x01';
      text += char(number.size());
      text += number;
      i = close;
    } else {
      text += written[i];
    }
  }
  return text;
}

// A picture handle from hexadecimal digits: the byte count (i32), then
// the bytes; false for an odd count or a digit that is none.
bool PictureHandle(const std::string& hex, std::vector<uint8_t>* handle) {
  if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const int32_t count = int32_t(hex.size() / 2);
  // The count is stored in the machine's own byte order and leaves itself out: "0AFF" gives a
  // count of 2, then 0A and FF. An empty string gives a count of 0 and no bytes.
  handle->assign(sizeof count, 0);
  std::memcpy(handle->data(), &count, sizeof count);
  for (size_t i = 0; i < hex.size(); i += 2) handle->push_back(uint8_t(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  return true;
}

// Empty parts are kept and the result has at least one part: "a||b" gives "a", "", "b", and an
// empty line gives one empty string.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(separator, start);
    parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The text after position `at`, without the blanks it starts with.
std::string After(const std::string& line, size_t at) {
  const size_t start = line.find_first_not_of(' ', at);
  return start == std::string::npos ? std::string() : line.substr(start);
}

}  // namespace

void TraceModule::Call(TransCallRecord* record) {
  // Copied before Answer runs, since the reply overwrites selector and other fields of the same
  // record.
  std::string entry(reinterpret_cast<const char*>(record), sizeof *record);
  Answer(record);
  if (tracePath_.empty()) return;
  const int16_t result = record->selector;
  entry.append(reinterpret_cast<const char*>(&result), sizeof result);
  // Opened to append and closed again on each call, so finished entries are on file even if the
  // host stops later.
  std::ofstream trace(tracePath_, std::ios::binary | std::ios::app);
  trace.write(entry.data(), std::streamsize(entry.size()));
}

void TraceModule::Answer(TransCallRecord* record) {
  switch (record->selector) {
    case kFilterNewProfile:
      if (record->transfer == nullptr) break;
      // The cast to the base comes first because the host gets a bare address and will use it as a
      // CConnProfile. The host owns the object from here on.
      record->transfer->text = reinterpret_cast<uint8_t*>(static_cast<CConnProfile*>(new CTraceConnProfile()));
      record->selector = kFilterDone;
      return;
    case kFilterOpen: return Open(record);
    case kFilterNextFieldDefinition: return NextFieldDefinition(record);
    case kFilterNextValue: return NextValue(record);
    case kFilterCounts:
      // Without field lines the first record's width stands in. NextValue uses this count as its
      // row width once it is above zero; counts_ is a member because the host reads it after the
      // call has returned.
      counts_.fields = int32_t(fields_.size());
      if (counts_.fields == 0 && !records_.empty()) counts_.fields = int32_t(records_[0].size());
      counts_.records = int32_t(records_.size());
      record->returnedHandle = &counts_;
      record->selector = kFilterDone;
      return;
    case kFilterRewind:
      // Only the values start over; the definition sequence keeps its place.
      valueIndex_ = 0;
      record->selector = kFilterDone;
      return;
    case kFilterClose:
      Clear();
      record->selector = kFilterDone;
      return;
    default: break;
  }
  record->selector = kFilterFailed;
}

void TraceModule::Clear() {
  fields_.clear();
  records_.clear();
  found_.clear();
  sortList_.clear();
  layouts_.clear();
  // Its handles point into the lists and layouts emptied above, so it must go with them.
  further_.clear();
  noFields_ = false;
  openFailure_ = 0;
  definitionStep_ = valueIndex_ = 0;
}

// Lines build on one another: options, values, text and range change the last field, object and
// part the last layout, and without one they are refused. The first bad line ends the reading with
// the earlier ones already stored, which is why Open clears again after a failure.
bool TraceModule::ReadScript(const std::string& text) {
  Clear();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "nofields") {
      noFields_ = true;
    } else if (word == "fail") {
      // 0 is refused because openFailure_ uses it for an open that succeeds.
      if (!(words >> openFailure_) || openFailure_ == 0) return false;
    } else if (word == "found") {
      int32_t number;
      while (words >> number) found_.push_back(number);
    } else if (word == "sort") {
      for (std::string entry; words >> entry;) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || entry.find_first_not_of("0123456789:") != std::string::npos ||
            colon == 0 || colon + 1 == entry.size() || sortList_.size() >= 32767)
          return false;
        ListEntry listed;
        // Nine digits at most, up to 999999999, fit int32_t; further digits are dropped. The entry
        // "3:2" stores 3 from byte 2 on and 2 at byte 1.
        const int32_t field = int32_t(std::stol(entry.substr(0, colon).substr(0, 9)));
        listed.bytes[1] = uint8_t(std::stoi(entry.substr(colon + 1).substr(0, 3)));
        std::memcpy(listed.bytes + 2, &field, sizeof field);
        sortList_.push_back(listed);
      }
    } else if (word == "options") {
      // The flags in hexadecimal, then the stamp kind, required type and
      // increment of the entry options, for the field defined last.
      unsigned options = 0, validation = 0;
      int stamp = 0, required = 0, increment = 0;
      // The stream keeps its number base until told otherwise, so the switch back to decimal is
      // needed for the last three. A line with fewer than five values fails the test below.
      words >> std::hex >> options >> validation >> std::dec >> stamp >> required >> increment;
      const bool bytesFit = stamp >= 0 && stamp <= 255 && required >= 0 && required <= 255;
      if (fields_.empty() || !words || options > 0xFFFF || validation > 0xFFFF || !bytesFit || increment < -32768 ||
          increment > 32767)
        return false;
      FieldDefinitionRecord& definition = fields_.back().definition;
      const uint16_t flags[2] = {uint16_t(options), uint16_t(validation)};
      std::memcpy(definition.optionFlags, &flags[0], 2);
      std::memcpy(definition.secondOptions, &flags[1], 2);
      const int16_t step = int16_t(increment);
      definition.entryOptions[0] = uint8_t(stamp);
      definition.entryOptions[1] = uint8_t(required);
      std::memcpy(definition.entryOptions + 2, &step, 2);
    } else if (word == "values") {
      // The last field's value list: items separated by "|", ended by returns.
      if (fields_.empty()) return false;
      TraceField& field = fields_.back();
      field.hasValueList = true;
      field.valueList.clear();
      // "values a|b" becomes "a", return, "b", return; a second values line replaces the first.
      for (const std::string& item : Split(After(line, line.find(word) + word.size()), '|'))
        field.valueList += item + '\r';
    } else if (word == "text") {
      const std::string text = After(line, line.find(word) + word.size());
      if (fields_.empty() || text.size() > 255) return false;
      FieldDefinitionRecord& definition = fields_.back().definition;
      definition.text[0] = uint8_t(text.size());
      std::memcpy(definition.text + 1, text.data(), text.size());
    } else if (word == "range") {
      const std::vector<std::string> bounds = Split(After(line, line.find(word) + word.size()), '|');
      if (fields_.empty() || bounds.size() != 2 || bounds[0].size() > 63 || bounds[1].size() > 63) return false;
      uint8_t* further = fields_.back().definition.furtherOptions;
      std::memset(further, 0, sizeof fields_.back().definition.furtherOptions);
      further[0] = 129;
      for (size_t i = 0; i < 2; ++i) {
        // Each bound has a slot of 64 bytes, a length byte and up to 63 characters: the lengths
        // land at 2 and 66, the texts at 3 and 67.
        further[2 + 64 * i] = uint8_t(bounds[i].size());
        std::memcpy(further + 3 + 64 * i, bounds[i].data(), bounds[i].size());
      }
    } else if (word == "layout") {
      layouts_.emplace_back();
    } else if (word == "object") {
      TraceLayoutObject object;
      int type = 0;
      if (layouts_.empty() || !(words >> type >> object.rect[0] >> object.rect[1] >> object.rect[2] >> object.rect[3]) ||
          type < 0 || type > 255)
        return false;
      object.type = uint8_t(type);
      std::string rest;
      std::getline(words, rest);
      rest = After(rest, 0);
      // Type 0 keeps a field number, type 2 a picture, and the other types the rest of the line as
      // text. A type 0 object without a number gets field 0.
      if (object.type == 0) object.fieldNumber = int32_t(std::atol(rest.substr(0, 9).c_str()));
      else if (object.type == 2 && !PictureHandle(rest, &object.picture)) return false;
      else object.text = rest;
      layouts_.back().objects.push_back(object);
    } else if (word == "part") {
      int kind = 0, height = 0;
      int32_t field = 0;
      if (layouts_.empty() || !(words >> kind >> height) || kind < 0 || kind > 255 || height < -32768 ||
          height > 32767)
        return false;
      words >> field;  // a sub-summary's break field; none for other kinds
      // The block is as large as the record's itemBlock, because NextFieldDefinition later copies
      // that many bytes out of it.
      std::vector<uint8_t> block(sizeof TransCallRecord::itemBlock, 0);
      block[0] = uint8_t(block.size() - 1);
      block[1] = uint8_t(kind);
      const int16_t height16 = int16_t(height);
      std::memcpy(&block[8], &height16, sizeof height16);
      std::memcpy(&block[10], &field, sizeof field);
      layouts_.back().parts.push_back(block);
    } else if (word == "record") {
      if (records_.size() >= kRecordLimit) return false;
      // Rows may differ in length; NextValue fills a short one with empty values.
      records_.push_back(Split(After(line, line.find(word) + word.size()), '|'));
    } else if (word == "field") {
      int type = 0, kind = 0;
      std::string name;
      if (!(words >> type >> kind >> name) || type < 1 || type > 5 || kind < 1 || kind > 5 ||
          name.size() > kFieldDefinitionNameLimit || fields_.size() >= 32767)
        return false;
      TraceField field;
      field.definition.dataType = uint8_t(type);
      field.definition.storageKind = uint8_t(kind);
      field.definition.name[0] = uint8_t(name.size());
      std::memcpy(field.definition.name + 1, name.data(), name.size());
      std::string rest;
      std::getline(words, rest);
      // Only the first equals sign separates, so a formula may contain more of them.
      const size_t equals = rest.find('=');
      if (equals != std::string::npos) field.formula = FormulaText(After(rest, equals + 1));
      fields_.push_back(field);
    } else {
      return false;
    }
  }
  return true;
}

void TraceModule::Open(TransCallRecord* record) {
  // Done first so that a failed open leaves nothing of the previous script to answer from.
  Clear();
  newDatabase_ = record->newDatabase == 1;
  char path[260];
  if (!ConvertQVFileSpec(&record->file, path)) {
    record->fileError = kErrBadName;
    record->selector = kFilterFailed;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    record->fileError = kErrFileNotFound;
    record->selector = kFilterFailed;
    return;
  }
  // One byte over the limit is asked for, so a script of exactly 1048576 bytes passes and a longer
  // one shows itself by filling the buffer.
  std::string text(kScriptLimit + 1, '\0');
  file.read(&text[0], std::streamsize(text.size()));
  text.resize(size_t(file.gcount()));
  // A script the module cannot read is a source of another type.
  if (text.size() > kScriptLimit || !ReadScript(text)) {
    Clear();
    record->errorDetail = 700;
    record->selector = kFilterFailed;
    return;
  }
  // Looked at only after the whole script was read, so a bad line elsewhere answers 700 instead of
  // this detail.
  if (openFailure_ != 0) {
    record->errorDetail = openFailure_;
    record->selector = kFilterFailed;
    return;
  }
  record->selector = kFilterDone;
}

// 302 first, then one 304 per field and 303; in a new database the
// numbered list (309, the entries, 310), the layouts (305, their objects,
// 306) and the found set (312) follow; then 350. A script without fields
// answers 350 at once.
void TraceModule::NextFieldDefinition(TransCallRecord* record) {
  // With two fields, step 0 starts, 1 and 2 give fields_[0] and fields_[1], 3 completes, and step
  // 4 takes further_[0]. Once further_ runs out, or was left empty, later calls answer
  // kFilterNoDefinitions.
  const size_t step = definitionStep_++;
  record->returnedHandle = nullptr;
  if (noFields_) {
    record->selector = kFilterNoDefinitions;
  } else if (step == 0) {
    record->selector = kFilterDefinitionsStarted;
  } else if (step <= fields_.size()) {
    TraceField& field = fields_[step - 1];
    // Set here and not while reading, because fields_ may move its elements as it grows and stale
    // addresses would be left behind.
    field.definition.formulaText = field.formula.empty() ? nullptr : &field.formula[0];
    field.definition.valueListItems = field.hasValueList ? field.valueList.data() : nullptr;
    record->returnedHandle = &field.definition;
    record->selector = kFilterFieldDefinition;
  } else if (step == fields_.size() + 1) {
    record->selector = kFilterDefinitionsComplete;
    if (newDatabase_) QueueFurtherReplies();
  } else if (step - fields_.size() - 2 < further_.size()) {
    const auto& [reply, handle] = further_[step - fields_.size() - 2];
    if (reply == kFilterLayoutObject) PutLayoutObject(record, *static_cast<TraceLayoutObject*>(handle));
    else if (reply == kFilterLayoutItem) std::memcpy(record->itemBlock, handle, sizeof record->itemBlock);
    else record->returnedHandle = handle;
    record->selector = reply;
  } else {
    record->selector = kFilterNoDefinitions;
  }
}

void TraceModule::QueueFurtherReplies() {
  further_.clear();
  if (!sortList_.empty()) {
    further_.emplace_back(kFilterBeginList, nullptr);
    // Taken by reference, so the queued address is that of the stored entry and not of a loop
    // copy; sortList_ and layouts_ must not change while further_ is in use.
    for (ListEntry& entry : sortList_) further_.emplace_back(kFilterListEntry, entry.bytes);
    further_.emplace_back(kFilterEndList, nullptr);
  }
  for (TraceLayout& layout : layouts_) {
    further_.emplace_back(kFilterStartLayout, nullptr);
    for (TraceLayoutObject& object : layout.objects) further_.emplace_back(kFilterLayoutObject, &object);
    for (std::vector<uint8_t>& block : layout.parts) further_.emplace_back(kFilterLayoutItem, block.data());
    further_.emplace_back(kFilterLayoutComplete, nullptr);
  }
  if (!found_.empty()) {
    foundData_.assign(1, int32_t(found_.size()));
    foundData_.insert(foundData_.end(), found_.begin(), found_.end());
    further_.emplace_back(kFilterFoundSet, foundData_.data());
  }
}

// A layout object's fields of the call record; its text in the handle.
void TraceModule::PutLayoutObject(TransCallRecord* record, TraceLayoutObject& object) {
  std::memcpy(record->objectRect, object.rect, sizeof record->objectRect);
  record->objectType = object.type;
  std::memset(record->objectField, 0, sizeof record->objectField);
  std::memcpy(record->objectField, &object.fieldNumber, sizeof object.fieldNumber);
  record->returnedHandle = nullptr;
  // An empty text still points at its closing zero, not at null.
  if (object.type == 1) record->returnedHandle = &object.text[0];
  if (object.type == 2) record->returnedHandle = object.picture.data();
}

void TraceModule::NextValue(TransCallRecord* record) {
  HostTransferRecord* transfer = record->transfer;
  const size_t width = counts_.fields > 0 ? size_t(counts_.fields)
                       : fields_.empty() ? (records_.empty() ? 0 : records_[0].size())
                                         : fields_.size();
  if (transfer == nullptr || width == 0 || valueIndex_ >= width * records_.size()) {
    record->selector = kFilterNoValue;
    return;
  }
  // With a width of 3, index 7 is row 2, column 1: record 3, field 2 for the host, which counts
  // from 1.
  const size_t row = valueIndex_ / width, column = valueIndex_ % width;
  ++valueIndex_;
  const std::vector<std::string>& values = records_[row];
  // The limit must stay within 255: the length goes into one byte and shortValue_ holds 256.
  const std::string value = column < values.size() ? values[column].substr(0, kFilterShortTextLimit) : std::string();
  transfer->recordNumber = int32_t(row + 1);
  transfer->fieldNumber = int32_t(column + 1);
  shortValue_[0] = uint8_t(value.size());
  std::memcpy(shortValue_ + 1, value.data(), value.size());
  transfer->text = shortValue_;
  transfer->textLength = int32_t(value.size());
  record->selector = kFilterDone;
}

}  // namespace tabulo::importers
