// What editing asks of the record display after records change: redraw the
// window of a document, its field objects depending on the pseudo-trigger,
// and the related displays of documents referring to it. The browse code
// installs its procedures; until then requests go nowhere.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct DocRecord;
struct RecordSet;

class RecordDisplay {
 public:
  virtual ~RecordDisplay() = default;
  virtual void InvalDocRect(DocRecord* document) = 0;
  virtual void RedrawFieldDependents(DocRecord* document) = 0;
  virtual void RefreshRelatedDisplays(DocRecord* document) = 0;
};

RecordDisplay* CurrentRecordDisplay();  // null when none is installed

}  // namespace tabulo::core
