// Tab-separated, comma-separated, BASIC and merge text. The current
// character is the one not yet taken: a value routine first steps over the
// delimiter it stands on (a field separator moves to the next field, a
// record end to field 1 of the next record, a repetition separator to the
// next repetition of the same field) and then reads the value up to the
// next delimiter. A line break character (11) or a line feed inside a value
// is a return.
#include "text_source_reader.h"

namespace tabulo::exchange {

std::vector<std::string> TextSourceReader::ReadFieldNames() {
  std::vector<std::string> names;
  if (type_ == kMergeType) {
    int32_t separators = 0;
    ReadMergeHeader(&names, &separators);
  } else if (type_ == kDifType) {
    names = ReadDifLabels();
  }
  return names;
}

void TextSourceReader::ReadMergeHeader(std::vector<std::string>* names, int32_t* separators) {
  SourceCharacterInput& in = input();
  in.Rewind();
  in.ReadNextChar();
  std::string name;
  bool quoted = false;
  while (!in.atEnd() && in.current() != characters().recordEnd) {
    const uint8_t c = in.current();
    if (c == characters().quote) quoted = !quoted;
    if (c == characters().mergeSeparator && !quoted) {
      ++*separators;
      names->push_back(name);
      name.clear();
    } else if (name.size() < 255) {
      name += char(c);
    }
    in.ReadNextChar();
  }
  if (!in.atEnd() || !name.empty() || !names->empty()) names->push_back(name);
}

void TextSourceReader::SkipToFirstRecord() {
  recordNumber_ = 0;
  fieldNumber_ = 0;
  repetition_ = 1;
  quoted_ = false;
  pending_.clear();
  difEnded_ = false;
  if (type_ == kDifType) {
    SkipToDifData();
    return;
  }
  Rewind();
  if (type_ == kMergeType) {
    std::vector<std::string> names;
    int32_t separators = 0;
    ReadMergeHeader(&names, &separators);  // stops on the header's record end
    if (input().atEnd()) return;
  }
  input().SetCurrent(characters().recordEnd);
}

bool TextSourceReader::Count(ImportCounts* counts) {
  counts->fields = counts->records = -1;
  if (type_ == kTabsType) return CountLines(counts, characters().tab, false, true);
  if (type_ == kComsType || type_ == kBasicType) return CountLines(counts, characters().comma, true, false);
  if (type_ == kDifType) return CountDif(counts);
  if (type_ != kMergeType) return false;
  std::vector<std::string> names;
  int32_t separators = 0;
  ReadMergeHeader(&names, &separators);
  ImportCounts rows;
  const bool counted = CountLines(&rows, characters().mergeSeparator, true, false);
  counts->fields = separators + 1;
  counts->records = rows.records;
  quoted_ = false;
  return counted;
}

// At most 501 lines are looked at; a source with more reports no record
// count (0), so the progress runs without a maximum.
bool TextSourceReader::CountLines(ImportCounts* counts, uint8_t separator, bool quotesHide, bool readAfter) {
  constexpr int32_t kCountedLines = 501;
  SourceCharacterInput& in = input();
  if (type_ != kMergeType) in.Rewind();
  int32_t lines = 0, largest = 0, inLine = 0;
  bool lineHasCharacters = false, quoted = false;
  in.ReadNextChar();
  while (!in.atEnd() && lines < kCountedLines) {
    const uint8_t c = in.current();
    if (quotesHide && c == characters().quote) quoted = !quoted;
    if (c == separator && !quoted) ++inLine;
    if (c == characters().recordEnd) {
      ++lines;
      largest = std::max(largest, inLine);
      inLine = 0;
      lineHasCharacters = false;
    } else {
      lineHasCharacters = true;
    }
    in.ReadNextChar();
  }
  if (in.atEnd() && lineHasCharacters) {
    ++lines;
    largest = std::max(largest, inLine);
  }
  if (readAfter) in.ReadNextChar();
  counts->fields = largest + 1;
  counts->records = in.atEnd() ? lines : 0;
  return true;
}

bool TextSourceReader::NextValue(HostTransferRecord* value) {
  bool delivered = false;
  if (type_ == kTabsType) delivered = ReadTabValue(value);
  else if (type_ == kComsType || type_ == kBasicType) delivered = ReadCommaValue(value, characters().comma, false);
  else if (type_ == kMergeType) delivered = ReadCommaValue(value, characters().mergeSeparator, true);
  else if (type_ == kDifType) delivered = ReadDifValue(value);
  if (delivered) {
    value->recordNumber = recordNumber_;
    value->fieldNumber = fieldNumber_;
    value->repetition = repetition_;
  }
  return delivered;
}

void TextSourceReader::StepOverDelimiter(uint8_t separator) {
  SourceCharacterInput& in = input();
  const uint8_t c = in.current();
  ++fieldNumber_;
  if (c == separator) {
    in.ReadNextChar();
    repetition_ = 1;
  } else if (c == characters().recordEnd) {
    in.ReadNextChar();
    fieldNumber_ = 1;
    repetition_ = 1;
    ++recordNumber_;
  } else if (c == characters().repetitionSeparator) {
    in.ReadNextChar();
    if (fieldNumber_ > 1) --fieldNumber_;
    ++repetition_;
  }
}

bool TextSourceReader::ReadTabValue(HostTransferRecord* value) {
  SourceCharacterInput& in = input();
  StartValue(value);
  if (in.atEnd()) return false;
  StepOverDelimiter(characters().tab);
  while (!in.atEnd()) {
    const uint8_t c = in.current();
    if (c == characters().recordEnd || c == characters().tab || c == characters().repetitionSeparator) break;
    Append(value, ValueCharacter(c));
    in.ReadNextChar();
  }
  return !in.atEnd() || !value->value.empty();
}

// Comma-separated and BASIC text: a value may be quoted, two quotes in a
// quoted value are one, and a quoted value holds separators and record ends.
// Merge text differs in two ways: an empty last field stays empty even when
// a quoted value is left open, and a quote inside an unquoted value opens one.
bool TextSourceReader::ReadCommaValue(HostTransferRecord* value, uint8_t separator, bool merge) {
  SourceCharacterInput& in = input();
  const ExchangeCharacters& ch = characters();
  StartValue(value);
  if (in.atEnd()) return false;
  const bool atDelimiter =
      in.current() == separator || in.current() == ch.recordEnd || in.current() == ch.repetitionSeparator;
  StepOverDelimiter(separator);
  if (atDelimiter)
    while (!in.atEnd() && in.current() == ' ') in.ReadNextChar();
  if (!in.atEnd() && in.current() == ch.quote && !quoted_) {
    in.ReadNextChar();
    quoted_ = true;
  }
  if (merge && !in.atEnd() && (in.current() == ch.repetitionSeparator || in.current() == ch.recordEnd))
    return true;
  for (;;) {
    while (!in.atEnd() && in.current() == ch.quote) {
      if (quoted_) {
        in.ReadNextChar();
        if (!in.atEnd() && in.current() == ch.quote) {
          Append(value, ch.quote);
          in.ReadNextChar();
        } else {
          quoted_ = false;
        }
      } else if (merge) {
        in.ReadNextChar();
        quoted_ = true;
        while (!in.atEnd() && in.current() == ' ') in.ReadNextChar();
      } else {
        Append(value, ch.quote);
        in.ReadNextChar();
      }
    }
    if (in.atEnd() || in.current() == ch.repetitionSeparator) break;
    if (!quoted_ && (in.current() == separator || in.current() == ch.recordEnd)) break;
    Append(value, ValueCharacter(in.current()));
    in.ReadNextChar();
  }
  return !in.atEnd() || !value->value.empty();
}

}  // namespace tabulo::exchange
