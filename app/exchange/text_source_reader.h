// `TextSourceReader`: tab-separated (TABS), comma-separated (COMS), BASIC
// (BASC) and merge (MRGE) text, and DIF. Each type has its own value
// routine; the line-oriented ones share the record, field and repetition
// counting of text_source_reader.cpp, DIF has dif_source_reader.cpp.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "import_reader.h"

namespace tabulo::exchange {

class TextSourceReader : public ImportReader {
 public:
  TextSourceReader(FileTypeCode type, const ImportReaderSettings& settings)
      : ImportReader(settings, SourceCharacters::kTranslated), type_(type) {}

  std::vector<std::string> ReadFieldNames() override;
  void SkipToFirstRecord() override;
  [[nodiscard]] bool Count(ImportCounts* counts) override;
  [[nodiscard]] bool NextValue(HostTransferRecord* value) override;

 private:
  // Tab-separated, comma-separated and merge text.
  bool ReadTabValue(HostTransferRecord* value);
  bool ReadCommaValue(HostTransferRecord* value, uint8_t separator, bool merge);
  // Counts lines and the largest number of separators in one line.
  bool CountLines(ImportCounts* counts, uint8_t separator, bool quotesHide, bool readAfter);
  // Steps over the delimiter the current character is; true when it was one.
  void StepOverDelimiter(uint8_t separator);
  void ReadMergeHeader(std::vector<std::string>* names, int32_t* separators);

  // DIF.
  bool CountDif(ImportCounts* counts);
  std::vector<std::string> ReadDifLabels();
  void SkipToDifData();
  bool ReadDifValue(HostTransferRecord* value);
  // One line up to its end (the end consumed), cut at 255 characters.
  bool ReadDifLine(std::string* line);
  // A DIF string line's value: quoted text runs to the quote that ends its
  // line, across line ends; two quotes are one.
  void ReadDifString(std::string* text);
  bool DeliverPending(HostTransferRecord* value);

  FileTypeCode type_;
  int32_t recordNumber_ = 0;
  int32_t fieldNumber_ = 0;
  int16_t repetition_ = 1;
  bool quoted_ = false;
  // DIF: the repetitions of the current item still to deliver.
  std::deque<std::string> pending_;
  bool difEnded_ = false;
};

}  // namespace tabulo::exchange
