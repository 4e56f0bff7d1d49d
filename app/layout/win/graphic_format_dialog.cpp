// The graphic format dialog over the dialog base: the graphic format model
// turns its pop-ups and box into the picture format word and back, and
// places the sample's two pictures (bitmaps 1298 and 1299), each in its half
// of the sample, framed and clipped.
#include "graphic_format_dialog.h"

#include <afxwin.h>

#include "bitmap_helpers.h"
#include "event_log.h"
#include "format_dialog_caption.h"
#include "format_dialog_launch.h"
#include "graphic_format_model.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "qv_sample_ctl.h"
#include "xmenu.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

// The template's resource number, given to CQVDialog's constructor.
constexpr UINT kGraphicFormatTemplate = 5008;
constexpr int kFittingPopup = 100, kKeepBox = 102, kAcrossPopup = 103, kDownPopup = 104, kSampleItem = 105;
constexpr int16_t kFittingMenu = 50, kAcrossMenu = 48, kDownMenu = 49;
constexpr int16_t kSamplePictures[2] = {1298, 1299};
constexpr int16_t kSeparatorsShown = 0;

// The dialog's state is one picture format word: OnInitDialog sets the controls from it, ReadWord
// rebuilds it when one of them changes, and DrawSample places the pictures by it. The caller
// fetches it with Word once DoModal has returned.
class CGraphicFormatDlg : public CQVDialog {
 public:
  // The sample control is registered here, before any window exists, so the caller can learn from
  // Built that this failed and skip DoModal.
  CGraphicFormatDlg(shell::DocRecord* doc, uint16_t word)
      : CQVDialog(kGraphicFormatTemplate, nullptr, nullptr, 1), m_word(word) {
    m_built = AddCtlDynamic(kSampleItem, RUNTIME_CLASS(CQVDlogSampleCtl)) != 0;
    FillFormatDialogCaption(this, doc);
  }
  // The pop-ups work on these menus while the dialog runs, so they are destroyed with the dialog
  // object. Entries stay null when OnInitDialog did not run.
  ~CGraphicFormatDlg() override {
    for (XMenu* menu : m_menus)
      if (menu != nullptr) menu->Destroy();
  }

  bool Built() const { return m_built; }
  uint16_t Word() const { return m_word; }

  BOOL OnInitDialog() override {
    const BOOL answer = CQVDialog::OnInitDialog();
    AttachSampleControl(this, kSampleItem);
    const fm::GraphicControls c = fm::LoadGraphicFormat(m_word);
    const struct {
      int item;
      int16_t menu;
      int current;
    } popups[] = {{kFittingPopup, kFittingMenu, c.modeItem}, {kAcrossPopup, kAcrossMenu, c.horizontalItem},
                  {kDownPopup, kDownMenu, c.verticalItem}};
    for (int n = 0; n < 3; ++n) {
      m_menus[n] = EnabledMenu(popups[n].menu);
      DialogHostRef(this).SetPopupMenu(int16_t(popups[n].item), kSeparatorsShown, int16_t(popups[n].current),
                                       m_menus[n], 1, 1, 0);
    }
    ::CheckDlgButton(m_hWnd, kKeepBox, c.keepProportions ? BST_CHECKED : BST_UNCHECKED);
    // ReadWord repeats this test after each change, so the box follows the pop-ups from the first
    // display on.
    EnableDialogItem(m_hWnd, kKeepBox, fm::KeepProportionsEnabled(c));
    // Set last: a notification arriving while the controls are still being filled would otherwise
    // make ReadWord build a word from half-set controls and replace the one being loaded.
    m_loaded = true;
    LogEvent("graphic-format-dialog open word 0x%04X", unsigned(m_word));
    return answer;
  }

  // The base handles the message first and its answer is returned unchanged; this override just
  // watches for changes of the four controls.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_COMMAND && m_loaded) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      // The notification code is tested together with the item, since codes have a meaning per
      // control class: BN_CLICKED is 0, for instance, and other controls send it too.
      if ((code == CBN_SELCHANGE && (item == kFittingPopup || item == kAcrossPopup || item == kDownPopup)) ||
          (code == BN_CLICKED && item == kKeepBox))
        ReadWord();
    }
    return handled;
  }

  void OnOK() override {
    // UpdateData gives FALSE when a control's data is refused; the dialog then stays open with its
    // word as it was.
    if (!UpdateData(TRUE)) return;
    // Read once more while the window still exists, so that the word handed back agrees with what
    // the controls show even if a change came without a notification.
    ReadWord();
    LogEvent("graphic-format-dialog ok word 0x%04X", unsigned(m_word));
    CQVDialog::OnOK();
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    // Both bitmaps are loaded for each drawing and deleted at its end, so the dialog holds no
    // picture between drawings.
    HBITMAP pictures[2] = {LoadBitmapResource(kSamplePictures[0]), LoadBitmapResource(kSamplePictures[1])};
    browse::PixelRect frames[2];
    for (int n = 0; n < 2; ++n) {
      int16_t width = 0, height = 0;
      if (pictures[n] != nullptr) GetBitmapSize(pictures[n], &width, &height);
      // The order is top, left, bottom, right, so height comes before width: a picture 40 wide and
      // 30 high gives 0, 0, 30, 40. One that could not be loaded keeps an empty frame.
      frames[n] = browse::PixelRect{0, 0, height, width};
    }
    const browse::PixelRect client{bounds.top, bounds.left, bounds.bottom, bounds.right};
    const fm::GraphicSample sample = fm::PlaceGraphicSample(client, frames, m_word);
    LogEvent("graphic-format-dialog sample word 0x%04X client %d %d %d %d pictures %d %d %d %d", unsigned(m_word),
             client.top, client.left, client.bottom, client.right, frames[0].right, frames[0].bottom, frames[1].right,
             frames[1].bottom);
    HDC dc = XQD::GetDC();
    // The null test sits in the loop's condition so that, without a device context, control still
    // reaches the deletion of the bitmaps below.
    for (int n = 0; n < 2 && dc != nullptr; ++n) {
      const browse::PixelRect& inset = sample.halves[n];
      // Two pixels more on each side make room for the sunken edge around the inset: an inset from
      // 10 to 60 gives a half from 8 to 62.
      RECT half{inset.left - 2, inset.top - 2, inset.right + 2, inset.bottom + 2};
      // IntersectClipRect can just narrow the clip. Without this save and the restore below, the
      // second half would be clipped to the first one's area as well.
      const int saved = ::SaveDC(dc);
      ::IntersectClipRect(dc, half.left, half.top, half.right, half.bottom);
      ::FillRect(dc, &half, ::GetSysColorBrush(COLOR_BTNFACE));
      ::DrawEdge(dc, &half, EDGE_SUNKEN, BF_RECT);
      ::IntersectClipRect(dc, inset.left, inset.top, inset.right, inset.bottom);
      // The placed rectangle may reach beyond the inset; the clip set above cuts off what does not
      // fit.
      const browse::PixelRect& placed = sample.placed[n];
      if (pictures[n] != nullptr) DrawWindowsBitmap(pictures[n], RECT{placed.left, placed.top, placed.right, placed.bottom});
      ::RestoreDC(dc, saved);
      // Framed after the restore and after the picture, so the grey line lies on top of the
      // picture's edge.
      RECT frame{inset.left, inset.top, inset.right, inset.bottom};
      ::FrameRect(dc, &frame, ::GetSysColorBrush(COLOR_GRAYTEXT));
      LogEvent("graphic-format-dialog sample %d at %d %d %d %d", n, placed.top, placed.left, placed.bottom,
               placed.right);
    }
    for (HBITMAP picture : pictures) DeleteGdiObject(picture);
  }

 private:
  // Builds a whole new word from the four controls instead of changing the part that moved, so the
  // word cannot drift from what is shown.
  void ReadWord() {
    fm::GraphicControls c;
    c.modeItem = ShownPopupItem(m_hWnd, kFittingPopup);
    c.horizontalItem = ShownPopupItem(m_hWnd, kAcrossPopup);
    c.verticalItem = ShownPopupItem(m_hWnd, kDownPopup);
    // The tick is read even while the box is disabled.
    c.keepProportions = ::IsDlgButtonChecked(m_hWnd, kKeepBox) == BST_CHECKED;
    EnableDialogItem(m_hWnd, kKeepBox, fm::KeepProportionsEnabled(c));
    const uint16_t word = fm::GraphicFormatWord(c);
    // Choosing the item already shown gives the same word, and the sample is then not redrawn.
    if (word == m_word) return;
    m_word = word;
    InvalidateSampleControl(this, kSampleItem);
    LogEvent("graphic-format-dialog word 0x%04X", unsigned(m_word));
  }

  uint16_t m_word;
  XMenu* m_menus[3] = {};
  bool m_built = false;
  bool m_loaded = false;
};

}  // namespace

int32_t GraphicFormatCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  layout::DefaultFormats formats = FormatsForDialog(doc);
  // The casts here and below carry the 16 bits unchanged between the signed format and the
  // unsigned word: 0x8001 goes back as -32767.
  CGraphicFormatDlg dialog(doc, uint16_t(formats.pictureFormat));
  if (!dialog.Built()) {
    LogDialogResult("graphic-format-dialog", -1);
    return 0;
  }
  const int result = int(dialog.DoModal());
  LogDialogResult("graphic-format-dialog", result);
  // Stored after a Cancel too; the accepted flag passed below tells ApplyDialogResult whether the
  // user agreed.
  formats.pictureFormat = int16_t(dialog.Word());
  return ApplyDialogResult(doc, fm::FormatDialog::kGraphicFormat, result == IDOK, false, formats);
}

}  // namespace tabulo::app
