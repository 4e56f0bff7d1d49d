// tqdb generate: a layout made by the automatic generation, as the program
// makes it for a new file (kind 2), after Define Fields (kind 0) and for an
// import into a new file (kind 4), and the assistant's forms (kinds 1 and 9)
// of every field, with a theme of a themes file when one is named.
#include "tqdb_generate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document_theme.h"
#include "font_table.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "raster_canvas.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "listed_fonts.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "themes_file.h"
#include "tqdb_engine.h"
#include "tqdb_fields.h"
#include "window_layout.h"

namespace tqdb {
namespace {

using namespace tabulo;

// The sizes of the program's Size menu, top to bottom.
const std::vector<int16_t> kMenuSizes = {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};

// As an import into a new file does: every field of the file, in creation
// order, becomes the assistant's list of chosen fields.
bool ChooseEveryField(core::FieldDocument* fields, int16_t rootSlot) {
  core::StoreKey areaKey, listKey, fieldKey;
  core::KeyJoin2(areaKey, core::KeyOfByte(3), core::KeyOfByte(5));
  core::KeyJoin2(listKey, core::KeyOfByte(assistant::kWorkArea), core::KeyOfByte(assistant::kChosenFieldsList));
  if (IgnoreMissing(core::StoreDelete(rootSlot, core::KeyOfByte(assistant::kWorkArea))) != kEngineNoErr) return false;
  std::vector<std::vector<uint8_t>> keys;
  {
    core::NodeCursor area(fields->localSlot, areaKey);
    if (area.open())
      for (bool more = area.First(fieldKey); more; more = area.Next(fieldKey))
        keys.emplace_back(fieldKey, fieldKey + fieldKey[0] + 1);
  }
  core::NodeCursor list(rootSlot, listKey, core::NodeCursor::Missing::kCreate);
  if (!list.open()) return false;
  uint16_t position = 0;
  for (const std::vector<uint8_t>& key : keys) {
    uint8_t valueKey[256];
    core::StoreKey number;
    if (!core::MakeFieldValueKey(nullptr, key.data(), 1, valueKey)) continue;
    core::KeyFromNumber(number, ++position);
    if (core::StorePut(list.slot(), number, valueKey) != 0) return false;
  }
  return true;
}

// PATH:POSITION, the position counted from 0 among the file's themes.
bool ParseThemeChoice(const std::string& text, std::string* path, int32_t* position) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (*end != 0 || value < 0 || value > 10000) return false;
  *path = text.substr(0, colon);
  *position = int32_t(value);
  return true;
}

}  // namespace

int GenerateLayout(const std::string& path, const std::vector<std::string>& arguments) {
  const char* usage = "generate FILE KIND [START] [--grid N] [--order N] [--theme PATH:POSITION]";
  if (arguments.empty()) return Fail(usage);
  const int kind = std::atoi(arguments[0].c_str());
  std::string start;
  int16_t grid = 1;
  uint8_t order = assistant::kCreationOrder;
  std::string themePath;
  int32_t themePosition = -1;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--grid" && i + 1 < arguments.size()) grid = int16_t(std::atoi(arguments[++i].c_str()));
    else if (arguments[i] == "--order" && i + 1 < arguments.size()) order = uint8_t(std::atoi(arguments[++i].c_str()) & 3);
    else if (arguments[i] == "--theme" && i + 1 < arguments.size()) {
      if (!ParseThemeChoice(arguments[++i], &themePath, &themePosition)) return Fail(usage);
    } else if (start.empty()) start = arguments[i];
    else return Fail(usage);
  }
  if (kind < 0 || kind > 255 || grid < 1 || grid > 216) return Fail(usage);
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  core::FieldDocument* fields = file.document();
  const int16_t slot = fields->mainSlot;
  // START: the last field made before the new ones, by name.
  core::StoreKey startKey;
  std::memcpy(startKey, core::kSerialCounterKey, sizeof core::kSerialCounterKey);
  if (!start.empty()) {
    uint8_t name[256] = {uint8_t(start.size() > 255 ? 255 : start.size())};
    std::memcpy(name + 1, start.data(), name[0]);
    if (core::IsFieldNameFree(fields, name, startKey)) return Fail("no field " + start);
  }
  layout::DefaultFormats formats;
  layout::FillBuiltInDefaultFormats(&formats);
  browse::RasterCanvas canvas(1, 1);
  assistant::CanvasTextMeasure measure(canvas);
  // Theme fonts resolve against the tools' fonts and enter the file's font table.
  assistant::ListedFontServices fonts(assistant::ToolFontNames());
  shell::DocFontTable fontTable;
  shell::LoadDocFontTable(fonts, slot, &fontTable);
  assistant::ThemeDocumentParts themeParts;
  themeParts.fonts = &fonts;
  themeParts.rootSlot = slot;
  themeParts.fontTable = &fontTable;
  themeParts.measure = &measure;
  themeParts.currentFormats = &formats;
  themeParts.menuSizes = kMenuSizes;
  assistant::DocumentThemeSource themeDocument(themeParts);
  assistant::LayoutTheme theme(&themeDocument);
  if (!themePath.empty()) {
    assistant::ThemesFileReader reader;
    if (reader.Load(themePath) != 1) return Fail("no themes in " + themePath);
    if (reader.ReadTheme(themePosition, &theme) != 1) return Fail("no theme " + std::to_string(themePosition) + " in " + themePath);
  }
  // The kinds that make a layout of their own get a new one; the others
  // work on the file's current layout.
  uint8_t key[8] = {};
  const bool newLayout = kind >= assistant::kStandardForm && kind <= assistant::kTableForm;
  if (newLayout) {
    const std::string name = "Layout #" + std::to_string(layout::CountLayouts(slot) + 1);
    if (!layout::CreateLayoutStorage(slot, name, key)) return Fail("the layout was not created");
  }
  const bool chooses = kind == assistant::kColumnarList || kind == assistant::kStandardForm || kind == assistant::kTableForm;
  if (chooses && !ChooseEveryField(fields, slot)) return Fail("the fields were not chosen");
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, newLayout ? key : nullptr)) return Fail("the file has no layout");
  assistant::GenerationWindow generation;
  generation.layout = &window;
  generation.fields = fields;
  generation.rootSlot = slot;
  generation.gridStep = grid;
  generation.fieldOrder = order;
  generation.menuSizes = kMenuSizes;
  generation.measure = &measure;
  generation.formats = &formats;
  generation.theme = themePath.empty() ? nullptr : &theme;
  assistant::GenerateNewLayout(&generation, uint8_t(kind), startKey);
  const bool committed = assistant::CommitGeneratedLayout(&generation);
  int16_t objects = 0;
  layout::LookupLayoutEntry(window.id, &objects);
  std::printf("generated kind %d layout %d parts %zu objects %d\n", kind, window.number, window.parts.size(), objects);
  layout::UnloadWindowLayout(&window);
  layout::ResetLayoutStores();
  if (!committed) return Fail("the layout was not written");
  return 0;
}

}  // namespace tqdb
