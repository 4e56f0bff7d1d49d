// Sets up and removes a printer for the tests in the test prefix: Wine's
// PostScript driver with the generic PPD that Wine's print spooler carries,
// printing into a Unix file (the port is its path), through the "winprint"
// print processor (Wine's own refuses the RAW jobs its driver makes).
//   qvpro50_test_printer add NAME UNIX-PATH   the printer, made the default one
//   qvpro50_test_printer remove NAME          the printer and its driver
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "test printer: %s failed (%lu)\n", what, GetLastError());
  return 1;
}

// The generic PPD, written beside the printer drivers under the printer's name.
bool WriteGenericPpd(const std::string& name, std::string* path) {
  HMODULE spooler = LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC resource = spooler != nullptr ? FindResourceA(spooler, MAKEINTRESOURCEA(1), "PPDFILE") : nullptr;
  if (resource == nullptr) return false;
  DWORD size = SizeofResource(spooler, resource);
  const void* data = LockResource(LoadResource(spooler, resource));
  char folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed))
    return false;
  *path = std::string(folder) + "\\" + name + ".ppd";
  HANDLE file = CreateFileA(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, data, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

int Add(const std::string& name, const std::string& port) {
  std::string ppd;
  if (!WriteGenericPpd(name, &ppd)) return Fail("writing the PPD");
  DRIVER_INFO_3A driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(name.c_str());
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>(ppd.c_str());
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  if (!AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) return Fail("AddPrinterDriverA");
  PRINTER_INFO_2A printer{};
  printer.pPrinterName = const_cast<char*>(name.c_str());
  printer.pPortName = const_cast<char*>(port.c_str());
  printer.pDriverName = const_cast<char*>(name.c_str());
  printer.pPrintProcessor = const_cast<char*>("winprint");
  printer.pDatatype = const_cast<char*>("RAW");
  printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  if (added == nullptr) return Fail("AddPrinterA");
  ClosePrinter(added);
  if (!SetDefaultPrinterA(name.c_str())) return Fail("SetDefaultPrinterA");
  return 0;
}

int Remove(const std::string& name) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, &access)) return Fail("OpenPrinterA");
  BOOL deleted = DeletePrinter(printer);
  ClosePrinter(printer);
  if (!deleted) return Fail("DeletePrinter");
  DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(name.c_str()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "add" && argc == 4) return Add(argv[2], argv[3]);
  if (command == "remove" && argc == 3) return Remove(argv[2]);
  std::fprintf(stderr, "usage: qvpro50_test_printer add NAME UNIX-PATH | remove NAME\n");
  return 2;
}
