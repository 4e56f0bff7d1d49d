// Copying a function escape's arguments into the native form: each
// argument runs to the next "," or ")" at its own level of parentheses,
// outside quoted text.
#include "base_error.h"
#include "base_escape_tools.h"
#include "base_sql_string.h"
#include "qe_scanner.h"

namespace {

constexpr uint16_t kTooFewArguments = 6040;
constexpr uint16_t kNoEndOfArgument = 6041;

QeStatus refuse(uint16_t message) {
  addOdbcError(kState42000, message);
  return kQeFailure;
}

}  // namespace

// Moves `count` arguments from the front of `remaining` to the end of `output`. What stays in
// `remaining` begins with the "," or ")" that ended them, and the next call steps over it as its
// first token. From "(a, b)" with a count of 1, "a" is copied and ", b)" is left.
QeStatus baseCopyEscapeArgument(std::string* output, std::string* remaining, int count, uint32_t flags,
                                BaseConnection* connection) {
  if ((flags & kCopyOpenFirst) != 0) *output += '(';
  if ((flags & kCopyCommaFirst) != 0) *output += ',';
  std::string copied;
  if ((flags & kCopyNoArgument) == 0) {
    QeScanner scanner(remaining->data(), remaining->size(), '\'', '`', '"');
    // The "(" or "," before the first argument.
    QeToken token = scanner.next();
    size_t start = scanner.position();
    for (int argument = 0; argument < count; ++argument) {
      int depth = 0;
      for (token = scanner.next();; token = scanner.next()) {
        if (token.type == kTokenEnd) return refuse(kTooFewArguments);
        // Tested before the depth changes, so the comma in "f(x,1), y" does not end the argument:
        // it stands at depth 1.
        if (depth == 0 && (token.is(',') || token.is(')'))) break;
        if (token.is('(')) ++depth;
        if (token.is(')')) --depth;
      }
      // Fewer arguments before the escape's ")".
      if (token.is(')') && argument + 1 < count) return refuse(kTooFewArguments);
      if (argument + 1 == count) {
        // `start` stays at the first argument, so with a count of 2 the comma between the two is
        // copied along.
        copied.append(*remaining, start, token.offset - start);
        remaining->erase(0, token.offset);
      }
    }
    if ((flags & kCopyRaw) == 0) {
      std::string expanded;
      BaseEscapeResult result;
      if (baseExpandEscapes(copied, expanded, result, connection) != kQeSuccess) return kQeFailure;
      copied = std::move(expanded);
    }
  }
  if ((flags & kCopyParenthesised) != 0) copied = "(" + copied + ")";
  *output += copied;
  if ((flags & kCopyCloseAfter) != 0) *output += ')';
  if ((flags & kCopyMustEnd) != 0) {
    QeScanner scanner(remaining->data(), remaining->size(), '\'', '`', '"');
    QeToken last = scanner.next();
    // Exactly one token may be left here, the one that closed the last argument.
    if (last.type == kTokenEnd || scanner.next().type != kTokenEnd) return refuse(kNoEndOfArgument);
    remaining->clear();
  }
  return kQeSuccess;
}
