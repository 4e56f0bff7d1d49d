// Run-time object cells: one per-process object each, made on first use.
// The shared data blocks of the libraries and the program (palette holder,
// application data, framework globals) live in such cells so that nothing
// is built before it is needed and everything can be freed at shut-down.
#pragma once

// Base of objects held in a cell; deleting through it runs the real destructor.
class XRTData {
 public:
  virtual ~XRTData() = default;
};

class XRTObject {
 public:
  using Creator = XRTData* (*)();

  XRTObject() = default;
  XRTObject(const XRTObject&) = delete;
  XRTObject& operator=(const XRTObject&) = delete;
  ~XRTObject();  // deletes the object still held

  // The cell's object, made by `creator` when the cell is empty (a creator
  // that returns null leaves it empty).
  XRTData* GetData(Creator creator);
  // The cell's object, or null when it is empty.
  XRTData* GetDataNA() const { return fData; }
  // Puts `data` (may be null) into the cell and returns what it held, which
  // the caller now owns: shut-down code deletes that.
  XRTData* SetData(XRTData* data);

 private:
  XRTData* fData = nullptr;
};
