// Automatic layout generation: fills the current layout of a window with
// parts and objects by a layout kind. A new file's blank layout (kind 2:
// a header of 19, a body of 234 and a footer of 18 points), the fields that
// Define Fields added, appended with their labels below the body's objects
// (kind 0), a columnar list of the fields an import chose, titles in the
// header and fields in the body (kind 4), and an envelope: a header of 160
// and a body of 240 points with one text of merge fields at the address's
// place (kind 6), and labels: a header down to the first label, a body of
// one label's pitch and its merge text (kind 5). Kinds 10 and above build
// nothing.
// With a theme, the parts take its fills and the objects its field, label
// and text styles, pens and fonts, part by part.
//
// The builder reads the fields from one of the file's field lists, measures
// labels in the window's text measure, snaps positions to the window's grid
// and makes objects and parts through the layout store; the caller commits
// the layout afterwards (CommitGeneratedLayout). Layouts never pass 8000
// points: fields that do not fit in the body once it has grown to that
// bottom are left out.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "draw_canvas.h"
#include "fields/field_area.h"
#include "layout_records.h"
#include "layout_theme.h"
#include "new_objects.h"
#include "report_work.h"
#include "window_layout.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::assistant {

// Reads a report's header or footer picture file and stores it in the
// file's catalog as a layout picture (embedded, or a reference to the file
// as the choice says): its key (length byte first; the picture object made
// holds its one use) and its bounds in points. False when the file cannot
// be read or stored: nothing is placed.
using ReportPictureReader =
    std::function<bool(const ReportPicture& picture, uint8_t* key, layout::LayoutRect* bounds)>;

enum GenerationKind : uint8_t {
  kAppendFields = 0,
  kStandardForm = 1,
  kBlankLayout = 2,
  kColumnarReport = 3,
  kColumnarList = 4,
  kLabels = 5,
  kEnvelope = 6,
  kGroupedReport = 7,
  kGroupedTotals = 8,
  kTableForm = 9,
};

// Which stored field list a field walk follows.
enum FieldOrder : uint8_t { kCreationOrder = 0, kNameOrder = 1, kTypeOrder = 2, kCustomOrder = 3 };

// How texts measure in the window's port, in points.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int16_t Width(const std::string& text, const layout::TextCharStyle& style) = 0;
  // Sets the style's ascent and line height as setting it into the port does.
  virtual void Measure(layout::TextCharStyle* style) = 0;
};

// The measure of a drawing surface (a window's port, or the font-free
// raster surface of the tools): its text widths and font metrics, the
// face's bold, italic and underline bits handed on, the style's stored font
// through the document's font map when there is one.
class CanvasTextMeasure : public TextMeasure {
 public:
  explicit CanvasTextMeasure(browse::DrawCanvas& canvas, browse::FontNumberMap fonts = {})
      : canvas_(canvas), fonts_(std::move(fonts)) {}
  int16_t Width(const std::string& text, const layout::TextCharStyle& style) override;
  void Measure(layout::TextCharStyle* style) override;

 private:
  browse::TextLook LookOf(const layout::TextCharStyle& style) const;
  browse::DrawCanvas& canvas_;
  browse::FontNumberMap fonts_;
};

// What the generation uses of a document window.
struct GenerationWindow {
  layout::WindowLayout* layout = nullptr;     // its current layout, loaded
  core::FieldDocument* fields = nullptr;      // the file's fields
  core::DocRecord* document = nullptr;        // the file, for merge fields through relationships
  int16_t rootSlot = 0;                       // below it the assistant work area (241)
  int16_t gridStep = 1;                       // 1: no grid
  uint8_t fieldOrder = kCreationOrder;        // the window's own field order
  std::vector<int16_t> menuSizes;             // the Size menu's sizes, top to bottom
  TextMeasure* measure = nullptr;
  layout::DefaultFormats* formats = nullptr;  // the formats new objects take; left as last applied
  // The look of the parts and objects; none gives the standard look. The
  // caller keeps it; the generation changes only its current entry.
  LayoutTheme* theme = nullptr;
  // The paper of the window's page set-up, measured from the printable
  // area's top left (so its top and left are 0 or negative); the default
  // printer's letter sheet with half-inch margins unless the caller says.
  layout::LayoutRect paper{-36, -36, 756, 576};
  // The width of the window's drawing area in points (labels fit their
  // columns into it); the default printer's printable width unless told.
  int16_t drawWidth = 540;
  // The printable height of the window's page set-up in points (a header
  // or footer picture takes at most a quarter of it).
  int16_t drawHeight = 720;
  // The report builds (kinds 7 and 8): the assistant's report kind (11 to
  // 13 for reports with totals), the new layout's name and the header and
  // footer places; the groups, totals and sort come from the work area.
  int32_t reportKind = 0;
  std::string layoutName;
  std::vector<ReportItem> reportItems;
  // The header's and the footer's picture, placed where a place shows it,
  // through the reader (none: no picture is placed).
  std::array<ReportPicture, kReportBands> reportPictures{};
  ReportPictureReader readPicture;
};

// The generation over a loaded layout: the file's fields, the root of the
// work area, the Size menu, the measure and the formats new objects take;
// no grid, the creation order, no theme.
GenerationWindow GenerationWindowOf(layout::WindowLayout* layout, core::FieldDocument* fields, int16_t rootSlot,
                                    std::vector<int16_t> menuSizes, TextMeasure* measure,
                                    layout::DefaultFormats* formats);

// The assistant work area below the root and its list of chosen fields
// (values: field value keys), which kinds 1, 3, 4 and 9 read.
constexpr uint8_t kWorkArea = 241, kChosenFieldsList = 1;

// Fills the window's current layout; startKey (a field key, or the lowest
// key [2][1][0] for from the start) limits kind 0 to the fields made after it.
void GenerateNewLayout(GenerationWindow* window, uint8_t kind, const uint8_t* startKey);

// The file's fields in one of its orders (the lists Define Fields keeps),
// as the assistant's field page lists them; keys length byte first.
std::vector<std::vector<uint8_t>> FieldKeysInOrder(core::FieldDocument* fields, uint8_t order);

// The file's last field id (the field area's counter); false when none was handed out.
bool LastFieldId(core::FieldDocument* fields, uint8_t* key);

// Writes what the generation changed: the parts' object lists, the object
// array, the parts and the tab order index. False when the file refuses.
[[nodiscard]] bool CommitGeneratedLayout(GenerationWindow* window);

// The label size for a text size: looking at items 11 down to 2 for the
// first size smaller than the text's, the item above it when that is 9 or
// more, else the text's own size.
int16_t NearestMenuSize(int16_t size, const std::vector<int16_t>& menuSizes);
// Rounds each coordinate to the nearest multiple of the step, halves away
// from zero; steps below 2 leave the point as it is.
int16_t SnapToGrid(int16_t value, int16_t step);

}  // namespace tabulo::assistant
