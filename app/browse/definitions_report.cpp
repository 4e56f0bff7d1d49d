// The definitions report's pages: text flowed into columns, headers, footers.
#include "definitions_report.h"

#include <algorithm>

namespace tabulo::browse {
namespace {

constexpr int kBodyTop = 26;
constexpr int kIndentUnit = 20;
constexpr int kLeftInset = 20;
constexpr int kHangingIndent = 18;
constexpr int kNarrowestStepColumn = 150;

using Line = std::vector<ReportPlaced>;  // x relative to the column, baseline unset

// Keeps its trailing blanks so that joining the words of a line gives back the run's own spacing.
struct Word {
  std::string text;  // with the blanks that follow it
  uint16_t face = 0;
  bool lineEnd = false;  // a "\r" follows
};

// Splits at blanks and at "\r", run by run, so a word never crosses a change of face. "ab  cd\re"
// gives "ab  ", then "cd" with lineEnd set, then "e".
std::vector<Word> WordsOf(const ReportParagraph& paragraph) {
  std::vector<Word> words;
  for (const ReportRun& run : paragraph) {
    size_t i = 0;
    while (i < run.text.size()) {
      if (run.text[i] == '\r') {
        // A "\r" before any word needs something to carry its lineEnd; the empty word becomes a
        // blank line in WrapParagraph.
        if (words.empty()) words.push_back(Word{"", run.face, false});
        words.back().lineEnd = true;
        ++i;
        continue;
      }
      size_t end = i;
      while (end < run.text.size() && run.text[end] != ' ' && run.text[end] != '\r') ++end;
      while (end < run.text.size() && run.text[end] == ' ') ++end;
      words.push_back(Word{run.text.substr(i, end - i), run.face, false});
      i = end;
    }
  }
  return words;
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The paragraph's lines within the width; lines after the first start at
// restIndent, the first at firstIndent. A word wider than a line is cut.
void WrapParagraph(const ReportParagraph& paragraph, int width, int firstIndent, int restIndent,
                   const ReportMeasure& measure, std::vector<Line>* lines) {
  Line line;
  int x = firstIndent;
  bool first = true;
  // Restores the moved-from line to a known empty state and switches to the indent of the
  // following lines.
  auto finish = [&] {
    lines->push_back(std::move(line));
    line.clear();
    first = false;
    x = restIndent;
  };
  // Neighbouring words in one face merge into a single placed text. The pen moves by the full
  // width, trailing blanks included.
  auto put = [&](const std::string& text, uint16_t face) {
    if (!line.empty() && line.back().face == face) line.back().text += text;
    else line.push_back(ReportPlaced{x, 0, text, face});
    x += measure(text, face);
  };
  std::vector<Word> words = WordsOf(paragraph);
  // An empty paragraph still takes up one blank line.
  if (words.empty()) {
    lines->push_back(Line{});
    return;
  }
  for (const Word& word : words) {
    // Trailing blanks don't count against the room. With width 100 and x at 60, a word of 40 plus
    // a 5 point blank stays; x becomes 105, so the next word wraps. A word already at the line's
    // indent doesn't wrap, which would only leave an empty line.
    const int room = width - x;
    const int needed = measure(TrimmedRight(word.text), word.face);
    if (needed > room && x > (first ? firstIndent : restIndent)) {
      finish();
    }
    // Measured against x again, because finish() may just have moved it.
    if (measure(TrimmedRight(word.text), word.face) > width - x) {
      // Cut a word that no line holds, a character at a time.
      std::string rest = word.text;
      while (!rest.empty()) {
        // At least one character is taken even if it is wider than the line; otherwise this loop
        // would not end.
        size_t take = 1;
        while (take < rest.size() && measure(rest.substr(0, take + 1), word.face) <= width - x) ++take;
        put(rest.substr(0, take), word.face);
        rest.erase(0, take);
        // The last piece leaves its line open, so the next word can follow it.
        if (!rest.empty()) finish();
      }
    } else {
      put(word.text, word.face);
    }
    if (word.lineEnd) finish();
  }
  if (!line.empty() || lines->empty()) finish();
}

struct Column {
  int left = 0;
  std::vector<Line> lines;
};

// Builds the pages for one Compose call. Place writes at y_ on the last page and moves y_ down;
// the lines that don't fit go to pending_, which the next page places before any new entry.
class Composer {
 public:
  Composer(const ReportSettings& settings, const ReportMeasure& measure)
      : s_(settings), measure_(measure), lineText_(settings.ascent + settings.descent + settings.leading),
        lineHeight_(lineText_ + 2), bodyBottom_(settings.height - 4 * lineText_) {}

  std::vector<ReportPage> Compose(const std::vector<ReportEntry>& entries) {
    size_t next = 0;
    // The body runs before the test, so a report without entries still gets one page with header
    // and footer.
    do {
      StartPage();
      y_ = kBodyTop;
      // Place sets this when a column has lines left, which stops further entries on the page.
      // Moving pending_ into Place empties it first, so the same call can fill it again.
      full_ = false;
      // Text carried over from the last page is followed by the ordinary
      // row gap, even in a script, whose steps stand further apart.
      if (!pending_.empty()) Place(std::move(pending_), 2);
      while (!full_ && next < entries.size() && y_ < bodyBottom_) Place(ColumnsOf(entries[next++]), Scripts() ? 4 : 2);
      Footer();
    } while (next < entries.size() || !pending_.empty());
    return std::move(pages_);
  }

 private:
  bool Scripts() const { return s_.kind == ReportKind::kScripts; }

  std::vector<Column> ColumnsOf(const ReportEntry& entry) {
    std::vector<Column> columns;
    if (Scripts()) {
      int left = kLeftInset + kIndentUnit * entry.level;
      // With a printable width of 540, level 3 leaves 540 - 18 - 40 - 60 = 422 points. Level 17
      // would leave 142, so the column becomes 150 wide and is pushed against the right edge, at
      // 390.
      int width = s_.width - kReportColumnLeft[3] - 2 * kLeftInset - kIndentUnit * entry.level;
      if (width < kNarrowestStepColumn) {
        width = kNarrowestStepColumn;
        left = s_.width - width;
      }
      Column column{left, {}};
      // The step's first line starts at the column's left; its wrapped lines and any later
      // paragraphs hang 18 points in.
      for (size_t i = 0; i < entry.columns[0].size(); ++i)
        WrapParagraph(entry.columns[0][i], width, i == 0 ? 0 : kHangingIndent, kHangingIndent, measure_,
                      &column.lines);
      columns.push_back(std::move(column));
      return columns;
    }
    for (int c = 0; c < 3; ++c) {
      Column column{kReportColumnLeft[c], {}};
      for (const ReportParagraph& paragraph : entry.columns[c])
        WrapParagraph(paragraph, kReportColumnWidth[c], 0, 0, measure_, &column.lines);
      columns.push_back(std::move(column));
    }
    return columns;
  }

  // Draws what fits of each column from the current position down to the
  // body's last line; the rest waits for the next page.
  void Place(std::vector<Column> columns, int gap) {
    // With bodyBottom_ 652, line heights 14 and 12, and y_ at 26, the limit is 638 and 51 lines
    // fit. Compose admits an entry until y_ reaches bodyBottom_, so y_ can lie past the limit; the
    // count is then held at 0 and the whole entry waits.
    const int limit = bodyBottom_ - lineHeight_;
    int fit = std::max(0, (limit - y_) / lineText_);
    if (fit == 0 && y_ == kBodyTop) fit = 1;  // a page always takes something
    int tallest = 0;
    for (Column& column : columns) {
      const int taken = std::min<int>(fit, int(column.lines.size()));
      for (int i = 0; i < taken; ++i)
        for (ReportPlaced& placed : column.lines[size_t(i)]) {
          // Only lines being placed get the column's left added, so carried-over lines stay
          // relative and are not shifted twice.
          placed.x += column.left;
          placed.baseline = y_ + s_.ascent + i * lineText_;
          // Blanks are dropped after wrapping has used their widths. A line left empty draws
          // nothing but keeps its height.
          placed.text = TrimmedRight(placed.text);
          if (!placed.text.empty()) page().texts.push_back(std::move(placed));
        }
      tallest = std::max(tallest, taken * lineText_);
      column.lines.erase(column.lines.begin(), column.lines.begin() + taken);
      if (!column.lines.empty()) full_ = true;
    }
    if (full_) {
      // Each leftover column keeps its own left, so its text continues in the same column on the
      // next page.
      for (Column& column : columns)
        if (!column.lines.empty()) pending_.push_back(std::move(column));
    }
    // The tallest column decides where the next row starts; if nothing was placed, no gap is added
    // either.
    if (tallest > 0) y_ += tallest + gap;
  }

  ReportPage& page() { return pages_.back(); }

  void Text(int x, int baseline, const std::string& text, uint16_t face) {
    if (!text.empty()) page().texts.push_back(ReportPlaced{x, baseline, text, face});
  }

  void StartPage() {
    ReportPage next;
    next.counter = int(pages_.size()) + 1;
    // With numberFrom 5 the first page shows 5 and the second 6, while counter still runs from 1.
    next.shown = next.counter - 1 + s_.numberFrom;
    pages_.push_back(std::move(next));
    if (Scripts()) {
      std::string name = s_.scriptName;
      // 252 characters plus the three dots make 255 again.
      if (name.size() > 255) name = name.substr(0, 252) + "...";
      Text(kReportColumnLeft[3], kBodyTop - 4, name, 1);
      page().rules.push_back(ReportRule{kReportColumnLeft[3], s_.width - 18, kBodyTop - 2});
    } else {
      // With ascent 9, descent 3 and lineHeight_ 14 the titles' baseline is 19 and the rule lies
      // at 23, just above the body at 26.
      const int baseline = kBodyTop + s_.ascent - lineHeight_ - 2;
      for (int c = 0; c < 3; ++c) Text(kReportColumnLeft[c], baseline, s_.titles[c], 1);
      page().rules.push_back(ReportRule{kReportColumnLeft[0], s_.width - 18, baseline + s_.descent + 1});
    }
  }

  void Footer() {
    const int baseline = s_.height - lineHeight_ + s_.ascent;
    Text(18, baseline, s_.date, 0);
    std::string name = s_.fileName;
    if (Scripts()) {
      std::string script = s_.scriptName.size() > 40 ? s_.scriptName.substr(0, 37) + "..." : s_.scriptName;
      name += " - " + script;
    }
    // Centres the name between 18 and the right edge: at width 540, a name 100 wide starts at 229,
    // with 211 points free on either side.
    Text(18 + (s_.width - 18 - measure_(name, 0)) / 2, baseline, name, 0);
    const std::string number = "-" + std::to_string(page().shown) + "-";
    Text(s_.width - 13 - measure_(number, 0), baseline, number, 0);
  }

  // Held by reference, so both must outlive the composer; ComposeReport uses it within a single
  // expression.
  const ReportSettings& s_;
  const ReportMeasure& measure_;
  // The constructor computes these from one another, so they must stay declared in this order.
  const int lineText_, lineHeight_, bodyBottom_;
  std::vector<ReportPage> pages_;
  std::vector<Column> pending_;
  int y_ = kBodyTop;
  bool full_ = false;
};

}  // namespace

std::vector<ReportPage> ComposeReport(const ReportSettings& settings, const std::vector<ReportEntry>& entries,
                                      const ReportMeasure& measure) {
  return Composer(settings, measure).Compose(entries);
}

std::string ReportText(const std::string& item, const std::vector<std::string>& parameters) {
  std::string text;
  for (size_t i = 0; i < item.size(); ++i) {
    if (item[i] != '^') {
      text += item[i];
      continue;
    }
    // A lone "^" at the end has no marker and is dropped.
    if (i + 1 >= item.size()) break;
    const char marker = item[++i];
    // Inserted parameters are not scanned again, so a "^" in a field name survives. "Max ^0 of
    // ^1^x" with the one parameter "3" gives "Max 3 of ".
    if (marker >= '0' && marker <= '3' && size_t(marker - '0') < parameters.size()) text += parameters[size_t(marker - '0')];
  }
  return text;
}

}  // namespace tabulo::browse
