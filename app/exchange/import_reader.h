// The readers of import sources. A reader gives the import its source's
// field and record counts, the field names the source carries and then one
// value at a time, with the record number, field number and repetition the
// value belongs to. `SylkReader` reads SYLK; `TextSourceReader` every other
// built-in text type (tab-separated, comma-separated, BASIC, merge, DIF).
//
// Values are text in the stored characters. A value longer than 64,000
// bytes is cut there; the reader counts the values it cut, and a reader
// whose bytes go through the character set's translation counts the
// characters of its values the translation changed (a byte of a character
// the stored set lacks arrives as the stored character it is paired with),
// so that the import can report them once after its pass.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange_characters.h"
#include "export_formats.h"
#include "import_source_input.h"

namespace tabulo::exchange {

constexpr size_t kImportValueLimit = 64000;

// The value in transit and where it goes.
struct HostTransferRecord {
  int32_t recordNumber = 0;
  int32_t fieldNumber = 0;
  int16_t repetition = 1;
  std::string value;
};

struct ImportCounts {
  int32_t fields = -1;
  int32_t records = -1;  // 0 or less: not known
};

// What the readers need to know of the target's international settings:
// dates and times of spreadsheet cells are written in its formats.
struct ImportTextFormats {
  uint8_t dateOrder = 0;  // 0 month day year, 1 day month year, 2 year month day
  char dateSeparator = '/';
  char timeSeparator = ':';
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  std::string currency = "$";
};

struct ImportReaderSettings {
  ExchangeCharacters characters;
  uint8_t characterSet = kImportWindows;
  ImportTextFormats formats;
  // SYLK's accent table: byte triples (accent, letter, result).
  std::string accentTable;
};

// Whether a reader's bytes are stored characters already (another database
// file's, a filter module's) or go through the character set's translation.
enum class SourceCharacters : uint8_t { kStored, kTranslated };

class ImportReader {
 public:
  explicit ImportReader(const ImportReaderSettings& settings,
                        SourceCharacters characters = SourceCharacters::kStored);
  virtual ~ImportReader() = default;
  ImportReader(const ImportReader&) = delete;
  ImportReader& operator=(const ImportReader&) = delete;

  // Takes the source; the reader reads nothing yet.
  void Open(std::unique_ptr<ImportByteSource> source);
  virtual void Close() { input_.reset(), source_.reset(); }
  // The names of the source's fields, when it carries them.
  virtual std::vector<std::string> ReadFieldNames() { return {}; }
  // Before the first value of the first record.
  virtual void SkipToFirstRecord() { Rewind(); }
  virtual void Rewind() {
    if (input_) input_->Rewind();
  }
  // Field and record counts; false when the source is not of its type.
  [[nodiscard]] virtual bool Count(ImportCounts* counts) = 0;
  // The next value; false when there is none (the source is exhausted).
  [[nodiscard]] virtual bool NextValue(HostTransferRecord* value) = 0;

  // How many repetitions a source column (from 1) delivers for each record:
  // more than one only for a source whose fields repeat.
  virtual int16_t SourceRepetitions(int32_t column) const {
    (void)column;
    return 1;
  }
  // A source column's data type (from 1) where the source's fields carry
  // one (another database file's); 0 where they do not.
  virtual uint8_t SourceDataType(int32_t column) const {
    (void)column;
    return 0;
  }

  // The character between repetitions of one value in the source.
  uint8_t repetitionSeparator() const { return settings_.characters.repetitionSeparator; }
  // Values cut at kImportValueLimit since the counts were cleared.
  uint32_t valuesCut() const { return valuesCut_; }
  // Characters of the values since the counts were cleared that the stored
  // set lacks, each made "?" or another character (a filter module's count,
  // where it gives one).
  virtual uint32_t charactersReplaced() const { return charactersReplaced_; }
  // A pass counts only its own values, not those read for counting or for
  // the mapping dialog's samples.
  void ClearCounts() { valuesCut_ = charactersReplaced_ = 0; }

 protected:
  SourceCharacterInput& input() { return *input_; }
  // The source's bytes as they are, for binary formats.
  ImportByteSource& source() { return *source_; }
  const ExchangeCharacters& characters() const { return settings_.characters; }
  const ImportReaderSettings& settings() const { return settings_; }
  // A character of a value as stored: the line break character and a line
  // feed inside a line are line breaks, stored as returns.
  uint8_t ValueCharacter(uint8_t c) const {
    return c == characters().lineBreak || c == '\n' ? characters().recordEnd : c;
  }
  // Appends to a value, cutting it at the limit (the cut counted once).
  void Append(HostTransferRecord* value, uint8_t character);
  // Characters a reader made "?" itself (not through the translation).
  void CharactersReplaced(uint32_t count) { charactersReplaced_ += count; }
  // Marks the start of a value: a cut is counted once per value.
  void StartValue(HostTransferRecord* value) {
    value->value.clear();
    cutCounted_ = false;
  }

 private:
  ImportReaderSettings settings_;
  std::unique_ptr<ImportByteSource> source_;
  std::unique_ptr<SourceCharacterInput> input_;
  uint32_t valuesCut_ = 0;
  bool cutCounted_ = false;
  uint32_t charactersReplaced_ = 0;
  // The stored characters the translation makes of bytes whose character
  // the stored set lacks (none for stored sources).
  std::array<bool, 256> replacedCharacters_ = {};
};

// The reader of a built-in type; null for a type without one.
std::unique_ptr<ImportReader> CreateImportReader(FileTypeCode type, const ImportReaderSettings& settings);
// The character set a source of `type` is read in when none was chosen for
// this reading: a worksheet's text in the DOS set its export writes (code
// page 437, translated whole), any other source's in `stored`.
uint8_t SourceCharacterSet(FileTypeCode type, uint8_t stored);

}  // namespace tabulo::exchange
