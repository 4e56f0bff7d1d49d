// Database files: creating one with its header and first two blocks,
// recognising one by its signature, opening, checking and closing.
//
// Header (2,048 bytes; the engine writes it once at creation and never reads
// it again except through the old-format view): at 0 and 512 two pieces that
// form a miniature file of the old 512-byte-block format whose version text is
// "Pro 5.0"; at 474 a 37-byte notice; at 1,024 a 460-byte record of the host's
// own that the engine leaves alone. Block 1 is the root of the entry tree;
// block 2, the first leaf, starts with the signature entry: the empty key with
// the value 00 "DEVO3016AUG95", whose digit after "DEVO" names the format.
#pragma once
#include <cstdint>

#include "file/net_file_block.h"
#include "os/engine_errors.h"

[[nodiscard]] EngineErr LocalCreate(int16_t id, QVFS* spec, NetFileBlock* file);
[[nodiscard]] EngineErr LocalOpen(int16_t id, QVFS* spec, NetFileBlock* file, bool readOnly);
// Read only, beside a program that has the file open for writing (a plain
// read-only opening is refused then). It reads what that program flushed
// last; while the file holds writes of an unfinished flush (its journal is
// hot and the writer about) it is refused as busy, never shown half written.
[[nodiscard]] EngineErr LocalOpenBesideWriter(int16_t id, QVFS* spec, NetFileBlock* file);
[[nodiscard]] EngineErr LocalHBCheck(QVFS* spec, unsigned char* version);
void LocalGetVersion(int16_t id, unsigned char* version);
// Writes what the cache holds of the file, flushes and closes it; answers the
// first failure (the file is closed either way).
[[nodiscard]] EngineErr LocalClose(int16_t id);
NetFileBlock* LocalGetFilePtr(int16_t id);

namespace tabulo::engine {

constexpr int kHeaderSize = 2048;
constexpr int kHeaderNoticeOffset = 474;
constexpr int kHeaderNoticeLength = 37;

// The header as written at creation.
void BuildHeader(uint8_t* header);
// The signature test: 0 when not recognised, else the format digit's character code.
uint8_t SignatureDigit(NetFileBlock* file);

}  // namespace tabulo::engine
