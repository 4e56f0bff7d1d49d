// The label set-up page's rules, free of its controls: the values the page
// starts with, and on leaving it the label set-up record (which the layout
// generation reads to build one label's body part) and the new layout's
// settings (columns, column width, fixed page margins), either from the
// measures the user typed or from a label definition.
//
// Lengths go into points once over the whole quantity: n labels of width w
// are rounded as n x w, and the column width is that total divided by n,
// so the columns add up to the rounded whole. All lengths are whole points
// at the document's resolution.
#pragma once
#include <cstdint>

#include "label_measures.h"
#include "labels_file.h"
#include "layout_records.h"

namespace tabulo::assistant {

#pragma pack(push, 2)
// The record the new-layout command keeps under (254, 0) below the root.
struct LabelSetupRecord {
  uint8_t length = 0;       // 17 when stored
  uint8_t reserved = 0;
  int16_t discardPart = 0;  // 1: the body part gets the discard flags
  int16_t labelHeight = 0;  // -1 when measured by hand
  int16_t verticalPitch = 0;
  int16_t horizontalPitch = 0;  // the width of one column
  int16_t topMargin = 0;        // from the printable area's top; -1 automatic
  int16_t leftOffset = 0;       // of the label text inside the label
  int16_t leftMargin = 0;       // from the paper's edge; -1 when none is given
  int16_t rightMargin = 0;
};
#pragma pack(pop)
static_assert(sizeof(LabelSetupRecord) == 18, "the label set-up record is 18 bytes");

constexpr int16_t kAlertLabelSizeZero = 3403, kAlertLabelsWiderThanPaper = 3404, kAlertLabelTallerThanPaper = 3405;
constexpr uint16_t kViewFixedMargins = 0x0040;
constexpr int16_t kLabelTextOffset = 6;
constexpr int32_t kDefaultLabelColumns = 3;

// The sheet of the window's page set-up at the document's resolutions. The
// paper rectangle is measured from the printable area's top left, so its
// top and left are 0 or negative.
struct LabelSheet {
  int32_t horizontalResolution = 72, verticalResolution = 72;
  int32_t paperTop = 0, paperLeft = 0, paperBottom = 0, paperRight = 0;
  int32_t printableWidth = 0, printableHeight = 0;
  // The printer's unprintable margins: top, left, bottom, right.
  int16_t unprintable[4] = {};

  int32_t PaperWidth() const { return paperRight - paperLeft; }
  int32_t PaperHeight() const { return paperBottom - paperTop; }
};

// The measures typed on the page, in the display unit.
struct MeasuredLabels {
  int32_t columns = kDefaultLabelColumns;
  double width = 0, height = 0;
  double top = 0, bottom = 0, left = 0, right = 0;  // page margins
};

// Settings margins are in the order top, left, bottom, right.
enum MarginSide : int { kMarginTop = 0, kMarginLeft = 1, kMarginBottom = 2, kMarginRight = 3 };

struct LabelValidation {
  bool accepted = true;
  int16_t alert = 0;  // the alert to show, 0 none
};

class LabelSetupRules {
 public:
  LabelSetupRules(const LabelSheet& sheet, LabelUnit unit, char decimalSeparator)
      : sheet_(sheet), conversionUnit_(unit), decimalSeparator_(decimalSeparator) {}

  // The page's first values: the settings' margins the printer's
  // unprintable ones and 3 columns; the typed measures 3 labels across the
  // printable width, 1 inch (2.54 cm) high, the margins those of the settings.
  void Initialise(layout::LayoutSettings* settings, MeasuredLabels* shown) const;
  // The paper's width and height texts, each followed by " " and the unit name.
  void PaperSizeTexts(const std::string& unitName, std::string* width, std::string* height) const;

  // Leaving the page with measures typed by hand.
  LabelValidation ValidateMeasured(const MeasuredLabels& shown, LabelSetupRecord* record,
                                   layout::LayoutSettings* settings);
  // Leaving the page with a label definition; readResult is the model's
  // answer to reading it (-1: nothing is changed and the page stays).
  LabelValidation ValidateDefinition(int32_t readResult, const LabelDefinition& definition,
                                     LabelSetupRecord* record, layout::LayoutSettings* settings);

  bool margins() const { return margins_; }
  void setMargins(bool margins) { margins_ = margins; }
  void setWentBack(bool wentBack) { wentBack_ = wentBack; }
  LabelUnit unit() const { return conversionUnit_; }

 private:
  void FinishMargins(LabelValidation* answer, LabelSetupRecord* record, layout::LayoutSettings* settings);
  double Number(const std::string& text) const { return LabelTextToNumber(text, decimalSeparator_); }

  LabelSheet sheet_;
  LabelUnit conversionUnit_;
  char decimalSeparator_;
  bool margins_ = false;
  bool wentBack_ = false;
};

}  // namespace tabulo::assistant
