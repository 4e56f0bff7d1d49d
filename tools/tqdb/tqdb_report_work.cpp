// The work area description of tqdb generate --work (tqdb_report_work.h).
#include "tqdb_report_work.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "defined_summary_fields.h"

namespace tqdb {
namespace {

using namespace tabulo;
using assistant::KeyBytes;

// A field of the file, or one defined on an earlier line.
bool FieldKeyNamed(core::FieldDocument* fields, const std::string& name, KeyBytes* key,
                   const std::vector<WorkDescription::Defined>* defined = nullptr) {
  // Defined names are searched first, so a summary defined in the description wins over a field of
  // the file with the same name.
  for (size_t i = 0; defined != nullptr && i < defined->size(); ++i)
    if ((*defined)[i].name == name) return (*key = (*defined)[i].key), true;
  // The name's length has to fit the single byte in front of its characters, hence 1 to 255.
  if (name.empty() || name.size() > 255) return false;
  uint8_t pascal[256] = {uint8_t(name.size())};
  std::memcpy(pascal + 1, name.data(), name.size());
  core::StoreKey found;
  // The lookup asks whether the name is still free: when it is not, the field that holds it is
  // left in found. The key is then copied with its length byte.
  if (core::IsFieldNameFree(fields, pascal, found)) return false;
  key->assign(found, found + found[0] + 1);
  return true;
}

// Turns a field name into the key of the field's value. It passes no list of defined summaries, so
// field and group lines can name only fields of the file.
bool ValueKeyNamed(core::FieldDocument* fields, const std::string& name, KeyBytes* key) {
  KeyBytes fieldKey;
  core::StoreKey value;
  if (!FieldKeyNamed(fields, name, &fieldKey) || !core::MakeFieldValueKey(nullptr, fieldKey.data(), 1, value))
    return false;
  key->assign(value, value + value[0] + 1);
  return true;
}

// Splits "A|B|C" into its parts.
std::vector<std::string> Bars(const std::string& text) {
  // An empty part in the middle is kept but one at the end is not: "A||C" gives three parts,
  // "A|B|" gives two, so the callers' count check refuses the latter.
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '|')) parts.push_back(part);
  return parts;
}

// Adds a summary to the leading and trailing lists a position names.
bool AddByPosition(const std::string& position, const KeyBytes& summary, std::vector<KeyBytes>* leading,
                   std::vector<KeyBytes>* trailing) {
  if (position != "leading" && position != "trailing" && position != "both") return false;
  // Each test excludes the opposite word, so "both" passes the two of them and the summary goes
  // into both lists.
  if (position != "trailing") leading->push_back(summary);
  if (position != "leading") trailing->push_back(summary);
  return true;
}

}  // namespace

// Reads from top to bottom in one pass, so a group has to stand before its sub lines and a define
// before the lines that use its name. Reading stops at the first bad line, and out then still
// holds what the earlier lines added.
bool ReadWorkDescription(const std::string& path, core::FieldDocument* fields, WorkDescription* out,
                         std::string* problem) {
  std::ifstream in(path);
  if (!in) return (*problem = "cannot read " + path), false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number in a problem matches the
    // line in the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // Only the first space separates the verb, so names may contain spaces: "field Unit Price"
    // looks up "Unit Price". A line without a space is all verb and its rest is empty.
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    const std::string where = path + ":" + std::to_string(number) + ": ";
    KeyBytes key;
    if (verb == "name") {
      out->name = rest;
    } else if (verb == "script") {
      out->script = rest;
    } else if (verb == "report") {
      out->report = std::atoi(rest.c_str());
    } else if (verb == "field") {
      if (!ValueKeyNamed(fields, rest, &key)) return (*problem = where + "no field " + rest), false;
      out->chosen.push_back(key);
    } else if (verb == "group") {
      if (!ValueKeyNamed(fields, rest, &key)) return (*problem = where + "no field " + rest), false;
      out->work.groups.push_back({key, {}, {}});
    } else if (verb == "sub") {
      const std::vector<std::string> parts = Bars(rest);
      // The count is tested first because parts[0] to parts[2] are read without further checks.
      if (parts.size() != 3 || !ValueKeyNamed(fields, parts[0], &key)) return (*problem = where + "sub GROUP|POSITION|SUMMARY"), false;
      assistant::ReportWorkGroup* group = nullptr;
      // The search does not stop at a match, so when two groups break on the same field the later
      // one receives the sub-total.
      for (assistant::ReportWorkGroup& candidate : out->work.groups)
        if (candidate.breakField == key) group = &candidate;
      KeyBytes summary;
      if (group == nullptr || !FieldKeyNamed(fields, parts[2], &summary, &out->defined) ||
          !AddByPosition(parts[1], summary, &group->leading, &group->trailing))
        return (*problem = where + "no group or summary in " + rest), false;
    } else if (verb == "grand") {
      const size_t cut = rest.find(' ');
      KeyBytes summary;
      // The position is the first word and everything after it is the summary's name, spaces
      // included.
      if (cut == std::string::npos || !FieldKeyNamed(fields, rest.substr(cut + 1), &summary, &out->defined) ||
          !AddByPosition(rest.substr(0, cut), summary, &out->work.grandLeading, &out->work.grandTrailing))
        return (*problem = where + "grand leading|trailing|both SUMMARY"), false;
    } else if (verb == "sort") {
      const size_t cut = rest.find(' ');
      const std::string direction = rest.substr(0, cut);
      // A sort entry takes a field of the file, not a defined summary, and its key may have at
      // most 5 bytes after the length byte.
      if (cut == std::string::npos || (direction != "asc" && direction != "desc") ||
          !FieldKeyNamed(fields, rest.substr(cut + 1), &key) || key[0] > 5)
        return (*problem = where + "sort asc|desc FIELD"), false;
      out->work.sort.push_back(assistant::SortRecordOf(key.data(), direction == "desc"));
    } else if (verb == "item") {
      std::istringstream words(rest);
      int slot = -1, kind = -1;
      words >> slot >> kind;
      std::string text;
      // Leading blanks are skipped and the rest of the line is kept whole; without a TEXT the
      // string stays empty.
      std::getline(words >> std::ws, text);
      if (slot < 0 || slot >= int(assistant::kReportItemSlots) || kind < 0 || kind > 6)
        return (*problem = where + "item SLOT KIND [TEXT]"), false;
      // A later item line for the same slot replaces the earlier one, and the text is cut to 255
      // characters.
      out->items[size_t(slot)] = {uint8_t(kind), text.substr(0, 255)};
    } else if (verb == "picture") {
      std::istringstream words(rest);
      std::string band, storing, file;
      words >> band >> storing;
      std::getline(words >> std::ws, file);
      if ((band != "header" && band != "footer") || (storing != "embed" && storing != "ref") || file.empty())
        return (*problem = where + "picture header|footer embed|ref PATH"), false;
      // Each band holds one picture, so a second line for the same band replaces the first.
      out->pictures[band == "header" ? assistant::kHeaderBand : assistant::kFooterBand] = {file, storing == "ref"};
    } else if (verb == "define") {
      const std::vector<std::string> parts = Bars(rest);
      WorkDescription::Defined defined{{}, parts.empty() ? "" : parts[0], {}};
      // A wrong number of parts gives kind 0, which the next test refuses before it reaches
      // parts[2]. "Sum|1|Amount" gives kind 1 and looks up Amount.
      const int kind = parts.size() == 3 ? std::atoi(parts[1].c_str()) : 0;
      // The provisional key is made from the number of summaries defined so far. The limit of 15
      // bounds the copy below: with its length byte the key takes at most 16 bytes, from
      // options[2] to options[17] of 34.
      if (kind < 1 || kind > 7 || !FieldKeyNamed(fields, parts[2], &key) || key[0] > 15 ||
          !assistant::ProvisionalFieldKey(fields, uint32_t(out->defined.size()), &defined.key))
        return (*problem = where + "define NAME|KIND|FIELD"), false;
      defined.options[0] = uint8_t(kind);
      std::memcpy(defined.options + 2, key.data(), key.size());
      out->defined.push_back(defined);
    } else {
      return (*problem = where + "unknown line " + verb), false;
    }
  }
  return true;
}

}  // namespace tqdb
