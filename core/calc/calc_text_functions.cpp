// Text functions of formulas. Lengths and positions count bytes, positions
// from 1. Searches that ignore case compare both texts upper-cased by the
// international library; word functions take their word bounds from its
// word finder.
#include <cstring>
#include <string>
#include <vector>

#include "calc_builtins.h"
#include "intl/xintl.h"

namespace tabulo::core {
namespace {

// Each handler here finds its arguments on the evaluation stack, the last one on top, copies the
// texts into strings and computes on the copies. The result goes into the entry of the first
// argument, and the entries above are then folded into it, so that it ends as the top.
// One-argument functions rewrite the top entry in place. A failure along the way is kept in the
// context's failed flag, and a handler that sees it returns with the stack not yet folded. Word
// bounds are byte offsets from 0, with the end just past the word.
struct WordBounds {
  int32_t start;
  int32_t end;
};

// Every word of the text, in order, up to `limit` of them.
std::vector<WordBounds> FindWords(const std::string& text, int16_t codeSet, size_t limit) {
  std::vector<WordBounds> words;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t position = 0;
  while (words.size() < limit) {
    WordBounds word{};
    if (!XIUFindWordEx(bytes, length, position, codeSet, kXWordAtOrAfter, &word.start, &word.end)) break;
    // A finder that does not get past the position would keep this loop going forever. The first
    // word is let through whatever its end, since nothing has been passed yet.
    if (word.end <= position && !words.empty()) break;
    words.push_back(word);
    position = word.end;
  }
  return words;
}

// Works on its own copy and changes the bytes in place. The length stays the same, so a position
// found in the upper-cased copy is also the position in the original text.
std::string UpperCased(std::string text, int16_t codeSet) {
  if (!text.empty()) {
    XIUChangeCase(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int32_t>(text.size()), 0, codeSet, 0);
  }
  return text;
}

// Sets the first argument's entry to the text and folds the others in.
void FinishText(CalcRun& run, int16_t first, const std::string& text) {
  // Without a stored result there is nothing to fold into, so the arguments stay where they are.
  if (!CalcSetText(run, first, text)) return;
  // The difference is the number of entries above the result: with the top at 7 and the first
  // argument at 5, two are folded in.
  CalcFoldArguments(run, run.context.top - first);
}

// ValueSetNumber keeps the entry's state, so the first argument's state is what the others are
// combined with.
void FinishNumber(CalcRun& run, int16_t first, double number) {
  ValueSetNumber(run.context, first, number);
  CalcFoldArguments(run, run.context.top - first);
}

// The positions (from 0) of the non-overlapping matches of search in text
// from `from` on.
std::vector<size_t> Matches(const std::string& text, const std::string& search, size_t from) {
  std::vector<size_t> found;
  // An empty search is found at each position and would not move the loop forward.
  if (search.empty()) return found;
  // Going on behind the whole match keeps matches from overlapping: "aa" in "aaaa" is found at 0
  // and 2, not at 1.
  for (size_t at = text.find(search, from); at != std::string::npos; at = text.find(search, at + search.size())) {
    found.push_back(at);
  }
  return found;
}

}  // namespace

// 55.
void FnLeftCharsHandler(CalcRun& run) {
  const int32_t count = CalcIntegerOf(run, run.context.top);
  const int16_t first = CalcBelowTop(run, 1);
  std::string text = CalcTextOf(run, first);
  // The sign is tested first, because a negative count turned into a size_t would be huge and
  // would keep the whole text. A count beyond the length leaves the text as it is.
  if (count < 1) text.clear();
  else if (static_cast<size_t>(count) < text.size()) text.resize(static_cast<size_t>(count));
  FinishText(run, first, text);
}

// 80.
void FnRightCharsHandler(CalcRun& run) {
  const int32_t count = CalcIntegerOf(run, run.context.top);
  const int16_t first = CalcBelowTop(run, 1);
  std::string text = CalcTextOf(run, first);
  // As for the left part, a count below 1 gives the empty text. Otherwise the front is cut away:
  // "Table" with count 2 loses 5 - 2 = 3 bytes and leaves "le".
  if (count < 1) text.clear();
  else if (static_cast<size_t>(count) < text.size()) text.erase(0, text.size() - static_cast<size_t>(count));
  FinishText(run, first, text);
}

// 62.
void FnMidCharsHandler(CalcRun& run) {
  const int32_t count = CalcIntegerOf(run, run.context.top);
  const int32_t start = CalcIntegerOf(run, CalcBelowTop(run, 1));
  const int16_t first = CalcBelowTop(run, 2);
  const std::string text = CalcTextOf(run, first);
  // A start below 2 means the first byte, and the count is not shortened for it. "Table" with
  // start 2 and count 3 gives offset 1, length 3 and so "abl".
  const size_t from = start >= 2 ? static_cast<size_t>(start) - 1 : 0;
  const size_t take = count >= 1 ? static_cast<size_t>(count) : 0;
  // substr throws when the offset lies beyond the end, hence the test. A count reaching past the
  // end is cut by substr itself.
  FinishText(run, first, from < text.size() ? text.substr(from, take) : std::string());
}

// 57.
void FnTextLengthHandler(CalcRun& run) {
  const int16_t top = run.context.top;
  // Measured before ValueSetNumber, which frees the text's handle.
  const size_t length = CalcTextOf(run, top).size();
  ValueSetNumber(run.context, top, static_cast<double>(length));
  // Otherwise the state of the text is kept, so the length of an Empty entry is 0 and still Empty.
  if (run.context.alwaysEvaluate) CalcTop(run).state = CalcState::HasData;
}

// 99: blanks (0x20 only) at both ends.
void FnTrimBlanksHandler(CalcRun& run) {
  const int16_t top = run.context.top;
  std::string text = CalcTextOf(run, top);
  const size_t begin = text.find_first_not_of(' ');
  // No byte other than a blank: the result is empty, and the entry is marked Empty below even if
  // the blanks counted as data before.
  if (begin == std::string::npos) {
    text.clear();
  } else {
    text = text.substr(begin, text.find_last_not_of(' ') - begin + 1);
  }
  if (!CalcSetText(run, top, text)) return;
  if (text.empty()) CalcTop(run).state = CalcState::Empty;
}

// 60, 75, 101: the case change of the entry's code set.
void FnChangeCaseHandler(CalcRun& run) {
  const int16_t top = run.context.top;
  std::string text = CalcTextOf(run, top);
  // The three opcodes share this handler and differ in the option given to the international
  // library: 0 for upper case, 1 for lower case, 2 for the remaining one.
  const int16_t option = run.fields.opcode == FnUpperCase ? 0 : (run.fields.opcode == FnLowerCase ? 1 : 2);
  const int16_t codeSet = CalcTop(run).codeSet;
  if (!text.empty()) {
    XIUChangeCase(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int32_t>(text.size()), 0, codeSet, option);
  }
  CalcSetText(run, top, text);
}

// 43: the same bytes (case counts); two containers the same object.
void FnTextsIdenticalHandler(CalcRun& run) {
  const int16_t first = CalcBelowTop(run, 1);
  CalcValue& lower = CalcEntry(run, first);
  CalcValue& upper = CalcTop(run);
  bool identical;
  if (lower.dataType == CalcDataType::Container && upper.dataType == CalcDataType::Container) {
    // Both containers must hold bytes, so two empty containers are not identical, whereas two
    // empty texts are.
    identical = CalcTextLength(lower) > 0 && CalcTextLength(upper) > 0 &&
                run.fields.source->CompareContainers(lower.document, CalcTextBytes(lower), upper.document,
                                                     CalcTextBytes(upper)) == 0;
  } else {
    identical = CalcTextOf(run, first) == CalcTextOf(run, run.context.top);
  }
  if (run.context.failed) return;
  FinishNumber(run, first, identical ? 1 : 0);
}

// 74: text, search, start, occurrence; the search ignores case.
void FnFindPositionHandler(CalcRun& run) {
  const int32_t occurrence = CalcIntegerOf(run, run.context.top);
  const int32_t startNumber = CalcIntegerOf(run, CalcBelowTop(run, 1));
  const int16_t first = CalcBelowTop(run, 3);
  const int16_t codeSet = CalcEntry(run, first).codeSet;
  const std::string search = UpperCased(CalcTextOf(run, CalcBelowTop(run, 2)), codeSet);
  // Both texts are upper-cased by the code set of the searched text's entry, so that their bytes
  // can be compared directly.
  const std::string text = UpperCased(CalcTextOf(run, first), codeSet);
  if (run.context.failed) return;
  size_t start = startNumber >= 2 ? static_cast<size_t>(startNumber) - 1 : 0;
  // A start behind the text is pulled back to its end: searching forward then finds nothing,
  // searching backward sees all matches.
  if (start > text.size()) start = text.size();
  double position = 0;
  // Occurrence 0, an empty text or an empty search leaves the position at 0, which stands for not
  // found.
  if (!text.empty() && !search.empty() && occurrence != 0) {
    if (occurrence > 0) {
      // Searching "an" in "banana" from start 1 finds offsets 1 and 3, so occurrence 2 gives 3 + 1
      // = 4.
      const std::vector<size_t> found = Matches(text, search, start);
      if (found.size() >= static_cast<size_t>(occurrence)) position = double(found[size_t(occurrence) - 1] + 1);
    } else {
      // A negative occurrence counts back from the start. The matches are still collected from the
      // left, those beginning after the start are dropped, and the rest is counted from its end.
      // For "an" in "banana" with start 3, offset 3 is dropped and occurrence -1 gives position 2.
      // Since matches do not overlap from the left, "aa" in "aaa" is found backward at 1, not at
      // 2.
      std::vector<size_t> found = Matches(text, search, 0);
      while (!found.empty() && found.back() > start) found.pop_back();
      // Negated in 64 bits, as the lowest 32-bit number has no positive counterpart.
      const size_t back = static_cast<size_t>(-static_cast<int64_t>(occurrence));
      if (found.size() >= back) position = double(found[found.size() - back] + 1);
    }
  }
  FinishNumber(run, first, position);
}

// 71: non-overlapping matches, case ignored.
void FnCountOccurrencesHandler(CalcRun& run) {
  const int16_t first = CalcBelowTop(run, 1);
  const int16_t codeSet = CalcEntry(run, first).codeSet;
  const std::string pattern = UpperCased(CalcTextOf(run, run.context.top), codeSet);
  const std::string text = UpperCased(CalcTextOf(run, first), codeSet);
  if (run.context.failed) return;
  const size_t count = pattern.size() > text.size() ? 0 : Matches(text, pattern, 0).size();
  FinishNumber(run, first, static_cast<double>(count));
  // Set after the folding, which would otherwise decide the state: a count of 0 is data too.
  CalcTop(run).state = CalcState::HasData;
}

// 90: every occurrence, exactly, left to right.
void FnSubstituteAllHandler(CalcRun& run) {
  const std::string replacement = CalcTextOf(run, run.context.top);
  const std::string search = CalcTextOf(run, CalcBelowTop(run, 1));
  const int16_t first = CalcBelowTop(run, 2);
  const std::string text = CalcTextOf(run, first);
  if (run.context.failed) return;
  std::string result;
  if (search.empty() || text.empty()) {
    result = text;
  } else {
    // The end of the last match in the original text. Searching goes on there and not in the
    // result, so inserted text is not replaced again: "a" by "ab" in "aa" gives "abab".
    size_t from = 0;
    for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
      result.append(text, from, at - from).append(replacement);
      from = at + search.size();
      // A result past the limit cannot be stored anyway, so building stops instead of using up
      // memory.
      if (result.size() > size_t(kCalcTextLimit)) break;
    }
    result.append(text, from, std::string::npos);
  }
  FinishText(run, first, result);
}

// 79: text, start, count, replacement.
void FnReplaceRangeHandler(CalcRun& run) {
  const std::string replacement = CalcTextOf(run, run.context.top);
  const int32_t count = CalcIntegerOf(run, CalcBelowTop(run, 1));
  const int32_t start = CalcIntegerOf(run, CalcBelowTop(run, 2));
  const int16_t first = CalcBelowTop(run, 3);
  std::string text = CalcTextOf(run, first);
  if (run.context.failed) return;
  const int64_t length = static_cast<int64_t>(text.size());
  // In 64 bits, so that subtracting from the lowest start cannot overflow. The start is then held
  // between 0 and the length, where the length means appending.
  int64_t begin = static_cast<int64_t>(start) - 1;
  begin = begin < 0 ? 0 : (begin > length ? length : begin);
  int64_t take = count < 0 ? 0 : count;
  // Keeps the range inside the text. "abcdef" with start 2, count 3 and "X" gives begin 1, take 3
  // and "aXef"; a count of 0 just inserts.
  if (take > length - begin) take = length - begin;
  text.replace(static_cast<size_t>(begin), static_cast<size_t>(take), replacement);
  FinishText(run, first, text);
}

// 56 (first words), 63 (a range of words), 81 (last words).
void FnWordsHandler(CalcRun& run) {
  const uint32_t opcode = run.fields.opcode;
  const int32_t count = CalcIntegerOf(run, run.context.top);
  int32_t firstWord = 1;
  if (opcode == FnWordRange) {
    firstWord = CalcIntegerOf(run, CalcBelowTop(run, 1));
    if (firstWord < 1) firstWord = 1;
  }
  // A range has one argument more, the number of its first word, so its text lies one entry
  // deeper.
  const int16_t first = CalcBelowTop(run, opcode == FnWordRange ? 2 : 1);
  const std::string text = CalcTextOf(run, first);
  if (run.context.failed) return;
  // No limit here: the last words can be told only when all are found.
  const std::vector<WordBounds> words = FindWords(text, CalcEntry(run, first).codeSet, SIZE_MAX);
  std::string result;
  if (count >= 1 && !words.empty()) {
    const auto wordCount = static_cast<int64_t>(words.size());
    int64_t from, to;  // word indexes, inclusive
    if (opcode == FnLastWords) {
      to = wordCount - 1;
      // With five words and a count of 2, to is 4 and from is 3. A count above the number of words
      // starts at the first.
      from = to - count + 1 < 0 ? 0 : to - count + 1;
    } else {
      // A first word beyond the end means the last word: with three words, word 7 gives index 2.
      from = (firstWord > wordCount ? wordCount : firstWord) - 1;
      to = from + count - 1 >= wordCount ? wordCount - 1 : from + count - 1;
    }
    const size_t begin = static_cast<size_t>(words[size_t(from)].start);
    // One piece of the original text, so blanks and punctuation between the words are kept and
    // those around them are dropped.
    result = text.substr(begin, static_cast<size_t>(words[size_t(to)].end) - begin);
  }
  if (!CalcSetText(run, first, result)) return;
  // The result's own state, set once the arguments are folded in: folding
  // a count that holds data must not make an empty result count as data.
  CalcFoldArguments(run, run.context.top - first);
  CalcEntry(run, first).state = result.empty() ? CalcState::Empty : CalcState::HasData;
}

// 104: the words, counted up to 64,000.
void FnWordCountHandler(CalcRun& run) {
  const int16_t top = run.context.top;
  const std::string text = CalcTextOf(run, top);
  const size_t count = FindWords(text, CalcTop(run).codeSet, size_t(kCalcTextLimit)).size();
  ValueSetNumber(run.context, top, static_cast<double>(count));
  // A text without words keeps the state it had, unless the evaluation asks for data in any case.
  if (run.context.alwaysEvaluate || count > 0) CalcTop(run).state = CalcState::HasData;
}

// 70, 94.
void FnNumberAsTextHandler(CalcRun& run) { ValueToText(run.context, run.context.top); }
void FnTextAsNumberHandler(CalcRun& run) {
  ValueToNumber(run.context, run.context.top);
  // ValueToNumber leaves a number entry alone, so a date or time would otherwise keep its own
  // type.
  CalcTop(run).dataType = CalcDataType::Number;
}

}  // namespace tabulo::core
