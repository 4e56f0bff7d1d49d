// Steps of `tqdb host` and `tqdb guest` that play a misbehaving peer, or
// watch what this side does with one:
//  - the host says a raw attention message (any kind, cursor and bytes,
//    lengths that lie included) to every guest session it has;
//  - the guest keeps the messages for its user in the program's own
//    message store, as the program's window would, and prints what the
//    store holds and what its dialog would show;
//  - the guest connects to a second host without opening anything there,
//    so that host is a peer that hosts none of its documents;
//  - the guest sends a request on a cursor it names (its own, or another
//    guest's) and prints what came back.
#pragma once
#include <cstdint>
#include <string>

namespace tqdb::peer {

// Host: a say line "attention:CURSOR:KIND:HEX", CURSOR four hex digits or
// "guest" (each guest's own cursor of the file), KIND hex, HEX the bytes
// after the header as they go. False when the line is not one of these.
bool SayAttention(const std::string& line);

// Guest: `mainSlot` is the guest's document, whose host session the store
// takes requests to close from.
void WatchDocument(const void* document, int16_t mainSlot);
// A message for the user as the core passes it on.
void KeepInStore(const void* document, uint16_t session, uint8_t kind, const uint8_t* text, int16_t arrived);
// A stored message's text is `text`.
bool HasStoredText(const std::string& text);
// The store: "stored N", a line "KIND SENDER|TEXT" for each (newest first,
// bytes outside 0x20-0x7E as \xNN), "close list N" and the close request's
// dialog text ("dialog ...").
void PrintStore();
// "cursor HHHH": the guest's cursor of its document on its host.
void PrintCursor(int16_t slot);
// getas:HHHH:KEY: a read of KEY sent on cursor HHHH (or "mine", the
// slot's own) over the slot's session: "getas HHHH value HEX", "getas HHHH missing" or "getas HHHH
// refused" (no reply, or one that is not a read's); non-zero on a bad step.
int GetAsCursor(int16_t slot, const std::string& rest);

}  // namespace tqdb::peer
