// What the document code asks of a neighbour that is filled in when the
// program is put together: the check of a file's password list and of the
// user's password. Until then the default answers as a program without
// passwords does: every file gives full access. (The search for a file's
// host is host_search_seam.h's.)
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::documents {

// The password check of an open or a new file.
class DocumentPasswordCheck {
 public:
  virtual ~DocumentPasswordCheck() = default;
  // Verifies the stored password list of a local file (the check shows its
  // own alert when the list does not pass); false stops the open.
  virtual bool VerifyPasswordList(int16_t fileSlot) = 0;
  // Checks the password (tried before any prompt; may be empty) and answers
  // the privilege word granted; 0 when the user cancelled or was refused.
  // `promptMode` 2 tells the prompt the open is for printing. A guest's
  // `hostedSlot` is its slot on the host's file, whose host checks the
  // password (0 for a local file).
  virtual uint32_t CheckPasswordWithPrompt(int16_t homeSlot, const std::string& password, int promptMode,
                                           int16_t hostedSlot, bool promptAllowed) = 0;
  // Writes the empty password list and its check value into a new file:
  // 0, or the engine's error of the write the disk refused.
  [[nodiscard]] virtual int16_t CreateEmptyPasswordList(int16_t fileSlot) = 0;
};

// Every privilege: the access of a file without passwords.
constexpr uint32_t kFullAccess = 0xFFFFFFFF;

class NoPasswordList : public DocumentPasswordCheck {
 public:
  bool VerifyPasswordList(int16_t) override { return true; }
  uint32_t CheckPasswordWithPrompt(int16_t, const std::string&, int, int16_t, bool) override { return kFullAccess; }
  int16_t CreateEmptyPasswordList(int16_t) override { return 0; }
};

// The check in use; the default until the program installs its own.
DocumentPasswordCheck& PasswordCheck();
void InstallPasswordCheck(DocumentPasswordCheck* check);  // null: the default again

}  // namespace tabulo::documents
