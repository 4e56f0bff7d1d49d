// The rollback journal: what keeps the state of a file's last flush through a
// crash at any moment.
//
// A flush is the only promise the engine makes about the disk: once
// LocalFlushFile (or closing) answers success, that state must survive. Between
// flushes the cache writes blocks whenever it needs a buffer, and a flush
// writes many blocks one after another; a crash in the middle would leave a
// mixture of old and new blocks that no longer form one tree. So before a
// block that belonged to the last flushed state is overwritten for the first
// time, its flushed image is copied into a journal file beside the database
// (the database's path followed by "-journal") and the journal is forced to
// the disk; a change of the file's length is preceded the same way by the
// journal's header, which records the flushed length. A flush ends by writing
// every dirty block, forcing the database to the disk and then emptying the
// journal: that emptying is the moment the new state becomes the flushed one.
//
// A journal that is not empty when a file is opened means the file was not
// closed cleanly: its saved images are written back and the file is cut to the
// recorded length, which gives back exactly the state of the last flush.
// Entries carry checksums, so a journal cut short by the crash is used only up
// to its last whole entry (the blocks of later entries had not been touched,
// since an entry reaches the disk before its block is overwritten).
//
// Journal layout (big-endian): a 32-byte header ("Tabulo rollback" and a zero
// byte, the flushed length, a random salt, a checksum of the first 24 bytes,
// 4 zero bytes), then entries of 1,032 bytes: block number, the block's 1,024
// flushed bytes, a checksum of both seeded with the salt.
#pragma once
#include <cstdint>
#include <vector>

#include "file/net_file_block.h"
#include "os/engine_errors.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {

// Before `blocks` of `file` are overwritten: saves the flushed image of every
// one not yet saved and forces the journal to the disk (once for all).
[[nodiscard]] EngineErr JournalBlocks(NetFileBlock* file, const std::vector<int32_t>& blocks);
// True when overwriting `block` needs its flushed image saved first.
bool JournalNeeds(NetFileBlock* file, int32_t block);
// Before the file's length changes to `length`: begins the journal and saves
// the flushed blocks a shorter length would cut off.
[[nodiscard]] EngineErr JournalBeforeLength(NetFileBlock* file, uint32_t length);
// After every dirty block of the file is written and the file forced to the
// disk: empties the journal, making the file's present state the flushed one.
[[nodiscard]] EngineErr CommitJournal(NetFileBlock* file);
// Gives up the file's changes since its last flush on the disk: the saved
// images are written back and the file cut to its flushed length (the caller
// drops the cached blocks). When the disk refuses, the roll-back stays
// pending: the file's blocks are not read, nor the journal emptied, until it
// succeeds.
[[nodiscard]] EngineErr AbandonJournal(NetFileBlock* file);
bool RollBackPending(const NetFileBlock* file);
// The file closes. After a commit (`committed`) the empty journal is deleted;
// otherwise it stays for the next open to roll the file back.
void CloseJournal(NetFileBlock* file, bool committed);

// At open, with the file opened for writing: a journal left by a crash is
// rolled back into the file (answers true in *rolledBack), an empty or torn
// one is deleted. Errors are those of the transfers.
[[nodiscard]] EngineErr RollBackJournal(const QVFS* spec, OSHandle file, bool* rolledBack);
// A reader's roll-back, which writes nothing: the file's flushed length and
// the journal's saved images as a read view (os_file_layer.h). False in
// *hot, and the view untouched, when no sound journal lies beside the file.
[[nodiscard]] EngineErr JournalReadView(const QVFS* spec, OSReadView* view, bool* hot);
// True when a journal with a sound header and at least one change waits
// beside the file named by `spec`.
bool HotJournalExists(const QVFS* spec);
// Deletes whatever journal lies beside the file named by `spec` (a file made
// afresh under that name must not be rolled back to the one it replaced).
void DeleteJournalOf(const QVFS* spec);

}  // namespace tabulo::engine
