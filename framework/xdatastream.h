// Streams: XStream is the abstract interface, XDataStream a stream in memory
// over the framework's growable memory file (growth step 1,024 bytes). A
// failure to grow is the memory file's exception, so Write always reports the
// full count.
#pragma once
#include <afx.h>

#include <cstdint>

class XStream {
 public:
  virtual ~XStream() = default;
  virtual uint32_t GetLength() = 0;
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;   // bytes read
  virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
  virtual void Seek(int32_t offset, uint32_t origin) = 0;   // CFile::begin, current, end
};

class XDataStream : public XStream {
 public:
  XDataStream() : fFile(1024) {}
  uint32_t GetLength() override { return fFile.GetLength(); }
  uint32_t Read(void* buffer, uint32_t count) override { return fFile.Read(buffer, count); }
  uint32_t Write(const void* buffer, uint32_t count) override {
    fFile.Write(buffer, count);
    return count;
  }
  void Seek(int32_t offset, uint32_t origin) override { fFile.Seek(offset, origin); }

 private:
  CMemFile fFile;
};
