// The font size dialog (template 5027): one whole-number field (item 100)
// of the range 1 to 500, shown with its whole text selected. The size
// menus' item for another size and the text format dialog ask it for a
// size; the answer replaces the text of the custom size item.
#pragma once
#include <cstddef>
#include <cstdint>

#include "number_edit_ctls.h"
#include "qv_dialog.h"

constexpr UINT kFontSizeDialogTemplate = 5027;
constexpr int kFontSizeField = 100;
constexpr int32_t kSmallestFontSize = 1, kLargestFontSize = 500;

class CFontSizeDlg : public CQVDialog {
 public:
  explicit CFontSizeDlg(int32_t size, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  int32_t Size() const { return m_size; }

 private:
  int32_t m_size;
  CQVWholeEditCtl* m_field = nullptr;
};

// Runs the dialog on the number at the start of the length-prefixed text;
// on OK the text becomes the entered number followed by the size suffix
// (cut to textSize) and the answer is true; Cancel leaves it alone.
bool RunFontSizeDialog(unsigned char* text, size_t textSize);
