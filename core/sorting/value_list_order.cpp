// The value-list reader the core assembly installs.
#include "sorting/value_list_order.h"

#include "core_service_setters.h"

namespace tabulo::core {
namespace {

ValueListItemsProc gValueListItems = nullptr;

}  // namespace

ValueListItemsProc CurrentValueListItems() { return gValueListItems; }
void SetValueListItems(ValueListItemsProc proc) { gValueListItems = proc; }

}  // namespace tabulo::core
