// tqdb generate: a layout made by the automatic generation, as the program
// makes it for a new file (kind 2), after Define Fields (kind 0) and for an
// import into a new file (kind 4), and the assistant's forms (kinds 1 and 9)
// of every field, with a theme of a themes file when one is named.
#include "tqdb_generate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <memory>

#include "assistant_finish.h"
#include "defined_summary_fields.h"
#include "label_choice.h"
#include "document_theme.h"
#include "fields/field_options.h"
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
#include "tqdb_documents.h"
#include "tqdb_report_pictures.h"
#include "tqdb_report_work.h"
#include "report_script.h"
#include "window_layout.h"

namespace tqdb {
namespace {

using namespace tabulo;

// The sizes of the program's Size menu, top to bottom.
const std::vector<int16_t> kMenuSizes = {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};

// As an import into a new file does: every field of the file, in creation
// order, becomes the assistant's list of chosen fields.
bool ChooseEveryField(core::FieldDocument* fields, int16_t rootSlot) {
  assistant::LayoutAssistantModel model("");
  model.SetSourceFields(assistant::ListSourceFields(fields, assistant::kCreationOrder));
  return model.MoveAllFields() == 0 && assistant::CommitChosenFields(rootSlot, model.chosenFields());
}

// What a generation on a file uses beside the file: the built-in formats,
// the font-free drawing surface's measure, the tools' fonts entered into
// the file's font table, and the theme document over them.
struct GenerationSetup {
  explicit GenerationSetup(int16_t slot) : fonts(assistant::ToolFontNames()) {
    layout::FillBuiltInDefaultFormats(&formats);
    shell::LoadDocFontTable(fonts, slot, &fontTable);
    assistant::ThemeDocumentParts parts;
    parts.fonts = &fonts;
    parts.rootSlot = slot;
    parts.fontTable = &fontTable;
    parts.measure = &measure;
    parts.currentFormats = &formats;
    parts.menuSizes = kMenuSizes;
    themeDocument = std::make_unique<assistant::DocumentThemeSource>(parts);
  }
  // The generation over the window's layout.
  assistant::GenerationWindow Window(layout::WindowLayout* window, core::FieldDocument* fields, int16_t slot) {
    return assistant::GenerationWindowOf(window, fields, slot, kMenuSizes, &measure, &formats);
  }

  layout::DefaultFormats formats;
  browse::RasterCanvas canvas{1, 1};
  assistant::CanvasTextMeasure measure{canvas};
  assistant::ListedFontServices fonts;
  shell::DocFontTable fontTable;
  std::unique_ptr<assistant::DocumentThemeSource> themeDocument;
};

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

namespace {

// "script NAME" for a script made, else "script-alert CODE HOLDER" and a failure.
int SayScript(const assistant::ReportScriptOutcome& made, const std::string& name) {
  if (made.alert != 0) {
    std::printf("script-alert %d %s\n", int(made.alert), made.holder.c_str());
    return 1;
  }
  std::printf("script %s\n", name.c_str());
  return 0;
}

int GenerateInFile(const std::string& path, const std::vector<std::string>& arguments, WorkDescription& work) {
  const char* usage = "generate FILE KIND [START] [--grid N] [--order N] [--theme PATH:POSITION] [--work FILE]";
  if (arguments.empty()) return Fail(usage);
  const int kind = std::atoi(arguments[0].c_str());
  std::string start;
  int16_t grid = 1;
  uint8_t order = assistant::kCreationOrder;
  std::string themePath;
  int32_t themePosition = -1;
  std::string workPath;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--grid" && i + 1 < arguments.size()) grid = int16_t(std::atoi(arguments[++i].c_str()));
    else if (arguments[i] == "--work" && i + 1 < arguments.size()) workPath = arguments[++i];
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
  std::string problem;
  if (!workPath.empty() && !ReadWorkDescription(workPath, fields, &work, &problem)) return Fail(problem);
  GenerationSetup setup(slot);
  assistant::LayoutTheme theme(setup.themeDocument.get());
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
    const std::string name = !work.name.empty() ? work.name : "Layout #" + std::to_string(layout::CountLayouts(slot) + 1);
    if (!layout::CreateLayoutStorage(slot, name, key)) return Fail("the layout was not created");
  }
  const bool chooses = kind == assistant::kColumnarList || kind == assistant::kStandardForm || kind == assistant::kTableForm;
  if (chooses && workPath.empty() && !ChooseEveryField(fields, slot)) return Fail("the fields were not chosen");
  // A described work area stands in for what the assistant's pages leave.
  if (!workPath.empty()) {
    std::vector<assistant::ChosenField> chosen;
    for (const assistant::KeyBytes& key : work.chosen) chosen.push_back({key, ""});
    if (!assistant::CommitChosenFields(slot, chosen) || !assistant::WriteReportWork(slot, work.work))
      return Fail("the work area was not written");
    for (const WorkDescription::Defined& defined : work.defined)
      if (!assistant::StoreDefinedSummaryField(slot, defined.key, defined.name, defined.options))
        return Fail("the defined summary field was not kept");
  }
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, newLayout ? key : nullptr)) return Fail("the file has no layout");
  assistant::GenerationWindow generation = setup.Window(&window, fields, slot);
  generation.gridStep = grid;
  generation.fieldOrder = order;
  generation.theme = themePath.empty() ? nullptr : &theme;
  generation.reportKind = work.report;
  generation.layoutName = work.name;
  generation.reportItems = work.items;
  generation.reportPictures = work.pictures;
  generation.readPicture = ReportPictureReaderFor(slot);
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

}  // namespace

int GenerateLayout(const std::string& path, const std::vector<std::string>& arguments) {
  WorkDescription work;
  if (int status = GenerateInFile(path, arguments, work)) return status;
  if (work.script.empty()) return 0;
  // The report's script, made once the layout is written, as the script page asked.
  DocumentSession session;
  core::DocRecord* document = session.Open(path);
  if (document == nullptr || !session.ready()) return Fail("cannot open " + path);
  return SayScript(assistant::CreateReportScript(document, work.script, work.name, !work.work.sort.empty()),
                   work.script);
}

namespace {

const char* PageName(assistant::AssistantPage page) {
  using P = assistant::AssistantPage;
  switch (page) {
    case P::kFirst: return "first";
    case P::kReportLayout: return "report-layout";
    case P::kFieldOrder: return "fields";
    case P::kSortOrder: return "sort";
    case P::kGroupRecords: return "group";
    case P::kTotals: return "totals";
    case P::kStyle: return "style";
    case P::kHeaderFooter: return "header-footer";
    case P::kScript: return "script";
    case P::kFinish: return "finish";
    case P::kLabelSetup: return "label-setup";
    case P::kLabelContent: return "label-content";
    case P::kLayoutContent: return "content";
  }
  return "?";
}

// Rows "I,J,..." of a step's value.
std::vector<size_t> Rows(const std::string& text) {
  std::vector<size_t> rows;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find_first_of(",:", at);
    if (comma == std::string::npos) comma = text.size();
    rows.push_back(size_t(std::strtoul(text.substr(at, comma - at).c_str(), nullptr, 10)));
    at = comma + 1;
  }
  return rows;
}

void SayPage(const assistant::LayoutAssistantModel& model) {
  std::printf("page %s buttons %u\n", PageName(model.activePage()), unsigned(model.Buttons()));
}

// Makes the layout under the model's name, with its view flags, and
// generates it as the program's Finish does.
int FinishOnFile(const assistant::LayoutAssistantModel& model, FieldFile& file, const std::string& themesFolder) {
  core::FieldDocument* fields = file.document();
  const int16_t slot = fields->mainSlot;
  uint8_t key[8] = {};
  if (!layout::CreateLayoutStorage(slot, model.layoutName(), key)) return Fail("the layout was not created");
  if (assistant::ApplyAssistantSettings(slot, key, model) != 0) return Fail("the settings were not written");
  GenerationSetup setup(slot);
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, key)) return Fail("the new layout does not open");
  std::unique_ptr<assistant::ThemesFileList> themes;
  if (!themesFolder.empty())
    themes = std::make_unique<assistant::ThemesFileList>(setup.themeDocument.get(), themesFolder + "/", "*.xml");
  std::unique_ptr<assistant::LayoutTheme> theme =
      assistant::MakeAssistantTheme(model, setup.themeDocument.get(), themes.get());
  if (theme != nullptr) std::printf("theme %s\n", theme->name.c_str());
  assistant::GenerationWindow generation = setup.Window(&window, fields, slot);
  generation.readPicture = ReportPictureReaderFor(slot);
  generation.theme = theme.get();
  const bool generated = assistant::GenerateAssistantLayout(model, &generation);
  std::printf("finished kind %d generation %d layout %d flags %04X\n", int(model.layoutKind()),
              int(model.generationKind()), int(window.number), unsigned(window.settings.viewFlags));
  layout::UnloadWindowLayout(&window);
  layout::ResetLayoutStores();
  return generated ? 0 : Fail("the layout was not generated");
}

}  // namespace

namespace {

// The sheet names a label menu would show, counted only.
class NamesOnly : public assistant::LabelMenu {
 public:
  int32_t GetIndexedCmdCount(uint32_t) const override { return count_; }
  bool InsertIndexedCmdItem(uint32_t, int32_t, const std::string&) override { return ++count_ > 0; }

 private:
  int32_t count_ = 0;
};

// The choice of a field value key by its row on the field page.
bool SourceValueKey(const assistant::LayoutAssistantModel& model, size_t row, assistant::KeyBytes* key) {
  core::StoreKey value;
  if (row >= model.sourceFields().size() ||
      !core::MakeFieldValueKey(nullptr, model.sourceFields()[row].fieldKey.data(), 1, value))
    return false;
  key->assign(value, value + value[0] + 1);
  return true;
}

// A report page's step; false when the verb is none of them.
bool ReportStep(assistant::LayoutAssistantModel& model, core::FieldDocument* fields, const std::string& verb,
                const std::string& value, int16_t* alert) {
  assistant::ReportChoices& report = model.report();
  const std::vector<size_t> rows = Rows(value);
  assistant::KeyBytes key;
  if (verb == "group") {
    std::vector<assistant::KeyBytes> keys;
    for (size_t row : rows)
      if (SourceValueKey(model, row, &key)) keys.push_back(key);
    *alert = report.AddGroups(fields, keys);
  } else if (verb == "ungroup") {
    report.RemoveGroup(rows.empty() ? 0 : rows[0]);
  } else if (verb == "sort" || verb == "sortdesc") {
    // sort=ROW: a field row sorted ascending (sortdesc descending).
    *alert = SourceValueKey(model, rows.empty() ? size_t(-1) : rows[0], &key)
                 ? report.AddSort(fields, key, verb == "sort" ? assistant::kSortAscending : assistant::kSortDescendingRow, {})
                 : int16_t(assistant::kNoSortFieldAlert);
  } else if (verb == "unsort") {
    std::printf("unsort %d\n", report.RemoveSort(rows.empty() ? 0 : rows[0]) ? 1 : 0);
  } else if (verb == "total") {
    // total=SUMMARY-ROW:GROUP-ROW:POSITION, the group -1 for a grand total
    // (a summary row past the fields: none chosen; dN the N-th defined one).
    const size_t parts = value.find(':');
    const int group = parts == std::string::npos ? 0 : std::atoi(value.c_str() + parts + 1);
    const size_t second = value.find(':', parts + 1);
    const int position = second == std::string::npos ? 0 : std::atoi(value.c_str() + second + 1);
    assistant::KeyBytes summary;
    const auto& defined = report.definedSummaries();
    if (value[0] == 'd') {
      // dN: the N-th field the totals page defined.
      const size_t n = size_t(std::atoi(value.c_str() + 1));
      if (n < defined.size()) summary = defined[n].key;
    } else if (!rows.empty() && rows[0] < model.sourceFields().size()) {
      summary = model.sourceFields()[rows[0]].fieldKey;
    }
    *alert = report.AddTotal(summary, group, uint8_t(position));
  } else if (verb == "define") {
    // define=NAME:KIND:FIELD-ROW, a summary field of the totals page.
    const size_t first = value.find(':'), second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos) return false;
    const size_t row = size_t(std::atoi(value.c_str() + second + 1));
    uint8_t options[core::kSummaryOptionsBytes] = {uint8_t(std::atoi(value.c_str() + first + 1))};
    if (row < model.sourceFields().size())
      std::memcpy(options + 2, model.sourceFields()[row].fieldKey.data(), model.sourceFields()[row].fieldKey.size());
    assistant::KeyBytes key;
    *alert = report.DefineSummaryField(fields, true, value.substr(0, first), options, &key);
    std::printf("defined %d\n", key.empty() ? 0 : 1);
  } else if (verb == "item") {
    // item=SLOT:KIND:TEXT
    const size_t first = value.find(':'), second = first == std::string::npos ? first : value.find(':', first + 1);
    const std::string text = second == std::string::npos ? "" : value.substr(second + 1);
    *alert = report.SetItem(rows.size() > 0 ? rows[0] : 99, uint8_t(rows.size() > 1 ? rows[1] : 0), text);
  } else if (verb == "picture") {
    // picture=SLOT:embed|ref:PATH, the file the picture dialog chose for a place.
    const size_t first = value.find(':'), second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos) return false;
    const bool reference = value.substr(first + 1, second - first - 1) == "ref";
    *alert = report.SetPicture(rows.empty() ? 99 : rows[0], {value.substr(second + 1), reference});
  } else if (verb == "script") {
    *alert = report.ChooseScript(true, true);
    report.SetScriptName(value);
  } else {
    return false;
  }
  return true;
}

// A label page's step: labels=COLUMNS:WIDTH:HEIGHT (inches on the letter
// sheet), labelsheet=FOLDER:POSITION (a sheet of the folder's label files),
// labelline=N (the label text's line height); false for other verbs.
bool LabelStep(assistant::LayoutAssistantModel& model, const std::string& verb, const std::string& value,
               int16_t* alert) {
  assistant::LabelValidation answer;
  if (verb == "labels") {
    assistant::MeasuredLabels measured;
    if (std::sscanf(value.c_str(), "%d:%lf:%lf", &measured.columns, &measured.width, &measured.height) != 3)
      return false;
    answer = assistant::ChooseMeasuredLabels(&model, assistant::LetterLabelSheet(), assistant::kLabelInches, measured,
                                             false);
  } else if (verb == "labelsheet") {
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos) return false;
    assistant::LabelDefinitionsModel definitions(value.substr(0, colon) + "/", "*.xml");
    NamesOnly menu;
    if (!definitions.FillLabelMenu(&menu)) std::printf("no label files\n");
    answer = assistant::ChooseLabelSheet(&model, assistant::LetterLabelSheet(), &definitions,
                                         std::atoi(value.c_str() + colon + 1));
  } else if (verb == "labelline") {
    model.SetLabelLineHeight(std::atoi(value.c_str()));
    return true;
  } else {
    return false;
  }
  *alert = answer.alert;
  const assistant::LabelSetupRecord& record = model.labelSetup();
  std::printf("labels %s pitch %d %d height %d top %d offset %d columns %d width %d\n",
              answer.accepted ? "accepted" : "refused", int(record.verticalPitch), int(record.horizontalPitch),
              int(record.labelHeight), int(record.topMargin), int(record.leftOffset),
              int(model.labelSettings().columnCount), int(model.labelSettings().columnWidth));
  return true;
}

}  // namespace

// The steps on the file; a finished model is handed out for what follows
// once the file is closed.
static int RunAssistantOnFile(const std::string& path, const std::vector<std::string>& steps,
                       std::unique_ptr<assistant::LayoutAssistantModel>* finished) {
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  const int16_t slot = file.document()->mainSlot;
  assistant::LayoutAssistantModel model("Layout #" + std::to_string(layout::CountLayouts(slot) + 1));
  model.SetSourceFields(assistant::ListSourceFields(file.document(), assistant::kCreationOrder));
  SayPage(model);
  std::string themesFolder;
  for (const std::string& step : steps) {
    const size_t equals = step.find('=');
    const std::string verb = step.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : step.substr(equals + 1);
    int16_t alert = 0;
    if (verb == "row") model.SetLayoutKind(assistant::FirstPageKind(std::atoi(value.c_str())));
    else if (verb == "name") model.SetLayoutName(value);
    else if (verb == "menu") model.SetInMenu(value != "0");
    else if (verb == "next") {
      // A page that refuses keeps the user on it.
      const int16_t refusal = model.NextRefusal();
      if (refusal != 0) std::printf("alert %d\n", int(refusal));
      // The contents page cuts a label's text to the lines it holds.
      if (refusal == assistant::kAlertTooManyLines) model.CutContentToLabelLines();
      std::printf("next %d\n", refusal == 0 && model.Next() ? 1 : 0);
    }
    else if (ReportStep(model, file.document(), verb, value, &alert)) {}
    else if (LabelStep(model, verb, value, &alert)) {}
    else if (verb == "back") std::printf("back %d\n", model.Back() ? 1 : 0);
    else if (verb == "moveall") alert = model.MoveAllFields();
    else if (verb == "move") alert = model.MoveFields(Rows(value));
    else if (verb == "clear") model.ClearFields(Rows(value));
    else if (verb == "clearall") model.ClearAllFields();
    else if (verb == "order" && Rows(value).size() == 2) std::printf("order %d\n", model.MoveChosenField(Rows(value)[0], Rows(value)[1]) ? 1 : 0);
    else if (verb == "theme") model.SetThemeChoice(std::atoi(value.c_str()));
    else if (verb == "themes") themesFolder = value;
    else if (verb == "finishchoice") model.SetFinishChoice(std::atoi(value.c_str()));
    // The contents page's text: typed text, a new line, a field's merge field.
    else if (verb == "text") model.SetLayoutContentText(model.layoutContentText() + value);
    else if (verb == "line") model.SetLayoutContentText(model.layoutContentText() + "\r");
    else if (verb == "merge") {
      const size_t row = size_t(std::strtoul(value.c_str(), nullptr, 10));
      if (row >= model.sourceFields().size()) return Fail("no field row " + value);
      model.SetLayoutContentText(model.layoutContentText() + assistant::MergeFieldText(model.sourceFields()[row].name));
    }
    else if (verb == "dblclick") {
      if (model.DoubleClickRow(std::atoi(value.c_str()))) {
        return FinishOnFile(model, file, themesFolder);
      }
    } else if (verb == "kind") {
      model.SetLayoutKind(std::atoi(value.c_str()));
    } else if (verb == "cancel") {
      std::printf("cancelled\n");
      return 0;
    } else if (verb == "finish") {
      if (!model.CanFinish()) return Fail("no Finish on this page");
      const int status = FinishOnFile(model, file, themesFolder);
      if (status == 0) *finished = std::make_unique<assistant::LayoutAssistantModel>(model);
      return status;
    } else {
      return Fail("unknown step " + step);
    }
    if (alert != 0) std::printf("alert %d\n", alert);
    SayPage(model);
  }
  std::printf("chosen");
  for (const assistant::ChosenField& field : model.chosenFields()) std::printf(" [%s]", field.name.c_str());
  std::printf("\n");
  return 0;
}

int RunAssistant(const std::string& path, const std::vector<std::string>& steps) {
  std::unique_ptr<assistant::LayoutAssistantModel> finished;
  if (int status = RunAssistantOnFile(path, steps, &finished)) return status;
  if (finished == nullptr || !finished->report().createsScript()) return 0;
  DocumentSession session;
  core::DocRecord* document = session.Open(path);
  if (document == nullptr || !session.ready()) return Fail("cannot open " + path);
  return SayScript(assistant::MakeAssistantScript(*finished, document), finished->report().scriptName());
}

}  // namespace tqdb
