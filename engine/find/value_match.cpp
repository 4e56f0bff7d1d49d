// Pattern and phrase matching for finds.
#include "find/value_match.h"

#include <vector>

#include "find/find_request.h"
#include "words/index_words.h"

namespace tabulo::engine {

namespace {

// Wildcard matching over two texts with a per-character test, iterative with
// one back-track point (shortest runs first).
template <typename Equal, typename IsRun, typename IsOne>
bool MatchWithWildcards(size_t valueLength, size_t patternLength, Equal equal, IsRun isRun, IsOne isOne) {
  size_t v = 0, p = 0;
  // starP stays npos until a run wildcard is met; until then the first mismatch ends the match.
  size_t starP = std::string::npos, starV = 0;
  while (v < valueLength) {
    // Tested before equality, or a value character equal to the run wildcard would use it up as a
    // literal.
    if (p < patternLength && isRun(p)) {
      starP = p++;
      starV = v;
    } else if (p < patternLength && (isOne(p) || equal(v, p))) {
      ++v;
      ++p;
    } else if (starP != std::string::npos) {
      // Let the latest run take one more character and retry what follows it: "a*bc" on "abbc"
      // fails at the second b with an empty run, then matches once the run holds one b.
      p = starP + 1;
      v = ++starV;
    } else {
      return false;
    }
  }
  while (p < patternLength && isRun(p)) ++p;
  return p == patternLength;
}

}  // namespace

// Bytes are compared exactly, with no case map, so word and pattern must already agree in case.
bool MatchIndexWord(const std::string& word, const std::string& pattern) {
  return MatchWithWildcards(
      word.size(), pattern.size(), [&](size_t v, size_t p) { return word[v] == pattern[p]; },
      [&](size_t p) { return uint8_t(pattern[p]) == kRunWildcard; },
      [&](size_t p) { return uint8_t(pattern[p]) == kOneWildcard; });
}

// The wildcard flags decide, not the characters, so a quoted "*" matches only itself. Both strings
// must have equal length, and upper needs 256 entries.
bool MatchWholeValue(const std::string& value, const WholePattern& pattern, const uint8_t* upper) {
  auto up = [&](char c) { return upper[uint8_t(c)]; };
  return MatchWithWildcards(
      value.size(), pattern.chars.size(),
      [&](size_t v, size_t p) { return up(value[v]) == up(pattern.chars[p]); },
      [&](size_t p) { return pattern.wildcard[p] == '*'; }, [&](size_t p) { return pattern.wildcard[p] == '@'; });
}

bool ContainsPhrase(const std::string& value, const std::string& phrase, const uint8_t* upper) {
  size_t n = phrase.size();
  if (n == 0) return true;
  if (value.size() < n) return false;
  // Distance from each character's last place in the phrase to its end, for
  // both cases (compared through the upper-case map).
  std::vector<size_t> skip(256, n);
  // The last character is left out, since its distance of 0 would stall the scan. Later places
  // overwrite earlier ones: "abca" gives a 3, b 2, c 1, and others 4.
  for (size_t i = 0; i + 1 < n; ++i) skip[upper[uint8_t(phrase[i])]] = n - 1 - i;
  for (size_t end = n - 1; end < value.size();) {
    size_t k = 0;
    while (k < n && upper[uint8_t(value[end - k])] == upper[uint8_t(phrase[n - 1 - k])]) ++k;
    if (k == n) return true;
    // The shift depends on the value's character under the phrase's end, wherever the mismatch
    // was.
    end += skip[upper[uint8_t(value[end])]];
  }
  return false;
}

// Appends to *pattern without clearing it, so pass an empty one.
bool ReadWholePattern(const std::string& operand, WholePattern* pattern) {
  bool inQuotes = false;
  for (size_t i = 0; i < operand.size(); ++i) {
    uint8_t c = uint8_t(operand[i]);
    if (IsFindQuote(c)) {
      if (inQuotes && i + 1 < operand.size() && IsFindQuote(uint8_t(operand[i + 1]))) {
        pattern->chars += char(c);
        pattern->wildcard += '\0';
        ++i;
        continue;
      }
      inQuotes = !inQuotes;
      continue;
    }
    if (!inQuotes && c == '*') {
      // Looks at the flag, so a quoted "*" just before does not swallow this run.
      if (!pattern->wildcard.empty() && pattern->wildcard.back() == '*') continue;
      pattern->chars += '*';
      pattern->wildcard += '*';
    } else if (!inQuotes && c == '@') {
      pattern->chars += '@';
      pattern->wildcard += '@';
    } else {
      pattern->chars += char(c);
      pattern->wildcard += '\0';
    }
  }
  return !inQuotes;
}

}  // namespace tabulo::engine
