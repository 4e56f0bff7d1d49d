// The setters that hand each part of the core the service it calls. Only the
// core assembly (core_assembly.cpp) installs services, all at once when the
// core starts and none when it stops, so no program, tool or test can leave
// one out or swap one behind the others' back: they name their services in a
// CoreServices and start the core with StartCore. The parts that keep a
// service include this header for their own setter's declaration only.
#pragma once
#include <cstdint>

#include "hosted_requests.h"
#include "sorting/value_list_order.h"
#include "values/field_value_read.h"

namespace tabulo::core {

struct ShellServices;
class AppRegistry;
class Relationships;
struct ContainerUseHooks;
struct RecordStateHooks;
class PlugInNotices;
class RecordDisplay;
struct NetworkHooks;
struct DocumentFiles;

// Null stands for "none" in each (the shell and the registry return to their
// stand-ins, the language map offers every language).
void SetShellServices(const ShellServices* services);
void SetAppRegistry(AppRegistry* registry);
void SetIndexLanguageMap(const uint8_t* map);
void SetRelationships(Relationships* relationships);
void SetContainerUseHooks(const ContainerUseHooks* hooks);
void SetRecordStateHooks(const RecordStateHooks* hooks);
void SetPlugInNotices(PlugInNotices* notices);
void SetRecordDisplay(RecordDisplay* display);
void SetNetworkHooks(const NetworkHooks* hooks);
void SetHostedRequestProc(HostedRequestProc proc);
void SetDocumentFiles(const DocumentFiles* files);
void SetSummaryValueReader(SummaryValueReader reader);
void SetValueListItems(ValueListItemsProc proc);

}  // namespace tabulo::core
