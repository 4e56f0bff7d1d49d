// The layout field listing: "[qvp-layoutfields] ... [/qvp-layoutfields]"
// renders its body once per field of the result (the fields of one portal
// that follow each other once, as a group), and inside it the item tags
// "qvp-fieldname", "qvp-fieldwidth", "qvp-fieldheight", "qvp-fieldoutput"
// and "qvp-fieldinput" write the field's name, a size attribute of its
// object on the layout, its value for display or a form control for it.
// The item tags are known only inside the section. A field the client may
// not view is written as an empty list item; one the client may not edit,
// a calculation or a no-entry object gets display text, never a control.
// Names and values are HTML-encoded, so no record can add markup.
#pragma once
#include <string>

#include "formatter.h"

namespace tabulo::web {

enum class FieldItemKind { kName = 0, kWidth = 1, kHeight = 2, kOutput = 3, kInput = 4 };
enum class FieldItemMode { kFormat = 1, kHtml = 2, kUrl = 3, kRaw = 4, kEdit = 5, kNew = 6, kFind = 7 };

// Control styles of a field's object.
enum ControlStyle {
  kEditBox = 0, kPopUpList = 1, kPopUpMenu = 2, kCheckBoxes = 3, kRadioButtons = 4, kScrollingText = 5,
  kSelectionList = 6,
};

// What the listing reads of a field's object on the layout.
struct LayoutObjectView {
  bool present = false;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t portalGroup = -1;
  int16_t rotation = 0;
  int16_t repetitionsShown = 0;
  uint16_t entryFlags = 0;
  uint8_t controlStyle = 0;
  // A quarter turn either way exchanges width and height.
  bool Turned() const { return rotation != 0 && rotation != 1800; }
};
LayoutObjectView ViewOfObject(const WebResultSet& result, int field);
LayoutObjectView ViewOfRecord(const LayoutFieldRecord& record);
constexpr uint16_t kNoEntry = 0x0004;

// What the value and control writers read of one field: its name, its
// object, its definition and where its value-list items come from. The
// listing takes all of it from the result; a field object of an
// automatically published layout gives its own object and items, and asks
// for the layout flavour: tables without cell spacing, a pop-up list as a
// one-line select also on display, controls of related fields named with
// their row number and value-list controls in the object's text style.
struct FieldControlSource {
  CharBuffer name{0, 64};
  LayoutObjectView view;
  int storage = 0;
  int type = 0;
  bool ownDatabase = true;              // pictures name the request's database
  const TextList* items = nullptr;      // none: the result's items of the field
  bool layoutFlavour = false;
  std::string controlStyle;             // " style=..." of value-list controls
};

// Appends the text HTML-encoded (CR and LF as "<br>" when asked).
void AppendHtmlText(CharBuffer& output, const CharBuffer& text, bool lineBreaks);

class LayoutFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}

 protected:
  bool ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) override;
};

// One value (repetition or related row `index`, of `count` that may be
// shown) of field f as display text, a filled or empty form control, a
// value-list control, a picture or a placeholder.
void WriteFieldControl(const FieldControlSource& source, FieldItemKind kind, FieldItemMode mode, int f, int record,
                       int count, int index, const TextList& values, RenderContext& context, CharBuffer& output);
void WriteValueListField(const FieldControlSource& source, FieldItemMode mode, int f, int style, int record,
                         int index, RenderContext& context, CharBuffer& output);
// The picture of field `name`'s repetition or related row `index` in the
// record (its container value `value`, the field's reference giving the
// file that holds it): in the picture's own frame, scaled down to fit the
// object (height, width) keeping its proportions; in the object's size
// when the frame cannot be read.
void WritePictureValue(FieldItemKind kind, const CharBuffer& name, const CharBuffer& value, const FieldRef* reference,
                       int record, int index, int height, int width, RenderContext& context, CharBuffer& output);
// A control's name (HTML-encoded): a related field's with "." and its row
// number, 0 on a new record's page.
void WriteControlName(CharBuffer& output, const CharBuffer& encodedName, int row, FieldItemMode mode);

class LayFieldFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  // `repetition` is the (first) field's index, `portalRow` the number of further fields of its group.
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  FieldItemKind Kind() const { return kind_; }
  FieldItemMode Mode() const { return mode_; }

  // One value (repetition or related row `index`, of `count` that may be shown) of field f.
  void WriteFieldValue(int f, int record, int count, int index, const TextList& values, RenderContext& context,
                       CharBuffer& output) const;
  void WriteValueListControl(int f, int style, int record, int index, RenderContext& context,
                             CharBuffer& output) const;

 private:
  void WriteName(const CharBuffer& name, bool group, CharBuffer& output) const;
  void WriteSize(int f, RenderContext& context, CharBuffer& output) const;
  void WriteGroup(int f, int extra, int record, RenderContext& context, CharBuffer& output) const;
  void WriteRepetitions(int f, int record, bool noValues, RenderContext& context, CharBuffer& output) const;
  bool NoValues() const { return mode_ == FieldItemMode::kNew || mode_ == FieldItemMode::kFind; }

  FieldItemKind kind_ = FieldItemKind::kName;
  FieldItemMode mode_ = FieldItemMode::kHtml;
};

}  // namespace tabulo::web
