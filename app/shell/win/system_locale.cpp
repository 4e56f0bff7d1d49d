// The system's formats as the Windows locale and the resource library give them.
#include "system_locale.h"

#include <windows.h>

#include "intl/xintl.h"
#include "xresource.h"

namespace tabulo::shell {
namespace {

constexpr int16_t kFormatTextsList = 1009, kDateNamesList = 1400;

std::string ListItem(int16_t list, int indexFromOne) {
  unsigned char text[256] = {};
  XGetIndString(text, list, indexFromOne);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

LocaleLookup WindowsLocaleLookup() {
  return [](uint32_t item, bool systemDefault) -> std::optional<std::string> {
    char buffer[256] = {};
    LCID locale = systemDefault ? LOCALE_SYSTEM_DEFAULT : LOCALE_USER_DEFAULT;
    if (item == kLocaleHour24Text) {
      // One o'clock in the afternoon, in the 24-hour format without minutes.
      SYSTEMTIME time{};
      time.wYear = 2000, time.wMonth = 1, time.wDay = 1, time.wHour = 13;
      int n = ::GetTimeFormatA(locale, TIME_NOMINUTESORSECONDS | TIME_FORCE24HOURFORMAT, &time, nullptr, buffer,
                               sizeof buffer);
      if (n <= 0) return std::nullopt;
      return std::string(buffer);
    }
    if (::GetLocaleInfoA(locale, item, buffer, sizeof buffer) <= 0) return std::nullopt;
    return std::string(buffer);
  };
}

FormatTexts SystemFormatTexts() {
  FormatTexts texts;
  // The index language comes with the international library's tables of
  // countries; until it has them the language is the library's first.
  texts.language = 0;
  texts.codeSet = uint8_t(XIUIndexLang2CodeSet(texts.language));
  texts.text4 = ListItem(kFormatTextsList, 4);
  texts.text3 = ListItem(kFormatTextsList, 3);
  for (int n = 0; n < 8; ++n) texts.dateNames[n] = ListItem(kDateNamesList, n + 1);
  return texts;
}

TFileFormatRec SystemFileFormatRecord() {
  FormatHead head;
  SystemNumberFormats numbers;
  BuildFormatHead(WindowsLocaleLookup(), SystemFormatTexts(), &head, &numbers);
  return FormatRecordOfHead(head);
}

}  // namespace tabulo::shell
