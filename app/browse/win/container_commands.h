// Pictures in the container fields of browse windows: the graphic import
// filters of the registry and the program's own readers, Insert Picture
// with its dialog (embedded or by reference), Copy and Paste of a selected
// container's items through the clipboard (sounds as wave data), and its
// sound played and recorded.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "container_values.h"
#include "doc_record.h"

namespace tabulo::browse {

// What a picture file gave: a picture, the file's own GIF or JPEG data, a
// metafile (0.01 mm extents) or PostScript code.
struct PictureImport {
  std::vector<uint8_t> picture, gif, jpeg, eps;
  HMETAFILE metafile = nullptr;
  int32_t xExtent = 0, yExtent = 0;
  PictureImport() = default;
  PictureImport(const PictureImport&) = delete;
  PictureImport& operator=(const PictureImport&) = delete;
  ~PictureImport();
};

// The filter list (the section written from the defaults when missing);
// 0, or 712 when there is no section and no defaults.
int16_t BuildGraphicFilterList();
// The file-type list of the Insert Picture dialog.
const std::string& GraphicFilterDialogList();
// Reads a picture file by its extension: 0 or the import's code.
int16_t ImportPictureFile(const std::string& path, PictureImport* result);
// The items of a container value for an import: embedded, or the file's
// reference and its bounds.
int16_t BuildPictureItems(const PictureImport& import, const std::string& path, bool storeReference,
                          bool ownFormatOnly, std::vector<ContainerItem>* items);

// The Insert Picture dialog: the file chosen and whether only a reference
// to it is kept. 0, 1 when cancelled, or the filter list's code (shown).
int16_t RunInsertPictureDialog(std::string* path, bool* storeReference);
// A picture file imported as the document keeps pictures and stored as a
// layout picture of its catalog: its key (length byte first, the caller
// holding its one use) and its bounds in points. False when the import
// fails (its alert shown) or the picture cannot be stored or measured.
bool StoreLayoutPictureFile(shell::DocRecord* doc, const std::string& path, bool storeReference, uint8_t* key,
                            PixelRect* bounds);
// The Insert Picture dialog and the chosen file's picture as items (in
// `reference` whether the file is only referred to): 0, 1 when cancelled,
// or the alert's code (shown here).
int16_t ChoosePictureItems(shell::DocRecord* doc, std::vector<ContainerItem>* items, bool* reference);
// Insert > Picture on the window's selected container: the dialog, the
// import and the new value. 0, 1 when cancelled, or the alert's code
// (shown here).
int16_t InsertPictureCommand(shell::DocRecord* doc);
// Copy with a container selected: every item of its value in the order the
// clipboard takes them (a metafile in place of the picture beside it, a
// converted picture after GIF or JPEG data without one); alert 2 when an
// item cannot be put. True when done.
bool CopyContainerItems(shell::DocRecord* doc);
// Paste with a container selected: what the clipboard holds, read in the
// order a container takes it (plain: a bitmap rather than a metafile), as
// the container's new value. True when something was stored.
bool PasteContainerItems(shell::DocRecord* doc, bool plain);
// Paste Special with a container selected: the types the dialog offers for
// what the clipboard holds, and the paste of the one chosen.
std::vector<std::string> ContainerPasteSpecialTypes();
bool PasteContainerType(shell::DocRecord* doc, const std::string& type);
// A selected container holding a picture stored by reference whose file
// cannot be read: alert 100 names the file, then Insert Picture offers a
// replacement. True when one was stored; false when there is nothing to
// replace or none was chosen.
bool ReinsertMissingPicture(shell::DocRecord* doc);
// Play on the window's selected container: its sound, when it holds one,
// played to its end. The sound player's code, or 0 with no sound to play.
int16_t PlayContainerSound(shell::DocRecord* doc);
// Record on the window's selected container: the recorder's new sound as
// its value. 0 when stored (or when there is no sound input); 201, shown
// as its alert before the recorder runs, for a container the password may
// only read; the recorder's code when cancelled or failed (nothing
// stored); else the store's code, shown as its alert.
int16_t RecordContainerSound(shell::DocRecord* doc);

}  // namespace tabulo::browse
