// Text symbols replaced by their values, scanning once from the start.
#include "text_symbols.h"

#include <algorithm>

#include <cstring>

#include "fields/field_area.h"
#include "string_kit.h"

namespace tabulo::browse {
namespace {

// Finds doubled characters in a text and puts values in their place, and turns the names between
// merge brackets into stored keys with the same scanner. SubstituteTextSymbols does the scan,
// asking a callback for each merge field; EncodeMergeFieldNames reuses it in names-only mode with
// a callback that answers encoded keys. The coloured spans it reports are positions in the
// finished text, which TextColourRuns then turns into runs.
constexpr size_t kLongestValue = 255;
constexpr size_t kLongestName = 255;

bool IsSymbolCharacter(char c, bool namesOnly) {
  return namesOnly ? c == '<' : std::string("#@/:|<").find(c) != std::string::npos;
}

const std::string* ValueOf(char symbol, const TextSymbolValues& values) {
  switch (symbol) {
    case '#': return &values.page;
    case '@': return &values.record;
    case '/': return &values.date;
    case ':': return &values.time;
    case '|': return &values.userName;
    default: return nullptr;
  }
}

}  // namespace

bool HoldsTextSymbols(const std::string& text) {
  // Writing the bound as i + 1 keeps an empty text from wrapping size() - 1 round to a huge
  // number.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (IsSymbolCharacter(text[i], false) && text[i + 1] == text[i]) return true;
  return false;
}

std::string SubstituteTextSymbols(const std::string& text, const TextSymbolValues& values, bool namesOnly,
                                  std::vector<ColouredSpan>* coloured) {
  std::string out = text;
  size_t i = 0;
  while (i + 1 < out.size()) {
    char c = out[i];
    if (!IsSymbolCharacter(c, namesOnly) || out[i + 1] != c) {
      ++i;
      continue;
    }
    if (c == '<') {
      size_t close = out.find(">>", i + 2);
      MergedValue merged;
      size_t length = close == std::string::npos ? 0 : close - i - 2;
      if (close == std::string::npos || length == 0 || length > kLongestName || !values.mergeField ||
          !values.mergeField(out.substr(i + 2, length), &merged)) {
        // Moving on by one character gives an overlapping bracket its own chance: in "<<<name>>"
        // the first try asks for "<name", the second for "name".
        ++i;
        continue;
      }
      const std::string value = merged.text.substr(0, kLongestValue);
      if (namesOnly) {
        // Layout mode keeps the brackets: the text stays a merge field.
        out.replace(i + 2, length, value);
        // Steps over both bracket pairs and the new name, so an inserted name is not scanned
        // itself.
        i += 2 + value.size() + 2;
        continue;
      }
      size_t end = close + 2;
      // An empty merge field alone on its line leaves no empty line.
      if (value.empty() && (i == 0 || out[i - 1] == '\r') && end < out.size() && out[end] == '\r') ++end;
      out.replace(i, end - i, value);
      // Later replacements lie behind it: its place in the text stays.
      if (coloured && merged.coloured && !value.empty()) coloured->push_back({i, value.size(), merged.colour});
      i += value.size();
      continue;
    }
    if (c == '/' && i > 0 && out[i - 1] == ':' && i + 2 < out.size() && out[i + 2] != ' ') {
      i += 2;  // a web address keeps its slashes
      continue;
    }
    // ValueOf cannot answer null here: '<' was dealt with above, and the switch covers the other
    // symbol characters.
    std::string value = ValueOf(c, values)->substr(0, kLongestValue);
    out.replace(i, 2, value);
    // Skipping the value keeps a user name or date that holds "##" from being replaced in turn.
    i += value.size();
  }
  return out;
}

std::vector<ColourRun> TextColourRuns(size_t length, const std::vector<ColouredSpan>& coloured, uint32_t colour) {
  // Runs are added only at the back, so the spans must come in ascending order without
  // overlapping. Length 10 with a span of 4 at 3 gives runs at 0, 3 and 7.
  std::vector<ColourRun> runs{{0, colour}};
  auto begin = [&](size_t at, uint32_t runColour) {
    if (at >= length && at > 0) return;
    if (runs.back().start == at) runs.back().colour = runColour;
    else if (runs.back().colour != runColour) runs.push_back({at, runColour});
    // Two neighbouring runs of one colour are one run.
    if (runs.size() > 1 && runs[runs.size() - 2].colour == runs.back().colour) runs.pop_back();
  };
  for (const ColouredSpan& span : coloured) {
    if (span.length == 0 || span.start >= length) continue;
    begin(span.start, span.colour);
    begin(std::min(span.start + span.length, length), colour);
  }
  return runs;
}

bool DecodeMergeFieldKey(const std::string& between, uint8_t* valueKey, uint8_t* relation, uint8_t* field) {
  uint8_t encoded[256] = {};
  uint16_t repetition = 1;
  // The decoder takes a length byte first, so longer text is cut to 255 bytes.
  encoded[0] = uint8_t(std::min<size_t>(between.size(), 255));
  std::memcpy(encoded + 1, between.data(), encoded[0]);
  return shell::DecodeLetterHex(encoded, valueKey, 16, 15) && valueKey[0] != 0 &&
         core::SplitFieldValueKey(valueKey, relation, field, &repetition);
}

std::string EncodeMergeFieldNames(const std::string& text, const MergeFieldKeyOf& valueKeyOf) {
  TextSymbolValues values;
  // Answering false for an unknown name or an empty key leaves the typed text between the brackets
  // unchanged.
  values.mergeField = [&valueKeyOf](const std::string& name, MergedValue* value) {
    uint8_t valueKey[256] = {}, encoded[256] = {};
    if (!valueKeyOf(name, valueKey) || valueKey[0] == 0) return false;
    shell::EncodeLetterHex(valueKey, encoded, sizeof encoded);
    value->text.assign(reinterpret_cast<const char*>(encoded + 1), encoded[0]);
    return true;
  };
  return SubstituteTextSymbols(text, values, true);
}

}  // namespace tabulo::browse
