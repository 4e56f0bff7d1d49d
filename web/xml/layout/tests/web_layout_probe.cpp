// Writes layout pages for web_layout_oracle.py: each page follows a line
// "=== name", then its objects' HTML, then a line "--- expect" with what the
// page's objects were made from (bounds, offsets, line widths) for the
// oracle to place itself. The records hold hostile values and names.
#include <iostream>
#include <memory>

#include "layout_field_object.h"
#include "layout_part_portal.h"
#include "layout_shapes.h"
#include "layout_test_support.h"

using namespace tabulo::web;
using namespace tabulo::web::layout;
using tabulo::web::layout::testing::LayoutPage;
using tabulo::web::layout::testing::Record;
using tabulo::web::layout::testing::Rgb;

namespace {

const char kTitleScript[] = "');document.title=1;('";
const char kFieldTag[] = "[qvp-field: Secret]";
const char kScript[] = "<script>document.title=2</script>";

void Page(const char* name, LayoutPage& page, const std::string& expect) {
  std::cout << "=== " << name << "\n" << page.Output() << "\n--- expect\n" << expect << std::flush;
  page.output.Clear();
}

template <class Object>
void Write(LayoutPage& page, const Record& record, const ButtonScriptStack* buttons = nullptr, int32_t top = 0,
           int32_t left = 0) {
  Object object(page.Site(record, top, left));
  object.Build(page.Args(buttons));
  object.WriteElement(page.output);
}

void Field(LayoutPage& page, const Record& record, FieldItemMode mode) {
  LayoutFieldObject object(page.Site(record), mode);
  object.Build(page.Args());
  object.WriteElement(page.output);
}

}  // namespace

int main() {
  LayoutPage page(2);
  auto& records = page.host.document.records;
  records[0].values["Name"] = {kTitleScript};
  records[0].values["Note"] = {kFieldTag};
  records[0].values["Lines::Item"] = {kScript};
  page.host.document.fields[4].valueList = "Notes";
  page.host.document.fields[4].valueListItems = {kTitleScript, "\"><script>x</script>", kFieldTag};
  page.layoutHost.objectText = std::string("Text ") + kScript;
  page.Load();

  // Browse: a field of each hostile value, a text block, a button with the
  // hostile layout name, a framed rectangle and a line, with page offsets.
  Record name(20, 30, 220, 50, kObjectField);
  name.Field(0).CharStyle(7, 12, 0, 1, 0).Word(kRepetitionsShownAt, 1).Attributes(kFieldAttributesAt, 1, 0, 0, 1, 0, 0);
  Record note = name;
  note.Field(4).Word(kBoundsAt + 2, 60).Word(kBoundsAt + 6, 80);
  Record item = name;
  item.Field(3, "Lines").Word(kBoundsAt + 2, 90).Word(kBoundsAt + 6, 110);
  Field(page, name, FieldItemMode::kFormat);
  Field(page, note, FieldItemMode::kFormat);
  Field(page, item, FieldItemMode::kFormat);
  Record text(20, 120, 220, 140, kObjectText);
  text.CharStyle(3, 10, 0, 1, 0).Attributes(kShapeAttributesAt, 1, 0, 0, 1, 0, 0);
  Write<LayoutTextObject>(page, text);
  Record button(240, 30, 300, 50);
  button.Attributes(kShapeAttributesAt, 2, 2, Rgb(0, 0, 0), 2, 0, Rgb(200, 200, 200));
  Record start(0, 0, 0, 0, kObjectGroupStart);
  start.Pascal(kPictureKeyAt, "hostile").Word(kStepCodeAt, kStepGotoLayout);
  const ButtonScriptStack buttons{ButtonScript::FromRecord(start.bytes)};
  Write<LayoutRectangleObject>(page, button, &buttons, 15, 5);
  Record line(20, 150, 300, 151, kObjectLine);
  line.Attributes(kShapeAttributesAt, 2, 1, Rgb(0, 0, 255), 1, 0, 0);
  Write<LayoutLineObject>(page, line, nullptr, 15, 5);
  Page("browse", page,
       "field 20 30 220 50 0 0 0\nfield 20 60 220 80 0 0 0\nfield 20 90 220 110 0 0 0\n"
       "text 20 120 220 140 0 0 0\nbutton 240 30 300 50 15 5 2\nline 20 150 300 151 15 5 0\n");

  // Edit: the same values in edit boxes and as check boxes whose items are hostile.
  Field(page, name, FieldItemMode::kEdit);
  Record checks = note;
  checks.bytes[kDisplayStyleAt] = kCheckBoxes;
  checks.Pascal(kValueListKeyAt, "Notes");
  Field(page, checks, FieldItemMode::kEdit);
  Page("edit", page, "");
  return 0;
}
