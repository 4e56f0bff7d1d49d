// Counted texts: QeString holds a text it owns or only borrows (a caller's
// argument), QeSubString names a stretch of another text, and
// QeReplaceString builds a rewritten copy of a text piece by piece.
#pragma once
#include <cstddef>
#include <string>

#include "qe_object.h"

class QeString : public QeObject {
 public:
  QeString() = default;
  ~QeString() override;
  QeString(const QeString&) = delete;
  QeString& operator=(const QeString&) = delete;

  // Takes a copy that the string owns; false when memory runs out.
  bool setText(const char* text, size_t length);
  // Points at a caller's text without owning it.
  void attach(const char* text, size_t length);
  // Lets go of the text without freeing it (for borrowed texts before destruction).
  void detach();

  const char* text() const { return text_ == nullptr ? "" : text_; }
  size_t length() const { return length_; }
  bool ownsText() const { return owns_; }
  // Bytewise, then the shorter first.
  int compare(const QeObject& other) const override;

 private:
  void release();

  const char* text_ = nullptr;
  size_t length_ = 0;
  bool owns_ = false;
};

class QeSubString {
 public:
  QeSubString() = default;
  QeSubString(const QeString& base, size_t offset, size_t length) { set(base, offset, length); }
  // Clamps the stretch to the base text.
  void set(const QeString& base, size_t offset, size_t length);
  const char* text() const { return base_ == nullptr ? "" : base_->text() + offset_; }
  size_t offset() const { return offset_; }
  size_t length() const { return length_; }
  std::string copy() const { return std::string(text(), length_); }

 private:
  const QeString* base_ = nullptr;
  size_t offset_ = 0;
  size_t length_ = 0;
};

class QeReplaceString {
 public:
  void addBytes(const char* bytes, size_t count) { result_.append(bytes, count); }
  void addText(const std::string& text) { result_ += text; }
  // Copies the source's bytes from the last copied position up to `end`.
  void copyUpTo(const QeString& source, size_t end);
  // Passes over the source's bytes up to `end` without copying them.
  void skipTo(size_t end) { if (end > position_) position_ = end; }
  // Copies the rest of the source.
  void finish(const QeString& source) { copyUpTo(source, source.length()); }
  const std::string& result() const { return result_; }

 private:
  std::string result_;
  size_t position_ = 0;
};
