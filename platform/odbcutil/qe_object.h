// The base of the utility library's objects: a virtual destructor and an
// ordering that containers and sorts use.
#pragma once

class QeObject {
 public:
  virtual ~QeObject() = default;
  // Negative, 0 or positive; the base orders by address.
  virtual int compare(const QeObject& other) const {
    if (this == &other) return 0;
    return this < &other ? -1 : 1;
  }
};
