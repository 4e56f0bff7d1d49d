// The symbols a text object's text may hold, replaced by their values when
// the object is drawn: "##" the page number, "@@" the record number, "//"
// the date, "::" the time, two vertical bars the user name, and a merge
// field "<<name>>" the value of a field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::browse {

// What a merge field shows: its text and, for a negative number whose
// format shows negatives in a colour, that colour (0x00BBGGRR).
struct MergedValue {
  std::string text;
  bool coloured = false;
  uint32_t colour = 0;
};

struct TextSymbolValues {
  std::string page, record, date, time, userName;
  // A merge field's value by the text between its brackets (its field's
  // name in layout mode); false leaves the merge field as it stands.
  std::function<bool(const std::string& name, MergedValue* value)> mergeField;
};

// Bytes of a substituted text drawn in a colour of their own: a merged
// value that asked for one.
struct ColouredSpan {
  size_t start = 0, length = 0;
  uint32_t colour = 0;
  bool operator==(const ColouredSpan& other) const {
    return start == other.start && length == other.length && colour == other.colour;
  }
};

// A colour run of a text: its bytes from `start` up to the next run's start
// (the last run up to the text's end).
struct ColourRun {
  size_t start = 0;
  uint32_t colour = 0;
  bool operator==(const ColourRun& other) const { return start == other.start && colour == other.colour; }
};

// Whether the text holds a symbol: a character of "#@/:|<" twice in a row.
bool HoldsTextSymbols(const std::string& text);

// The text with each symbol replaced by its value (at most 255 characters
// each); with namesOnly (layout mode) only the text between a merge field's
// brackets is replaced, by its field's name, and nothing else. A "//"
// after a ":" and before a character other than a space is part of a web
// address and stays; a merge field whose value is empty on a line of its
// own takes its line's end along. The merged values that asked for a
// colour go to `coloured`, where they lie in the text answered.
std::string SubstituteTextSymbols(const std::string& text, const TextSymbolValues& values, bool namesOnly,
                                  std::vector<ColouredSpan>* coloured = nullptr);

// A typed text as it is stored: between the brackets of each merge field
// whose name (a field's, or "relationship::field") `valueKeyOf` resolves to
// a field value key, that key written a letter for each half byte after a
// marker; a name of no field stays as typed.
using MergeFieldKeyOf = std::function<bool(const std::string& name, uint8_t* valueKey)>;
std::string EncodeMergeFieldNames(const std::string& text, const MergeFieldKeyOf& valueKeyOf);

// The value key a stored merge field holds between its brackets (after
// the marker, a letter for each half byte; at most 15 bytes) and its
// relationship and field keys (buffers of a store key's size); false when
// it holds none.
bool DecodeMergeFieldKey(const std::string& between, uint8_t* valueKey, uint8_t* relation, uint8_t* field);

// The colour runs of a text of `length` bytes: the text's own colour with
// the coloured spans in theirs; a run begins at 0 and wherever the colour
// changes (an empty span begins none).
std::vector<ColourRun> TextColourRuns(size_t length, const std::vector<ColouredSpan>& coloured, uint32_t colour);

}  // namespace tabulo::browse
