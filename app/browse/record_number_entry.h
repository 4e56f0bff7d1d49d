// The record number typed into the status strip's number box: the box turns
// into a one-line entry holding the current number, all of it selected;
// digits replace the selection (at most 8 of them), Backspace and Delete
// remove, the arrows move the insertion point, Return or Enter go to the
// number held to the book's range. Platform free: the window draws it and
// hands it the keys.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::browse {

class RecordNumberEntry {
 public:
  static constexpr size_t kMostDigits = 8;
  // Keys the entry takes (Macintosh character codes).
  enum : uint8_t { kLeft = 28, kRight = 29, kUp = 30, kDown = 31, kBackspace = 8, kDelete = 127 };

  enum class Answer { kNotTaken, kTaken, kBeep, kGo };

  // The entry begins with the number, all of it selected.
  void Begin(int32_t number);
  void End() { active_ = false; }
  bool Active() const { return active_; }
  // A key while active: digits, Backspace, Delete and the arrows are taken
  // (a digit beyond the most digits beeps), Return (13) and Enter (3) answer
  // kGo; anything else is not taken.
  Answer Key(uint8_t character);
  // A click inside the box: the insertion point goes to the end.
  void Click();
  // The number asked for: the digits read as a number (at most 255 of them,
  // none giving 0) held to 1 .. count; a count below 1 holds it only from
  // below (a book whose end is not known yet). `clamped` tells when the
  // number had to be held.
  int32_t Target(int32_t count, bool* clamped) const;

  const std::string& text() const { return text_; }
  size_t selectionStart() const { return start_; }
  size_t selectionEnd() const { return end_; }

 private:
  void Replace(const std::string& with);
  bool active_ = false;
  std::string text_;
  size_t start_ = 0, end_ = 0;  // the selection; equal: the insertion point
};

}  // namespace tabulo::browse
