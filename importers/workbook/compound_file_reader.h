// A reader of compound files (the structured storage of OLE documents): it
// finds one stream of the root storage by name and reads it through the
// sector chains of the file's allocation table, or of the mini stream for a
// small stream. Everything the file states is checked before it is used:
// the header's sizes, every sector number against the file's length, every
// chain for loops and for covering the size its directory entry states, and
// the directory tree for cycles. A file that lies is refused whole.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbook_stream.h"

namespace tabulo::importers {

constexpr uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Whether the first bytes of `file` are a compound file's signature.
bool IsCompoundFile(WorkbookStream& file);

// Opens the stream of the root storage named by one of `names` (tried in
// order, compared without regard to case) in the compound file `file`, which
// the stream keeps. Answers kWorkbookNotReadable when the file is damaged or
// has none of the streams, or the file's read error.
[[nodiscard]] int16_t OpenCompoundStream(std::unique_ptr<WorkbookStream> file, const std::vector<std::string>& names,
                                         std::unique_ptr<WorkbookStream>* stream);

}  // namespace tabulo::importers
