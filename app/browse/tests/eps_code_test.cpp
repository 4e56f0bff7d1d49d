// EPS code on a PostScript printer: the bounding box, the pieces sent, and
// the wrapper placing the code, checked by Ghostscript's bbox device: the
// marks of a code that fills its box lie exactly on the fitted frame, cut to
// the visible part.
#include "eps_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tabulo::browse {
namespace {

TEST(EpsCodeTest, BoundingBox) {
  struct Case {
    std::string code;
    bool found;
    long llx, lly, urx, ury;
  } cases[] = {
      {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\nfill\n", true, 0, 0, 100, 50},
      {"%%BoundingBox:\t-10.6 2.4 30 40.5\n", true, -11, 2, 30, 41},
      {"%%BoundingBox: (atend)\nfill\n", true, 0, 0, 0, 0},  // a box after the code: zeros
      {"%!PS\nfill\n", false, 0, 0, 0, 0},
      {"fill\n%%BoundingBox: 1 2 3 4", false, 0, 0, 0, 0},  // the last number ends the code
  };
  for (const Case& c : cases) {
    std::optional<EpsBox> box = ParseBoundingBox(c.code);
    ASSERT_EQ(box.has_value(), c.found) << c.code;
    if (box) {
      EXPECT_EQ((std::vector<long>{box->llx, box->lly, box->urx, box->ury}),
                (std::vector<long>{c.llx, c.lly, c.urx, c.ury}))
          << c.code;
    }
  }
}

TEST(EpsCodeTest, PiecesGatherAboveFifteenHundredBytes) {
  std::string code(4000, 'x');
  std::vector<std::string> pieces = EpsPieces(code);
  std::vector<size_t> sizes;
  std::string joined;
  for (const std::string& piece : pieces) {
    sizes.push_back(piece.size());
    joined += piece;
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1785, 1785, 430}));
  EXPECT_EQ(joined, code);
  EXPECT_TRUE(EpsPieces("").empty());
}

#ifndef _WIN32
// Ghostscript's box of a page drawn by the wrapper in a port that is the
// whole 842-point-high page: "llx lly urx ury" in PostScript's own space.
std::vector<double> GhostscriptBox(const std::vector<std::string>& lines, const std::string& name) {
  std::string path = testing::TempDir() + name + ".ps";
  {
    std::ofstream out(path);
    out << "%!PS\n0 842 translate 1 -1 scale\n";
    for (const std::string& line : lines) out << line << "\n";
    out << "showpage\n";
  }
  std::string command = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char line[256];
  std::vector<double> box;
  while (std::fgets(line, sizeof line, pipe)) {
    double a, b, c, d;
    if (std::sscanf(line, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &a, &b, &c, &d) == 4) box = {a, b, c, d};
  }
  pclose(pipe);
  return box;
}
#endif

TEST(EpsCodeTest, WrapperPutsTheBoxOnTheFittedFrame) {
  const std::string fills = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n0 0 100 50 rectfill\nshowpage\n";
  const std::string offset = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 20 30 120 80\n20 30 100 50 rectfill\n";
  struct Case {
    const char* name;
    std::string code;
    EpsPlacement place;
    bool scaled;
    double llx, lly, urx, ury;
  } cases[] = {
      {"twice the size", fills, {100, 50, 200, 250, 100, 50, 200, 250, 0, 0, 842, 595}, true, 50, 642, 250, 742},
      {"the same size: no scale", fills, {100, 50, 150, 150, 100, 50, 150, 150, 0, 0, 842, 595}, false, 50, 692, 150,
       742},
      {"the frame half outside the clip", fills, {100, 50, 200, 250, 100, 50, 200, 250, 0, 0, 150, 150}, true, 50,
       692, 150, 742},
      {"a box away from the origin", offset, {300, 200, 400, 400, 300, 200, 400, 400, 0, 0, 842, 595}, true, 200, 442,
       400, 542},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = EpsWrapper(c.code, c.place);
    ASSERT_GE(lines.size(), 6u) << c.name;
    EXPECT_EQ(lines.front(), "/originalState save def /showpage {} def 1 -1 scale") << c.name;
    EXPECT_EQ(lines.back(), "originalState restore") << c.name;
    EXPECT_EQ(lines[3], "newpath") << c.name;
    EXPECT_EQ(lines[4].size() > 6 && lines[4].substr(lines[4].size() - 6) == " scale", c.scaled) << c.name;
#ifndef _WIN32  // Ghostscript runs beside the native build
    std::vector<double> box = GhostscriptBox(lines, std::string("eps") + std::to_string(&c - cases));
    ASSERT_EQ(box.size(), 4u) << c.name << ": Ghostscript gave no box";
    std::vector<double> expected{c.llx, c.lly, c.urx, c.ury};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[size_t(i)], expected[size_t(i)], 1.0) << c.name << " " << i;
#endif
  }
  // The texts of the placement itself.
  std::vector<std::string> lines = EpsWrapper(fills, cases[0].place);
  EXPECT_EQ(lines[1], "50.0000 -200.0000 translate");
  EXPECT_EQ(lines[2],
            "initclip newpath 0.0000 0.0000 moveto 0.0000 100.0000 lineto 200.0000 100.0000 lineto 200.0000 0.0000 "
            "lineto 0.0000 0.0000 lineto clip");
  EXPECT_EQ(lines[4], "2.0000 2.0000 scale");
  EXPECT_TRUE(EpsWrapper("%!PS\nfill\n", cases[0].place).empty());
}

}  // namespace
}  // namespace tabulo::browse
