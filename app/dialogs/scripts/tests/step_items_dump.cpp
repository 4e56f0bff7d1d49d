// Prints the items the step option dialogs store for a set of choices, one
// "NAME HEX" line each (and "NAME keeps-file 0|1" for a DDE topic), for
// step_items_test.py to read with Python's struct.
#include <cstdio>
#include <string>

#include "step_items.h"

namespace {

using namespace tabulo::scripts_dialog;

void Print(const char* name, const std::string& item) {
  std::printf("%s ", name);
  for (unsigned char c : item) std::printf("%02X", c);
  std::printf("\n");
}

}  // namespace

int main() {
  const std::string field = std::string{3, 2, 0, 7};  // a field reference: length byte and three bytes
  Print("mail-new", WriteMailItem(ReadMailItem(std::string())));
  MailOptions mail;
  mail.to.typed = "Ada;Grace";
  mail.cc.fromField = true;
  mail.cc.allRecords = true;
  mail.cc.fieldRef = field;
  mail.subject.typed = "Orders";
  mail.message = "Hello";
  mail.attachFile = true;
  Print("mail-typed", WriteMailItem(ReadMailItem(WriteMailItem(mail))));
  mail.messageFromField = true;
  mail.messageField = field;
  Print("mail-message-field", WriteMailItem(mail));

  // The address book's choice put into To: Ada and Grace, then three names
  // of 200, 60 and 50 characters of which the 60 would pass 254.
  MailOptions book;
  book.to.typed = JoinAddressBookNames({"Ada", "Grace"});
  Print("mail-address-book", WriteMailItem(book));
  book.to.typed = JoinAddressBookNames({std::string(200, 'a'), std::string(60, 'b'), std::string(50, 'c')});
  Print("mail-address-long", WriteMailItem(book));

  Print("dde-new", WriteDDEItem(ReadDDEItem(std::string())));
  DDEOptions dde;
  dde.service = "EXCEL";
  dde.commands = std::string(300, 'c');
  Print("dde-300", WriteDDEItem(ReadDDEItem(WriteDDEItem(dde))));
  dde.topicSource = 1;  // the topic from the step's file, then typed
  dde.topicSource = 2;
  dde.topic = "Orders";
  Print("dde-typed-topic", WriteDDEItem(dde));
  std::printf("dde-typed-topic keeps-file %d\n", dde.KeepsStepFile() ? 1 : 0);
  dde.serviceSource = 0;
  dde.serviceField = field;
  dde.commandsSource = 0;
  dde.commandsField = field;
  Print("dde-fields", WriteDDEItem(dde));

  Print("opendoc-new", WriteOpenDocItem(ReadOpenDocItem(std::string())));
  OpenDocOptions open;
  open.print = true;
  open.target = OpenDocOptions::Target::kTyped;
  open.text = "notepad";
  Print("opendoc-print-7", WriteOpenDocItem(ReadOpenDocItem(WriteOpenDocItem(open))));
  open.print = false;
  open.text = std::string(200, 't');
  Print("opendoc-typed-200", WriteOpenDocItem(open));
  open.target = OpenDocOptions::Target::kFile;
  open.text = "left";
  Print("opendoc-file-text", WriteOpenDocItem(open));
  open.target = OpenDocOptions::Target::kField;
  open.fieldRef = field;
  Print("opendoc-field", WriteOpenDocItem(open));

  PauseOptions pause;
  pause.kind = 1;
  pause.fieldRef = field;
  Print("pause-field", WritePauseItem(pause));
  pause.kind = 2;
  pause.hours = 0;
  pause.minutes = 1;
  pause.seconds = 30;
  Print("pause-90", WritePauseItem(ReadPauseItem(WritePauseItem(pause))));
  pause.hours = 40000;
  Print("pause-clamped", WritePauseItem(pause));

  ValueItemOptions url;
  url.typed = std::string(255, 'u');
  Print("url-255", WriteValueItem(ReadValueItem(WriteValueItem(url, false)), false));
  url.typed = std::string(300, 'u');
  Print("url-300", WriteValueItem(url, false));
  ValueItemOptions dial;
  dial.fromField = true;
  dial.fieldRef = field;
  dial.dialPreferences = true;
  Print("dial-field", WriteValueItem(dial, true));

  const std::string cleared[3] = {"", "", ""};
  Print("message-cleared", WriteMessageItem(cleared, "Go?", "OK"));
  const std::string two[3] = {"Yes", "", "No"};
  Print("message-two", WriteMessageItem(two, "", "OK"));
  return 0;
}
