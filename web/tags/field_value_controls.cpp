// The value writers of the layout field listing: one value of one field as
// display text, a filled or empty form control, a value-list control, a
// picture or a placeholder. Names go into attributes and values into the
// page HTML-encoded; picture URLs are URL-encoded.
#include "layout_formatter.h"

namespace tabulo::web {
namespace {

struct Sizes {
  int width = -1, height = -1;
};

Sizes SizesOf(const LayoutObjectView& view) {
  Sizes sizes;
  if (!view.present) return sizes;
  sizes.width = view.right - view.left;
  sizes.height = view.bottom - view.top;
  if (view.Turned()) std::swap(sizes.width, sizes.height);
  return sizes;
}

void WriteTextInput(CharBuffer& output, const CharBuffer& name, const CharBuffer* value, int width) {
  output += "<input type=\"text\" name=\"";
  AppendHtmlText(output, name, false);
  output += "\" value=\"";
  if (value) AppendHtmlText(output, *value, false);
  if (width <= 0) {
    output += "\" size=60>\n";
    return;
  }
  output += "\" size=";
  output.AppendNumber(width / 7);
  output += ">\n";
}

void WriteTextArea(CharBuffer& output, const CharBuffer& name, const CharBuffer* value, const Sizes& sizes) {
  output += "<textarea name=\"";
  AppendHtmlText(output, name, false);
  output += "\" rows=";
  output.AppendNumber(sizes.height / 11);
  output += " cols=";
  output.AppendNumber(sizes.width / 8);
  output += " wrap>";
  if (value) {
    output += "\n";
    AppendHtmlText(output, *value, false);
  }
  output += "</textarea>\n";
}

bool IsCalculation(int storage) {
  return storage == kStorageStoredCalculation || storage == kStorageUnstoredCalculation;
}

}  // namespace

void LayFieldFormatter::WriteFieldValue(int f, int record, int count, int index, const TextList& values,
                                        RenderContext& context, CharBuffer& output) const {
  WebResultSet& result = context.result;
  CharBuffer name(0, 64);
  if (result.GetFieldName(f, name) != 0) return;
  const LayoutObjectView view = ViewOfObject(result, f);
  const Sizes sizes = SizesOf(view);
  const int style = view.present ? int(view.controlStyle) : int(kEditBox);
  const int storage = result.GetStorageKind(f), type = result.GetFieldType(f);
  const bool edit = mode_ == FieldItemMode::kEdit, fresh = mode_ == FieldItemMode::kNew;
  const bool missing = NoValues() || index < 0 || index >= count || size_t(index) >= values.size() ||
                       values[size_t(index)].IsEmpty();
  bool placeholder = false;
  if (missing) {
    if (kind_ == FieldItemKind::kOutput && !edit && !fresh)
      placeholder = true;
    else
      placeholder = type == kTypeContainer || storage == kStorageSummary ||
                    ((edit || fresh) && IsCalculation(storage)) ||
                    (mode_ == FieldItemMode::kFind && storage == kStorageGlobal) ||
                    // a new record takes no value the client may not enter either
                    ((edit || fresh) && !context.services.CanEditField(context.request.databaseName, name));
    if (!placeholder) {
      if (style >= kPopUpList && style <= kRadioButtons)
        WriteValueListControl(f, style, record, index, context, output);
      else if (style == kScrollingText)
        WriteTextArea(output, name, nullptr, sizes);
      else
        WriteTextInput(output, name, nullptr, sizes.width);
      return;
    }
  } else if (type == kTypeContainer) {
    return WritePicture(values[size_t(index)], result.GetFieldDef(f) && result.GetFieldDef(f)->relationship[0] == 0,
                        sizes.height, sizes.width, context, output);
  } else {
    const CharBuffer& value = values[size_t(index)];
    if (kind_ == FieldItemKind::kInput && !IsCalculation(storage) && storage != kStorageSummary &&
        !(view.entryFlags & kNoEntry) && context.services.CanEditField(context.request.databaseName, name)) {
      if (style >= kPopUpList && style <= kRadioButtons)
        WriteValueListControl(f, style, record, index, context, output);
      else if (style == kScrollingText)
        WriteTextArea(output, name, &value, sizes);
      else
        WriteTextInput(output, name, &value, sizes.width);
      return;
    }
    if (style == kPopUpMenu || style == kCheckBoxes || style == kRadioButtons)
      return WriteValueListControl(f, style, record, index, context, output);
    if (sizes.width > 0) {
      output += "<table width=";
      output.AppendNumber(sizes.width);
      output += " border=0><tr><td>\n";
    }
    // Formatted display of numbers, dates and times follows the value as stored.
    AppendHtmlText(output, value, true);
    if (sizes.width > 0) output += "\n</td></tr></table>\n";
    return;
  }
  if (sizes.width > 0 && kind_ == FieldItemKind::kOutput) {
    output += "<table height=16 width=";
    output.AppendNumber(sizes.width);
    output += " border=0><tr><td><br></td></tr></table>\n";
  } else {
    output += "<br>";
  }
}

void LayFieldFormatter::WriteValueListControl(int f, int style, int record, int index, RenderContext& context,
                                              CharBuffer& output) const {
  WebResultSet& result = context.result;
  CharBuffer name(0, 64);
  if (result.GetFieldName(f, name) != 0) return;
  const int n = result.CountValueListItemsAt(f);
  const bool everyItem = mode_ == FieldItemMode::kEdit || mode_ == FieldItemMode::kNew ||
                         mode_ == FieldItemMode::kFind;
  auto selected = [&](const CharBuffer& item) {
    return !NoValues() && index >= 0 && result.FieldValueContains(name, item, record, unsigned(index));
  };
  if (style == kPopUpList || style == kPopUpMenu) {
    output += "<select name=\"";
    AppendHtmlText(output, name, false);
    output += style == kPopUpList ? "\" size=\"5\">\n" : "\" size=\"1\">\n";
    bool any = false;
    for (int i = 0; i < n; ++i) {
      CharBuffer item(0, 64);
      if (result.GetValueListItemAt(f, i, item) != 0) continue;
      const bool on = selected(item);
      any = any || on;
      if ((!on && !everyItem) || item == "-") continue;
      output += on ? "<option selected>" : "<option>";
      AppendHtmlText(output, item, false);
      output += "\n";
    }
    if (everyItem) output += any ? "<option>\n" : "<option selected>\n";
    output += "</select>\n";
    return;
  }
  for (int i = 0; i < n; ++i) {
    CharBuffer item(0, 64);
    if (result.GetValueListItemAt(f, i, item) != 0) continue;
    if (item.IsEmpty() || item == "-") {
      output += "<BR>";
      continue;
    }
    output += style == kCheckBoxes ? "<input type=\"checkbox\" name=\"" : "<input type=\"radio\" name=\"";
    AppendHtmlText(output, name, false);
    output += "\" value=\"";
    AppendHtmlText(output, item, false);
    output += selected(item) ? "\" CHECKED>" : "\">";
    AppendHtmlText(output, item, false);
    output += "\n";
  }
}

void LayFieldFormatter::WritePicture(const CharBuffer& value, bool ownDatabase, int height, int width,
                                     RenderContext& context, CharBuffer& output) const {
  if (kind_ != FieldItemKind::kOutput) {
    output += "<br>";
    return;
  }
  // A related file's name and a picture's own frame are not known to pages
  // yet: the URL then names no database and the picture takes its object's size.
  output += "<img src=\"QVPro?-db=";
  CharBuffer encoded(0, 256);
  if (ownDatabase) {
    encoded = context.request.databaseName;
    encoded.URLEncode();
    output += encoded;
  }
  output += "&key=";
  encoded = value;
  encoded.URLEncode();
  output += encoded;
  output += "&-img\"";
  if (width > 0 && height > 0) {
    output += " WIDTH=";
    output.AppendNumber(width);
    output += " HEIGHT=";
    output.AppendNumber(height);
  }
  output += ">";
}

}  // namespace tabulo::web
