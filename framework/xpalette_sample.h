// The palette sample and the palette picker (Windows build).
//
// XPaletteSample is a QuickDraw-drawn sample control that shows the current
// style of a palette model and redraws whenever the model changes: a filled
// rectangle for style type 0, a cross for type 1, a horizontal line for type
// 2, two small frames when the style has no pattern. XPalettePicker wires a
// dialog's colour, pattern and line buttons and its sample (any of them may
// be missing: id -1) to one model.
#pragma once
#include "xobserver.h"
#include "xpalette_model.h"
#include "xsamplectl.h"
#include "xwndview.h"

class XPaletteSample : public XSampleControl, public XObserver {
  DECLARE_DYNCREATE(XPaletteSample)
 public:
  XPaletteSample() = default;
  ~XPaletteSample() override;

  // Shows the model and listens to it.
  void InitCtl(XPaletteCtlModel* model);
  void OnDraw() override;
  void OnNotify(const XAspect& aspect) override;

 private:
  XPaletteCtlModel* fModel = nullptr;
};

class XPalettePicker : public XUIBehavior {
 public:
  XPalettePicker(int colorID, int patternID, int lineID, int sampleID, XPaletteCtlModel* model)
      : fColorID(colorID), fPatternID(patternID), fLineID(lineID), fSampleID(sampleID), fModel(model) {}

  // Binds the classes of the present controls to their ids, in the order
  // colour, pattern, line, sample; false at the first that fails.
  bool Initialize(XWndView* view);
  // Gives the model to the present buttons and the sample (their objects
  // exist once the dialog is initialised).
  void OnInitDialog();
  // Enables or disables the three buttons; the sample stays as it is.
  void Enable(bool enable);
  // A new style type: the line button is enabled for types other than 0.
  void ChangeStyleType(int type);

 private:
  CWnd* Control(int id) const;

  XWndView* fDialogView = nullptr;
  int fColorID, fPatternID, fLineID, fSampleID;
  XPaletteCtlModel* fModel;
};
