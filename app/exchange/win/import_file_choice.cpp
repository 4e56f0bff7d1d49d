// The import's open dialog over the type list: the resource's nine entries
// and the SYSTEM folder's modules, as the dialog's filter text.
#include "import_file_choice.h"

#include <afxdlgs.h>

#include <cstring>

#include "filter_module_loader.h"
#include "import_type_list.h"
#include "wfc.h"
#include "xfiledialog.h"

namespace tabulo::exchange {
namespace {

constexpr UINT kImportFilterList = 31;

class ImportOpenDialog : public XFileDialog {
 public:
  ImportOpenDialog(const unsigned char* title, int entry, const char* filters)
      : XFileDialog(TRUE, title, nullptr, entry, filters, 0, nullptr, nullptr, 0, nullptr), entry_(entry) {}
  void OnFileTypeChanged(int filterIndex) override { entry_ = filterIndex; }
  BOOL PreSetTemplate(UINT&) override { return FALSE; }
  int entry() const { return entry_; }

 private:
  int entry_;
};

// The resource's pairs with the empty text that ends them; 0 without it.
size_t FilterResourceSize(const char* filters) {
  if (filters == nullptr) return 0;
  size_t size = 0;
  while (filters[size] != '\0') size += std::strlen(filters + size) + 1;
  return size + 1;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::string ImportFilterText(std::vector<FilterTypeEntry>* modules) {
  *modules = ListFilterModuleTypes();
  const char* resource =
      static_cast<const char*>(GetResourcePtr(MAKEINTRESOURCEA(kImportFilterList), "FILTER_LIST"));
  return BuildImportFilterList(resource, FilterResourceSize(resource), *modules);
}

bool ChooseImportFile(ImportFileChoice* choice, const ImportStoredFile* stored, ExchangeAlerts& alerts,
                      const std::function<void(const std::string&)>& trace) {
  if (stored != nullptr && !stored->path.empty()) {
    if (FileExists(stored->path)) {
      choice->path = stored->path;
      choice->type = stored->type;
      return true;
    }
    bool diskFullReported = false;
    ReportImportFileError(kFileNotFound, stored->path.substr(stored->path.find_last_of("\\/") + 1), alerts,
                          &diskFullReported);
  }
  std::vector<FilterTypeEntry> modules;
  const std::string filters = ImportFilterText(&modules);
  const std::string title = "Import Records from";
  uint8_t pascalTitle[256];
  pascalTitle[0] = uint8_t(title.size());
  std::memcpy(pascalTitle + 1, title.data(), title.size());
  const int entry = ImportIndexFromType(choice->type, modules);
  ImportOpenDialog dialog(pascalTitle, entry, filters.c_str());
  if (trace) trace("import-dialog entry " + std::to_string(entry));
  if (dialog.DoModal() != IDOK) return false;
  choice->path = std::string(dialog.GetPathName());
  choice->type = ImportTypeFromIndex(dialog.entry(), modules);
  return true;
}

}  // namespace tabulo::exchange
