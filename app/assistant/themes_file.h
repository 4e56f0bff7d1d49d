// The themes files: a root "QVTHEMES" whose "QVTHEME" children are the
// themes, each with a name, a version, a starting state ("CURRENT": the
// document's current formats, else the standard ones) and one element per
// layout part whose children overwrite that part's styles. The reader of
// one file reads summaries (for the style page) and whole themes (for the
// generation); the list gathers the summaries of all files of the themes
// folder and reads a theme by its position among them.
//
// Themes are numbered by their position among the "QVTHEME" children only,
// in counting and in reading alike, so another element before a theme
// does not shift which theme is read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definition_file_list.h"
#include "layout_theme.h"
#include "tagged_file_reader.h"

namespace tabulo::assistant {

extern const char kThemesRootTag[];  // "QVTHEMES"
extern const char kThemeTag[];       // "QVTHEME"

// Reads one theme element; made for one read.
class ThemeElementReader {
 public:
  explicit ThemeElementReader(std::shared_ptr<TaggedElement> theme) : theme_(std::move(theme)) {}
  // -1, leaving the theme untouched, when the element is no "QVTHEME"; else 1.
  int32_t ReadTheme(LayoutTheme* theme);
  int32_t ReadSummary(ThemeSummary* summary);

 private:
  bool StartsFromCurrent();
  void ReadPart(TaggedElement* part, LayoutTheme* theme, int partCode);

  std::shared_ptr<TaggedElement> theme_;
};

class ThemesFileReader : public TaggedFileReader {
 public:
  explicit ThemesFileReader(TaggedParserFactory factory = CreateTaggedParser) : TaggedFileReader(factory) {}
  void GetRootTagName(std::string* tag) const override { *tag = kThemesRootTag; }

  int32_t CountThemes() { return CountElements(kThemeTag); }
  // Appends the file's summaries; 1 when all were read, else the first
  // failure (the summaries read before it stay). The component is released.
  int32_t ReadAllSummaries(std::vector<ThemeSummary>* summaries, ThemeDocument* document);
  int32_t ReadThemeSummary(int32_t themePosition, ThemeSummary* summary);
  // Reads the theme and releases the component.
  int32_t ReadTheme(int32_t themePosition, LayoutTheme* theme);

 private:
  // Selects the theme at a position among the "QVTHEME" children.
  int32_t SelectTheme(int32_t themePosition);
};

class ThemesFileList : public DefinitionFileList {
 public:
  // The files of the folder (ending in a separator) that match the pattern.
  ThemesFileList(ThemeDocument* document, std::string folder, std::string pattern,
                 TaggedParserFactory factory = CreateTaggedParser);

  void FindFiles() override;
  [[nodiscard]] bool CollectNames(std::vector<std::string>* names) override;
  // True when at least one file loaded; the summaries are read once.
  [[nodiscard]] bool LoadAll();
  int32_t GetThemeSummary(int32_t position, ThemeSummary* summary);
  int32_t ReadTheme(int32_t position, LayoutTheme* theme);

  int32_t readerCount() const { return readerCount_; }
  const std::vector<ThemeSummary>& summaries() const { return summaries_; }

 private:
  ThemeDocument* document_;
  std::string folder_, pattern_;
  TaggedParserFactory factory_;
  std::vector<std::unique_ptr<ThemesFileReader>> readers_;
  int32_t readerCount_ = 0;
  std::vector<ThemeSummary> summaries_;
};

}  // namespace tabulo::assistant
