// The dialogs of Records > Replace and its neighbours (Windows build):
// the replace dialog (template 2500), the go to record and omit multiple
// dialog (1499, 1515, also the number of a script step), the text entry
// dialog (5042, a field's text or a step's text), the field choice dialog
// (1502, 1504) and the command handlers of the step source options (5501).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "list_record.h"
#include "number_edit_ctls.h"
#include "qv_dialog.h"
#include "replace_contents.h"
#include "replace_dialog_model.h"

namespace tabulo::replace {

// ---- Replace (2500) ----

class CReplaceContentsDlg : public CQVDialog {
 public:
  CReplaceContentsDlg(const ReplaceDialogSetup& setup, XHandle* options, ReplaceCalculation& calculation);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  ReplaceControls ReadControls() const;
  void Refresh();
  void ShowValues();
  void SpecifyCalculation();

  ReplaceDialogSetup m_setup;
  XHandle* m_options;
  ReplaceCalculation& m_calculation;
  uint8_t m_resultType = 0;
  std::unique_ptr<ReplaceDialogModel> m_model;
  CQVEditCtl* m_start = nullptr;
  CQVWholeEditCtl* m_increment = nullptr;
  int m_radio = 0;  // the radio button on before the latest click
};

// The calculation given in the Specify Calculation dialog, as a script
// step's calculation with the field's data type as its result type.
class SpecifiedCalculation : public FormulaReplaceCalculation {
 public:
  bool Specify(core::DocRecord* document, std::vector<uint8_t>* calculation, uint8_t resultType) override;
};

// ---- Go to record, omit multiple, a step's number (1499, 1515) ----

class CGoToRecordDlg : public CQVDialog {
 public:
  // Go to: the window mode's noun (1 browse, 2 find, 3 preview), whether the
  // preview counts its pages (window flag 0x01), the number in and out and
  // the maximum.
  CGoToRecordDlg(int mode, bool pagesCounted, int32_t* number, int32_t maximum);
  // Omit multiple: the number in and out; `remaining` counts the records from
  // the current one; `tooMany` shows alert 405 with that count and answers
  // whether a script's error capture is on.
  CGoToRecordDlg(int32_t* number, std::function<int32_t()> remaining, std::function<bool(int32_t)> tooMany);
  // A step's number in its option block; the step's option flags and code.
  CGoToRecordDlg(UINT templateId, uint8_t* optionBlock, uint32_t* stepFlags, int16_t stepCode);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  enum class Use { kGoTo, kOmit, kStepOptions } m_use;
  int m_mode = 1;
  bool m_pagesCounted = true;
  int32_t* m_number = nullptr;
  int32_t m_maximum = 1;
  std::function<int32_t()> m_remaining;
  std::function<bool(int32_t)> m_tooMany;
  uint8_t* m_block = nullptr;
  uint32_t* m_stepFlags = nullptr;
  int16_t m_stepCode = 0;
  CQVWholeEditCtl* m_field = nullptr;
};

// ---- Text entry (5042) ----

// The field being edited, for the field-text use.
class FieldTextHost {
 public:
  virtual ~FieldTextHost() = default;
  virtual std::string FieldText() = 0;  // Macintosh character set, returns as CR
  virtual bool SelectsAll() = 0;        // bit 0x02 of the active field's behaviour flags
  // Replaces the field's text, or with append adds it after a return.
  virtual void InsertText(const std::string& text, bool append) = 0;
};

class CEditFieldTextDlg : public CQVDialog {
 public:
  explicit CEditFieldTextDlg(FieldTextHost* field, CWnd* parent = nullptr);
  explicit CEditFieldTextDlg(XHandle* stepText, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  FieldTextHost* m_field = nullptr;
  XHandle* m_stepText = nullptr;
  CQVEditCtl* m_edit = nullptr;
};

// ---- Field choice (1502, 1504) ----

// What the field choice offers: the document whose fields (or whose related
// files' fields) are listed, its relationships, and Define Fields.
class FieldChoiceSource {
 public:
  virtual ~FieldChoiceSource() = default;
  struct Relationship {
    std::string name;
    uint8_t key[6] = {};
  };
  virtual core::DocRecord* Document() = 0;
  virtual std::vector<Relationship> Relationships() = 0;
  // Whether Define Fields may run (the define privilege and no block on changes).
  virtual bool MayDefineFields() = 0;
  virtual void DefineFields() = 0;
};

// The field choice over a document: its relationships and the Define
// Fields dialog on the document itself.
class DocumentFieldChoice : public FieldChoiceSource {
 public:
  // mayDefine answers whether the document grants the define-fields
  // privilege and takes definition changes; defineFields runs the dialog.
  DocumentFieldChoice(core::DocRecord* document, std::function<bool()> mayDefine,
                      std::function<void()> defineFields);
  core::DocRecord* Document() override { return m_document; }
  std::vector<Relationship> Relationships() override;
  bool MayDefineFields() override { return m_mayDefine && m_mayDefine(); }
  void DefineFields() override {
    if (m_defineFields) m_defineFields();
  }

 private:
  core::DocRecord* m_document;
  std::function<bool()> m_mayDefine;
  std::function<void()> m_defineFields;
};

class CSpecifyFieldDlg : public CQVDialog {
 public:
  // Template 1502: the step's option flags and field reference (a qualified
  // value key, length-prefixed, 256 bytes).
  CSpecifyFieldDlg(FieldChoiceSource* source, uint32_t* stepFlags, uint8_t* reference, bool defineAllowed);
  // Template 1504 adds the two-way option.
  CSpecifyFieldDlg(FieldChoiceSource* source, int16_t* option, uint32_t* stepFlags, uint8_t* reference);
  ~CSpecifyFieldDlg() override;
  // Cancel, unseen, when the list control cannot be made.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Fills the field list for the chosen relationship with the field key
  // selected (none when null or empty); false when the list cannot be made.
  bool LoadFields(const uint8_t* selectKey);
  void Refresh();
  // The selected row's field key; false when no row is selected.
  bool SelectedKey(uint8_t* key) const;
  std::string RelationshipName() const;

  FieldChoiceSource* m_source;
  int16_t* m_option = nullptr;
  uint32_t* m_stepFlags;
  uint8_t* m_reference;
  bool m_defineAllowed;
  std::vector<FieldChoiceSource::Relationship> m_relationships;
  uint8_t m_relation[6] = {};
  LMList m_list = nullptr;  // the field list in item 100
  uint16_t m_repetition = 1;
  CQVWholeEditCtl* m_repetitionEdit = nullptr;
};

// ---- Step source options (5501) ----

// The part of the step source options dialog its command handlers work on.
struct StepSources {
  uint8_t fieldKeys[3][256] = {};  // groups A, B and C: qualified field keys
  int16_t source[3] = {};          // A: 0 field 1 text; B: 0 field 1 file 2 text; C: 0 field 1 text
  std::string fileName;            // group B's chosen file
};

class CStepSourceDlg : public CQVDialog {
 public:
  // chooseField runs the field choice on a group's key (true when it ran);
  // chooseFile the step's file dialog (true with a file name when chosen);
  // displayName gives a key's field name.
  CStepSourceDlg(StepSources* sources, std::function<void(uint8_t* key)> chooseField,
                 std::function<bool(std::string* name)> chooseFile, std::function<std::string(const uint8_t*)> displayName);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ChooseField(int group);
  void ChooseFile();
  void Enable();

  StepSources* m_sources;
  std::function<void(uint8_t*)> m_chooseField;
  std::function<bool(std::string*)> m_chooseFile;
  std::function<std::string(const uint8_t*)> m_displayName;
};

// Windows text of a Macintosh text and back (returns: CR against CR LF).
std::string WindowsText(const std::string& mac);
std::string MacintoshText(const std::string& windows);

}  // namespace tabulo::replace
