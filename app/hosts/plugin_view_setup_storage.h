// The view setup of an open document in its storage: the record, the sort
// order of the views and the plug-in marks lie below the document's view
// setup path ([2][1][2] then [2][1][3]); the record under [2][1][1], the
// sort order under the sort order key [2][1][10].
#pragma once
#include "plugin_host_application.h"
#include "plugin_view_setup.h"

namespace tabulo::hosts {

class CoreViewSetupStorage : public ViewSetupStorage {
 public:
  CoreViewSetupStorage(core::DocRecord* document, HostApplication* application)
      : document_(document), application_(application) {}
  bool ReadStored(uint8_t record[kViewSetupSize]) override;
  int16_t WriteStored(const uint8_t record[kViewSetupSize]) override;
  bool FirstMenuLayout(uint8_t key[6]) override;
  bool WorkingSortOrderExists() override;
  void CopySortOrderToWorking() override;

 private:
  core::DocRecord* document_;
  HostApplication* application_;
};

extern const uint8_t kViewSetupRecordKey[3];

// Whether the plug-in of `plugInKey` (5, 4, then its four-character id) is
// turned on for the document: its mark, a key without a value below the
// view setup path of the document's working storage. Whether the mark
// counts under the current password is the caller's to decide.
bool HasPlugInMark(core::DocRecord* document, const uint8_t* plugInKey);
// Stores (on) or deletes the mark in the document's working storage.
// 0, or the engine's error of the write the disk refused.
[[nodiscard]] int16_t SetPlugInMark(core::DocRecord* document, const uint8_t* plugInKey, bool on);

// At every open: the working storage gets the marks of the storage they
// come from (the hosted file for a guest). A guest whose password may not
// set up sharing gets none, and any in its working storage are deleted;
// the host file's own marks are never touched from a guest. 0, or the
// engine's error of the first write or delete the disk refused.
[[nodiscard]] int16_t SyncPlugInMarks(core::DocRecord* document, bool guest, bool maySetUpSharing);

}  // namespace tabulo::hosts
