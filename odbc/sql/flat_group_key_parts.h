// Finding the parts of an expression that are group keys. In a GROUP BY
// query the select list, HAVING and ORDER BY may use a key's expression
// anywhere inside a larger one (SELECT YEAR(CTOD(d)) ... GROUP BY CTOD(d));
// each such part is replaced by a reference to the key's column, so that
// what remains reads only keys and aggregates.
//
// A part is a run of tokens equal to the key's tokens that the compiler
// would read as one operand: the operators on its two sides bind more
// loosely than the key's own loosest operator (an equal one on its right
// too, since operators of one level group from the left). So in
// "2 * a + 1" the key "a + 1" is no part, in "a + 1 > 5" it is. Aggregate
// arguments and subqueries are left alone: they read the rows being grouped.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct FlatKeyReference {
  std::string keyText;    // the key's expression as written
  std::string reference;  // the text that reads the key's column
};

// The text with every part equal to a key replaced by its reference, keys
// of more tokens tried first; keys of one token are left to name lookup.
std::string flatReplaceKeyParts(const std::string& text, std::vector<FlatKeyReference> keys);
