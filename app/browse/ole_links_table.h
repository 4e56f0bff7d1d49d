// The links table of the Links dialog, without the OLE library: the values
// the walk passes (in the order the window gives them), which of them the
// dialog is told about (those whose 'OLER' item says linked), the entries
// made for them (object, value key, changed flag), and what is saved and
// released when the dialog ends. The object shown open in the window (a
// selected container's) is reused for its value rather than loaded again,
// and it is never released by the table. Also the list of values a print
// run refreshed, worked off when the run has ended.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabulo::browse {

// What is walked: layout picture objects (layout mode) or the current
// record's container values (other modes).
enum class LinkWalk : uint8_t { kLayoutObjects = 1, kContainerFields = 2 };

// A value key: length byte and at most 5 bytes.
struct LinkKey {
  uint8_t bytes[6] = {};
  bool operator==(const LinkKey& o) const;
};
LinkKey LinkKeyOf(const uint8_t* lengthPrefixed);

// A value the walk passes: its key and its 'OLER' item (empty without one).
struct LinkCandidate {
  LinkKey key;
  std::vector<uint8_t> oleItem;
};

struct LinkEntry {
  uintptr_t object = 0;
  LinkKey key;
  size_t candidate = 0;  // the value's place in the walk
  bool changed = false;
};

class LinksTable {
 public:
  // The open object and its value's key (object 0: none is open).
  LinksTable(LinkWalk walk, std::vector<LinkCandidate> candidates, uintptr_t openObject, const LinkKey& openKey);

  LinkWalk walk() const { return walk_; }
  // The next value of the walk whose 'OLER' item says linked, from where
  // the last one ended; false when the walk has ended.
  bool NextLinked(size_t* candidate);
  const LinkCandidate& Candidate(size_t index) const { return candidates_[index]; }
  // The open object when the value is the open one's, else 0.
  uintptr_t OpenObjectFor(size_t candidate) const;

  // A confirmed link of the walk's value.
  void Add(uintptr_t object, size_t candidate);
  const LinkEntry* Find(uintptr_t object) const;
  // The dialog changed the link (its update mode): saved when it ends.
  bool MarkChanged(uintptr_t object);
  // The link was refreshed and stored: nothing left to save for it.
  bool ClearChanged(uintptr_t object);
  // What the dialog's end saves (in the order added), and the objects it
  // releases: every entry's but the open one's.
  std::vector<LinkEntry> Changed() const;
  std::vector<uintptr_t> ToRelease() const;
  const std::vector<LinkEntry>& entries() const { return entries_; }

 private:
  LinkEntry* FindEntry(uintptr_t object);
  LinkWalk walk_;
  std::vector<LinkCandidate> candidates_;
  size_t position_ = 0;
  uintptr_t openObject_;
  LinkKey openKey_;
  std::vector<LinkEntry> entries_;
};

// The values a print run refreshed, worked off once the run has ended: a
// layout picture object's entry redraws the picture objects showing its key,
// a field's entry its document's record display, once per document.
struct OleRefresh {
  uintptr_t document = 0;
  bool layoutObject = false;
  LinkKey key;
};
class OleRefreshQueue {
 public:
  void Add(const OleRefresh& refresh) { entries_.push_back(refresh); }
  // The work in order: the entries to redraw, a document's later field
  // entries left out.
  std::vector<OleRefresh> Redraws() const;
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<OleRefresh> entries_;
};

}  // namespace tabulo::browse
