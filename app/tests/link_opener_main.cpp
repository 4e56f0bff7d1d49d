// Stands in, in the test prefix, for the program a document type is opened
// with by the shell: it writes the path it was given into a marker file
// beside the document (the path with ".opened" after it), so a test sees
// which document the shell's open reached. A windowed program, so that no
// console window appears.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc != 2) return 2;
  const std::string document = __argv[1];
  const std::string marker = document + ".opened", partial = marker + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return 1;
  const bool written = std::fputs(document.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written) return 1;
  // Renamed once complete: the test never reads half a marker.
  return ::MoveFileExA(partial.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
