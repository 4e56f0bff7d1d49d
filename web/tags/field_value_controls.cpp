// The value writers of the layout field listing and of the field objects of
// automatically published layouts: one value of one field as display text,
// a filled or empty form control, a value-list control, a picture or a
// placeholder. Names go into attributes and values into the page
// HTML-encoded; picture URLs are URL-encoded.
#include <cstring>

#include "layout_formatter.h"
#include "layout_records.h"
#include "link_formatters.h"
#include "record_ids.h"

namespace tabulo::web {
namespace {

// Writes one value of one field into the page as text, a form control, a picture or a placeholder.
// WriteFieldControl makes the choice: it first settles whether there is a value to show, then goes
// by field type, control style, mode and the client's rights, and hands over to the writer for
// that shape. LayFieldFormatter's methods fill a FieldControlSource from the result and pass it
// on; a source with layoutFlavour set gets the markup of a published layout. Sizes carries the
// layout object's width and height between these steps, with -1 for both when there is no object.
struct Sizes {
  int width = -1, height = -1;
};

Sizes SizesOf(const LayoutObjectView& view) {
  Sizes sizes;
  if (!view.present) return sizes;
  sizes.width = view.right - view.left;
  sizes.height = view.bottom - view.top;
  // A turned object's sides change places: 100 wide and 20 high becomes 20 wide and 100 high.
  if (view.Turned()) std::swap(sizes.width, sizes.height);
  return sizes;
}

// A listing's display text in format mode: a number, date or time of a
// field on the layout as its object's display format writes it (the host's
// value formatting); any other value as stored.
CharBuffer DisplayText(FieldItemMode mode, int type, int f, const CharBuffer& value, RenderContext& context) {
  constexpr int kCountedTextLimit = 255;
  WebResultSet& result = context.result;
  const LayoutFieldRecord* record = result.GetFieldLayoutObject(f);
  const FieldRef* field = result.GetFieldDef(f);
  // The type test takes a range, so it relies on the order of the type constants. The record's
  // size is tested as well, because the display format is read from kCharStyleAt onwards.
  if (mode != FieldItemMode::kFormat || !record || !field || type < kTypeNumber || type > kTypeTime ||
      int(record->size()) <= layout::kCharStyleAt)
    return value;
  unsigned char counted[kCountedTextLimit + 1] = {0};
  // The length must fit the first byte of the counted text, so a longer value is cut to 255 bytes.
  const int length = value.Length() > kCountedTextLimit ? kCountedTextLimit : value.Length();
  counted[0] = uint8_t(length);
  std::memcpy(counted + 1, value.CStr(), size_t(length));
  HostDocument* file = field->holder ? field->holder : result.document;
  // The host writes the formatted text over the counted buffer, so the result's length is taken
  // from counted[0] again and not from length.
  result.Host().FormatValueByType(file, result.document, counted, record->data() + layout::kCharStyleAt,
                                  uint8_t(type));
  return CharBuffer(int(counted[0]), reinterpret_cast<const char*>(counted + 1), 0);
}

// The name must already be HTML-encoded, while the value is encoded here; a null value gives an
// empty control. A known width is divided by 7, so 140 gives size=20.
void WriteTextInput(CharBuffer& output, const CharBuffer& encodedName, const CharBuffer* value, int width) {
  output += "<input type=\"text\" name=\"";
  output += encodedName;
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

// Rows and columns come from the object's size by whole division: 55 high and 160 wide gives
// rows=5 and cols=20.
void WriteTextArea(CharBuffer& output, const CharBuffer& encodedName, const CharBuffer* value, const Sizes& sizes) {
  output += "<textarea name=\"";
  output += encodedName;
  output += "\" rows=";
  output.AppendNumber(sizes.height / 11);
  output += " cols=";
  output.AppendNumber(sizes.width / 8);
  output += " wrap>";
  if (value) {
    // HTML drops one line break right after the opening tag, so this one is lost instead of a
    // break at the start of the value.
    output += "\n";
    AppendHtmlText(output, *value, false);
  }
  output += "</textarea>\n";
}

bool IsCalculation(int storage) {
  return storage == kStorageStoredCalculation || storage == kStorageUnstoredCalculation;
}

void Encoded(const CharBuffer& name, CharBuffer& out) {
  // AppendHtmlText adds to its buffer, so anything already in out must go first.
  out.Clear();
  AppendHtmlText(out, name, false);
}

// The returned text also closes the table tag, so it must directly follow the last attribute.
const char* TableSpacing(const FieldControlSource& source) {
  return source.layoutFlavour ? " border=0 cellspacing=0 cellpadding=0>" : " border=0>";
}

}  // namespace

void WriteControlName(CharBuffer& output, const CharBuffer& encodedName, int row, FieldItemMode mode) {
  output += encodedName;
  // A name with "::" after its first character is a related field and gets its row, counted from
  // 1, or 0 for a new record: "Lines::Qty" at row 2 becomes "Lines::Qty.3", and in new mode
  // "Lines::Qty.0". Other names stay as they are.
  if (encodedName.FindNoCase("::", 1, 0) < 1) return;
  output += ".";
  output.AppendNumber(mode == FieldItemMode::kNew ? 0 : row + 1);
}

void LayFieldFormatter::WriteFieldValue(int f, int record, int count, int index, const TextList& values,
                                        RenderContext& context, CharBuffer& output) const {
  WebResultSet& result = context.result;
  FieldControlSource source;
  if (result.GetFieldName(f, source.name) != 0) return;
  source.view = ViewOfObject(result, f);
  source.storage = result.GetStorageKind(f);
  source.type = result.GetFieldType(f);
  source.ownDatabase = result.GetFieldDef(f) && result.GetFieldDef(f)->relationship[0] == 0;
  WriteFieldControl(source, kind_, mode_, f, record, count, index, values, context, output);
}

void LayFieldFormatter::WriteValueListControl(int f, int style, int record, int index, RenderContext& context,
                                              CharBuffer& output) const {
  // Only the name is filled in, because WriteValueListField does not read the source's view,
  // storage or type.
  FieldControlSource source;
  if (context.result.GetFieldName(f, source.name) != 0) return;
  WriteValueListField(source, mode_, f, style, record, index, context, output);
}

void WriteFieldControl(const FieldControlSource& source, FieldItemKind kind, FieldItemMode mode, int f, int record,
                       int count, int index, const TextList& values, RenderContext& context, CharBuffer& output) {
  const CharBuffer& name = source.name;
  CharBuffer encodedName(0, 64);
  Encoded(name, encodedName);
  const LayoutObjectView& view = source.view;
  const Sizes sizes = SizesOf(view);
  // A field without an object on the layout is treated as a plain edit box.
  const int style = view.present ? int(view.controlStyle) : int(kEditBox);
  const int storage = source.storage, type = source.type;
  const bool edit = mode == FieldItemMode::kEdit, fresh = mode == FieldItemMode::kNew;
  const bool noValues = fresh || mode == FieldItemMode::kFind;
  const bool layout = source.layoutFlavour;
  // New and find modes count as missing whatever the record holds. The index is tested against
  // both count and the list before the last test reads the value, so the order of these tests
  // matters.
  const bool missing = noValues || index < 0 || index >= count || size_t(index) >= values.size() ||
                       values[size_t(index)].IsEmpty();
  bool placeholder = false;
  if (missing) {
    // An output item with nothing to show gets a placeholder, except in edit and new modes and in
    // a published layout's format mode. There, as for input items, the field decides: a
    // calculation gets no control in edit or new mode, since it cannot be entered, but it does in
    // find mode, where it can be searched.
    if (kind == FieldItemKind::kOutput && !edit && !fresh && !(layout && mode == FieldItemMode::kFormat))
      placeholder = true;
    else
      placeholder = type == kTypeContainer || storage == kStorageSummary ||
                    ((edit || fresh) && IsCalculation(storage)) ||
                    (mode == FieldItemMode::kFind && storage == kStorageGlobal) ||
                    // a new record takes no value the client may not enter either
                    ((edit || fresh) && !context.services.CanEditField(context.request.databaseName, name));
    if (!placeholder) {
      // The range covers the styles that draw on a value list and relies on the order of the style
      // constants.
      if (style >= kPopUpList && style <= kRadioButtons)
        WriteValueListField(source, mode, f, style, record, index, context, output);
      else if (style == kScrollingText)
        WriteTextArea(output, encodedName, nullptr, sizes);
      else
        WriteTextInput(output, encodedName, nullptr, sizes.width);
      return;
    }
  } else if (type == kTypeContainer) {
    return WritePictureValue(kind, name, values[size_t(index)], context.result.GetFieldDef(f), record, index,
                             sizes.height, sizes.width, context, output);
  } else {
    const CharBuffer& value = values[size_t(index)];
    // A control needs an input item, a field that is neither calculated nor a summary, an object
    // that allows entry and a client who may edit. If one of these fails, the value is still
    // shown, but as text or a list below.
    if (kind == FieldItemKind::kInput && !IsCalculation(storage) && storage != kStorageSummary &&
        !(view.entryFlags & kNoEntry) && context.services.CanEditField(context.request.databaseName, name)) {
      if (style >= kPopUpList && style <= kRadioButtons) {
        WriteValueListField(source, mode, f, style, record, index, context, output);
      } else if (style == kScrollingText) {
        WriteTextArea(output, encodedName, &value, sizes);
      } else if (layout) {
        // The row goes into the name so that the same related field on several portal rows gives
        // separate inputs.
        CharBuffer rowName(0, 64);
        WriteControlName(rowName, encodedName, index, mode);
        WriteTextInput(output, rowName, &value, sizes.width);
      } else {
        WriteTextInput(output, encodedName, &value, sizes.width);
      }
      return;
    }
    // In a listing a pop-up list's value is written as plain text and the other list styles keep
    // their control; a published layout keeps it for all of them.
    const int firstListStyle = layout ? kPopUpList : kPopUpMenu;
    if (style >= firstListStyle && style <= kRadioButtons)
      return WriteValueListField(source, mode, f, style, record, index, context, output);
    // A known width puts the text in a one-cell table, so that it wraps at the object's width. The
    // closing tags below depend on the same test.
    if (sizes.width > 0) {
      output += "<table width=";
      output.AppendNumber(sizes.width);
      output += TableSpacing(source);
      output += "<tr><td>\n";
    }
    // Only listings format here: a published layout's field object carries its own record.
    AppendHtmlText(output, layout ? value : DisplayText(mode, type, f, value, context), true);
    if (sizes.width > 0) output += "\n</td></tr></table>\n";
    return;
  }
  // Only placeholders get this far, since the other branches return. An output item of known width
  // keeps its space with an empty cell; anything else gets a line break.
  if (sizes.width > 0 && kind == FieldItemKind::kOutput) {
    output += "<table height=16 width=";
    output.AppendNumber(sizes.width);
    output += TableSpacing(source);
    output += "<tr><td><br></td></tr></table>\n";
  } else {
    output += "<br>";
  }
}

void WriteValueListField(const FieldControlSource& source, FieldItemMode mode, int f, int style, int record,
                         int index, RenderContext& context, CharBuffer& output) {
  WebResultSet& result = context.result;
  const CharBuffer& name = source.name;
  CharBuffer encodedName(0, 64), controlName(0, 64);
  Encoded(name, encodedName);
  const bool layout = source.layoutFlavour;
  if (layout) WriteControlName(controlName, encodedName, index, mode);
  else controlName = encodedName;
  // The source's own items take precedence; without them the items come from the result's value
  // list for field f.
  const int n = source.items ? int(source.items->size()) : result.CountValueListItemsAt(f);
  auto itemAt = [&](int i, CharBuffer& item) {
    if (!source.items) return result.GetValueListItemAt(f, i, item) == 0;
    item = (*source.items)[size_t(i)];
    return true;
  };
  // In edit, new and find modes a pop-up offers every item, while in other modes it holds only the
  // selected ones. Check boxes and radio buttons below list every item in all modes.
  const bool everyItem = mode == FieldItemMode::kEdit || mode == FieldItemMode::kNew || mode == FieldItemMode::kFind;
  const bool noValues = mode == FieldItemMode::kNew || mode == FieldItemMode::kFind;
  auto selected = [&](const CharBuffer& item) {
    // The index is tested before the cast, as a negative one would become a very large number.
    return !noValues && index >= 0 && result.FieldValueContains(name, item, record, unsigned(index));
  };
  if (style == kPopUpList || style == kPopUpMenu) {
    output += "<select name=\"";
    output += controlName;
    if (layout) {
      output += "\" size=\"1\"";
      output.Append(source.controlStyle.c_str());
      output += ">\n";
    } else {
      output += style == kPopUpList ? "\" size=\"5\">\n" : "\" size=\"1\">\n";
    }
    bool any = false;
    for (int i = 0; i < n; ++i) {
      CharBuffer item(0, 64);
      if (!itemAt(i, item)) continue;
      const bool on = selected(item);
      // The match is recorded before the line below can skip the item, so a selected "-" also
      // counts and the empty choice is then not preselected.
      any = any || on;
      if ((!on && !everyItem) || item == "-") continue;
      output += on ? "<option selected>" : "<option>";
      AppendHtmlText(output, item, false);
      output += "\n";
    }
    // The empty choice lets the user clear the value. It is preselected when no item matched,
    // because a browser would otherwise show the first item of a menu as chosen.
    if (everyItem) output += any ? "<option>\n" : "<option selected>\n";
    output += "</select>\n";
    return;
  }
  for (int i = 0; i < n; ++i) {
    CharBuffer item(0, 64);
    if (!itemAt(i, item)) continue;
    // Without an option list to hold it, a separator or an empty item becomes a line break between
    // the buttons.
    if (item.IsEmpty() || item == "-") {
      output += "<BR>";
      continue;
    }
    output += style == kCheckBoxes ? "<input type=\"checkbox\" name=\"" : "<input type=\"radio\" name=\"";
    output += controlName;
    output += "\" value=\"";
    AppendHtmlText(output, item, false);
    if (layout) {
      output += selected(item) ? "\" checked" : "\"";
      output.Append(source.controlStyle.c_str());
      output += ">";
    } else {
      output += selected(item) ? "\" CHECKED>" : "\">";
    }
    AppendHtmlText(output, item, false);
    output += "\n";
  }
}

void WritePictureValue(FieldItemKind kind, const CharBuffer& name, const CharBuffer& value, const FieldRef* reference,
                       int record, int index, int height, int width, RenderContext& context, CharBuffer& output) {
  // A picture has no form control here, so an input item gets only a line break.
  if (kind != FieldItemKind::kOutput) {
    output += "<br>";
    return;
  }
  output += "<img src=\"";
  // The picture's address counts repetitions from 1, hence index + 1.
  WritePictureUrl(context.request.databaseName, context.result.GetRecordId(record), name, index + 1, output);
  output += "\"";
  // The picture's own frame, from the file that holds it.
  int w = -1, h = -1;
  HostDocument* holder = reference && reference->holder ? reference->holder : context.result.document;
  uint8_t key[kPictureKeyLimit] = {0};
  int16_t frame[4] = {0};
  if (holder && RecIdToRecordKey(value, key, kPictureKeyLimit) &&
      context.result.Host().GetFieldPictureBounds(holder, key, frame) == 0) {
    w = frame[2] - frame[0];
    h = frame[3] - frame[1];
  }
  // Without a usable frame, because the key or the host call failed or the width is below 1, the
  // layout object's size is used, which may itself be -1.
  if (w < 1) {
    w = width;
    h = height;
  } else if (width > 0 && height > 0 && (width < w || height < h)) {
    // A picture larger than its object is shrunk by the greater of the two ratios, which keeps its
    // proportions. For 400 by 300 in 200 by 100 the ratios are 2 and 3, so it becomes 133 by 100;
    // for 400 by 100 they are 2 and 1, giving 200 by 50. A smaller picture is not enlarged.
    const double fw = double(w) / width, fh = double(h) / height;
    if (fw > fh) {
      w = width;
      h = int(h / fw);
    } else {
      w = int(w / fh);
      h = height;
    }
  }
  // With either side unknown both attributes are left out, and the browser uses the picture's own
  // size.
  if (w > 0 && h > 0) {
    output += " WIDTH=";
    output.AppendNumber(w);
    output += " HEIGHT=";
    output.AppendNumber(h);
  }
  output += ">";
}

}  // namespace tabulo::web
