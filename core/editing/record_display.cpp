// The installed record display.
#include "editing/record_display.h"
#include "core_service_setters.h"

namespace tabulo::core {
namespace {
RecordDisplay* gDisplay = nullptr;
}

void SetRecordDisplay(RecordDisplay* display) { gDisplay = display; }
RecordDisplay* CurrentRecordDisplay() { return gDisplay; }

}  // namespace tabulo::core
