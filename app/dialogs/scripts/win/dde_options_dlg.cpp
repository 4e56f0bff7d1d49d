// The DDE execute step's options (template 5501): the service, the topic
// and the commands, each from a field or typed, the topic also from a
// file. The source dialog's own handlers choose the fields and the file;
// this one fills the texts from the item and writes the item on OK. Only a
// topic from a file keeps the step's file: any other topic clears it.
#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "item_dialog_controls.h"
#include "replace_dialogs.h"
#include "step_items.h"
#include "step_option_dialogs.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace item_controls;

constexpr int kServiceEdit = 104, kTopicEdit = 113, kCommandsEdit = 119, kTopicFileName = 112;
// Indexed by group: 0 is the service, 1 the topic, 2 the commands. The source and fieldKeys arrays
// use the same order, so group 1 shows its field's name in control 110.
constexpr int kFieldNames[3] = {103, 110, 118};
constexpr size_t kNameShown = 15;

// Clears the whole 256-byte key first, so a shorter reference leaves no bytes of a longer one
// behind. An empty reference leaves a zero first byte, which KeyReference reads as no field.
void PutKey(uint8_t* key, const std::string& reference) {
  std::fill_n(key, 256, uint8_t(0));
  std::memcpy(key, reference.data(), std::min<size_t>(reference.size(), kFieldRefSlot));
}
// The first byte counts the bytes after it and stays in the result: a key that begins with 5 gives
// a string of 6 bytes. A zero count, or one that would run past kFieldRefSlot, gives an empty
// string.
std::string KeyReference(const uint8_t* key) {
  return key[0] == 0 || key[0] >= kFieldRefSlot ? std::string() : std::string(reinterpret_cast<const char*>(key), key[0] + 1u);
}

class CDDEOptionsDlg : public replace::CStepSourceDlg {
 public:
  CDDEOptionsDlg(core::DocRecord* document, replace::StepSources* sources, const DDEOptions& options,
                 std::string* item, std::string* file)
      : replace::CStepSourceDlg(
            sources,
            [document](uint8_t* key) {
              // The chooser works on a copy, and the key is rewritten only when it returns true;
              // otherwise the earlier field stays.
              std::string reference = KeyReference(key);
              if (ChooseStepFieldRef(document, &reference, nullptr)) PutKey(key, reference);
            },
            [](std::string* name) { return ChooseStepDocument(nullptr, name); },
            [document](const uint8_t* key) { return StepFieldName(document, KeyReference(key)); }),
        m_document(document), m_sources(sources), m_options(options), m_item(item), m_file(file) {}

  BOOL OnInitDialog() override {
    replace::CStepSourceDlg::OnInitDialog();
    Limit(m_hWnd, kServiceEdit, int(kDDETextLimit));
    Limit(m_hWnd, kTopicEdit, int(kDDETextLimit));
    Limit(m_hWnd, kCommandsEdit, 32767);
    SetText(m_hWnd, kServiceEdit, m_options.service);
    SetText(m_hWnd, kTopicEdit, m_options.topic);
    SetLines(m_hWnd, kCommandsEdit, m_options.commands);
    for (int group = 0; group < 3; ++group)
      SetText(m_hWnd, kFieldNames[group], StepFieldRefName(m_document, KeyReference(m_sources->fieldKeys[group]), kNameShown));
    SetText(m_hWnd, kTopicFileName, StepFileDisplayName(m_sources->fileName, kNameShown));
    // FALSE tells Windows to keep the focus just set on the service edit; TRUE lets it focus the
    // dialog's default control.
    if (m_options.serviceSource == 1) {
      FocusAll(m_hWnd, kServiceEdit);
      return FALSE;
    }
    return TRUE;
  }

  void OnOK() override {
    // When the data exchange fails the dialog stays open, and neither the item nor the file has
    // been touched.
    if (!UpdateData(TRUE)) return;
    // Starts from the options read at opening. The texts of all three groups are stored whichever
    // source is chosen, so a typed text is kept beside a chosen field.
    DDEOptions options = m_options;
    options.serviceSource = m_sources->source[0];
    options.serviceField = KeyReference(m_sources->fieldKeys[0]);
    options.service = TextOf(m_hWnd, kServiceEdit);
    options.topicSource = m_sources->source[1];
    options.topicField = KeyReference(m_sources->fieldKeys[1]);
    options.topic = TextOf(m_hWnd, kTopicEdit);
    options.commandsSource = m_sources->source[2];
    options.commandsField = KeyReference(m_sources->fieldKeys[2]);
    options.commands = LinesOf(m_hWnd, kCommandsEdit);
    *m_file = options.KeepsStepFile() ? m_sources->fileName : std::string();
    *m_item = WriteDDEItem(options);
    EndDialog(IDOK);
  }

 private:
  core::DocRecord* m_document;
  replace::StepSources* m_sources;
  DDEOptions m_options;
  std::string* m_item;
  std::string* m_file;
};

}  // namespace

INT_PTR RunDDEOptionsDialog(core::DocRecord* document, std::string* item, std::string* file, CWnd* parent) {
  (void)parent;
  const DDEOptions options = ReadDDEItem(*item);
  // The dialog keeps a pointer to these sources and reads them again in OnOK, so they must live
  // until DoModal returns.
  replace::StepSources sources;
  sources.source[0] = options.serviceSource;
  sources.source[1] = options.topicSource;
  sources.source[2] = options.commandsSource;
  PutKey(sources.fieldKeys[0], options.serviceField);
  PutKey(sources.fieldKeys[1], options.topicField);
  PutKey(sources.fieldKeys[2], options.commandsField);
  // The step's file is handed over only for a topic from a file; with another topic source the
  // dialog opens without that name.
  if (options.topicSource == 1) sources.fileName = *file;
  CDDEOptionsDlg dialog(document, &sources, options, item, file);
  return dialog.DoModal();
}

}  // namespace tabulo::scripts_dialog
