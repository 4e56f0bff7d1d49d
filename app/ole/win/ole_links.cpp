// Edit > Links over the current record's container values (in layout
// mode the layout's unlocked picture objects): while the library's Links
// dialog runs, the window gives it the values whose 'OLER' record says
// linked (loaded, or the object shown open reused) one after the other,
// stores a refreshed link's presentation, and keeps a link's new update
// mode in its 'OLER' record; when the dialog ends, the links it changed are
// stored, the objects loaded for it released and the window drawn again. A
// print run may bring the links it draws up to date first (those of
// containers and picture objects that update by themselves), storing them
// again and drawing their windows anew once it has ended. The table's
// rules and the refresh list's are platform-free (ole_links_table.h); the
// library's entries and the loading and storing of objects are shared with
// the rest of the OLE code (ole_support.h).
#include "ole_links.h"

#include <cstring>
#include <utility>
#include <vector>

#include "alert_wiring.h"
#include "browse_window.h"
#include "container_values.h"
#include "event_log.h"
#include "layout_embedded_objects.h"
#include "ole_links_table.h"
#include "ole_objects.h"
#include "ole_support.h"
#include "records/record_modify_check.h"

namespace tabulo::app {
using namespace ole;

namespace {

using browse::ContainerItem;
using browse::LinksTable;
using browse::Tag;

constexpr int16_t kLinkNotStored = 2;  // the alert of a refresh that could not be stored
constexpr int16_t kOleLinkFailed = 3, kNoObjectInformation = -1;

// The Links dialog of a window while it runs (the dialog is modal: at most
// one for the program).
struct LinksSession {
  shell::DocRecord* doc;
  LinksTable table;
  std::vector<browse::ContainerTarget> targets;  // the walk's values
};
LinksSession*& Session() {
  static LinksSession* session = nullptr;
  return session;
}
LinksSession* SessionOf(const shell::DocRecord* doc) {
  LinksSession* session = Session();
  return session != nullptr && session->doc == doc ? session : nullptr;
}

HWND WindowOf(const shell::DocRecord* doc) { return static_cast<HWND>(doc->window); }

// The link's object stored again as its value: the open one as the
// selected container's, any other into the value the walk found it in.
int16_t StoreLink(LinksSession& session, const browse::LinkEntry& entry) {
  void* object = reinterpret_cast<void*>(entry.object);
  if (FieldObject* field = FieldOf(object)) return SaveOleObjectToStore(*field);
  const browse::ContainerTarget& target = session.targets[entry.candidate];
  std::vector<ContainerItem> items;
  const int16_t code = StoreTargetAgain(object, session.doc, target, &items);
  // A layout's picture objects showing it are drawn again (the window's
  // record display is drawn when the dialog ends).
  if (code == 0 && target.set == nullptr) TargetValueChanged(session.doc, target);
  LogEvent("ole link stored code %d items%s", code, TagList(items).c_str());
  return code;
}

// 1692: the next value of the walk that is a link, or none.
LRESULT NextLink(shell::DocRecord* doc, void** next) {
  *next = nullptr;
  LinksSession* session = SessionOf(doc);
  if (session == nullptr) return 0;
  size_t at = 0;
  while (session->table.NextLinked(&at)) {
    void* open = reinterpret_cast<void*>(session->table.OpenObjectFor(at));
    void* object = open != nullptr ? open : LoadOleObject(doc, session->targets[at]);
    if (object == nullptr) continue;
    // The library has the last word on what is a link.
    if (!Lib().isLink(object)) {
      if (object != open) ReleaseOleObject(WindowOf(doc), object);
      continue;
    }
    session->table.Add(reinterpret_cast<uintptr_t>(object), at);
    LogEvent("ole link %zu given", at);
    *next = object;
    return 1;
  }
  LogEvent("ole links walked %zu", session->table.entries().size());
  return 0;
}

// 1717: the link's new update mode, kept in its 'OLER' record; stored when
// the dialog ends, or at once without the dialog.
void KeepUpdateMode(shell::DocRecord* doc, void* object, uint8_t automatic) {
  HANDLE handle = Lib().objectRecord(object);
  auto* record = handle != nullptr ? static_cast<browse::OleRecord*>(GlobalLock(handle)) : nullptr;
  if (record == nullptr) return;
  record->autoUpdate = automatic != 0 ? 1 : 0;
  GlobalUnlock(handle);
  LinksSession* session = SessionOf(doc);
  if (session != nullptr && session->table.MarkChanged(reinterpret_cast<uintptr_t>(object))) return;
  if (FieldObject* field = FieldOf(object)) SaveOleObjectToStore(*field);
}

}  // namespace

LRESULT HandleLinkMessage(shell::DocRecord* doc, UINT message, WPARAM wParam, LPARAM lParam) {
  void* object = reinterpret_cast<void*>(lParam);
  LinksSession* session = SessionOf(doc);
  switch (message) {
    case 1692: return lParam != 0 ? NextLink(doc, reinterpret_cast<void**>(lParam)) : 0;
    case 1693: {
      const browse::LinkEntry* entry = session != nullptr ? session->table.Find(uintptr_t(object)) : nullptr;
      if (entry == nullptr) return 0;
      const int16_t code = StoreLink(*session, *entry);
      LogEvent("ole link refreshed code %d", code);
      if (code != 0) ShowErrorAlert(kLinkNotStored);
      else session->table.ClearChanged(uintptr_t(object));
      return code == 0;
    }
    case 1717: KeepUpdateMode(doc, object, uint8_t(wParam)); return 0;
    case 1718: return session != nullptr && session->table.MarkChanged(uintptr_t(object));
    default: return 0;
  }
}

namespace {

// The values refreshed during the print run.
browse::OleRefreshQueue& Refreshes() {
  static browse::OleRefreshQueue queue;
  return queue;
}

// A container value holding a link, brought up to date with its source
// and stored again (only when it is not up to date, with whenStale): the
// selected container's open object is updated itself, since a second copy
// updated beside it would be overwritten by its next save. 0 when updated
// and stored (or already up to date), 3 when the link could not be loaded
// or updated, else the store's error.
int16_t UpdateLinkOfValue(shell::DocRecord* doc, const browse::ContainerTarget& target, const uint8_t* id,
                          bool whenStale, const char* why) {
  FieldObject& field = CurrentFieldObject();
  uint8_t openId[8] = {};
  const bool layoutObject = target.set == nullptr;
  const bool open = field.object != nullptr && field.doc == doc && field.InLayout() == layoutObject &&
                    TargetValueId(field.target, openId) && std::memcmp(openId, id, size_t(id[0]) + 1) == 0;
  void* link = open ? field.object : LoadOleObject(doc, target);
  if (link == nullptr) return kOleLinkFailed;
  int16_t code = 0;
  if (!whenStale || Lib().linkIsUpToDate(link) == 0) {
    if (Lib().updateLink(link) != 0) {
      code = kOleLinkFailed;
    } else if (open) {
      code = SaveOleObjectToStore(field);
    } else {
      std::vector<ContainerItem> items;
      code = StoreTargetAgain(link, doc, target, &items);
    }
    if (code == 0) Refreshes().Add(browse::OleRefresh{uintptr_t(doc), layoutObject, browse::LinkKeyOf(id)});
    LogEvent("ole link updated %s code %d%s", why, code, open ? " (the open object)" : "");
  }
  if (!open) ReleaseOleObject(WindowOf(doc), link);
  return code;
}

// A link updated by itself, drawn for printing (a container's value or a
// layout picture object's stored object): brought up to date with its
// source and stored again when it is not.
void UpdateOleLinkForDrawing(shell::DocRecord* doc, core::RecordSet* set, const layout::LayoutObjectRecord& object,
                             int repetition) {
  uint8_t id[8] = {};
  std::vector<uint8_t> item;
  browse::OleRecord record;
  const bool pictureObject = object.objectType == layout::kPictureObject;
  // A picture object's stored object belongs to no record: the file's write protection decides.
  const browse::ContainerTarget target{pictureObject ? nullptr : set, object, repetition, {}, 0};
  if (!OleSupportOn() || doc == nullptr || (!pictureObject && set == nullptr) ||
      !CanRefreshOleLinks(doc, target.set) || !TargetValueId(target, id) ||
      !browse::ReadContainerItem(DocumentOfTarget(doc, target), id, Tag("OLER"), &item) ||
      !browse::ReadOleRecordItem(item, &record) || record.linked == 0 || record.autoUpdate == 0)
    return;
  // Printing goes on with the picture stored last when the link's source cannot be read.
  (void)UpdateLinkOfValue(doc, target, id, true, "for printing");
}

}  // namespace

int16_t UpdateSelectedOleLink(shell::DocRecord* doc) {
  browse::ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<uint8_t> item;
  // Nothing is done unless an object is selected.
  if (!OleSupportOn() || !browse::BrowseContainerTarget(doc, &target) ||
      !browse::ContainerValueId(target.set, target.object, target.repetition, id) ||
      !browse::ReadContainerItem(target.set->document, id, Tag("OLER"), &item))
    return 0;
  browse::OleRecord record;
  if (!browse::ReadOleRecordItem(item, &record)) return kNoObjectInformation;
  if (record.linked == 0) return 0;
  if (!CanRefreshOleLinks(doc, target.set)) return kOleLinkFailed;
  return UpdateLinkOfValue(doc, target, id, false, "by a step");
}

bool CanRefreshOleLinks(shell::DocRecord* doc, core::RecordSet* set) {
  if (set != nullptr) return core::RecordSetCanModify(set, false);
  return doc != nullptr && doc->openState.readOnly == 0;
}

void BeginOleRefreshes(shell::DocRecord* doc, bool refreshLinks) {
  Refreshes().Clear();
  if (!refreshLinks || !OleSupportOn()) {
    browse::OleLinkRefresh() = nullptr;
    return;
  }
  browse::OleLinkRefresh() = [doc](core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition) {
    UpdateOleLinkForDrawing(doc, set, object, repetition);
  };
}

void RunOleRefreshes() {
  browse::OleLinkRefresh() = nullptr;
  // A picture object's entry draws the layout's picture objects showing it
  // (in layout mode; elsewhere the record display, as a field's does).
  for (const browse::OleRefresh& refresh : Refreshes().Redraws()) {
    auto* doc = reinterpret_cast<shell::DocRecord*>(refresh.document);
    if (refresh.layoutObject && doc->mode == shell::kLayoutMode) RedrawPictureObjectsByKey(doc, refresh.key.bytes);
    else browse::BrowseContainerChanged(doc);
  }
  LogEvent("ole refreshes %zu", Refreshes().size());
  Refreshes().Clear();
}

bool DocumentHasOleLinks(shell::DocRecord* doc) {
  if (!OleSupportOn() || doc == nullptr) return false;
  for (const browse::ContainerTarget& target : LinkTargets(doc)) {
    uint8_t id[8] = {};
    std::vector<uint8_t> item;
    browse::OleRecord record;
    if (TargetValueId(target, id) && browse::ReadContainerItem(DocumentOfTarget(doc, target), id, Tag("OLER"), &item) &&
        browse::ReadOleRecordItem(item, &record) && record.linked != 0)
      return true;
  }
  return false;
}

bool LinksCommand(shell::DocRecord* doc) {
  void* container = OleSupportOn() && doc != nullptr ? WindowContainer(doc) : nullptr;
  if (container == nullptr || Session() != nullptr) return false;
  // The walk: the current record's container values, or in layout mode
  // the layout's unlocked picture objects.
  const bool layoutMode = doc->mode == shell::kLayoutMode;
  std::vector<browse::ContainerTarget> targets = LinkTargets(doc);
  std::vector<browse::LinkCandidate> candidates;
  for (const browse::ContainerTarget& target : targets) {
    uint8_t id[8] = {};
    browse::LinkCandidate candidate;
    if (TargetValueId(target, id)) {
      candidate.key = browse::LinkKeyOf(id);
      browse::ReadContainerItem(DocumentOfTarget(doc, target), id, Tag("OLER"), &candidate.oleItem);
    }
    candidates.push_back(candidate);
  }
  // The selected value's object is the open one, reused for its value.
  FieldObject& field = CurrentFieldObject();
  uint8_t openId[8] = {};
  const bool open = field.object != nullptr && field.doc == doc && field.InLayout() == layoutMode &&
                    TargetValueId(field.target, openId);
  LinksSession session{doc,
                       LinksTable(layoutMode ? browse::LinkWalk::kLayoutObjects : browse::LinkWalk::kContainerFields,
                                  std::move(candidates), open ? uintptr_t(field.object) : 0, browse::LinkKeyOf(openId)),
                       std::move(targets)};
  Session() = &session;
  const bool shown = Lib().linksDialog(container) != FALSE;
  Session() = nullptr;
  // What the dialog changed is stored; what it loaded goes.
  size_t stored = 0;
  for (const browse::LinkEntry& entry : session.table.Changed())
    if (StoreLink(session, entry) == 0) ++stored;
  for (uintptr_t object : session.table.ToRelease()) ReleaseOleObject(WindowOf(doc), reinterpret_cast<void*>(object));
  if (stored < session.table.Changed().size()) ShowErrorAlert(kLinkNotStored);
  LogEvent("ole links %s links %zu stored %zu", shown ? "shown" : "refused", session.table.entries().size(), stored);
  if (!layoutMode) browse::BrowseContainerChanged(doc);
  return shown;
}

}  // namespace tabulo::app
