// Matching text against find patterns: index words against a word with
// wildcards, whole values against a whole-value pattern, and the phrase scan.
// Comparisons of values go through a language's upper-case map (case does
// not count, accents do).
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::engine {

// Pattern bytes that stand for the wildcards in a whole-value pattern (never
// stored in a value's text by this form).
struct WholePattern {
  std::string chars;     // the pattern's characters
  std::string wildcard;  // per character: 0 literal, '*' any run, '@' one character
};

// An index word against a word with the run and one-character wildcards.
bool MatchIndexWord(const std::string& word, const std::string& pattern);

// Whole value against a pattern (run wildcards tried shortest first).
bool MatchWholeValue(const std::string& value, const WholePattern& pattern, const uint8_t* upperCaseMap);

// Whether the phrase occurs anywhere in the value, by a skip-table search.
bool ContainsPhrase(const std::string& value, const std::string& phrase, const uint8_t* upperCaseMap);

// Reads a whole-value operand: outside double quotes "*" is a run (runs of it
// collapse) and "@" one character; inside, every character stands for itself
// and a doubled quote for one. False when a quote is left open.
bool ReadWholePattern(const std::string& operand, WholePattern* pattern);

}  // namespace tabulo::engine
