// Reading and keeping the source records the mapping dialog shows.
#include "import_sample_records.h"

namespace tabulo::exchange {

// Walks an import source record by record for display, keeping each record under its position. A
// record's end shows only when a value with another record number arrives, so that value waits in
// `pending_` as the start of the next record. The constructor reads nothing: Start has to run
// before the first step, and Next reads on from the last kept position.
ImportSampleRecords::ImportSampleRecords(ImportReader& reader, std::vector<std::string> names, int32_t recordCount)
    : reader_(&reader), names_(std::move(names)), recordCount_(recordCount) {}

void ImportSampleRecords::Start(ImportReader& reader) {
  reader_ = &reader;
  Start();
}

void ImportSampleRecords::Start() {
  kept_.clear();
  ended_ = false;
  havePending_ = false;
  reader_->SkipToFirstRecord();
  if (!names_.empty()) {
    lowest_ = 0;
    kept_[0] = names_;
    Show(0);
    return;
  }
  lowest_ = 1;
  std::vector<std::string> values;
  if (ReadRecord(&values)) kept_[1] = values;
  Show(1);
}

bool ImportSampleRecords::ReadRecord(std::vector<std::string>* values) {
  values->clear();
  if (ended_) return false;
  if (!havePending_) havePending_ = reader_->NextValue(&pending_);
  if (!havePending_) {
    ended_ = true;
    return false;
  }
  const int32_t record = pending_.recordNumber;
  while (havePending_ && pending_.recordNumber == record) {
    // Other repetitions and field numbers below 1 are consumed but not shown. A first value for
    // field 4 makes the row four long, its first three entries empty.
    if (pending_.fieldNumber >= 1 && pending_.repetition == 1) {
      if (values->size() < size_t(pending_.fieldNumber)) values->resize(size_t(pending_.fieldNumber));
      (*values)[size_t(pending_.fieldNumber) - 1] = pending_.value.substr(0, kSampleValueLimit);
    }
    havePending_ = reader_->NextValue(&pending_);
  }
  // With no value waiting, the record just read was the last, so CanGoNext can refuse at once
  // instead of after a failed read.
  if (!havePending_) ended_ = true;
  ++recordsRead_;
  return true;
}

bool ImportSampleRecords::CanGoNext() const {
  if (kept_.count(position_ + 1)) return true;
  if (recordCount_ > 0 && position_ >= recordCount_) return false;
  return !ended_ || havePending_;
}

void ImportSampleRecords::Next() {
  if (!CanGoNext()) return;
  if (!kept_.count(position_ + 1)) {
    std::vector<std::string> values;
    if (!ReadRecord(&values)) return;
    kept_[position_ + 1] = values;
  }
  Show(position_ + 1);
}

void ImportSampleRecords::Previous() {
  if (CanGoPrevious()) Show(position_ - 1);
}

void ImportSampleRecords::Show(int32_t position) {
  position_ = position;
  auto kept = kept_.find(position);
  shown_ = kept != kept_.end() ? kept->second : std::vector<std::string>();
}

}  // namespace tabulo::exchange
