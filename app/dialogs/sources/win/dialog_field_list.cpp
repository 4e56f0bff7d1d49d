// Catalog lists in dialog items. See dialog_field_list.h.
#include "dialog_field_list.h"

#include "key_schema.h"
#include "list_cells.h"
#include "list_window.h"
#include "node_cursor.h"
#include "records/record_set.h"

using namespace tabulo::core;

namespace {

constexpr uint8_t kVerticalBar = 0x4;
// The font numbers a list keeps: the dialog's own, or the list font. Both
// draw with the font the dialog window gives the list.
constexpr int16_t kDialogFontNumber = 0;
constexpr int16_t kListFontNumber = 1;

}  // namespace

bool CreateDialogFieldList(HWND dialog, DocRecord* document, int16_t catalogCursor, uint8_t kind, int16_t itemId,
                           uint32_t listFlags, bool dialogFont, int32_t rowCount, LMList* list) {
  *list = LMNewList(dialog, nullptr, itemId, dialogFont ? kDialogFontNumber : kListFontNumber, 0, 0, kVerticalBar,
                    false);
  if (*list == nullptr) return false;
  (**list)->flags = listFlags;
  const int32_t rows = rowCount < 0 ? LMCountCatalogKeys(catalogCursor) : rowCount;
  if (rows > 0 && !LMAddRows(*list, 0, rows)) {
    LMDisposeList(list, false);
    return false;
  }
  if (LMSetCatalogSource(*list, document, catalogCursor, kLMNoCursor, kind)) return true;
  // The password list stays, empty of texts, when the document may not read
  // passwords; any other refusal is a source that could not be made.
  if (kind != kLMKindPasswords) LMDisposeList(list, false);
  return false;
}

bool CreateFieldList(DocRecord* document, HWND dialog, int16_t itemId, const char* relationshipName,
                     const uint8_t* selectKey, LMList* list) {
  *list = nullptr;
  // The source is made over the document's own field catalog; the reload
  // turns it to the file the relationship chooses. A file without a field
  // catalog gets the list without rows.
  StoreKey path;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(5));
  NodeCursor catalog(document ? document->localSlot : int16_t(0), path);
  const uint8_t kind = relationshipName && relationshipName[0] == 0 ? kLMKindNames : kLMKindRelatedFields;
  if (catalog.open()) {
    if (!CreateDialogFieldList(dialog, document, catalog.slot(), kind, itemId, kFieldListFlags, true, 0, list))
      return false;
  } else {
    *list = LMNewList(dialog, nullptr, itemId, kDialogFontNumber, 0, 0, kVerticalBar, false);
    if (*list == nullptr) return false;
    (**list)->flags = kFieldListFlags;
  }
  ReloadFieldList(document, relationshipName, selectKey, *list);
  return true;
}
