// `ImportSampleRecords`: the source column of the import field mapping
// dialog. It shows the names the source gave (position 0) or the values of
// one source record at a time (positions from 1), read from the reader
// value by value until the record number changes. Every record read is kept
// by its position, so stepping back shows it again without reading the
// source, and stepping forward over a kept record reads nothing.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "import_reader.h"

namespace tabulo::exchange {

// Values longer than this are cut for showing.
constexpr size_t kSampleValueLimit = 255;

class ImportSampleRecords {
 public:
  // `recordCount`: the source's count, 0 or less when not known.
  ImportSampleRecords(ImportReader& reader, std::vector<std::string> names, int32_t recordCount);

  // From the start of the source: the names when there are any, else the
  // first record. Called again after the reader was made anew (another
  // character set), it forgets every kept record.
  void Start();
  void Start(ImportReader& reader);

  int32_t position() const { return position_; }
  int32_t recordCount() const { return recordCount_; }
  // The rows shown now, one per source field.
  const std::vector<std::string>& shown() const { return shown_; }
  bool CanGoNext() const;
  bool CanGoPrevious() const { return position_ > lowest_; }
  void Next();
  void Previous();
  // How many records were read from the source (not from the kept ones).
  uint32_t recordsRead() const { return recordsRead_; }

 private:
  bool ReadRecord(std::vector<std::string>* values);
  void Show(int32_t position);

  ImportReader* reader_;
  std::vector<std::string> names_;
  int32_t recordCount_;
  int32_t position_ = 0;
  int32_t lowest_ = 0;
  bool ended_ = false;
  std::map<int32_t, std::vector<std::string>> kept_;
  std::vector<std::string> shown_;
  HostTransferRecord pending_;
  bool havePending_ = false;
  uint32_t recordsRead_ = 0;
};

}  // namespace tabulo::exchange
