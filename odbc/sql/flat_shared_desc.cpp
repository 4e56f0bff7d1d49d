// Shared table descriptions: construction and linking, field lookup, table
// identifiers, and the record-lock tree with its counts.
#include "flat_shared_desc.h"

#include <algorithm>
#include <cstring>

#include "base_error.h"
#include "flat_connection.h"
#include "flat_cursor.h"
#include "qe_text.h"

// The new description goes to the head of the connection's list. The old head has to be saved in
// next before setSharedTables replaces it, or the rest of the list would be lost.
FlatSharedDesc::FlatSharedDesc(FlatConnection* owner, FlatFileCursor* cursor)
    : connection(owner), tableNumber(owner->nextTableNumber()), tableLockLive(owner->engineLocksLive()) {
  next = owner->sharedTables();
  owner->setSharedTables(this);
  expressionContext.flags = kFlatExactComparison;
  if (cursor != nullptr) cursor->setFile(this);
}

FlatSharedDesc::~FlatSharedDesc() { statements.clear(); }

// Returns the position in fields, 0xFFFE for the ROWID pseudo-column or 0xFFFF for no match. Real
// fields are searched first, so a column actually named ROWID hides the pseudo-column.
uint16_t FlatSharedDesc::findField(const char* name) const {
  bool caseFree = connection->hasOption(kOptionCaseFreeFieldNames);
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& fieldName = fields[i]->name;
    bool same = caseFree ? strEqualCi(fieldName.c_str(), name) != 0 : fieldName == name;
    if (same) return static_cast<uint16_t>(i);
  }
  if (connection->hasOption(kOptionRowId) && strEqualCi(name, "ROWID") != 0) return 0xFFFE;
  return 0xFFFF;
}

QeStatus FlatSharedDesc::setIdentifiers(const char* path) {
  fullIdentifier = path;
  // Cuts after the last separator: "C:\data\emp.dbf" gives the table name "emp.dbf" and the
  // directory "C:\data\", which setQualifier stores as "C:\data". A path without a separator gets
  // an empty qualifier.
  size_t cut = fullIdentifier.find_last_of("\\/:");
  if (cut == std::string::npos) {
    tableName = fullIdentifier;
    return setQualifier("");
  }
  tableName = fullIdentifier.substr(cut + 1);
  std::string directory = fullIdentifier.substr(0, cut + 1);
  return setQualifier(directory.c_str());
}

QeStatus FlatSharedDesc::setQualifier(const char* text) {
  qualifier = text;
  if (!qualifier.empty() && qualifier.back() == '\\') qualifier.pop_back();
  return kQeSuccess;
}

// Builds the index in locals and moves it into rowIdIndex last, so a failing initRowId leaves the
// previous rowIdIndex in place.
QeStatus FlatSharedDesc::addRowIdDesc() {
  auto index = std::make_unique<FlatFileIndex>(this);
  index->flags |= kIndexRowId;
  auto key = std::make_unique<FlatFileIndexKey>(index.get());
  key->expression = std::make_unique<FlatIndexExpr>(&expressionContext);
  if (key->expression->initRowId(this) != kQeSuccess) return kQeFailure;
  // The type and length are known only after initRowId has run.
  key->sqlType = key->expression->resultType;
  key->precision = static_cast<uint32_t>(key->expression->resultLength);
  key->keyLength = 8;
  // Clears bits 0x80, 0x40 and 0x1 in both masks: the declared default 0xF1 of capabilities would
  // become 0x30, and the 0x1 of optimizerFlags 0.
  key->optimizerFlags &= ~0xC1u;
  key->capabilities &= ~0xC1u;
  index->keyParts.push_back(std::move(key));
  rowIdIndex = std::move(index);
  return kQeSuccess;
}

QeStatus FlatSharedDesc::addLock(const unsigned char* handle, const unsigned char* payload) {
  // The tree takes its entry sizes from the first lock, so recordHandleSize and lockPayloadSize
  // must be set before it and stay the same afterwards. A payload of 8 bytes makes 12 bytes of
  // data.
  if (!lockTree_) lockTree_ = std::make_unique<QeTree>(recordHandleSize, 4u + lockPayloadSize);
  std::vector<unsigned char> data(4u + lockPayloadSize, 0);
  uint32_t count = 1;
  std::memcpy(data.data(), &count, 4);
  // Without a payload the bytes after the count stay zero.
  if (lockPayloadSize > 0 && payload != nullptr) std::memcpy(data.data() + 4, payload, lockPayloadSize);
  if (!lockTree_->insert(handle, data.data())) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  return kQeSuccess;
}

namespace {

// Replaces the data of the entry under the handle.
bool rewriteEntry(QeTree* tree, const unsigned char* handle, const std::vector<unsigned char>& old,
                  const std::vector<unsigned char>& data) {
  // Removal needs the old data as well as the handle, so callers pass both images. Nothing is
  // inserted if the removal fails.
  return tree->remove(handle, old.data()) && tree->insert(handle, data.data());
}

}  // namespace

// Adds one to the count of a lock already held. An unknown handle is no error: the status is
// success and found stays false.
QeStatus FlatSharedDesc::relockRecord(const unsigned char* handle, bool* found) {
  *found = false;
  if (!lockTree_) return kQeSuccess;
  std::vector<unsigned char> data(lockTree_->dataLength());
  if (!lockTree_->find(handle, data.data())) return kQeSuccess;
  std::vector<unsigned char> raised = data;
  uint32_t count;
  std::memcpy(&count, raised.data(), 4);
  ++count;
  std::memcpy(raised.data(), &count, 4);
  rewriteEntry(lockTree_.get(), handle, data, raised);
  *found = true;
  return kQeSuccess;
}

// The payload buffer must have room for lockPayloadSize bytes; it is left untouched when found is
// false.
QeStatus FlatSharedDesc::getLockHandle(const unsigned char* handle, unsigned char* payload, bool* found) {
  *found = false;
  if (!lockTree_) return kQeSuccess;
  std::vector<unsigned char> data(lockTree_->dataLength());
  if (!lockTree_->find(handle, data.data())) return kQeSuccess;
  if (lockPayloadSize > 0) std::memcpy(payload, data.data() + 4, lockPayloadSize);
  *found = true;
  return kQeSuccess;
}

QeStatus FlatSharedDesc::changeLockHandle(const unsigned char* handle, const unsigned char* payload) {
  if (!lockTree_) return kQeSuccess;
  std::vector<unsigned char> data(lockTree_->dataLength());
  if (!lockTree_->find(handle, data.data())) return kQeSuccess;
  // Starting from a copy of the entry keeps its lock count.
  std::vector<unsigned char> changed = data;
  if (lockPayloadSize > 0) std::memcpy(changed.data() + 4, payload, lockPayloadSize);
  rewriteEntry(lockTree_.get(), handle, data, changed);
  return kQeSuccess;
}

// Drops the entry whatever its count and without calling releaseRecordLock, unlike unlockRecord.
QeStatus FlatSharedDesc::removeLock(const unsigned char* handle) {
  if (!lockTree_) return kQeSuccess;
  std::vector<unsigned char> data(lockTree_->dataLength());
  if (lockTree_->find(handle, data.data())) lockTree_->remove(handle, data.data());
  return kQeSuccess;
}

QeStatus FlatSharedDesc::unlockRecord(const unsigned char* handle) {
  if (!lockTree_) return kQeSuccess;
  std::vector<unsigned char> data(lockTree_->dataLength());
  if (!lockTree_->find(handle, data.data())) return kQeSuccess;
  uint32_t count;
  std::memcpy(&count, data.data(), 4);
  // A count of 3 is only rewritten as 2; at 1 the driver's lock itself is released.
  if (count > 1) {
    std::vector<unsigned char> lowered = data;
    --count;
    std::memcpy(lowered.data(), &count, 4);
    rewriteEntry(lockTree_.get(), handle, data, lowered);
    return kQeSuccess;
  }
  // The release comes before the removal, so a failure leaves the entry in the tree.
  if (releaseRecordLock(handle, data.data() + 4) != kQeSuccess) return kQeFailure;
  lockTree_->remove(handle, data.data());
  return kQeSuccess;
}

QeStatus FlatSharedDesc::releaseLocks() {
  if (!lockTree_ || lockTree_->count() == 0) return kQeSuccess;
  QeStatus status = kQeSuccess;
  // This flag is set by default and replaces the walk with a single releaseAllLocks call.
  if ((flags & kTableReleaseLocksAtOnce) != 0) {
    status = releaseAllLocks();
  } else {
    QeTreeIterator walk(*lockTree_);
    for (bool more = walk.first(); more; more = walk.next()) {
      // Called once per record, however high its count.
      if (releaseRecordLock(static_cast<const unsigned char*>(walk.key()),
                            static_cast<const unsigned char*>(walk.data()) + 4) != kQeSuccess) {
        status = kQeFailure;
        break;
      }
    }
  }
  // Empties the tree whatever the status, so lockCount() is 0 afterwards.
  lockTree_->clear();
  return status;
}

void FlatSharedDesc::removeStatement(void* statement) {
  // Removes every occurrence of the pointer; an unknown one changes nothing.
  statements.erase(std::remove(statements.begin(), statements.end(), statement), statements.end());
}
