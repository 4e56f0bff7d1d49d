// Prints the style page's sample of every row of the theme list over the
// test document: row 0 none, row 1 standard, then each theme of the themes
// files of a folder, in a client area of the given size. One line per band
// ("row R band B left top right bottom painted colour probeX probeY") and
// per sample object ("row R object O" then frame, clip, inner, painted,
// fill colour, text colour, bordered, border colour, sides, probe), colours
// in hexadecimal. The sample test compares them with Python's reading.
//
// usage: style_sample_dump <folder ending in "/"> <pattern> <width> <height>
#include <cstdio>
#include <cstdlib>

#include "style_sample.h"
#include "tests/theme_test_document.h"
#include "themes_file.h"

namespace {

using namespace tabulo::assistant;

void Rect(const SampleRect& r) { std::printf(" %d %d %d %d", r.left, r.top, r.right, r.bottom); }

void Print(int row, const std::string& name, const StyleSample& sample) {
  std::printf("row %d name %s\n", row, name.c_str());
  for (size_t b = 0; b < sample.bands.size(); ++b) {
    const SampleBand& band = sample.bands[b];
    std::printf("row %d band %zu", row, b);
    Rect(band.rect);
    std::printf(" %d 0x%06X %d %d\n", band.fill.painted ? 1 : 0, band.fill.colour, band.probeX, band.probeY);
  }
  for (size_t o = 0; o < sample.objects.size(); ++o) {
    const SampleObject& object = sample.objects[o];
    std::printf("row %d object %zu", row, o);
    Rect(object.frame);
    Rect(object.clip);
    Rect(object.inner);
    std::printf(" %d 0x%06X 0x%06X %d 0x%06X %d %d %d\n", object.fill.painted ? 1 : 0, object.fill.colour,
                object.textColour, object.bordered ? 1 : 0, object.borderColour, int(object.sides), object.probeX,
                object.probeY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  testing::TestThemeDocument document;
  const SampleRect client{0, 0, std::atoi(argv[3]), std::atoi(argv[4])};
  ThemeSummary none(&document), standard(&document);
  none.ResetNone();
  standard.SetStandard();
  Print(0, none.name, LayOutStyleSample(client, none));
  Print(1, standard.name, LayOutStyleSample(client, standard));
  ThemesFileList list(&document, argv[1], argv[2]);
  std::vector<std::string> names;
  if (!list.CollectNames(&names)) return 1;
  for (int32_t theme = 0; theme < int32_t(names.size()); ++theme) {
    ThemeSummary summary(&document);
    if (list.GetThemeSummary(theme, &summary) != 1) return 1;
    Print(2 + theme, summary.name, LayOutStyleSample(client, summary));
  }
  return 0;
}
