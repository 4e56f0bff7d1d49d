// The files named on the application's command line, found the way the
// program has always found them: a print request is "/p" or "/P" anywhere,
// and paths are looked for only after the first such switch (from the
// start without one). Every ":" and every pair of backslashes marks a path
// (a drive letter and UNC paths); when the text ends with a backslash one
// mark less is counted. The n-th path runs from its mark (back to the drive
// letter before a ":", or the first of a pair of backslashes) to the next
// mark; the characters that belong to the next path (its drive letter and
// the blank before it) are dropped, and so are trailing blanks and a
// closing double quote. Lead bytes of double-byte characters are skipped
// with the byte that follows them.
#pragma once
#include <string>

namespace toolbox {

using LeadBytePredicate = bool (*)(unsigned char byte);

struct CommandLineFiles {
  bool printRequested = false;
  int count = 0;
};

CommandLineFiles CountCommandLineFiles(const std::string& commandLine, LeadBytePredicate isLeadByte);
// The index-th path (from 1) as written; empty when there is none.
std::string CommandLineFile(const std::string& commandLine, int index, LeadBytePredicate isLeadByte);
// Ends a path before its last backslash; a path without one becomes empty.
void StripFileNameOf(std::string* path, LeadBytePredicate isLeadByte);

}  // namespace toolbox
