// Reading themes files: the element walks of one theme (its starting state,
// name and parts, and the style elements below them, each value by the
// rules of theme_values.h), the reader of one file and the list of all.
#include "themes_file.h"

#include "theme_values.h"

namespace tabulo::assistant {

// Turns the element tree of a themes file into style values, either as a whole layout theme or as
// a short summary. The list finds the files, keeps one loaded reader for each and maps a position
// among all themes to a file and a position inside it. The file reader selects that theme element
// and hands it to an element reader, whose walks send each child by its tag code to the small Read
// functions. A starting state is set before the styles are read, because a missing element or
// attribute mostly leaves the value that was there.
const char kThemesRootTag[] = "QVTHEMES";
const char kThemeTag[] = "QVTHEME";

namespace {

// Calls visit(code, child) for every child element in document order.
template <typename Visit>
void ForEachChild(TaggedElement* element, Visit visit) {
  const int32_t count = ChildCountOf(element);
  for (int32_t position = 0; position < count; ++position) {
    // The shared pointer is sure to keep the child alive only during the visit, so a visitor must
    // copy what it needs and not store the raw pointer. A position that yields no child is passed
    // over without ending the walk.
    std::shared_ptr<TaggedElement> child = ChildOf(element, position);
    if (child) visit(ThemeTagCode(TagNameOf(child.get())), child.get());
  }
}

void ReadFill(TaggedElement* element, FillEffect* fill) {
  std::string value;
  // A missing COLOR leaves the colour of the starting state, whereas the pattern below is assigned
  // on every call.
  if (AttributeOf(element, "COLOR", &value)) layout::SetColour(fill->colour, ThemeColour(value));
  // The string may still hold the COLOR text when there is no PATTERN, so the flag travels with it
  // to tell ThemePattern which case it has.
  const bool hasPattern = AttributeOf(element, "PATTERN", &value);
  fill->pattern = ThemePattern(hasPattern, value);
}

void ReadPen(TaggedElement* element, PenStyle* pen) {
  std::string value;
  if (AttributeOf(element, "COLOR", &value)) layout::SetColour(pen->colour, ThemeColour(value));
  // The width is kept in eight bits, so only results from 0 to 255 survive the cast unchanged.
  if (AttributeOf(element, "SIZE", &value)) pen->width = uint8_t(ThemePenSize(value));
  const bool hasPattern = AttributeOf(element, "PATTERN", &value);
  pen->pattern = ThemePattern(hasPattern, value);
}

void ReadEffect(TaggedElement* element, FillEffect* fill) {
  std::string text;
  // An effect element without text sets 0 and so removes an effect that came from the starting
  // state; leaving the element out keeps it.
  fill->width = TextOf(element, &text) ? ThemeEffect(text) : 0;
}

// The decoration every style may carry: an effect and a fill, and a pen
// where the style has one (null: the tag is not this style's). True when the
// child was one of them.
bool ReadDecoration(int code, TaggedElement* child, FillEffect* fill, PenStyle* pen) {
  switch (code) {
    case kTagEffect: ReadEffect(child, fill); return true;
    case kTagFill: ReadFill(child, fill); return true;
    case kTagPen:
      // The null test comes before the read, so a pen tag in a style without a pen changes
      // nothing.
      if (pen == nullptr) return false;
      ReadPen(child, pen);
      return true;
    default: return false;
  }
}

void ReadCharStyle(TaggedElement* element, CharStyle* style) {
  std::string value;
  // Only the font names are stored here. ReadSummary follows up with ResolveTextStyle, which needs
  // the document that this function does not have.
  if (AttributeOf(element, "FONT", &value)) style->fontNames = value;
  if (AttributeOf(element, "SIZE", &value)) style->text.size = int16_t(ThemeNumber(value));
  // STYLE replaces the whole face value; its bits are not added to those of the starting state.
  if (AttributeOf(element, "STYLE", &value)) style->text.face = ThemeStyleBits(value);
  if (AttributeOf(element, "COLOR", &value)) layout::SetColour(style->text.colour, ThemeColour(value));
}

void ReadTextStyle(TaggedElement* element, TextStyle* style) {
  ForEachChild(element, [&](int code, TaggedElement* child) {
    // The character style is picked out first and everything else is offered to ReadDecoration,
    // which ignores tags it does not know.
    if (code == kTagCharStyle) ReadCharStyle(child, &style->charStyle);
    else ReadDecoration(code, child, &style->fill, &style->pen);
  });
}

void ReadBaseline(TaggedElement* element, FieldStyle* style) {
  ForEachChild(element, [&](int code, TaggedElement* child) {
    std::string text;
    if (code == kTagPen) {
      ReadPen(child, &style->baseline);
    } else if (code == kTagOnOff && TextOf(child, &text)) {
      // The switch is held twice, as baselineSwitch and as bit 0x40 of sides, and both must change
      // together. With sides at 0x0F, switching on gives 0x4F and switching off again gives 0x0F;
      // the other bits stay.
      const bool on = ThemeSwitch(text);
      style->baselineSwitch = on ? 1 : 0;
      style->sides = on ? uint8_t(style->sides | 0x40) : uint8_t(style->sides & ~0x40);
    }
  });
}

void ReadBorder(TaggedElement* element, FieldStyle* style) {
  ForEachChild(element, [&](int code, TaggedElement* child) {
    std::string text;
    // The sides byte is shared with ReadBaseline, which keeps its switch in bit 0x40, so
    // ThemeSides receives the old value along with the text.
    if (code == kTagPen)
      ReadPen(child, &style->border);
    else if (code == kTagSides && TextOf(child, &text))
      style->sides = ThemeSides(style->sides, text);
  });
}

void ReadFieldStyle(TaggedElement* element, FieldStyle* style) {
  ForEachChild(element, [&](int code, TaggedElement* child) {
    switch (code) {
      case kTagBaseline: ReadBaseline(child, style); break;
      case kTagBorder: ReadBorder(child, style); break;
      case kTagCharStyle: ReadCharStyle(child, &style->charStyle); break;
      default: ReadDecoration(code, child, &style->fill, nullptr); break;  // its pens are the border's
    }
  });
}

void ReadPortalStyle(TaggedElement* element, PortalStyle* style) {
  ForEachChild(element, [&](int code, TaggedElement* child) {
    std::string value;
    if (code == kTagAltBackColor) {
      // This colour is stored as ThemeColour returns it, without the SetColour step that fill and
      // pen colours go through.
      if (AttributeOf(child, "COLOR", &value)) style->alternateColour = ThemeColour(value);
    } else {
      ReadDecoration(code, child, &style->fill, &style->pen);
    }
  });
}

void ReadObjectStyle(TaggedElement* element, ObjectStyle* style) {
  ForEachChild(element, [&](int code, TaggedElement* child) { ReadDecoration(code, child, &style->fill, &style->pen); });
}

// The first child of the theme with a part tag, or none.
std::shared_ptr<TaggedElement> FirstPart(TaggedElement* theme, const char* tag) {
  return TaggedFileReader::FindChildElement(theme, tag);
}

}  // namespace

// ---------------------------------------------------------------------------
// One theme element.

bool ThemeElementReader::StartsFromCurrent() {
  std::shared_ptr<TaggedElement> marker = TaggedFileReader::FindChildElement(theme_.get(), "THEMEDEFAULT");
  // The comparison is exact: a missing marker, an empty one or a lower-case "current" all lead to
  // the standard formats.
  return marker && TaggedFileReader::GetElementText(marker.get()) == "CURRENT";
}

int32_t ThemeElementReader::ReadTheme(LayoutTheme* theme) {
  if (TagNameOf(theme_.get()) != kThemeTag) return -1;
  // The base must be built before the walk, since the walk overwrites single values in it; built
  // afterwards, it would replace what the file had set.
  if (StartsFromCurrent())
    theme->BuildFromCurrentFormats(nullptr);
  else
    theme->BuildFromStandardFormats(nullptr);
  ForEachChild(theme_.get(), [&](int code, TaggedElement* child) {
    switch (code) {
      case kTagThemeName: theme->name = ThemeName(TaggedFileReader::GetElementText(child)); break;
      case kTagVersion: theme->version = TaggedFileReader::GetElementText(child); break;
      case kTagThemeDefault: theme->defaultMarker = TaggedFileReader::GetElementText(child); break;
      default:
        // Kind 9 marks a tag that is no layout part; such children are skipped, so unknown
        // elements do no harm to the reading of the rest.
        if (PartKindOfTag(code) != 9) ReadPart(child, theme, code);
        break;
    }
  });
  // Runs once after the last child, so that it works on the values from the file and not just on
  // the starting state.
  theme->FixUp(layout::kTrailingSubsummary, 0);
  return 1;
}

void ThemeElementReader::ReadPart(TaggedElement* part, LayoutTheme* theme, int partCode) {
  // A part without children leaves its entry as the starting state made it, and no entry is
  // selected for it.
  if (ChildCountOf(part) <= 0) return;
  int32_t level = 0;
  if (partCode == kTagLeadSubSumPart || partCode == kTagTrailSubSumPart) {
    std::shared_ptr<TaggedElement> number = TaggedFileReader::FindChildElement(part, "PARTNUMBER");
    // Only sub-summary parts have a level, and it must lie in 0 to 9. PARTNUMBER 3 gives level 3,
    // while 12, a negative number or a missing element gives 0.
    if (number) level = ThemeNumber(TaggedFileReader::GetElementText(number.get()));
    if (level < 0 || level > 9) level = 0;
  }
  // Current answers for the entry that SelectEntry has just chosen, so these two calls must stay
  // in this order. The walk then writes straight into that entry through the reference.
  theme->SelectEntry(PartKindOfTag(partCode), level);
  PartStyle& entry = theme->Current();
  ForEachChild(part, [&](int code, TaggedElement* child) {
    switch (code) {
      case kTagText: ReadTextStyle(child, &entry.text); break;
      case kTagTextLabel: ReadTextStyle(child, &entry.label); break;
      case kTagField: ReadFieldStyle(child, &entry.field); break;
      case kTagPortal: ReadPortalStyle(child, &entry.portal); break;
      case kTagLine: ReadObjectStyle(child, &entry.line); break;
      case kTagRect: ReadObjectStyle(child, &entry.rectangle); break;
      case kTagRoundRect: ReadObjectStyle(child, &entry.roundRectangle); break;
      case kTagOval: ReadObjectStyle(child, &entry.oval); break;
      case kTagFill: ReadFill(child, &entry.partFill); break;
      // Stores the level checked above, not the raw text, so a PARTNUMBER in a part that is no
      // sub-summary gives 0.
      case kTagPartNumber: entry.breakNumber = level; break;
      default: break;
    }
  });
}

// Looks up the few elements a summary needs by name instead of walking all children. Parts that
// are absent keep the starting state and are no failure, so the result is 1 whatever the element
// holds.
int32_t ThemeElementReader::ReadSummary(ThemeSummary* summary) {
  if (StartsFromCurrent())
    summary->ResetNone();
  else
    summary->SetStandard();
  // The document comes with the summary, which must have been made with it; the fonts read below
  // are resolved against it.
  ThemeDocument* document = summary->document;
  if (std::shared_ptr<TaggedElement> name = TaggedFileReader::FindChildElement(theme_.get(), "THEMENAME"))
    summary->name = ThemeName(TaggedFileReader::GetElementText(name.get()));
  auto readText = [&](TaggedElement* part, const char* tag, TextStyle* style) {
    if (std::shared_ptr<TaggedElement> element = TaggedFileReader::FindChildElement(part, tag)) {
      ReadTextStyle(element.get(), style);
      // Resolving waits until the whole style is read, because CHARSTYLE may have replaced the
      // font names. A style whose element is absent is not resolved here.
      style->charStyle.ResolveTextStyle(document);
    }
  };
  auto readFill = [&](TaggedElement* part, FillEffect* fill) {
    if (std::shared_ptr<TaggedElement> element = TaggedFileReader::FindChildElement(part, "FILL"))
      ReadFill(element.get(), fill);
  };
  if (std::shared_ptr<TaggedElement> body = FirstPart(theme_.get(), "BODYPART")) {
    readFill(body.get(), &summary->bodyFill);
    readText(body.get(), "TEXTLABEL", &summary->bodyLabel);
    if (std::shared_ptr<TaggedElement> field = TaggedFileReader::FindChildElement(body.get(), "FIELD")) {
      ReadFieldStyle(field.get(), &summary->bodyField);
      // The field is a FieldStyle and cannot go through readText, so its character style needs its
      // own resolving step.
      summary->bodyField.charStyle.ResolveTextStyle(document);
    }
  }
  if (std::shared_ptr<TaggedElement> header = FirstPart(theme_.get(), "HEADERPART")) {
    readText(header.get(), "TEXT", &summary->headerText);
    readFill(header.get(), &summary->headerFill);
  }
  if (std::shared_ptr<TaggedElement> footer = FirstPart(theme_.get(), "FOOTERPART")) {
    readText(footer.get(), "TEXT", &summary->footerText);
    readFill(footer.get(), &summary->footerFill);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// One file.

int32_t ThemesFileReader::SelectTheme(int32_t themePosition) {
  return SelectMatchingElement(themePosition, [](TaggedElement* child) { return TagNameOf(child) == kThemeTag; });
}

int32_t ThemesFileReader::ReadAllSummaries(std::vector<ThemeSummary>* summaries, ThemeDocument* document) {
  const int32_t count = CountThemes();
  // A file without themes counts as a failure, -1, and the loop below is then never entered.
  int32_t result = count < 1 ? -1 : 1;
  ThemeSummary working(document);
  working.ResetNone();
  for (int32_t position = 0; position < count && result == 1; ++position) {
    result = ReadThemeSummary(position, &working);
    // If the second of three themes fails, the first stays in the list, the third is not tried and
    // the second's code is returned after the component is released.
    if (result != 1) break;
    // The vector takes a copy, so the one working summary can be reset and filled again for the
    // next theme.
    summaries->push_back(working);
    working.ResetNone();
  }
  ReleaseParser();
  return result;
}

// Leaves the component in place, since ReadAllSummaries calls this once per theme and releases it
// after the last; ReadTheme releases it itself after reading.
int32_t ThemesFileReader::ReadThemeSummary(int32_t themePosition, ThemeSummary* summary) {
  const int32_t selected = SelectTheme(themePosition);
  if (selected != 1) return selected;
  std::shared_ptr<TaggedElement> element = GetSelectedElement();
  if (!element) return -1;
  return ThemeElementReader(element).ReadSummary(summary);
}

int32_t ThemesFileReader::ReadTheme(int32_t themePosition, LayoutTheme* theme) {
  const int32_t selected = SelectTheme(themePosition);
  if (selected != 1) return selected;
  std::shared_ptr<TaggedElement> element = GetSelectedElement();
  const int32_t read = element ? ThemeElementReader(element).ReadTheme(theme) : -1;
  ReleaseParser();
  return read;
}

// ---------------------------------------------------------------------------
// The list of all files.

ThemesFileList::ThemesFileList(ThemeDocument* document, std::string folder, std::string pattern,
                               TaggedParserFactory factory)
    : document_(document), folder_(std::move(folder)), pattern_(std::move(pattern)), factory_(factory) {
  // The folder and pattern members are already set at this point. A virtual call inside a
  // constructor runs this class's own version, even when a derived class overrides it.
  FindFiles();
  // One slot per file, indexed by file number; a slot stays null when its file did not load.
  readers_.resize(size_t(fileCount()));
  // Room for two themes per file, so 5 files reserve 10 and no files reserve 32. It is only a
  // first size; the vector grows when needed.
  summaries_.reserve(size_t(fileCount() > 0 ? fileCount() : 16) * 2);
}

void ThemesFileList::FindFiles() {
  if (!folder_.empty()) AddFilesFromFolder(folder_, pattern_);
}

bool ThemesFileList::LoadAll() {
  // Only a load that produced summaries counts as done; when there were none, the next call goes
  // through the files again.
  if (!summaries_.empty()) return true;
  ResetPosition();
  readerCount_ = 0;
  std::string path;
  for (int32_t file = NextFile(&path); file >= 0; file = NextFile(&path)) {
    auto reader = std::make_unique<ThemesFileReader>(factory_);
    // A file that fails to load keeps its null slot, which ReadTheme tests for, and the remaining
    // files are still read.
    if (reader->Load(path) != 1) continue;
    const size_t before = summaries_.size();
    // A theme that cannot be read ends its file's summaries; those read before it stay.
    reader->ReadAllSummaries(&summaries_, document_);
    // The growth of the list is this file's share: 7 summaries before and 10 after give 3.
    // LocateItem depends on these counts to find the file for a position.
    SetItemCount(file, int32_t(summaries_.size() - before));
    readers_[size_t(file)] = std::move(reader);
    ++readerCount_;
  }
  SetTotalCount(int32_t(summaries_.size()));
  // The answer depends on loaded files, not on themes, so a file that loads but holds no theme
  // still gives true with an empty list.
  return readerCount_ > 0;
}

bool ThemesFileList::CollectNames(std::vector<std::string>* names) {
  if (!LoadAll()) return false;
  // Names are appended in the order of summaries_, so a name's index among those added is the
  // position GetThemeSummary takes.
  for (const ThemeSummary& summary : summaries_) names->push_back(summary.name);
  return true;
}

int32_t ThemesFileList::GetThemeSummary(int32_t position, ThemeSummary* summary) {
  // Loading comes first so that the position is checked against the filled list.
  if (!LoadAll() || position < 0 || size_t(position) >= summaries_.size()) return -1;
  *summary = summaries_[size_t(position)];
  return 1;
}

// Works from the counts and readers that LoadAll stored and does not load by itself, so LoadAll
// must have run before. With files of 2 and 3 themes, position 3 is the second theme of the second
// file, so inFile is 1.
int32_t ThemesFileList::ReadTheme(int32_t position, LayoutTheme* theme) {
  int32_t inFile = 0;
  const int32_t file = LocateItem(position, &inFile);
  if (file < 0 || !readers_[size_t(file)]) return -1;
  return readers_[size_t(file)]->ReadTheme(inFile, theme);
}

}  // namespace tabulo::assistant
