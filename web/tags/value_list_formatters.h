// Value lists in format files. "[qvp-valuelist: field] ... [/qvp-valuelist]"
// renders its body once per item of the value list the field's layout
// object shows, "[qvp-valuelist: field, list=name]" once per item of the
// database's value list of that name; inside, "[qvp-valuelistitem]" writes
// the item (HTML-encoded; "url" or "raw" asked; "checked": only the items
// the record's field holds) and "[qvp-valuelistchecked]" writes "checked"
// for those items. "[qvp-option: field(, list=name)]" writes "<option>" and
// the item for each item, " selected" for those the record holds. A field
// the client may not view writes nothing, not even the body's text.
#pragma once
#include <vector>

#include "formatter.h"

namespace tabulo::web {

// The field and the optional list name of a section or option tag.
struct ValueListArguments {
  CharBuffer field{63, 0};
  CharBuffer list{63, 0};
};

// An item tag ("qvp-valuelistitem") or the "checked" mark
// ("qvp-valuelistchecked") of a value-list section, over its field.
class ListItemFormatter : public BodyFormatter {
 public:
  enum class Kind { kItem, kChecked };
  ListItemFormatter(Kind kind, const CharBuffer& field) : kind_(kind) { field_ = field; }
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  // The item of a named list, rendered at a negative repetition.
  void SetValue(const CharBuffer& value) { value_ = value; }

 private:
  Kind kind_;
  CharBuffer field_{63, 0};
  CharBuffer value_{0, 64};
  bool checkedOnly_ = false, url_ = false, raw_ = false;
};

class ValueListFormatter : public MultiFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}

 protected:
  bool ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) override;

 private:
  bool hasArguments_ = false;
  ValueListArguments arguments_;
  std::vector<ListItemFormatter*> items_;  // children of this section
};

class OptionFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  bool hasArguments_ = false;
  ValueListArguments arguments_;
};

// The item tags a conditional branch inside a value-list section makes for
// the section's field; null for other names.
std::unique_ptr<HTMLformatter> MakeValueListItemTag(const CharBuffer& name, const CharBuffer& field);

}  // namespace tabulo::web
