// DIF: a header of topic items (a topic word line, a line of two numbers
// separated by a comma, a string line) up to DATA, then data items (a line
// "TYPE,NUMBER" and a string line) in tuples that BOT starts and EOD ends.
// Type -1 is special (BOT, EOD), 0 a number (the string line its value
// indicator), 1 a string. VECTORS gives the field count and TUPLES the
// record count; a file titled "LEDGER" may have swapped them, which the
// count of its BOT items tells. A string runs to the quote that ends its
// line, across line ends (a return in the value), and two quotes in it
// are one quote, as other programs write them. A value holding repetition
// separators is delivered as that many repetitions of one field.
#include <cstdlib>

#include "text_source_reader.h"

namespace tabulo::exchange {
namespace {

bool StartsWith(const std::string& line, const char* word) { return line.rfind(word, 0) == 0; }

// The number after the comma of a "NUMBER,NUMBER" line.
long NumberAfterComma(const std::string& line) {
  const size_t comma = line.find(',');
  return comma == std::string::npos ? 0 : std::strtol(line.c_str() + comma + 1, nullptr, 10);
}

}  // namespace

bool TextSourceReader::ReadDifLine(std::string* line) {
  SourceCharacterInput& in = input();
  line->clear();
  if (in.atEnd()) return false;
  while (!in.atEnd() && in.current() != characters().recordEnd) {
    if (line->size() < 255) *line += char(in.current());
    in.ReadNextChar();
  }
  if (!in.atEnd()) in.ReadNextChar();
  return true;
}

void TextSourceReader::ReadDifString(std::string* text) {
  SourceCharacterInput& in = input();
  const ExchangeCharacters& ch = characters();
  HostTransferRecord value;
  StartValue(&value);
  const bool quoted = !in.atEnd() && in.current() == ch.quote;
  if (quoted) in.ReadNextChar();
  while (!in.atEnd()) {
    const uint8_t c = in.current();
    if (quoted && c == ch.quote) {
      in.ReadNextChar();
      if (!in.atEnd() && in.current() == ch.quote) {
        Append(&value, ch.quote);
        in.ReadNextChar();
        continue;
      }
      if (in.atEnd() || in.current() == ch.recordEnd) break;
      Append(&value, ch.quote);  // a quote inside the line is the quote itself
      continue;
    }
    if (!quoted && c == ch.recordEnd) break;
    Append(&value, ValueCharacter(c));
    in.ReadNextChar();
  }
  if (!in.atEnd()) in.ReadNextChar();  // the line's end
  *text = std::move(value.value);
}

bool TextSourceReader::CountDif(ImportCounts* counts) {
  SourceCharacterInput& in = input();
  in.Rewind();
  in.ReadNextChar();
  while (!in.atEnd() && in.current() == characters().recordEnd) in.ReadNextChar();
  std::string topic, numbers, title;
  if (!ReadDifLine(&topic) || !StartsWith(topic, "TABLE")) return false;
  if (!ReadDifLine(&numbers) || NumberAfterComma(numbers) != 1) return false;
  ReadDifLine(&title);
  const bool ledger = title == std::string(1, char(characters().quote)) + "LEDGER" + char(characters().quote);
  int32_t fields = 0, records = 0;
  while (ReadDifLine(&topic) && !StartsWith(topic, "DATA")) {
    std::string text;
    ReadDifLine(&numbers);
    ReadDifString(&text);
    if (StartsWith(topic, "VECTORS")) fields = int32_t(NumberAfterComma(numbers));
    else if (StartsWith(topic, "TUPLES")) records = int32_t(NumberAfterComma(numbers));
  }
  if (ledger) {
    int32_t tuples = 0;
    std::string line;
    while (tuples <= records && ReadDifLine(&line))
      if (StartsWith(line, "BOT")) ++tuples;
    if (tuples != records) std::swap(fields, records);
  }
  counts->fields = fields;
  counts->records = records;
  return fields >= 1 && records >= 1;
}

std::vector<std::string> TextSourceReader::ReadDifLabels() {
  SourceCharacterInput& in = input();
  in.Rewind();
  in.ReadNextChar();
  std::vector<std::string> names;
  std::string topic, numbers, text;
  while (ReadDifLine(&topic) && !StartsWith(topic, "DATA")) {
    ReadDifLine(&numbers);
    ReadDifString(&text);
    if (StartsWith(topic, "LABEL")) names.push_back(text.substr(0, 255));
  }
  return names;
}

void TextSourceReader::SkipToDifData() {
  SourceCharacterInput& in = input();
  in.Rewind();
  in.ReadNextChar();
  std::string line;
  while (ReadDifLine(&line)) {
    if (StartsWith(line, "DATA")) {
      ReadDifLine(&line);  // its numbers
      ReadDifLine(&line);  // its string
      return;
    }
  }
}

bool TextSourceReader::DeliverPending(HostTransferRecord* value) {
  if (pending_.empty()) return false;
  value->value = std::move(pending_.front());
  pending_.pop_front();
  ++repetition_;
  return true;
}

bool TextSourceReader::ReadDifValue(HostTransferRecord* value) {
  if (DeliverPending(value)) return true;
  if (difEnded_) return false;
  std::string header, line;
  while (ReadDifLine(&header)) {
    if (header.empty()) continue;
    const size_t digit = header.find_first_of("-0123456789");
    const long type = digit == std::string::npos ? 2 : std::strtol(header.c_str() + digit, nullptr, 10);
    if (type == -1) {
      ReadDifLine(&line);
      if (StartsWith(line, "BOT")) {
        ++recordNumber_;
        fieldNumber_ = 0;
      } else if (StartsWith(line, "EOD")) {
        difEnded_ = true;
        return false;
      }
      continue;
    }
    std::string text;
    if (type == 0) {
      const size_t comma = header.find(',');
      text = comma == std::string::npos ? std::string() : header.substr(comma + 1);
      const size_t start = text.find_first_not_of(' ');
      text = start == std::string::npos ? std::string() : text.substr(start);
      ReadDifLine(&line);  // the value indicator
    } else if (type == 1) {
      ReadDifString(&text);
    } else {
      ReadDifLine(&line);  // an item of a type this reader does not know: passed over
      continue;
    }
    ++fieldNumber_;
    repetition_ = 1;
    size_t start = 0, separator;
    const char rep = char(characters().repetitionSeparator);
    while ((separator = text.find(rep, start)) != std::string::npos) {
      pending_.push_back(text.substr(start, separator - start));
      start = separator + 1;
    }
    pending_.push_back(text.substr(start));
    value->value = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }
  return false;
}

}  // namespace tabulo::exchange
